/*
 * Runs a tree of rectangular controls: it links them to parents, builds them from skin
 * descriptors, lays them out, draws them and finds the one under a point. A parent owns its
 * children through a list that keeps insertion order and sorts draw and tab order when they are
 * asked for. A layout change goes from UpdateLayout to SetFrame, which lays out children and later
 * siblings and then tells the parent, with a flag on the control that stops the passes from
 * feeding each other. Painting goes the other way: Invalidate carries a rectangle up to the
 * window, and Draw comes down through the looks and clipped children, handing back floating
 * controls for its caller to draw. Counts of floating descendants, held by every ancestor, let
 * drawing and hit testing skip subtrees, so changes of parent or clipping must keep them exact.
 */
#include "NBFramework/ControlBase/Control.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/LayoutEngine.h"
#include "NBFramework/ControlBase/ToolTipPopup.h"
#include "NBFramework/Renderer/AutoClip.h"
#include "NBFramework/Renderer/Renderer.h"
#include "NBFramework/Utilities/Storage/Array.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace NB
{
namespace
{

constexpr double kEpsilon = 2.220446049250313e-16;       // 2^-52: below this a rectangle is empty
constexpr double kSizeTolerance = 2.220446049250313e-15; // a size change smaller than this is none
// The lowest value stands for "no floating control on the way up", so a z-order above it marks a
// floating subtree.
constexpr int32_t kNoFloatingZ = std::numeric_limits<int32_t>::min();

double RoundHalfAway(double value)
{
    return static_cast<double>(static_cast<int64_t>(value < 0 ? value - 0.5 : value + 0.5));
}

// Position and size are rounded separately, so the right edge can differ from the rounded true
// edge: x 0.5 with width 0.5 ends at 1, but rounds to x 1, width 1 and ends at 2.
RectT<double> RoundRect(const RectT<double>& r)
{
    return {RoundHalfAway(r.x), RoundHalfAway(r.y), RoundHalfAway(r.width), RoundHalfAway(r.height)};
}

RectT<double> ToDouble(const RectT<long>& r)
{
    return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
            static_cast<double>(r.height)};
}

// Left and top edges belong to the rectangle, right and bottom do not, so two that touch never
// both claim a point, and one without area holds none.
bool RectContains(const RectT<double>& r, double x, double y)
{
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// Negative sizes, as IntersectRects gives for rectangles that do not meet, fail this test as well.
bool HasArea(const RectT<double>& r) { return r.width > kEpsilon && r.height > kEpsilon; }

// The intersection; width or height may come out negative, which callers treat as empty.
RectT<double> IntersectRects(const RectT<double>& a, const RectT<double>& b)
{
    const double left = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    // Spans 0 to 10 and 15 to 20 give left 15 and width 10 - 15 = -5, the negative size that
    // HasArea turns down.
    return {left, top, std::min(a.x + a.width, b.x + b.width) - left,
            std::min(a.y + a.height, b.y + b.height) - top};
}

// Create parameters compare lower-cased with spaces, tabs and line ends trimmed.
bool IsTrue(const String& text)
{
    constexpr const wchar_t* kBlanks = L" \t\r\n";
    // " True\r\n" counts as true; other words, such as "1" or "yes", count as false.
    return text.TrimLeftChars(kBlanks).TrimRightChars(kBlanks).ToLower() == String(L"true");
}

// Gives 0, 1 or 2. The draw order groups children by this number, and DrawChildren and HitTest
// treat fully docked children differently from the rest.
int DockedAxes(const LControl& control)
{
    return (control.IsDocked(0) ? 1 : 0) + (control.IsDocked(1) ? 1 : 0);
}

[[noreturn]] void ThrowChildListError(const char* detail, int line)
{
    ThrowException<std::runtime_error>(ExceptionDetail(detail), "NB::LControl::ChildControlList::GetAt",
                                       "ControlBase\\Control", line);
}

// The placement of a top control at a fixed screen rectangle: the desktop is its parent area.
struct TopPlacement
{
    // Index 0 is the horizontal axis and index 1 the vertical one, as in the layout descriptor.
    LLayoutDescriptor::PositionSpec position[2];
    LLayoutDescriptor::SizeSpec size[2];
};

// The offsets are screen coordinates. They fit because UpdateLayout puts a top control's parent
// area at the screen's origin, seen from the window's client area.
TopPlacement AbsolutePlacement(const RectT<long>& screen)
{
    TopPlacement placement;
    const long origin[2] = {screen.x, screen.y};
    const long extent[2] = {screen.width, screen.height};
    for (int axis = 0; axis < 2; ++axis)
    {
        placement.position[axis].kind = LLayoutDescriptor::kPositionParent;
        placement.position[axis].absolute = static_cast<double>(origin[axis]);
        placement.size[axis].kind = LLayoutDescriptor::kSizeSelf;
        placement.size[axis].absolute = static_cast<double>(extent[axis]);
    }
    return placement;
}

// The placement that fills the window's client area.
TopPlacement FillClientPlacement()
{
    TopPlacement placement;
    for (int axis = 0; axis < 2; ++axis)
    {
        placement.position[axis].kind = LLayoutDescriptor::kPositionClient;
        placement.size[axis].kind = LLayoutDescriptor::kSizeClient;
        // A factor of 1 on the client size, on both axes, makes the control follow the window when
        // it is resized.
        placement.size[axis].relative = 1.0f;
    }
    return placement;
}

// Sets both axes in one call, so a single layout pass runs and no half-placed frame appears
// between them.
void PlaceTopControl(LControl& control, const TopPlacement& placement)
{
    control.SetPlacement(placement.position[0], placement.size[0], placement.position[1], placement.size[1]);
}

} // namespace

// --- ChildControlList ------------------------------------------------------------------------

HRESULT LControl::ChildControlList::Add(LControl* child)
{
    // Refuses null with E_INVALIDARG and a name already in the list with E_FAIL, both before any
    // count or link changes.
    if (child == nullptr)
        return E_INVALIDARG;
    // Names are unique among siblings, since GetSubControl and the layout's references find a
    // control by name. The check also stops the same child from being listed twice.
    for (auto it = mItems.rbegin(); it != mItems.rend(); ++it)
        if ((*it)->mName == child->mName)
            return E_FAIL;
    // The child brings its own floating descendants, plus one if it floats itself. A floating
    // child with two floating descendants adds 3 to the owner and to each control above it.
    const int32_t floating = child->mFloatingDescendantCount + (child->GetClipToParent() ? 0 : 1);
    for (LControl* ancestor = mOwner; ancestor != nullptr; ancestor = ancestor->mParent.Get())
        ancestor->mFloatingDescendantCount += floating;
    child->mParent = mOwner;
    // One internal reference on the owner for each listed child. Remove gives it back, so the two
    // calls must stay paired.
    mOwner->AddInternalRefs(1);
    mItems.emplace_back(child);
    // Marks the sorted draw and tab orders as stale; SortIfStale rebuilds them at the next
    // request.
    ++mChangeCount;
    return 0;
}

// Undoes Add step by step and returns the child's former insertion index, or -1 if it is not in
// the list.
int LControl::ChildControlList::Remove(LControl* child)
{
    const int index = FindIndex(child, kInsertionOrder);
    if (index < 0)
        return -1;
    // The list's reference keeps the child alive until the hook has seen it.
    const RCPtr<LControl> held = mItems[static_cast<size_t>(index)];
    // Must be the same sum as in Add. It works out even if the child began or stopped floating
    // meanwhile, because SetClipToParent corrects the ancestors' counts at that moment.
    const int32_t floating = child->mFloatingDescendantCount + (child->GetClipToParent() ? 0 : 1);
    for (LControl* ancestor = mOwner; ancestor != nullptr; ancestor = ancestor->mParent.Get())
        ancestor->mFloatingDescendantCount -= floating;
    mOwner->AddInternalRefs(-1);
    child->mParent = nullptr;
    mItems.erase(mItems.begin() + index);
    ++mChangeCount;
    // The hook runs last, when the list, the counts and the child's parent link already show the
    // removal. The index is the place the child used to have.
    mOwner->OnChildRemoved(child, index);
    return index;
}

// Returns 1 if there was nothing to remove, otherwise 0.
int LControl::ChildControlList::Clear()
{
    if (mItems.empty())
        return 1;
    // Working from the end finds each child at once and shifts no others. The list is tested again
    // each round, because the removal hook may change it.
    while (!mItems.empty())
        Remove(mItems.back().Get());
    return 0;
}

// The result is a position in the order asked for, so an index from one order must not be used
// with another. Returns -1 if the child is absent.
int LControl::ChildControlList::FindIndex(const LControl* child, int order) const
{
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetAt(i, order) == child)
            return i;
    return -1;
}

// Insertion order is read straight from the list; the two sorted orders are brought up to date
// first. An index out of range or an unknown order throws, with the index checked first.
LControl* LControl::ChildControlList::GetAt(int index, int order) const
{
    constexpr int kIndexErrorLine = 3327;
    constexpr int kOrderErrorLine = 3347;
    if (index < 0 || index >= GetCount())
        ThrowChildListError("index out of range", kIndexErrorLine);
    if (order == kInsertionOrder)
        return mItems[static_cast<size_t>(index)].Get();
    if (order != kDrawOrder && order != kTabOrder)
        ThrowChildListError("unknown order", kOrderErrorLine);
    SortIfStale();
    // The sorted vectors hold slots of mItems, not controls: a first draw entry of 2 means that
    // the child inserted third is drawn first.
    const std::vector<uint32_t>& indexes = order == kDrawOrder ? mDrawOrder : mTabOrder;
    return mItems[indexes[static_cast<size_t>(index)]].Get();
}

// Rebuilds both cached orders when the change count has moved since the last sort. Docking,
// clipping and new layouts alter the order without altering the list, so SetClipToParent,
// MarkParentOrderChanged and BuildFromSkin call Touch for them.
void LControl::ChildControlList::SortIfStale() const
{
    if (mSortedAtCount == mChangeCount)
        return;
    const size_t count = mItems.size();
    mTabOrder.resize(count);
    mDrawOrder.resize(count);
    // Both start as insertion order, and the stable sorts keep it among equal children.
    for (size_t i = 0; i < count; ++i)
        mTabOrder[i] = mDrawOrder[i] = static_cast<uint32_t>(i);
    // A child without a layout record yet (inserted by its constructor) sorts with the defaults.
    auto tabStop = [this](uint32_t i)
    {
        const LLayoutDescriptor* layout = mItems[i]->mLayout.Get();
        return layout != nullptr ? layout->GetTabStop() : 0;
    };
    auto zOrder = [this](uint32_t i)
    {
        const LLayoutDescriptor* layout = mItems[i]->mLayout.Get();
        return layout != nullptr ? layout->GetZOrder() : 0;
    };
    std::stable_sort(mTabOrder.begin(), mTabOrder.end(),
                     [&](uint32_t a, uint32_t b) { return tabStop(a) < tabStop(b); });
    // Clipping children come before floating ones, then fewer docked axes before more, then lower
    // z-order before higher. DrawChildren walks these groups as consecutive runs, so a change here
    // must be matched there. A fully docked child with z 0 is thus drawn after an undocked one
    // with z 5.
    std::stable_sort(mDrawOrder.begin(), mDrawOrder.end(),
                     [&](uint32_t a, uint32_t b)
                     {
                         const LControl& ca = *mItems[a];
                         const LControl& cb = *mItems[b];
                         if (ca.GetClipToParent() != cb.GetClipToParent())
                             return ca.GetClipToParent();
                         if (DockedAxes(ca) != DockedAxes(cb))
                             return DockedAxes(ca) < DockedAxes(cb);
                         return zOrder(a) < zOrder(b);
                     });
    mSortedAtCount = mChangeCount;
}

// --- Tree ------------------------------------------------------------------------------------

LControl::LControl(LControl* parent, const String& name) : mName(name)
{
    // mName is already set at this point, which SetParent needs for its check against the
    // siblings' names.
    if (parent != nullptr)
        SetParent(parent);
    // There may be no factory, for instance without an application object. The control then has no
    // string table, and later lookups test for that.
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    if (factory != nullptr)
        mStringTable = factory->GetControlStringTable(parent, name);
}

LControl::~LControl() = default;

HRESULT LControl::SetParent(LControl* parent)
{
    // Returns 1 if the control already has this parent, which includes passing null for a control
    // without one.
    if (parent == mParent.Get())
        return 1;
    // A taken name must fail before the control leaves its old place, or it would be orphaned.
    if (parent != nullptr && parent->GetSubControl(mName) != nullptr)
        return E_FAIL;
    // Only an old parent's list may hold the last reference; a control under construction has no
    // reference yet, and holding one here would free it.
    const RCPtr<LControl> self(mParent != nullptr ? this : nullptr);
    if (mParent != nullptr)
    {
        // Must come before the removal: once the parent link is gone, the repaint request can no
        // longer climb to the window.
        InvalidateFrame();
        mParent->mChildren.Remove(this);
    }
    else
    {
        // A top control that moves into a tree gives up its own window link; GetRootWindow then
        // finds the window through the topmost parent.
        mRootWindow = nullptr;
    }
    if (parent == nullptr)
        return 0;
    parent->ProcessDeferredRemovals();
    return parent->mChildren.Add(this);
}

HRESULT LControl::AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (child == nullptr || descriptor == nullptr)
        return E_FAIL;
    const HRESULT result = child->SetParent(this);
    // Building comes after joining the tree, because layout and inherited fonts are worked out
    // against the parent. A result of 1, already a child, also passes the test, so such a child is
    // rebuilt.
    if (result >= 0)
        child->BuildFromSkin(descriptor);
    return result;
}

// Looks at direct children only and returns null if none has the name.
RCPtr<LControl> LControl::GetSubControl(const String& name) const
{
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
    {
        LControl* child = mChildren.GetAt(i, ChildControlList::kInsertionOrder);
        if (child->mName == name)
            return RCPtr<LControl>(child);
    }
    return nullptr;
}

// Appends depth first, each child ahead of its own descendants. The result is the full size of the
// vector, so it includes anything that was in it before the call.
int LControl::GetDescendants(std::vector<RCPtr<LControl>>& out) const
{
    for (int i = 0; i < mChildren.GetCount(); ++i)
    {
        LControl* child = mChildren.GetAt(i, ChildControlList::kInsertionOrder);
        out.emplace_back(child);
        child->GetDescendants(out);
    }
    return static_cast<int>(out.size());
}

// A control holds itself, and null is held by nothing. The walk goes up from the given control, so
// its cost is the depth of the tree, not its size.
bool LControl::Holds(const LControl* control) const
{
    for (; control != nullptr; control = control->mParent.Get())
        if (control == this)
            return true;
    return false;
}

RCPtr<LControl> LControl::GetTopLevelControl()
{
    LControl* control = this;
    while (control->mParent != nullptr)
        control = control->mParent.Get();
    return RCPtr<LControl>(control);
}

// The map is made on first use, while ProcessNotification never makes one, so a control without
// handlers does without it.
LControl::HandlerMap& LControl::GetHandlerMap()
{
    if (mHandlerMap == nullptr)
        mHandlerMap = HandlerMap::Create(this);
    return *mHandlerMap;
}

HRESULT LControl::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                      const ConstRCPtr<LNotification>& notification)
{
    if (mHandlerMap == nullptr)
        return 0;
    return mHandlerMap->Dispatch(source, notification);
}

// Passes the notification to Notify, whereas SendNotification below hands it straight to one
// receiver. A notification that cannot be created gives E_INVALIDARG.
HRESULT LControl::Send(const wchar_t* name, const ConstRCPtr<LRefCountedObject>& payload)
{
    const ConstRCPtr<LNotification> notification = LNotification::Create(name, payload);
    if (!notification)
        return E_INVALIDARG;
    return Notify(notification);
}

HRESULT LControl::SendNotification(LNotificationReceiver* receiver, const wchar_t* name,
                                   const ConstRCPtr<LRefCountedObject>& payload)
{
    const ConstRCPtr<LNotification> notification = LNotification::Create(name, payload);
    if (receiver == nullptr || !notification)
        return E_INVALIDARG;
    // The null source marks the notification as coming from no distributor, the case that
    // sourceless handlers are registered for.
    return receiver->ProcessNotification(nullptr, notification);
}

HRESULT LControl::SetRootWindow(IRootWindow* rootWindow)
{
    // The window link belongs to the top control alone, so a control with a parent is refused.
    if (mParent != nullptr)
        return E_FAIL;
    mRootWindow = rootWindow;
    if (rootWindow == nullptr)
        return 0;
    // A top control without text keeps the title the window was made with (the product's name)
    // rather than leaving the window untitled in the task bar.
    if (!mText.IsEmpty())
        rootWindow->SetTitle(mText);
    // Runs once the window link is stored, so the hook can already reach the window. Detaching
    // with null returns earlier and does not call it.
    ProcessRootWindowAquired();
    return 0;
}

// Null as long as the topmost control has not been given a window.
IRootWindow* LControl::GetRootWindow() const
{
    const LControl* control = this;
    while (control->mParent != nullptr)
        control = control->mParent.Get();
    return control->mRootWindow.Get();
}

// Takes the child out of sight now and leaves its destruction to ProcessDeferredRemovals. Until
// then it stays in the child list and keeps its name taken.
HRESULT LControl::RemoveChildLater(LControl* child)
{
    if (child == nullptr || child->mParent.Get() != this)
        return E_INVALIDARG;
    if (child->mCaptured)
        child->OnCaptureEnd();
    child->SetVisible(false);
    mPendingRemovals.emplace_back(child);
    // One idle request serves the whole queue: it starts with the first entry and is stopped when
    // the queue has been emptied.
    if (mPendingRemovals.size() == 1)
        StartIdleProcessing();
    return 0;
}

HRESULT LControl::ProcessDeferredRemovals()
{
    const size_t pending = mPendingRemovals.size();
    // SetParent runs this on every new parent; with nothing pending there is no idle request of
    // this kind to end, and ending one would cancel another's.
    if (pending == 0)
        return 0;
    // The count is taken beforehand, so children queued while others are destroyed wait for the
    // next pass. The test for an empty queue covers a Destroy that leads to entries being taken
    // out.
    for (size_t i = 0; i < pending && !mPendingRemovals.empty(); ++i)
    {
        const RCPtr<LControl> child = mPendingRemovals.front();
        // The child leaves the queue before Destroy runs, so a nested call of this method does not
        // meet it again. The local reference keeps it alive meanwhile.
        mPendingRemovals.erase(mPendingRemovals.begin());
        child->Destroy();
    }
    if (pending > 0 && mPendingRemovals.empty())
        StopIdleProcessing();
    return 0;
}

// Takes the control out of use and out of its tree; the object itself lives on as long as someone
// holds a reference. Hiding and clipping come first, while the parent link is still there for
// repaints and counts.
HRESULT LControl::Destroy()
{
    SetVisible(false);
    // Ends floating first, which lowers the ancestors' counts by one. The later removal then takes
    // off the share of the descendants alone.
    SetClipToParent(true);
    if (mCaptured)
        OnCaptureEnd();
    // Ends the outstanding idle requests one at a time, including the one for this control's own
    // pending removals.
    while (mIdleRequestCount > 0)
        StopIdleProcessing();
    // A destroyed control listens to nothing: a removed child would go on taking its old parent's
    // sibling keys. Done while the parent's list still holds the control.
    UnsubscribeAll();
    return mParent != nullptr ? SetParent(nullptr) : SetRootWindow(nullptr);
}

// Counts on this control and all those above it. Callers start at the parent of the control that
// floats, since a control's own count covers its descendants but not itself.
void LControl::IncrementFloatingCount()
{
    for (LControl* control = this; control != nullptr; control = control->mParent.Get())
        ++control->mFloatingDescendantCount;
}

void LControl::DecrementFloatingCount()
{
    for (LControl* control = this; control != nullptr; control = control->mParent.Get())
        --control->mFloatingDescendantCount;
}

// Returns the state in force afterwards. Without a layout record there is nowhere to store the
// flag, so the call changes nothing.
bool LControl::SetClipToParent(bool on)
{
    if (mLayout == nullptr || on == mLayout->GetClipToParent())
        return GetClipToParent();
    const RectT<double> own{0, 0, mFrame.width, mFrame.height};
    // Passing false turns off clipping by the parents, so the parts that stuck out of the parent
    // are repainted as well.
    if (on)
        Invalidate(own, false);
    mLayout->SetClipToParent(on);
    if (mParent != nullptr)
    {
        // Clipping children are drawn before floating ones, so the parent's draw order is stale
        // now. The counts change along with the flag, or Add's and Remove's sums would no longer
        // agree.
        mParent->mChildren.Touch();
        if (on)
            mParent->DecrementFloatingCount();
        else
            mParent->IncrementFloatingCount();
    }
    if (!on)
        Invalidate(own, false);
    return on;
}

HRESULT LControl::ReleaseInternalReferences()
{
    // Lets go of clients, children and subscriptions before the base class does its part. Clearing
    // the children gives back the internal reference that each of them put on this control.
    DetachAllClients();
    ReleaseMenuItemUpdater();
    mChildren.Clear();
    UnsubscribeAll();
    mHandlerMap = nullptr;
    return LRefCountedObject::ReleaseInternalReferences();
}

// --- Creation --------------------------------------------------------------------------------

HRESULT LControl::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    // These states are read first, because the layout record that holds them is replaced below.
    const bool rebuild = mCreated;
    const bool wasVisible = IsVisible();
    const bool wasEnabled = mLayout == nullptr || mLayout->IsEnabled();
    // Takes the old layout's floating share out of the ancestors' counts while that layout is
    // still there. The new layout's share is added further down.
    if (rebuild)
        SetClipToParent(true);
    mControlDescriptor = descriptor;
    // Each control gets its own copy, since placement, visibility and limits are changed in it at
    // run time and the descriptor can serve other controls.
    mLayout = descriptor != nullptr && descriptor->GetLayout() != nullptr ? descriptor->GetLayout()->Clone()
                                                                          : LLayoutDescriptor::Create();
    if (mRootWindow != nullptr)
    {
        mLayout->SetVisible(true);
        // The new skin's size must not resize the window while the tree is rebuilt.
        if (rebuild)
            PlaceTopControl(*this, AbsolutePlacement(mRootWindow->GetScreenRect()));
    }
    if (rebuild)
    {
        // A new skin does not switch a control the program has enabled or disabled; a change of
        // visibility goes through SetVisible for its repaint and focus moves.
        mLayout->SetEnabled(wasEnabled);
        if (mLayout->IsVisible() != wasVisible)
        {
            const bool visible = mLayout->IsVisible();
            // Puts the old state back first, so that SetVisible finds a real change to carry out.
            mLayout->SetVisible(wasVisible);
            SetVisible(visible);
        }
        ApplyNotFocusable();
    }

    // Looks and weights are parallel vectors with one weight for each look, so they are emptied
    // together and AddLook grows them together.
    mLooks.clear();
    mLookWeights.clear();
    const bool wrap = mLayout->GetTextOverflowX() == LLayoutDescriptor::kOverflowWrap;
    const RCPtr<LSkinDescriptor> skin = descriptor != nullptr ? descriptor->GetSkin() : nullptr;
    const ConstRCPtr<LLookList> looks = skin != nullptr ? skin->GetLookList() : nullptr;
    for (int i = 0; looks != nullptr && i < looks->GetCount(); ++i)
    {
        // An empty entry keeps the later looks at their skin indexes.
        const ConstRCPtr<LLookDescriptor>& look = looks->ElementAt(i);
        AddLook(look != nullptr ? LLook::Create(look, wrap) : nullptr);
    }

    if (skin != nullptr)
    {
        // The two flags must be set before SetFont, which reads them to choose the base font and
        // to decide whether the size is inherited.
        mFontInheritsFromParent = skin->GetFontInheritsFromParent();
        mFontSizeIsRelative = skin->GetFontSizeIsRelative();
        SetFont(skin->GetFontName(), skin->GetFontSize(), skin->GetFontStyle(),
                skin->GetFontSizeIsRelative());
    }

    String label;
    // The skin's label is looked up on the first build only; a rebuild keeps the text the control
    // has by then.
    if (!rebuild && mStringTable != nullptr)
        mStringTable->Lookup(L"LABEL", label);
    // The new looks show the text; a first label also becomes a top control's title.
    for (const RCPtr<LLook>& look : mLooks)
        if (look != nullptr)
            look->SetLabelText(mText);
    if (!rebuild)
        ApplyText(label, false);

    // Counts the control if its new layout makes it float. On a rebuild the old share was removed
    // at the start, so it is not counted twice.
    if (!GetClipToParent() && mParent != nullptr)
        mParent->IncrementFloatingCount();

    // These references keep the old children alive while the list is cleared; without them a child
    // held by nobody else would be freed before it could be added again.
    std::vector<RCPtr<LControl>> oldChildren;
    for (int i = 0; i < mChildren.GetCount(); ++i)
        oldChildren.emplace_back(mChildren.GetAt(i, ChildControlList::kInsertionOrder));
    mChildren.Clear();

    // With an empty frame, SetFrame sees the result as a change even if the control lands where it
    // was, and so gives the new looks their size.
    mFrame = {};
    UpdateLayout();
    if (!rebuild)
    {
        // A first build ends here with look 0 selected; putting children back concerns a rebuild
        // only.
        SelectLook(0);
        return 0;
    }

    // While the flag is set, a child that moves does not make this control lay itself out again.
    // One pass after the loop replaces one for each child.
    mLayingOutChildren = true;
    for (const RCPtr<LControlDescriptor>& sub : descriptor->GetSubControls())
    {
        // Children are matched by name and take the new skin's order. With old children A, B, C
        // and a skin naming C, A, D, the list becomes C, A: B is dropped with the local vector,
        // and no D is made.
        auto old = std::find_if(oldChildren.begin(), oldChildren.end(),
                                [&](const RCPtr<LControl>& c) { return c->mName == sub->GetName(); });
        if (old == oldChildren.end())
            continue;
        AddSubControl(old->Get(), sub);
        oldChildren.erase(old);
    }
    mLayingOutChildren = false;
    if (mChildren.GetCount() > 0)
        UpdateLayout();
    UpdateConditions();
    OnInitialized();
    // The children now have new layout records, so their old sort order no longer holds.
    mChildren.Touch();
    if (mRootWindow != nullptr)
    {
        // Replaces the fixed rectangle used during the rebuild, so the control follows the
        // window's client area again.
        PlaceTopControl(*this, FillClientPlacement());
        InvalidateFrame();
    }
    return 0;
}

// Gives an empty string if the control has no string table.
String LControl::GetLocalizedString(const String& id) const
{
    String text;
    if (mStringTable != nullptr)
        mStringTable->Lookup(id, text);
    return text;
}

// A missing table or a missing entry means the control is created at once.
bool LControl::IsDeferred(const RCPtr<LControlDescriptor>& descriptor)
{
    String value;
    const ConstRCPtr<LStringTable>& params = descriptor->GetCreateParams();
    return params != nullptr && params->Lookup(L"DEFER_CREATE", value) && IsTrue(value);
}

HRESULT LControl::CreateSubControls(const RCPtr<LControlDescriptor>& descriptor)
{
    mChildren.Clear();
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    for (const RCPtr<LControlDescriptor>& sub : descriptor->GetSubControls())
    {
        // Deferred children are passed over here and stay absent until something asks for them.
        // Without a factory no child is made.
        if (IsDeferred(sub) || factory == nullptr)
            continue;
        RCPtr<LControl> child;
        factory->CreateControl(child, sub, this);
    }
    // Runs after the loop because the control's own frame can depend on its children, and they
    // must exist for that.
    UpdateLayout();
    return 0;
}

// Applies the create parameters, then reads the tooltip and local keys from the string table. The
// sibling key handlers are added only for a control that has both a parent and keys.
HRESULT LControl::Initialize()
{
    HandlerMap& handlers = GetHandlerMap();
    ApplyCreateParams();
    if (mStringTable != nullptr)
    {
        mStringTable->Lookup(L"TOOLTIP", mToolTipText);
        mLocalKeys.LoadFromStringTable(mStringTable, L"LHK");
    }
    if (mParent == nullptr || mLocalKeys.IsEmpty())
        return 0;
    // The parent offers the keys its focused child passed up; the control's own OnKey sends them
    // to its sourceless handlers.
    const auto onSiblingKey = static_cast<HandlerMap::HandlerFunction>(&LControl::OnSiblingKey);
    handlers.AddHandler(onSiblingKey, RCPtr<LNotificationDistributor>(mParent.Get()), NID_SIBLING_KEY);
    handlers.AddSourcelessHandler(onSiblingKey, NID_SIBLING_KEY);
    return 0;
}

// An explicit NOT_FOCUSABLE entry wins in both directions; without one, a negative tab stop rules
// out the focus. A control with tab stop -1 and the entry "false" can therefore take it.
void LControl::ApplyNotFocusable()
{
    const ConstRCPtr<LStringTable> params =
        mControlDescriptor != nullptr ? mControlDescriptor->GetCreateParams() : nullptr;
    String value;
    if (params != nullptr && params->Lookup(L"NOT_FOCUSABLE", value))
        SetNotFocusable(IsTrue(value));
    else
        SetNotFocusable(mLayout != nullptr && mLayout->GetTabStop() < 0);
}

HRESULT LControl::ApplyCreateParams()
{
    const ConstRCPtr<LStringTable> params =
        mControlDescriptor != nullptr ? mControlDescriptor->GetCreateParams() : nullptr;
    String value;
    // Text that is not a number sets the value 0, as that is what _wtof returns for it. A missing
    // entry leaves the value alone.
    if (params != nullptr && params->Lookup(L"INITIAL_VALUE", value))
        SetValue(_wtof(value.GetData()));
    ApplyNotFocusable();
    // Entries that are absent leave the fields as they are, so defaults set by a constructor
    // survive.
    if (params != nullptr && params->Lookup(L"USE_PARENT_TOOLTIP", value))
        mUseParentToolTip = IsTrue(value);
    if (params != nullptr && params->Lookup(L"WANTS_TAB", value))
        mWantsTab = IsTrue(value);
    return 0;
}

// --- Fonts ----------------------------------------------------------------------------------

HRESULT LControl::SetFont(const String& face, float size, int32_t style, bool sizeIsRelative)
{
    // An empty face, a size of 0 or less and a style of -1 each mean "take it from the base font".
    // The base is the parent's font if the control inherits from it and the parent has one, else
    // the application's default.
    ConstRCPtr<LFont> base;
    if (mFontInheritsFromParent && mParent != nullptr)
        base = mParent->mFont;
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (base == nullptr && app != nullptr)
    {
        // Before the first skin the application has no default font: the empty description's.
        base = app->GetDefaultFont();
        if (base == nullptr)
            base = LFont::FindOrCreate(String(), 0.0f, 0);
    }
    const bool nameInherited = face.IsEmpty();
    const bool sizeInherited = size <= 0 || mFontSizeIsRelative;
    const bool styleInherited = style == -1;
    // Fails only if a part has to be inherited and there is no base. Below this point base may
    // still be null, but then no inherited part is read from it.
    if (base == nullptr && (nameInherited || sizeInherited || styleInherited))
        return E_FAIL;
    // A relative size is a factor on the base size: 1.5 on a base of 10 gives 15. A size that is
    // merely inherited uses the factor 1.
    const float factor = sizeIsRelative && size > 0 ? size : 1.0f;
    const String resolvedFace = nameInherited ? base->GetFace() : face;
    const float resolvedSize = sizeInherited ? base->GetSize() * factor : size;
    const int32_t resolvedStyle = styleInherited ? base->GetStyle() : style;
    // If nothing differs from the base, its font object is shared instead of looking one up.
    const bool sameAsBase = base != nullptr && resolvedFace == base->GetFace() &&
                            resolvedSize == base->GetSize() && resolvedStyle == base->GetStyle();
    const ConstRCPtr<LFont> font =
        sameAsBase ? base : LFont::FindOrCreate(resolvedFace, resolvedSize, resolvedStyle);
    if (font == nullptr)
        return E_FAIL;
    if (SetFontObject(font) < 0)
        return 0;
    // Set after SetFontObject, which clears the three inherited flags. RefreshFont needs them,
    // together with the factor, to work the font out again when the parent's changes.
    mFontNameInherited = nameInherited;
    mFontSizeInherited = sizeInherited;
    mFontStyleInherited = styleInherited;
    mFontSizeIsRelative = sizeIsRelative;
    mFontSizeFactor = factor;
    return 0;
}

HRESULT LControl::SetFontObject(const ConstRCPtr<LFont>& font)
{
    if (font == nullptr)
        return E_INVALIDARG;
    // A font equal in face, size and style counts as unchanged even if it is another object; the
    // result is then 1 and no layout or repaint follows.
    if (mFont != nullptr &&
        (mFont == font || (mFont->GetFace() == font->GetFace() && mFont->GetSize() == font->GetSize() &&
                           mFont->GetStyle() == font->GetStyle())))
        return 1;
    for (const RCPtr<LLook>& look : mLooks)
        if (look != nullptr)
            look->SetFont(font);
    mFont = font;
    // A font set directly is the control's own in all three parts. SetFont puts the flags back
    // when it is the caller.
    mFontNameInherited = mFontSizeInherited = mFontStyleInherited = false;
    OnFontChanged();
    // Runs after mFont is stored, since the children read it as their base. Each child that
    // changes passes the change on to its own children in the same way.
    for (int i = 0; i < mChildren.GetCount(); ++i)
        mChildren.GetAt(i, ChildControlList::kInsertionOrder)->RefreshFont();
    UpdateLayout();
    InvalidateFrame();
    return 0;
}

// Rebuilds the arguments of SetFont, leaving the inherited parts open so they resolve against the
// new base. With a factor of 1.5, a parent going from 10 to 12 takes this control from 15 to 18.
HRESULT LControl::RefreshFont()
{
    if (!mFontInheritsFromParent || !(mFontNameInherited || mFontSizeInherited || mFontStyleInherited) ||
        mFont == nullptr)
        return 0;
    const String face = mFontNameInherited ? String() : mFont->GetFace();
    const int32_t style = mFontStyleInherited ? -1 : mFont->GetStyle();
    if (!mFontSizeInherited)
        return SetFont(face, mFont->GetSize(), style, false);
    // The size 0 in the second call asks for the base size unchanged.
    return mFontSizeIsRelative ? SetFont(face, mFontSizeFactor, style, true) : SetFont(face, 0, style, false);
}

// --- Looks and drawing -----------------------------------------------------------------------

int LControl::AddLook(const RCPtr<LLook>& look)
{
    // A null look is stored too, as a place holder. New looks start with weight 0, so they stay
    // unseen until SetLookOpacity or a selection raises it.
    mLooks.push_back(look);
    mLookWeights.resize(mLooks.size(), 0.0f);
    if (look != nullptr)
        look->SetSize(static_cast<int32_t>(RoundHalfAway(mFrame.width)),
                      static_cast<int32_t>(RoundHalfAway(mFrame.height)));
    return static_cast<int>(mLooks.size()) - 1;
}

// An index outside the range, usually -1, means the shown look, or the first existing one if none
// is shown. An index in range gives that entry even if it is null.
LLook* LControl::GetLook(int index) const
{
    if (index >= 0 && index < GetLookCount())
        return mLooks[static_cast<size_t>(index)].Get();
    const int shown = GetShownLookIndex();
    if (shown >= 0)
        return mLooks[static_cast<size_t>(shown)].Get();
    for (const RCPtr<LLook>& look : mLooks)
        if (look != nullptr)
            return look.Get();
    return nullptr;
}

// With several looks showing during a blend, the one with the lowest index counts as the shown
// look.
int LControl::GetShownLookIndex() const
{
    for (size_t i = 0; i < mLooks.size(); ++i)
        if (mLooks[i] != nullptr && mLookWeights[i] > 0)
            return static_cast<int>(i);
    return -1;
}

HRESULT LControl::SetLookOpacity(int index, float weight, bool exclusive)
{
    if (index < 0 || index >= static_cast<int>(mLookWeights.size()))
        return E_INVALIDARG;
    // A weight outside 0 to 1 is ignored and still reported as 0, unlike a bad index.
    if (weight < 0 || weight > 1)
        return 0;
    bool changed = false;
    for (size_t i = 0; i < mLookWeights.size(); ++i)
    {
        // Without exclusive the other weights stay: {1, 0} with weight 0.25 for look 1 becomes {1,
        // 0.25}, and both are drawn. With exclusive it becomes {0, 0.25}.
        const float wanted = static_cast<int>(i) == index ? weight : exclusive ? 0.0f : mLookWeights[i];
        changed = changed || mLookWeights[i] != wanted;
        mLookWeights[i] = wanted;
    }
    if (changed)
        InvalidateFrame();
    return 0;
}

// The strict lookup: a bad index gives null, where GetLook would fall back to another look and a
// setter would then change the wrong one.
LLook* LControl::FindLook(int index) const
{
    return index >= 0 && index < GetLookCount() ? mLooks[static_cast<size_t>(index)].Get() : nullptr;
}

HRESULT LControl::SetLookRegion(int index, const RectRegion& region)
{
    LLook* look = FindLook(index);
    if (look == nullptr)
        return E_INVALIDARG;
    look->GetRegion() = region;
    InvalidateFrame();
    return 0;
}

HRESULT LControl::ClearLookRegion(int index)
{
    LLook* look = FindLook(index);
    if (look == nullptr)
        return E_INVALIDARG;
    look->GetRegion().Clear();
    InvalidateFrame();
    return 0;
}

HRESULT LControl::ClearLookRegions()
{
    for (const RCPtr<LLook>& look : mLooks)
        if (look != nullptr)
            look->GetRegion().Clear();
    InvalidateFrame();
    return 0;
}

// The target receives what the source's region leaves free, not the same region. In a 100 by 20
// frame where the source covers the left 30, the target gets the right 70.
HRESULT LControl::CopyLookRegion(int target, int source)
{
    LLook* to = FindLook(target);
    LLook* from = FindLook(source);
    if (to == nullptr || from == nullptr)
        return E_INVALIDARG;
    RectRegion rest;
    rest.AddRect({0, 0, static_cast<LONG>(RoundHalfAway(mFrame.width)),
                  static_cast<LONG>(RoundHalfAway(mFrame.height))});
    rest.Subtract(from->GetRegion());
    rest.Normalize();
    // The rest is computed in a separate region first, so the call also works with the same look
    // as source and target.
    to->GetRegion() = rest;
    InvalidateFrame();
    return 0;
}

HRESULT LControl::SetLookBitmap(const ConstRCPtr<LBitmap>& bitmap, int32_t resizeType, int index,
                                bool replacesClient)
{
    LLook* look = FindLook(index);
    if (look == nullptr)
        return E_FAIL;
    const HRESULT result = look->SetOverlayBitmap(bitmap, resizeType, replacesClient);
    // Changing a look that is not the shown one needs no repaint now; raising its weight later
    // asks for one.
    if (result == 0 && index == GetShownLookIndex())
        InvalidateFrame();
    return 0;
}

HRESULT LControl::SetLookVisualPart(const RCPtr<LVisualPart>& part, int index)
{
    LLook* look = FindLook(index);
    if (look == nullptr)
        return E_FAIL;
    if (part == nullptr)
        return E_INVALIDARG;
    look->SetTextForegroundPart(part);
    return 0;
}

bool LControl::IsLabelTextClipped() const
{
    // With no shown look there is no text on screen to be cut off, so the answer is false.
    const int shown = GetShownLookIndex();
    if (shown < 0)
        return false;
    const LLook& look = *mLooks[static_cast<size_t>(shown)];
    const float width = static_cast<float>(mFrame.width);
    float area = 0;
    if (look.GetDescriptor() != nullptr && look.GetDescriptor()->HasTextProperties())
    {
        const LLookDescriptor::TextProperties& text = look.GetDescriptor()->GetTextProperties();
        // Each edge is a share of the width plus a fixed offset. With width 200, left 0 and 10,
        // right 1 and -10, the room is 190 - 10 = 180. Without text properties the room stays 0.
        area = (text.rightRel * width + text.rightAbs) - (text.leftRel * width + text.leftAbs);
    }
    const RCPtr<LFontText>& label = look.GetLabelText();
    if (label == nullptr)
        return !mText.IsEmpty() || area < 0;
    // The first line alone is measured, so later lines have no influence on the answer.
    const float textWidth = label->GetLineCount() > 0 ? label->GetLineRect(0).width : 0;
    return textWidth > area;
}

// Draws the control, its looks and its clipped children, and appends floating controls to the
// vector for the caller to draw afterwards. A clipped child is drawn by its parent with asRoot
// false, a floating control with asRoot true.
HRESULT LControl::Draw(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                       std::vector<RCPtr<LControl>>& floating, bool asRoot)
{
    // The two ways of drawing exclude each other, so a floating control cannot be painted inside
    // its parent's clip by mistake.
    if (asRoot == GetClipToParent())
        return E_INVALIDARG;
    const bool empty = !IsVisible() || mFrame.width <= 0 || mFrame.height <= 0;
    RectT<double> r = mFrame;
    if (!empty && !asRoot)
        r = IntersectRects(r, renderer->GetCurrentRenderState().mClipRect);
    if (empty || !HasArea(r))
    {
        // Floating descendants are not bound by this control's clip and may show although it does
        // not. For a hidden or empty control the collection returns at once with nothing.
        if (mFloatingDescendantCount > 0)
            CollectFloatingDescendants(floating, true, false);
        return 0;
    }
    {
        CAutoClip scope(renderer, RoundRect(mFrame), r, nullptr);
        RenderState& state = renderer->GetCurrentRenderState();
        // Opacity multiplies down the tree as long as the scope lasts: 0.5 inside 0.5 draws at
        // 0.25. Floating controls are drawn outside it.
        state.mAlpha *= mOpacity;
        const RectT<double> own{0, 0, mFrame.width, mFrame.height};
        if (!region.IntersectsRectF(own, state.mOrigin))
        {
            // Nothing of the control needs repainting, but its floating descendants may.
            if (mFloatingDescendantCount > 0)
                CollectFloatingDescendants(floating, true, false);
            return 0;
        }
        using LookPass = HRESULT (LLook::*)(LRenderer&, const RectRegion&);
        // All shown looks draw their client part before any of them goes through the second pass.
        for (LookPass pass : {static_cast<LookPass>(&LLook::DrawClient), static_cast<LookPass>(&LLook::Draw)})
        {
            for (size_t i = 0; i < mLooks.size(); ++i)
            {
                if (mLooks[i] == nullptr || mLookWeights[i] <= 0)
                    continue;
                // A scope of its own for each look keeps its weight from carrying over into the
                // next one's alpha.
                CAutoClip look(renderer, CAutoClip::Description{});
                renderer->GetCurrentRenderState().mAlpha *= mLookWeights[i];
                (mLooks[i].Get()->*pass)(*renderer, region);
            }
        }
        // The background hook paints over the looks but below label text and children; the overlay
        // hook at the end paints over both.
        DrawHookPieces(renderer, region, false);
        for (size_t i = 0; i < mLooks.size(); ++i)
        {
            if (mLooks[i] == nullptr || mLookWeights[i] <= 0)
                continue;
            CAutoClip look(renderer, CAutoClip::Description{});
            renderer->GetCurrentRenderState().mAlpha *= mLookWeights[i];
            const PointT<double> offset = mLooksFollowScroll ? mScrollOffset : PointT<double>{};
            mLooks[i]->DrawLabelText(*renderer, region, offset);
            // Children are drawn once for each shown look, inside that look's client area and at
            // its weight. During a blend of 0.3 and 0.7 they are therefore drawn twice.
            if (mChildren.GetCount() > 0)
                DrawChildren(renderer, region, floating, static_cast<int>(i));
        }
        // Without a shown look the children are still drawn, once, in the control's own rectangle.
        if (GetShownLookIndex() < 0 && mChildren.GetCount() > 0)
            DrawChildren(renderer, region, floating, -1);
        DrawHookPieces(renderer, region, true);
    }
    // The floating children themselves are only queued here, after the scope has ended. Those
    // deeper in the tree were queued while the clipped children were drawn.
    for (int i = 0; i < mChildren.GetCount(); ++i)
    {
        LControl* child = mChildren.GetAt(i, ChildControlList::kDrawOrder);
        if (!child->GetClipToParent() && child->IsVisible() && child->mFrame.width > 0 &&
            child->mFrame.height > 0)
            floating.emplace_back(child);
    }
    return 0;
}

// Calls the hook once for each rectangle of the region that is in view, with the clip set to it. A
// hook must therefore expect several calls in one paint and produce the same picture each time.
void LControl::DrawHookPieces(const RCPtr<LRenderer>& renderer, const RectRegion& region, bool overlay)
{
    Array<RectT<long>> pieces;
    region.GetRects(pieces);
    for (int p = 0; p < pieces.GetCount(); ++p)
    {
        const RectT<long>& piece = pieces.ElementAt(p);
        const RenderState& state = renderer->GetCurrentRenderState();
        RectT<double> local = ToDouble(piece);
        // The region's rectangles are measured from the root, so the origin is taken off to get
        // the control's own coordinates.
        local.x -= state.mOrigin.x;
        local.y -= state.mOrigin.y;
        local = IntersectRects(local, state.mClipRect);
        if (!HasArea(local))
            continue;
        CAutoClip clip(renderer, {0, 0, mFrame.width, mFrame.height}, local, nullptr);
        if (overlay)
            DrawOverlay(renderer);
        else
            DrawBackground(renderer);
    }
}

// An index out of range gives the whole frame, where GetLookRect would fall back to another look.
// Draw passes -1 when no look is shown.
RectT<double> LControl::GetContentPushRect(int lookIndex) const
{
    const LLook* look =
        lookIndex >= 0 && lookIndex < GetLookCount() ? mLooks[static_cast<size_t>(lookIndex)].Get() : nullptr;
    return look != nullptr ? ToDouble(look->GetClientRect())
                           : RectT<double>{0, 0, RoundHalfAway(mFrame.width), RoundHalfAway(mFrame.height)};
}

// Depends on the draw order's grouping: clipping children docked on no axis, then on one, then on
// both, then the floating ones. A single position moves through these runs.
void LControl::DrawChildren(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                            std::vector<RCPtr<LControl>>& floating, int lookIndex)
{
    const int count = mChildren.GetCount();
    auto childAt = [this](int p) { return mChildren.GetAt(p, ChildControlList::kDrawOrder); };
    const RectT<double> client = GetContentPushRect(lookIndex);
    // Scrolling moves the origin back and widens the frame by the same amount, so the far edge
    // stays put: client x 0, width 100 and scroll 30 give x -30 and width 130, still ending at
    // 100.
    const RectT<double> frame{client.x - mScrollOffset.x, client.y - mScrollOffset.y,
                              client.width + mScrollOffset.x, client.height + mScrollOffset.y};
    const RectT<double> clip = client; // the look's clip rectangle is its client rectangle here
    int p = 0;
    // Runs 1 and 2: clipping children docked on no axis, then on exactly one.
    for (int docked = 0; docked < 2 && p < count; ++docked)
    {
        const int runStart = p;
        while (p < count && childAt(p)->GetClipToParent() && DockedAxes(*childAt(p)) == docked)
            ++p;
        // If nothing of the client area is in view, the run is not drawn at all, and only its
        // floating descendants are picked up below.
        const bool reachable =
            HasArea(clip) && HasArea(IntersectRects(clip, renderer->GetCurrentRenderState().mClipRect));
        if (reachable && p > runStart)
        {
            CAutoClip scope(renderer, frame, clip, nullptr);
            for (int k = runStart; k < p; ++k)
                childAt(k)->Draw(renderer, region, floating, false);
        }
        else
        {
            for (int k = runStart; k < p; ++k)
                if (childAt(k)->mFloatingDescendantCount > 0)
                    childAt(k)->CollectFloatingDescendants(floating, true, false);
        }
    }
    if (p >= count)
        return;
    // Children docked on both axes are shifted by the client offset and the scroll but not clipped
    // to the client rectangle; HitTest makes the same exception for them.
    CAutoClip::Description docked;
    docked.mKind = CAutoClip::kTranslatePush;
    docked.mOffset = {client.x - mScrollOffset.x, client.y - mScrollOffset.y};
    CAutoClip scope(renderer, docked);
    for (; p < count && childAt(p)->GetClipToParent() && DockedAxes(*childAt(p)) == 2; ++p)
        childAt(p)->Draw(renderer, region, floating, false);
}

// Appends floating controls in draw order, each ahead of its own descendants, and returns how many
// were added. With visibleOnly, a hidden or empty control cuts off everything below it.
int LControl::CollectFloatingDescendants(std::vector<RCPtr<LControl>>& out, bool visibleOnly,
                                         bool addSelf) const
{
    const size_t before = out.size();
    const bool empty = !IsVisible() || mFrame.width <= 0 || mFrame.height <= 0;
    if (visibleOnly && empty)
        return 0;
    if (!GetClipToParent() && addSelf)
        out.emplace_back(const_cast<LControl*>(this));
    for (int i = 0; i < mChildren.GetCount(); ++i)
        mChildren.GetAt(i, ChildControlList::kDrawOrder)->CollectFloatingDescendants(out, visibleOnly, true);
    return static_cast<int>(out.size() - before);
}

void LControl::InvalidateFrame() { Invalidate({0, 0, mFrame.width, mFrame.height}, GetClipToParent()); }

void LControl::InvalidateFloatingDescendants()
{
    // With no floating descendants the tree need not be searched; what is left is the control
    // itself, if it floats.
    if (mFloatingDescendantCount < 1)
    {
        if (!GetClipToParent())
            Invalidate({0, 0, mFrame.width, mFrame.height}, false);
        return;
    }
    std::vector<RCPtr<LControl>> floating;
    CollectFloatingDescendants(floating, true, true);
    for (auto it = floating.rbegin(); it != floating.rend(); ++it)
        (*it)->Invalidate({0, 0, (*it)->mFrame.width, (*it)->mFrame.height}, (*it)->GetClipToParent());
}

// Takes a rectangle in the control's own coordinates. The version in root coordinates stays
// unclipped, while the local one is cut down on the way up.
HRESULT LControl::Invalidate(const RectT<double>& rect, bool clip)
{
    const PointT<double> origin = GetRectInRoot();
    const RectT<double> rootRect{rect.x + origin.x, rect.y + origin.y, rect.width, rect.height};
    return InvalidateClipped(rootRect, clip, rect);
}

// Climbs to the top control, at each level cutting the rectangle to the parent's and moving it
// into the parent's coordinates. Returns 1 as soon as a control on the way is hidden or empty or
// nothing remains.
HRESULT LControl::InvalidateClipped(const RectT<double>& rootRect, bool clip, const RectT<double>& local)
{
    if (!IsVisible() || mFrame.width <= 0 || mFrame.height <= 0)
        return 1;
    RectT<double> clipped = local;
    if (clip && GetClipToParent())
    {
        // A child 50 wide at x 80 in a parent 100 wide sees the parent as -80 to 20, so 20 of its
        // 50 units remain.
        clipped = IntersectRects(local, GetParentClipRect());
        if (clipped.width <= 0 || clipped.height <= 0)
            return 1;
    }
    else
    {
        // Once a floating control has been passed, clipping stays off for all controls above it.
        clip = false;
    }
    if (mParent != nullptr)
    {
        const PointT<double> at = GetPositionInParent();
        const RectT<double> inParent{clipped.x + at.x, clipped.y + at.y, clipped.width, clipped.height};
        return mParent->InvalidateClipped(rootRect, clip, inParent);
    }
    if (mRootWindow == nullptr)
        return 0;
    const RectT<double> area = clip ? IntersectRects(rootRect, clipped) : rootRect;
    const RectT<double> rounded = RoundRect(area);
    // An area that rounds to no whole pixel asks for no repaint.
    if (rounded.width > 0 && rounded.height > 0)
        mRootWindow->Invalidate({static_cast<long>(rounded.x), static_cast<long>(rounded.y),
                                 static_cast<long>(rounded.width), static_cast<long>(rounded.height)});
    return 0;
}

RectT<double> LControl::GetParentClipRect() const
{
    // Where the control is drawn in its parent: past the parent's client offset, less its scroll.
    if (mParent != nullptr)
    {
        const PointT<double> at = GetPositionInParent();
        // The parent's frame seen from this control, hence the negative position.
        return {-at.x, -at.y, mParent->mFrame.width, mParent->mFrame.height};
    }
    if (mRootWindow != nullptr)
    {
        const RectT<long> screen = mRootWindow->GetScreenRect();
        return {-mFrame.x, -mFrame.y, static_cast<double>(screen.width), static_cast<double>(screen.height)};
    }
    return {0, 0, mFrame.width, mFrame.height};
}

// --- Geometry --------------------------------------------------------------------------------

RectT<double> LControl::GetLookRect(int index) const
{
    const LLook* look = GetLook(index);
    return look != nullptr ? ToDouble(look->GetClientRect())
                           : RectT<double>{0, 0, mFrame.width, mFrame.height};
}

RectT<double> LControl::GetClientRect() const
{
    const RectT<double> look = GetLookRect(-1);
    // The part of the scrolled content that is in view: it starts at the scroll offset, while
    // GetContentBounds gives the same size starting at 0.
    return {mScrollOffset.x, mScrollOffset.y, look.width, look.height};
}

RectT<double> LControl::GetContentBounds() const
{
    const RectT<double> look = GetLookRect(-1);
    return {0, 0, look.width, look.height};
}

PointT<double> LControl::GetPositionInParent() const
{
    if (mParent == nullptr)
        return {mFrame.x, mFrame.y};
    const LLook* look = mParent->GetLook(-1);
    const RectT<double> client = look != nullptr ? ToDouble(look->GetClientRect()) : RectT<double>{};
    // Frames are relative to the parent's content. A frame at x 40, with scroll 15 and a client
    // area starting at 5, is drawn at 40 - 15 + 5 = 30.
    return {mFrame.x - mParent->mScrollOffset.x + client.x, mFrame.y - mParent->mScrollOffset.y + client.y};
}

// Adds up the positions from this control to the top one, whose own frame position counts as well.
PointT<double> LControl::GetRectInRoot() const
{
    PointT<double> origin;
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        const PointT<double> at = control->GetPositionInParent();
        origin.x += at.x;
        origin.y += at.y;
    }
    return origin;
}

// Both origins are rounded before they are subtracted, so whole coordinates stay whole: origins
// 10.6 and 4.4 shift the point by 11 - 4 = 7.
void LControl::MapPointFrom(const LControl* other, PointT<double>& point) const
{
    const PointT<double> from = other->GetRectInRoot();
    const PointT<double> to = GetRectInRoot();
    point.x += RoundHalfAway(from.x) - RoundHalfAway(to.x);
    point.y += RoundHalfAway(from.y) - RoundHalfAway(to.y);
}

// The point is relative to the rounded corner of the frame, and the test uses the exact frame.
// With x 10.6 and width 5, the points 0 to 4 map to 11 to 15 and lie inside, while 5 maps to 16
// and does not.
bool LControl::ContainsPoint(int32_t x, int32_t y) const
{
    const double rx = RoundHalfAway(mFrame.x);
    const double ry = RoundHalfAway(mFrame.y);
    return RectContains(mFrame, x + rx, y + ry);
}

uint32_t LControl::GetColorAt(const PointT<long>& point, int lookIndex) const
{
    // The top byte is the alpha, which is 0 here, so a missing look counts as transparent in
    // IsTransparentAt.
    constexpr uint32_t kTransparent = 0x00FFFFFFu;
    const LLook* look =
        lookIndex >= 0 && lookIndex < GetLookCount() ? mLooks[static_cast<size_t>(lookIndex)].Get() : nullptr;
    return look != nullptr ? look->GetColorAt(point.x, point.y) : kTransparent;
}

// One shown look with any alpha at the point is enough to make it solid. With no shown look, the
// control is transparent everywhere.
bool LControl::IsTransparentAt(const PointT<long>& point) const
{
    for (size_t i = 0; i < mLooks.size(); ++i)
        if (mLooks[i] != nullptr && mLookWeights[i] > 0 &&
            (GetColorAt(point, static_cast<int>(i)) >> 24) != 0)
            return false;
    return true;
}

// The highest z-order among the floating controls from here to the top, or kNoFloatingZ if there
// is none. A clipped button inside a floating panel with z 5 thus counts as 5.
int32_t LControl::GetEffectiveZOrder() const
{
    int32_t z = kNoFloatingZ;
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
        if (!control->GetClipToParent())
            z = std::max(z, control->mLayout->GetZOrder());
    return z;
}

// Takes a point relative to the control's rounded corner and returns the control hit, with
// hitPoint in that control's coordinates. inView tells whether the point was inside all the
// ancestors. zOrder carries the best floating hit so far in, and the new one out.
RCPtr<LControl> LControl::HitTest(int32_t x, int32_t y, bool inView, PointT<long>& hitPoint, int32_t& zOrder)
{
    hitPoint = {0, 0};
    if (!IsVisible() || mFrame.width <= 0 || mFrame.height <= 0)
        return nullptr;
    const bool inside = ContainsPoint(x, y);
    // A point outside can still strike a floating descendant, so the search stops here only if
    // there is none.
    if (!inside && mFloatingDescendantCount <= 0)
        return nullptr;
    const int32_t ownZ = GetEffectiveZOrder();
    RCPtr<LControl> best;
    for (size_t i = 0; mChildren.GetCount() > 0 && i < mLooks.size(); ++i)
    {
        if (mLooks[i] == nullptr || mLookWeights[i] <= 0)
            continue;
        const RectT<double> look = RoundRect(GetLookRect(static_cast<int>(i)));
        const bool inLook = RectContains(look, x, y);
        // Moves the point into the children's coordinates: 50 in the control, with the look
        // starting at 5 and scroll 20, is 50 - 5 + 20 = 65.
        const int32_t qx =
            x - static_cast<int32_t>(look.x) + static_cast<int32_t>(RoundHalfAway(mScrollOffset.x));
        const int32_t qy =
            y - static_cast<int32_t>(look.y) + static_cast<int32_t>(RoundHalfAway(mScrollOffset.y));
        // Backwards through the draw order, so the child drawn last, which lies on top, is asked
        // first.
        for (int k = mChildren.GetCount() - 1; k >= 0; --k)
        {
            LControl* child = mChildren.GetAt(k, ChildControlList::kDrawOrder);
            // A child is reachable where it can be seen: in the look's client area, or anywhere in
            // the control if docked on both axes. Within a floating subtree this test does not
            // apply.
            const bool reachable =
                (inside && inView && (inLook || DockedAxes(*child) == 2)) || ownZ > kNoFloatingZ;
            // After a first hit, the remaining children matter only if they float or contain
            // something that does, since that may lie higher.
            const bool eligible = best == nullptr && reachable;
            const bool floatingish = !child->GetClipToParent() || child->mFloatingDescendantCount > 0;
            if (!eligible && !floatingish)
                continue;
            PointT<long> childHit;
            const RCPtr<LControl> hit =
                child->HitTest(qx - static_cast<int32_t>(RoundHalfAway(child->mFrame.x)),
                               qy - static_cast<int32_t>(RoundHalfAway(child->mFrame.y)), inView && inside,
                               childHit, zOrder);
            // A later hit must have a strictly higher z-order to win; on a tie the control found
            // first, drawn later, stays.
            if (hit != nullptr && (best == nullptr || hit->GetEffectiveZOrder() > best->GetEffectiveZOrder()))
            {
                best = hit;
                hitPoint = childHit;
            }
        }
    }
    if (best != nullptr)
    {
        zOrder = best->GetEffectiveZOrder();
        return best;
    }
    // A clipped control that is not docked on both axes cannot be hit where its parent's client
    // area has already cut it off, so the point is checked in the parent's coordinates too.
    bool outside = false;
    if (mParent != nullptr && DockedAxes(*this) != 2 && GetClipToParent())
    {
        PointT<double> p{static_cast<double>(x), static_cast<double>(y)};
        mParent->MapPointFrom(this, p);
        outside = !RectContains(RoundRect(mParent->GetLookRect(-1)), RoundHalfAway(p.x), RoundHalfAway(p.y));
    }
    const PointT<long> point{x, y};
    if (IsTransparentAt(point) || mHitTestExcluded || !inside || outside)
        return nullptr;
    const bool floating = ownZ > kNoFloatingZ;
    // A floating control must lie above the best hit found so far, and a clipped one must be in
    // view through all its ancestors.
    if (floating ? ownZ <= zOrder : !inView)
        return nullptr;
    hitPoint = point;
    zOrder = ownZ;
    return RCPtr<LControl>(this);
}

PointT<double> LControl::GetPreferredSize()
{
    if (mLayout == nullptr)
        return {mFrame.width, mFrame.height};
    // The size the limits give on their own: each axis laid out with a "Self" size of 0. Only a
    // label that may grow in height makes one axis' answer depend on the other's real size; without
    // it both axes are measured in one layout pass and restored in a second, instead of four.
    const LLayoutDescriptor::SizeSpec self{LLayoutDescriptor::kSizeSelf, String(), 0, 0};
    const LLayoutDescriptor::SizeSpec width = mLayout->GetSize(0);
    const LLayoutDescriptor::SizeSpec height = mLayout->GetSize(1);
    const LLayoutDescriptor::PositionSpec x = mLayout->GetPosition(0);
    const LLayoutDescriptor::PositionSpec y = mLayout->GetPosition(1);
    PointT<double> preferred;
    if (mLayout->GetTextOverflowY() == LLayoutDescriptor::kOverflowClip)
    {
        // The measuring is done with the real control, so its frame, children and size hooks pass
        // through the measured size before the old placement is restored.
        SetPlacement(x, self, y, self);
        preferred = {mFrame.width, mFrame.height};
        SetPlacement(x, width, y, height);
        return preferred;
    }
    // One axis at a time, each measured while the other keeps its real size, because wrapped text
    // takes its height from the width.
    SetAxisPlacement(0, x, self);
    preferred.x = mFrame.width;
    SetAxisPlacement(0, x, width);
    SetAxisPlacement(1, y, self);
    preferred.y = mFrame.height;
    SetAxisPlacement(1, y, height);
    return preferred;
}

// 0 stands for no fixed maximum: either there is no layout record or the limit is named.
PointT<double> LControl::GetMaximumSize() const
{
    if (mLayout == nullptr)
        return {};
    auto axis = [this](int a)
    { return mLayout->GetMaxSize(a).named ? 0.0 : mLayout->GetMaxSize(a).absolute; };
    return {axis(0), axis(1)};
}

RectT<double> LControl::GetChildrenBounds() const
{
    bool any = false;
    long left = 0, top = 0, right = 0, bottom = 0;
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
    {
        const LControl* child = mChildren.GetAt(i, ChildControlList::kInsertionOrder);
        // Docked children take their size from the control, so counting them would make the bounds
        // depend on the area they are meant to describe.
        if (child->IsDocked(0) || child->IsDocked(1))
            continue;
        const RectT<double> r = RoundRect(child->mFrame);
        const long l = static_cast<long>(r.x), t = static_cast<long>(r.y);
        const long rr = l + static_cast<long>(r.width), b = t + static_cast<long>(r.height);
        // The first child sets the bounds instead of extending 0, 0: a single child at 20, 10
        // gives bounds starting at 20, 10. Without undocked children all values are 0.
        left = any ? std::min(left, l) : l;
        top = any ? std::min(top, t) : t;
        right = any ? std::max(right, rr) : rr;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left),
            static_cast<double>(bottom - top)};
}

// Works out the frame from the layout record and passes it to SetFrame. Returns 1 if the frame did
// not change, which SetFrame relies on for siblings, and E_FAIL without a layout record or a
// window to measure against.
HRESULT LControl::UpdateLayout()
{
    if (mLayout == nullptr)
        return E_FAIL;
    RectT<double> frame;
    if (mParent != nullptr)
    {
        ComputeControlFrame(mLayout.Get(), mParent.Get(), TopLevelReferences{}, frame);
    }
    else
    {
        // A top control lays out against its window; one still being made, before it has a window,
        // against the window it will most likely go to: the active one, else the main one.
        if (mCreated && mRootWindow == nullptr)
            return E_FAIL;
        LFrameworkApp* app = LFrameworkApp::GetApplication();
        RCPtr<IRootWindow> window(mRootWindow.Get());
        if (window == nullptr && app != nullptr)
        {
            window = app->GetActiveRootWindow();
            if (window == nullptr && !app->GetRootWindows().empty())
                window = app->GetRootWindows().front();
        }
        if (window == nullptr)
            return E_FAIL;
        const RectT<long> client = window->GetScreenRect();
        const PointT<long> origin = window->ClientToScreen({0, 0});
        // The work area stands in for the parent area, placed at the screen's origin in the window's
        // client coordinates; the pointer is taken in the same coordinates.
        const RectT<long> work = app != nullptr ? app->GetWorkArea() : client;
        const PointT<long> pointer = app != nullptr ? app->GetCursorScreenPos() : origin;
        // With the client area at screen 100, 80, the parent area starts at -100, -80, and a
        // pointer at screen 150, 100 becomes 50, 20.
        const TopLevelReferences references{{-static_cast<double>(origin.x), -static_cast<double>(origin.y),
                                             static_cast<double>(work.width), static_cast<double>(work.height)},
                                            {static_cast<double>(client.width), static_cast<double>(client.height)},
                                            {static_cast<double>(pointer.x - origin.x),
                                             static_cast<double>(pointer.y - origin.y)}};
        ComputeControlFrame(mLayout.Get(), nullptr, references, frame);
    }
    // Limits are applied to the finished frame, so they hold whichever kind of size produced it.
    return SetFrame(ApplySizeLimits(*this, frame));
}

// Called by a child whose frame has changed. During this control's own pass over its children the
// layout is skipped, as that pass lays the control out itself at the end; the hook is called in
// either case.
HRESULT LControl::OnFrameChanged(LControl* child)
{
    if (!mLayingOutChildren)
        UpdateLayout();
    return OnChildPlacementChanged(child);
}

ILayoutNode* LControl::GetLayoutChildAt(int index) const
{
    // Insertion order matters to the layout: SetFrame updates the siblings that come after a
    // changed control.
    return mChildren.GetAt(index, ChildControlList::kInsertionOrder);
}

// With no shown look this falls back to the first existing one, so text can be measured before a
// look is selected.
LFontText* LControl::GetShownLabelText() const
{
    const LLook* look = GetLook(-1);
    return look != nullptr ? look->GetLabelText().Get() : nullptr;
}

const LLookDescriptor::TextProperties* LControl::GetShownTextProperties() const
{
    const LLook* look = GetLook(-1);
    return look != nullptr && look->GetDescriptor() != nullptr ? &look->GetDescriptor()->GetTextProperties()
                                                               : nullptr;
}

// --- Placement -------------------------------------------------------------------------------

void LControl::MarkParentOrderChanged(const LLayoutDescriptor::PositionSpec& x,
                                      const LLayoutDescriptor::PositionSpec& y)
{
    // Compares with the stored docking, so it must run before the new placement is written, or it
    // would find no difference.
    if (mParent != nullptr && (x.docked != mLayout->IsDocked(0) || y.docked != mLayout->IsDocked(1)))
        mParent->mChildren.Touch();
}

bool LControl::HasSameSpecs(int axis, const LLayoutDescriptor::PositionSpec& position,
                            const LLayoutDescriptor::SizeSpec& size) const
{
    return mLayout->GetPosition(axis) == position && mLayout->GetSize(axis) == size;
}

bool LControl::SetPlacement(const LLayoutDescriptor::PositionSpec& x,
                            const LLayoutDescriptor::SizeSpec& width,
                            const LLayoutDescriptor::PositionSpec& y,
                            const LLayoutDescriptor::SizeSpec& height)
{
    // The result is true if the placement was not stored as given, which includes having no layout
    // record; false is the good outcome.
    if (mLayout == nullptr)
        return true;
    MarkParentOrderChanged(x, y);
    mLayout->SetAxisPlacement(0, x, width);
    mLayout->SetAxisPlacement(1, y, height);
    UpdateLayout();
    return !(HasSameSpecs(0, x, width) && HasSameSpecs(1, y, height));
}

bool LControl::SetAxisPlacement(int axis, const LLayoutDescriptor::PositionSpec& position,
                                const LLayoutDescriptor::SizeSpec& size)
{
    if (mLayout == nullptr)
        return true;
    if (axis == 0 || axis == 1)
    {
        // The other axis is passed with its stored position, so only a change on the given axis
        // can mark the order as stale.
        MarkParentOrderChanged(axis == 0 ? position : mLayout->GetPosition(0),
                               axis == 1 ? position : mLayout->GetPosition(1));
        mLayout->SetAxisPlacement(axis, position, size);
        UpdateLayout();
    }
    const int stored = axis & 1;
    return !HasSameSpecs(stored, position, size);
}

bool LControl::SetAxisSizeLimits(int axis, const LLayoutDescriptor::SizeLimitSpec& minimum,
                                 const LLayoutDescriptor::SizeLimitSpec& maximum)
{
    if (mLayout == nullptr)
        return true;
    // Here too, true means that the limits were not stored as given.
    mLayout->SetAxisSizeLimits(axis, minimum, maximum);
    UpdateLayout();
    return !(mLayout->GetMinSize(axis) == minimum && mLayout->GetMaxSize(axis) == maximum);
}

HRESULT LControl::RenameSubControl(LControl* child, const String& newName)
{
    if (child != nullptr && child->mName == newName)
        return 1;
    int index = -1;
    // Goes through the whole list before anything is changed, so a name already taken fails
    // without leaving half a rename behind.
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
    {
        LControl* sibling = mChildren.GetAt(i, ChildControlList::kInsertionOrder);
        if (sibling->mName == newName)
            return E_FAIL;
        if (sibling == child)
            index = i;
    }
    if (index < 0)
        return E_INVALIDARG;
    const String oldName = child->mName;
    child->mName = newName;
    // Siblings that follow may name this control in their position or size, and their references
    // are moved to the new name. They still mean the same control, so no layout pass is needed.
    for (int i = index + 1; i < mChildren.GetCount(); ++i)
    {
        LLayoutDescriptor* layout = mChildren.GetAt(i, ChildControlList::kInsertionOrder)->mLayout.Get();
        for (int axis = 0; layout != nullptr && axis < 2; ++axis)
        {
            LLayoutDescriptor::PositionSpec position = layout->GetPosition(axis);
            LLayoutDescriptor::SizeSpec size = layout->GetSize(axis);
            if (position.name == oldName)
                position.name = newName;
            if (size.name == oldName)
                size.name = newName;
            layout->SetAxisPlacement(axis, position, size);
        }
    }
    return 0;
}

// Looks work in whole pixels, rounded just as in AddLook, so a look added later has the same size
// as the others.
void LControl::LayOutLooks()
{
    const int32_t width = static_cast<int32_t>(RoundHalfAway(mFrame.width));
    const int32_t height = static_cast<int32_t>(RoundHalfAway(mFrame.height));
    for (const RCPtr<LLook>& look : mLooks)
        if (look != nullptr)
            look->SetSize(width, height);
}

HRESULT LControl::SetFrame(const RectT<double>& frame)
{
    // Stops the chain of updates between parent, children and siblings: an exactly equal frame
    // returns 1 and triggers nothing.
    if (frame.x == mFrame.x && frame.y == mFrame.y && frame.width == mFrame.width &&
        frame.height == mFrame.height)
        return 1;
    OnSizeChanging();
    const bool sizeChanged = std::fabs(frame.width - mFrame.width) >= kSizeTolerance ||
                             std::fabs(frame.height - mFrame.height) >= kSizeTolerance;
    // The old area must be marked while mFrame still holds it; the same two calls at the end mark
    // the new area.
    InvalidateFrame();
    InvalidateFloatingDescendants();
    mFrame = frame;
    // Comes before the children's pass, because their place depends on the client rectangle of the
    // looks.
    LayOutLooks();
    // Children are placed relative to this control, so a mere move leaves them alone.
    if (sizeChanged && !mLayingOutChildren)
    {
        mLayingOutChildren = true;
        for (int i = 0; i < mChildren.GetCount(); ++i)
            mChildren.GetAt(i, ChildControlList::kInsertionOrder)->UpdateLayout();
        // The children's new sizes may change this control's own frame. The flag is still set, so
        // this inner pass does not start another round over the children.
        UpdateLayout();
        mLayingOutChildren = false;
    }
    if (mParent != nullptr)
    {
        const int index = mParent->mChildren.FindIndex(this, ChildControlList::kInsertionOrder);
        // Siblings further on may be placed relative to this one. The loop ends at the first that
        // does not report "unchanged", since a sibling that has moved updates those after it in
        // its own SetFrame.
        for (int i = index + 1; index >= 0 && i < mParent->mChildren.GetCount(); ++i)
            if (mParent->mChildren.GetAt(i, ChildControlList::kInsertionOrder)->UpdateLayout() != 1)
                break;
        mParent->OnFrameChanged(this);
    }
    else if (mRootWindow != nullptr && mRootWindow->GetTopControl() == this)
    {
        // The window follows its top control's size where it stands; an equal rectangle does nothing.
        // A control still being made for the window, or made to take the top control's place, leaves
        // the window as it is: once it is the top control it fills the window.
        const RectT<long> window = mRootWindow->GetScreenRect();
        mRootWindow->SetScreenRect({window.x, window.y, static_cast<long>(RoundHalfAway(frame.width)),
                                    static_cast<long>(RoundHalfAway(frame.height))});
    }
    // A control of no area cannot be seen, so it cannot keep the focus either.
    if (!(frame.width > 0 && frame.height > 0) && (mHasFocus || mContainsFocus) && mParent != nullptr)
        mParent->SetFocus(true);
    InvalidateFrame();
    InvalidateFloatingDescendants();
    OnSizeChanged();
    return 0;
}

// Null without an application object, so callers check the result before they use it.
RCPtr<LControlFactory> LControl::ApplicationControlFactory()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr)
        return nullptr;
    return RCPtr<LControlFactory>::CastFrom(RCPtr<IControlFactory>(app->GetControlFactory().Get()));
}

RCPtr<LControl> LControl::CreateChildFromSkinTemplate(const wchar_t* name)
{
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    if (factory == nullptr)
        return nullptr;
    // Looked up before the old child is touched, so a name the skin does not know leaves that
    // child in place.
    const RCPtr<LControlDescriptor>& childTemplate = factory->FindSkinSubControl(name);
    if (childTemplate == nullptr)
        return nullptr;
    if (const RCPtr<LControl> old = GetSubControl(name))
    {
        // Taken out of the queue of pending removals, so that ProcessDeferredRemovals does not
        // destroy it a second time. The old child must be gone before the new one is made, because
        // names are unique among siblings.
        mPendingRemovals.erase(std::remove(mPendingRemovals.begin(), mPendingRemovals.end(), old),
                               mPendingRemovals.end());
        old->Destroy();
    }
    RCPtr<LControl> child;
    factory->CreateControl(child, childTemplate, this);
    return child;
}

HRESULT LControl::ShowToolTip(bool show)
{
    if (!show)
    {
        // Hiding leaves the popup in the child list; the next show replaces it with a new one.
        if (IToolTipPopup* const popup = dynamic_cast<IToolTipPopup*>(GetSubControl(L"toolTip").Get()))
            popup->Hide();
        return 0;
    }
    // Without text no popup is made, and one that exists is left as it is.
    const String text = GetToolTipText();
    if (text.IsEmpty())
        return 0;
    const RCPtr<LControl> tip = CreateChildFromSkinTemplate(L"toolTip");
    IToolTipPopup* const popup = dynamic_cast<IToolTipPopup*>(tip.Get());
    if (popup == nullptr)
        return 0;
    // The text is set before Show, so the popup opens with it.
    tip->SetText(text);
    popup->Show();
    return 0;
}

} // namespace NB
