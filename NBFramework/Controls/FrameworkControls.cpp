#include "NBFramework/Controls/FrameworkControls.h"

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/LevelMeter.h"
#include "NBFramework/Controls/ProgressBar.h"
#include "NBFramework/Controls/Slider.h"
#include "NBFramework/Controls/StatusBar.h"
#include "NBFramework/Controls/ToolTip.h"

namespace NB
{
namespace
{

// One row per type name; names that build the same class share its creator.
const ControlTypeRegistration kFrameworkControls[] = {
    {L"Framework.Label", &CreateControl<LLabel>},
    {L"Framework.ToolTip", &CreateControl<LToolTip>},
    {L"Framework.StatusBar", &CreateControl<LStatusBar>},
    {L"Framework.ProgressBar", &CreateControl<LProgressBar>},
    {L"Framework.Button", &CreateControl<LButton>},
    {L"Framework.LevelMeter", &CreateControl<LLevelMeter>},
    {L"Framework.Slider", &CreateControl<LSlider>},
};

} // namespace

HRESULT RegisterFrameworkControls()
{
    for (const ControlTypeRegistration& control : kFrameworkControls)
    {
        const HRESULT result = SetFrameworkControlCreator(control.typeName, control.creator);
        if (FAILED(result))
            return result;
    }
    return 0;
}

} // namespace NB
