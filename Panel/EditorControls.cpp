#include "Panel/EditorControls.h"

#include "NBFramework/Application/ControlCreator.h"
#include "Panel/UI/AmplifierPanel.h"
#include "Panel/UI/DriverCommon/MainControl.h"
#include "Panel/UI/KnobWithComboBox.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

namespace
{

struct EditorControlType
{
    const wchar_t* mName;
    NB::ControlCreateFunction mCreate;
};

// The editor's control types: filled in with the editor's controls.
constexpr EditorControlType kEditorControlTypes[] = {
    {L"Tessery.MainControl", &NB::CreateControl<NB::LMainControl>},
    {L"Tessery.LayerSettings.Amplifier", &NB::CreateControl<LAmplifierPanel>},
    {L"Tessery.Control.KnobNumericUpDownLabelPanel", &NB::CreateControl<LNumUpDownWithKnobOrSliderPanel>},
    {L"Tessery.Control.SliderNumericUpDownLabelPanel", &NB::CreateControl<LNumUpDownWithKnobOrSliderPanel>},
    {L"Tessery.Control.KnobComboBoxLabelPanel", &NB::CreateControl<LKnobWithComboBox>},
    {nullptr, nullptr},
};

} // namespace

void RegisterEditorControlTypes(NB::IControlFactory& factory)
{
    for (const EditorControlType& type : kEditorControlTypes)
    {
        if (type.mName != nullptr)
            factory.RegisterControlCreateFunction(type.mName, type.mCreate);
    }
}
