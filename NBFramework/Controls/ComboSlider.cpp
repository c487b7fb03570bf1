/*
 * Hands the base a panel as popup and its slider as mirror, or null for both without a panel.
 */
#include "NBFramework/Controls/ComboSlider.h"

namespace NB
{

HRESULT LComboSlider::Initialize()
{
    if (FAILED(LValueDropDown::Initialize()))
        return E_FAIL;
    const RCPtr<LControl> panel(RCPtr<LPanel>::CastFrom(GetSubControl(L"dropDownPanel")));
    AttachPopup(panel, panel ? panel->GetSubControl(L"slider") : RCPtr<LControl>());
    return 0;
}

} // namespace NB
