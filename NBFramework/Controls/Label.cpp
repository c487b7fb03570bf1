/*
 * A plain text label whose clipping is tested afresh at each tool-tip request.
 */
#include "NBFramework/Controls/Label.h"

namespace NB
{

HRESULT LLabel::OnInitialized()
{
    SetNotFocusable(true);
    return 0;
}

String LLabel::GetToolTipText() const
{
    return IsLabelTextClipped() ? GetText() : LControl::GetToolTipText();
}

} // namespace NB
