/*
 * Ties the class names of the skin to the functions that build the controls, so that a factory can
 * make a control from its name. Names and creators sit in one constant table with two ways in: one
 * function hands the table out for reading, the other walks it and passes each row to a factory.
 * Both read the same rows, so the list a caller inspects matches what is offered for registration.
 * No control is built here; the creators are only passed on as function pointers. The table never
 * changes, so the two functions need no particular order between them.
 */
#include "Panel/EditorControls.h"

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ComboView.h"
#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Controls/RadioSelector.h"
#include "NBFramework/Controls/RangeSlider.h"
#include "NBFramework/Controls/ScrollView.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/Controls/TreeView.h"
#include "Panel/AboutDlg.h"
#include "Panel/UI/InstrumentPage/AddNewVelocityRangeDialog.h"
#include "Panel/UI/KitPage/AmplifierPanel.h"
#include "Panel/UI/KitPage/CompressorEQPanel.h"
#include "Panel/UI/DeviceView/DeviceView.h"
#include "Panel/UI/DriverCommon/MainControl.h"
#include "Panel/UI/InstrumentPage/EditVelocityRangeDialog.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/UI/InstrumentPage/ImportSamplesDialog.h"
#include "Panel/UI/Browsers/InstrumentFileSystemTreeView.h"
#include "Panel/UI/InstrumentPage/InstrumentPanel.h"
#include "Panel/UI/KitPage/KitEditorTabControl.h"
#include "Panel/UI/KitPage/KitEditorView.h"
#include "Panel/UI/KitPage/KitInstrumentPanel.h"
#include "Panel/UI/KitPage/KitInstrumentSettingsPanel.h"
#include "Panel/UI/KitPage/KitMidiSettingsPanel.h"
#include "Panel/UI/KitPage/KitSizeScrollView.h"
#include "Panel/UI/KnobWithComboBox.h"
#include "Panel/UI/KitPage/LayerLoadPanel.h"
#include "Panel/UI/KitPage/LayerPanel.h"
#include "Panel/UI/KitPage/MultiFXPanel.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"
#include "Panel/UI/InstrumentPage/PedalRangesPanel.h"
#include "Panel/UI/KitPage/ReverbPanel.h"
#include "Panel/UI/Browsers/SampleBrowserTreeView.h"
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"
#include "Panel/UI/InstrumentPage/SamplesListBox.h"
#include "Panel/UI/KitPage/TonePanel.h"
#include "Panel/UI/KitPage/VelocityDynamicsPanel.h"
#include "Panel/UI/InstrumentPage/VelocityRangeListBox.h"
#include "Panel/UI/InstrumentPage/VelocityRangePanel.h"

#include <iterator>

using namespace NB;

namespace
{

// The skin's "Tessery." classes in the order they are registered. A row whose comment names a
// class builds that class's nearest framework base until the class itself is written; its row then
// takes the class's own creator.
constexpr EditorControlType kEditorControlTypes[] = {
    // Classes of their own.
    {L"Tessery.MainControl", &CreateControl<LMainControl>},
    {L"Tessery.MainControl.DeviceView", &CreateControl<LDeviceView>},
    {L"Tessery.MainControl.DeviceView.KitInstrumentTabControl", &CreateControl<LTabControl>},
    {L"Tessery.DialogAbout", &CreateControl<LAboutDlg>},
    {L"Tessery.KitEditor", &CreateControl<LKitEditorView>},
    {L"Tessery.KitEditor.TabControl", &CreateControl<LKitEditorTabControl>},
    {L"Tessery.KitInstrumentEditView", &CreateControl<LKitInstrumentPanel>},
    {L"Tessery.KitInstrumentEditView.InstrumentSettings", &CreateControl<LKitInstrumentSettingsPanel>},
    {L"Tessery.KitEditor.KitMidiSettings", &CreateControl<LKitMidiSettingsPanel>},
    {L"Tessery.LayerSettings.Amplifier", &CreateControl<LAmplifierPanel>},
    {L"Tessery.Control.KnobNumericUpDownLabelPanel", &CreateControl<LNumUpDownWithKnobOrSliderPanel>},
    {L"Tessery.Control.SliderNumericUpDownLabelPanel", &CreateControl<LNumUpDownWithKnobOrSliderPanel>},
    {L"Tessery.Control.KnobComboBoxLabelPanel", &CreateControl<LKnobWithComboBox>},
    {L"Tessery.LayerSettings", &CreateControl<LLayerPanel>},
    {L"Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel", &CreateControl<LLayerLoadPanel>},
    {L"Tessery.LayerSettings.Tone", &CreateControl<LTonePanel>},
    {L"Tessery.LayerSettings.VelocityDynamics", &CreateControl<LVelocityDynamicsPanel>},
    {L"Tessery.KitEditor.KitSizeView.InstrumentScrollView", &CreateControl<LKitSizeScrollView>},
    {L"Tessery.KitEditor.KitSizeView", &CreateControl<LScrollView>},
    {L"Tessery.KitEditor.ComboViewKitSize", &CreateControl<LComboView>},
    {L"Tessery.KitEditor.KitEditorBrowserPanel", &CreateControl<LControl>},
    {L"Tessery.GlobalFX.Reverb", &CreateControl<LReverbPanel>},
    {L"Tessery.GlobalFX.MultiFX", &CreateControl<LMultiFXPanel>},
    {L"Tessery.GlobalFX.EqCompressor", &CreateControl<LCompressorEQPanel>},
    {L"Tessery.InstrumentEditor.CymbalView", &CreateControl<LPedalRangesPanel>},
    {L"Tessery.LayerSettings.VelocityRange", &CreateControl<LVelocityRangePanel>},
    {L"Tessery.InstrumentEditor", &CreateControl<LInstrumentPanel>},
    {L"Tessery.FileSystemTreeView", &CreateControl<LFileSystemTreeView>},
    {L"Tessery.InstrumentBrowserFileSystemTreeView", &CreateControl<LInstrumentFileSystemTreeView>},
    {L"Tessery.SampleBrowser", &CreateControl<LSampleBrowserTreeView>},
    {L"Tessery.SampleBrowser.TemplateItem", &CreateControl<LTreeViewItem>},
    {L"Tessery.SampleSettings.SampleControl", &CreateControl<LSampleControlPanel>},
    {L"Tessery.SamplesListBox", &CreateControl<LSamplesListBox>},
    {L"Tessery.VelocityRangeListBox", &CreateControl<LVelocityRangeListBox>},
    {L"Tessery.Dialog.EditVelocityRange", &CreateControl<LEditVelocityRangeDialog>},
    {L"Tessery.Dialog.AddVelocityRanges", &CreateControl<LAddNewVelocityRangeDialog>},
    {L"Tessery.ImportSamplesDialog", &CreateControl<LImportSamplesDialog>},
    {L"Tessery.InstrumentEditor.CymbalView.RadioButtonSelector", &CreateControl<LRadioSelector>},
    {L"Tessery.InstrumentEditor.PedalView", &CreateControl<LRadioSelector>},
    {L"Tessery.DialogAutoMap", &CreateControl<LDialog>},
    {L"Tessery.Dialog.ChangeModes", &CreateControl<LDialog>},
    {L"Tessery.Dialog.NewInstrument", &CreateControl<LDialog>},
    {L"Tessery.ImportSamplesDialog.NewFolderDialog", &CreateControl<LDialog>},
    {L"Tessery.MultiFileDropper", &CreateControl<LMultiFileDropper>},
    {L"Tessery.MultiStateButton.ThreeStateButton", &CreateControl<LMultiStateButton>},
    {L"Tessery.RangeSlider", &CreateControl<LRangeSlider>},

    // Plain panels: their looks and children come from the skin alone.
    {L"Tessery.BrowserFilterPanel", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.ChordMode", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.CompressorType", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.MidiChannel", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.MuteGroup", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.NoteOffMode", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.OutputDestination", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.OutputMode", &CreateControl<LPanel>},
    {L"Tessery.Control.ComboBoxLabelPanel.PolyphonicPriority", &CreateControl<LPanel>},
    {L"Tessery.Control.FilterType", &CreateControl<LPanel>},
    {L"Tessery.Control.GateTime", &CreateControl<LPanel>},
    {L"Tessery.Control.IsLoopedButtonLabel", &CreateControl<LPanel>},
    {L"Tessery.Control.NumericUpDownLabelPanel", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.EqCompressor.Compressor", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.EqCompressor.Eq", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.MultiFX.DoublerSlapback", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.MultiFX.FlangerChorus", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.MultiFX.MonoPingPongDelay", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.MultiFX.StereoDelay", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.MultiFX.Vibrato", &CreateControl<LPanel>},
    {L"Tessery.GlobalFX.MultiFX.XOverDelay", &CreateControl<LPanel>},
    {L"Tessery.InstrumentEditor.CymbalView.MSampleEnableView", &CreateControl<LPanel>},
    {L"Tessery.InstrumentEditor.CymbalView.RangesView", &CreateControl<LPanel>},
    {L"Tessery.InstrumentEditor.PanelHeader", &CreateControl<LPanel>},
    {L"Tessery.InstrumentEditor.SampleBrowserPanel", &CreateControl<LPanel>},
    {L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel", &CreateControl<LPanel>},
    {L"Tessery.InstrumentEditor.SampleControl.VelocityRangePanel", &CreateControl<LPanel>},
    {L"Tessery.KitEditor.KitSizeView.InstrumentScrollView.KitInstrumentSizePanel", &CreateControl<LPanel>},
    {L"Tessery.KitEditor.TabControl.ButtonHolder", &CreateControl<LPanel>},
    {L"Tessery.KitEditor.TabControl.PageHolder", &CreateControl<LPanel>},
    {L"Tessery.KitInstrumentEditView.InstrumentSettings.ExtraNotesPanel", &CreateControl<LPanel>},
    {L"Tessery.KitInstrumentEditView.InstrumentSettings.FXSettings", &CreateControl<LPanel>},
    {L"Tessery.KitInstrumentEditView.InstrumentSettings.MidiNoteSettings", &CreateControl<LPanel>},
    {L"Tessery.KitInstrumentEditView.InstrumentSettings.MidiTriggerSettings", &CreateControl<LPanel>},
    {L"Tessery.KitInstrumentEditView.LayersPanel", &CreateControl<LPanel>},
    {L"Tessery.LayerLabels", &CreateControl<LPanel>},
    {L"Tessery.MainControl.DeviceView.ControllerBody", &CreateControl<LPanel>},
    {L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.ButtonHolder", &CreateControl<LPanel>},
    {L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder", &CreateControl<LPanel>},
    {L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder.InstrumentPage.PanelHeader",
     &CreateControl<LPanel>},
    {L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder.InstrumentPage.SamplePanel."
     L"SampleControl.TopPanel",
     &CreateControl<LPanel>},
    {L"Tessery.MainControl.DeviceView.KitInstrumentTabControl.PageHolder.InstrumentPage.SamplePanel."
     L"SampleControl.TopPanel.RoundRobinInfo",
     &CreateControl<LPanel>},
    {L"Tessery.MainControl.DeviceView.Toolbar", &CreateControl<LPanel>},
    {L"Tessery.RangesView", &CreateControl<LPanel>},
    {L"Tessery.SampleSettings", &CreateControl<LPanel>},
    {L"Tessery.SampleSettings.SampleControl.TopPanel", &CreateControl<LPanel>},
    {L"Tessery.SampleSettings.SampleControl.TopPanel.RoundRobinInfo", &CreateControl<LPanel>},
};

} // namespace

// The result points at the table itself, not at a copy. The table has static storage, so the
// pointer stays good until the process ends and must not be freed. The names in the rows are
// string literals with the same lifetime, so a caller may keep a row's mName without copying the
// text. The table is constexpr and filled in before any code runs, so it can be read even while
// other static objects are being constructed. There is no closing null row: valid indexes run from
// 0 to count - 1, and the caller has to stop there.
const EditorControlType* GetEditorControlTypes(size_t& count)
{
    // The length comes from the array's type, so adding or removing a row needs no number changed
    // elsewhere. It has to be taken here, because the pointer returned below no longer carries it.
    // A long name split into two adjacent literals is still one row: L"...SamplePanel." and
    // L"SampleControl.TopPanel" are joined into one string. The dot that ends the first piece
    // belongs to the name; without it the result would read "SamplePanelSampleControl.TopPanel"
    // and match nothing in the skin that uses the dotted form.
    count = std::size(kEditorControlTypes);
    // The array turns into a pointer to its first row, Tessery.MainControl. The two headed groups
    // in the table exist only as comments, so a reader of the rows sees one continuous list of
    // names and creators.
    return kEditorControlTypes;
}

// The factory is borrowed for the call and no reference to it is kept. One creator may serve
// several names: the knob and the slider NumericUpDownLabelPanel rows both build
// LNumUpDownWithKnobOrSliderPanel, so the control's type alone does not tell which name it was
// made for. To change what a name builds, change the creator in its row, and GetEditorControlTypes
// shows the change as well. Nothing records that the function has run, so a second call offers the
// same rows again.
void RegisterEditorControlTypes(IControlFactory& factory)
{
    // Each name is passed whole, and the dots in it have no meaning to this loop. The order is the
    // table's own and does not always put the shorter name first: Tessery.LayerSettings.Amplifier
    // is registered before Tessery.LayerSettings. Code that relies on a parent name being present
    // before its longer forms would therefore fail. No outcome is looked at or passed back, so the
    // loop runs to the last row and the caller cannot tell from here whether a name was taken.
    for (const EditorControlType& type : kEditorControlTypes)
        factory.RegisterControlCreateFunction(type.mName, type.mCreate);
}
