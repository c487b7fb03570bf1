/*
 * Supplies the composites that LMirrorPanel binds to its table rows, narrowing a named child with
 * dynamic_cast.
 */
#include "Panel/UI/MirrorPanel.h"

namespace MirrorPanels
{

NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> FindComposite(const NB::LControl& panel, const wchar_t* name)
{
    return NB::RCPtr<LNumUpDownWithKnobOrSliderPanel>(
        dynamic_cast<LNumUpDownWithKnobOrSliderPanel*>(panel.GetSubControl(name).Get()));
}

} // namespace MirrorPanels
