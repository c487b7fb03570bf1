/*
 * Hit-tests the window at the cursor and turns a hit on an item control into an index of the list.
 * The excluded control is out of the hit test only for that one call.
 */
#include "Panel/UI/ListBoxRowUnderPointer.h"

#include "NBFramework/Application/RootWindow.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/ListBoxItem.h"

using namespace NB;

namespace
{
// Excludes a control for the length of a scope. The destructor clears the flag whatever it was
// before.
class CHitTestExclusion
{
public:
    explicit CHitTestExclusion(LControl* control) : mControl(control)
    {
        if (mControl != nullptr)
            mControl->SetHitTestExcluded(true);
    }
    ~CHitTestExclusion()
    {
        if (mControl != nullptr)
            mControl->SetHitTestExcluded(false);
    }
    // A copy's destructor would end the exclusion early.
    CHitTestExclusion(const CHitTestExclusion&) = delete;
    CHitTestExclusion& operator=(const CHitTestExclusion&) = delete;

private:
    LControl* mControl;
};
} // namespace

int32_t GetListBoxRowUnderPointer(const LListBox& list, LControl* excluded)
{
    IRootWindow* window = list.GetRootWindow();
    if (window == nullptr)
        return -1;
    const LControl* under = nullptr;
    {
        CHitTestExclusion exclusion(excluded);
        under = window->HitTest(window->GetCursorPosition(), false, nullptr);
    }
    // A null hit fails this cast too, so empty space also gives -1.
    if (dynamic_cast<const LListBoxItem*>(under) == nullptr)
        return -1;
    // The row controls are reused as the list scrolls: ask the list which entry this one shows.
    const int32_t row = list.GetItemIndexOfControl(under);
    // With five entries, row 4 passes and row 5 gives -1.
    return row >= 0 && static_cast<uint32_t>(row) < list.GetItemCount() ? row : -1;
}
