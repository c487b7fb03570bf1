/*
 * Watches the child buttons and reports their state as a single index. Initialize subscribes one
 * handler to the button children present at that time; when one of them reports a value of exactly
 * 1, the handler scans the children again and sends the result. No selection is stored here, so
 * there is none to keep in step with the buttons.
 */
#include "NBFramework/Controls/RadioSelector.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Utilities/Storage/Holder.h"

namespace NB
{

uint32_t LRadioSelector::GetSelectedIndex() const
{
    const ChildControlList& children = GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        // Insertion order fixes the index: a label, a button that is off and a button at 1 give 2.
        const LControl* child = children.GetAt(i, ChildControlList::kInsertionOrder);
        // Exactly 1: a button that is merely on (0.5 or more) is not the choice.
        if (dynamic_cast<const LButton*>(child) != nullptr && child->GetValue() == 1.0)
            return static_cast<uint32_t>(i);
    }
    return kNoSelection;
}

HRESULT LRadioSelector::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    const auto onValueChanged =
        static_cast<HandlerMap::HandlerFunction>(&LRadioSelector::OnButtonValueChanged);
    const ChildControlList& children = GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        LControl* child = children.GetAt(i, ChildControlList::kInsertionOrder);
        if (dynamic_cast<LButton*>(child) != nullptr)
            NB_THROW_IF_FAILED(GetHandlerMap().AddHandler(
                onValueChanged, RCPtr<LNotificationDistributor>(child), NID_VALUE_CHANGE));
    }
    return result;
}

HRESULT LRadioSelector::OnButtonValueChanged(const RCPtr<LNotificationDistributor>& source,
                                             const ConstRCPtr<LNotification>&)
{
    // The buttons the group switches off report too; only the one that came on is news.
    const LControl* button = dynamic_cast<const LControl*>(source.Get());
    if (button == nullptr || button->GetValue() != 1.0)
        return 0;
    // The index comes from a fresh scan, not from the sender, so it names the first button at 1 at
    // the moment of sending.
    Send(NID_SELECTION_CHANGE, LHolder<unsigned>::Create(GetSelectedIndex()));
    return 0;
}

} // namespace NB
