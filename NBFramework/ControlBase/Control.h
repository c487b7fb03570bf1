#pragma once
// NB::LControl: the base of every control. A control is a node of a tree: it owns its children
// (ChildControlList, with an insertion order, a draw order and a tab order), holds its parent
// counted (an internal reference of the parent, so that releasing the last outside reference to
// a top control frees the whole tree), and the top control belongs to one root window. The drag
// (LDragTracker) and the kinetic scrolling of the content (LKineticScroller) are helpers each control
// owns, behind the dragging and scrolling operations below.
//
// Threads: UI thread only. Nothing here locks; the reference counts are atomic only because
// notifications may drop references on other threads.

#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/DragTracker.h"
#include "NBFramework/ControlBase/KineticScroller.h"
#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/ControlBase/LayoutEngine.h"
#include "NBFramework/ControlBase/Look.h"
#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "NBFramework/ControlBase/MenuItemUpdater.h"
#include "NBFramework/ControlBase/UITarget.h"
#include "NBFramework/Notification/NotificationClient.h"
#include "NBFramework/Notification/NotificationDistributor.h"
#include "NBFramework/Notification/NotificationHandler.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/RectRegion.h"
#include "NBFramework/System/KeyCodeTable.h"
#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/TaggableObject.h"

#include <cstdint>
#include <vector>

namespace NB
{

class IRootWindow;
class LBitmap;
class LControlDescriptor;
class LControlFactory;
class LLook;
class LRenderer;
class LStringTable;

// --- What every control sends (Send, to its own distributor's handlers)
// Mouse: the press and the release carry the LMouseButtonParam, a move the LPointWithModifiersParam.
constexpr wchar_t NID_MOUSE_DOWN[] = L"NID_MOUSE_DOWN";
constexpr wchar_t NID_MOUSE_UP[] = L"NID_MOUSE_UP";
constexpr wchar_t NID_MOUSE_MOVE[] = L"NID_MOUSE_MOVE";
// A release over the control that pressed it, with the release's LMouseButtonParam.
constexpr wchar_t NID_LEFT_CLICK[] = L"NID_LEFT_CLICK";
constexpr wchar_t NID_MIDDLE_CLICK[] = L"NID_MIDDLE_CLICK";
constexpr wchar_t NID_RIGHT_CLICK[] = L"NID_RIGHT_CLICK";
// Conditions, each with the control's LConditionsParam: any change first, then one per group of
// condition bits that changed.
constexpr wchar_t NID_CONDITION_CHANGE[] = L"NID_CONDITION_CHANGE";
constexpr wchar_t NID_HAS_FOCUS_CONDITION_CHANGE[] = L"NID_HAS_FOCUS_CONDITION_CHANGE";
constexpr wchar_t NID_CONTAINS_FOCUS_CONDITION_CHANGE[] = L"NID_CONTAINS_FOCUS_CONDITION_CHANGE";
constexpr wchar_t NID_HOVER_CONDITION_CHANGE[] = L"NID_HOVER_CONDITION_CHANGE";
constexpr wchar_t NID_CAPTURE_CONDITION_CHANGE[] = L"NID_CAPTURE_CONDITION_CHANGE";
constexpr wchar_t NID_LEFT_DRAG_CONDITION_CHANGE[] = L"NID_LEFT_DRAG_CONDITION_CHANGE";
constexpr wchar_t NID_MIDDLE_DRAG_CONDITION_CHANGE[] = L"NID_MIDDLE_DRAG_CONDITION_CHANGE";
constexpr wchar_t NID_RIGHT_DRAG_CONDITION_CHANGE[] = L"NID_RIGHT_DRAG_CONDITION_CHANGE";
constexpr wchar_t NID_ENABLED_CONDITION_CHANGE[] = L"NID_ENABLED_CONDITION_CHANGE";
// Spelt as the controls and skins that subscribe to it spell it.
constexpr wchar_t NID_VISIBLITY_CONDITION_CHANGE[] = L"NID_VISIBLITY_CONDITION_CHANGE";
// The scroll offset moved; no payload.
constexpr wchar_t NID_SCROLL_OFFSET_CHANGE[] = L"NID_SCROLL_OFFSET_CHANGE";

class LControl : public virtual LNotificationClient,
                 public virtual LNotificationDistributor,
                 public virtual LTaggableObject,
                 public ILayoutNode,
                 public UITarget
{
public:
    // The children of one control with their two sorted orders, rebuilt lazily when a change
    // count moved since the last sort.
    class ChildControlList
    {
    public:
        enum Order
        {
            kInsertionOrder = 0,
            kDrawOrder = 1, // clipping first, then by docked axes (0, 1, 2), then Z order
            kTabOrder = 2   // by TabStop
        };

        explicit ChildControlList(LControl* owner) : mOwner(owner) {}
        ChildControlList(const ChildControlList&) = delete;
        ChildControlList& operator=(const ChildControlList&) = delete;

        // E_INVALIDARG for null, E_FAIL when a sibling has the same name; else 0.
        HRESULT Add(LControl* child);
        // The index the child had; -1 when it is not in the list.
        int Remove(LControl* child);
        // Removes from the last to the first; 1 when the list was already empty.
        int Clear();
        int GetCount() const { return static_cast<int>(mItems.size()); }
        // Throws the runtime error for an index not below the count or an unknown order.
        LControl* GetAt(int index, int order) const;
        // From the end; -1 when absent.
        int FindIndex(const LControl* child, int order) const;
        // A child's sort key changed.
        void Touch() { ++mChangeCount; }

    private:
        void SortIfStale() const;

        std::vector<RCPtr<LControl>> mItems;
        mutable std::vector<uint32_t> mTabOrder;
        mutable std::vector<uint32_t> mDrawOrder;
        int32_t mChangeCount = 1;
        mutable int32_t mSortedAtCount = 0;
        LControl* mOwner;
    };

    LControl(LControl* parent, const String& name);

    // --- Tree --------------------------------------------------------------------------------
    const String& GetName() const { return mName; }
    RCPtr<LControlDescriptor> GetDescriptor() const { return mControlDescriptor; }
    LControl* GetParent() const { return mParent.Get(); }
    // 1 when parent already is the parent; E_FAIL when a child of parent has this name (the control
    // then stays where it was); else 0.
    HRESULT SetParent(LControl* parent);
    // Inserts child and builds it from descriptor; E_FAIL for null arguments.
    virtual HRESULT AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor);
    // The direct child of that exact name, searched from the last inserted; null when none.
    RCPtr<LControl> GetSubControl(const String& name) const;
    int FindChildIndex(const LControl* child, int order) const { return mChildren.FindIndex(child, order); }
    const ChildControlList& GetChildren() const { return mChildren; }
    ChildControlList& GetChildren() { return mChildren; }
    // Appends every descendant, depth first in insertion order; the array's count.
    int GetDescendants(std::vector<RCPtr<LControl>>& out) const;
    RCPtr<LControl> GetTopLevelControl();
    // E_FAIL for a control with a parent.
    HRESULT SetRootWindow(IRootWindow* rootWindow);
    IRootWindow* GetRootWindow() const;
    // Ends the child's capture, hides it and destroys it at the next ProcessDeferredRemovals, asking
    // for idle calls meanwhile; E_INVALIDARG for a non-child.
    HRESULT RemoveChildLater(LControl* child);
    // Destroys the children pending when it starts; ends the idle request once none is left.
    HRESULT ProcessDeferredRemovals();
    // Hides the control, ends its capture and idle requests, takes it out of its parent (or its
    // window) and ends what it listens to.
    virtual HRESULT Destroy();
    int32_t GetFloatingDescendantCount() const { return mFloatingDescendantCount; }
    void IncrementFloatingCount();
    void DecrementFloatingCount();
    // The clip flag after the call.
    virtual bool SetClipToParent(bool on);
    HRESULT ReleaseInternalReferences() override;

    // --- Creation ----------------------------------------------------------------------------
    // Takes the layout record and looks from the template; a second call rebuilds.
    virtual HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor);
    // Creates the template's SubControls except those with DEFER_CREATE "true".
    virtual HRESULT CreateSubControls(const RCPtr<LControlDescriptor>& descriptor);
    virtual HRESULT Initialize();
    virtual HRESULT ApplyCreateParams();
    virtual HRESULT OnInitialized() { return 0; }
    // The application's control factory; null outside an application.
    static RCPtr<LControlFactory> ApplicationControlFactory();
    // Whether a SubControl template asks to be left to its parent class.
    static bool IsDeferred(const RCPtr<LControlDescriptor>& descriptor);
    bool IsCreated() const { return mCreated; }
    bool IsNotFocusable() const { return mNotFocusable; }
    // The normalized value, 0..1.
    double GetValue() const { return mNormalizedValue; }
    void SetCreated() { mCreated = true; }
    const RCPtr<LStringTable>& GetStringTable() const { return mStringTable; }
    // The text of id in the control's own string table; empty when absent.
    String GetLocalizedString(const String& id) const;
    const RCPtr<LLayoutDescriptor>& GetLayout() const { return mLayout; }
    bool IsVisible() const { return mLayout != nullptr && mLayout->IsVisible(); }
    bool GetClipToParent() const { return mLayout == nullptr || mLayout->GetClipToParent(); }
    bool IsDocked(int axis) const { return mLayout != nullptr && mLayout->IsDocked(axis); }

    // --- Fonts -------------------------------------------------------------------------------
    // An empty face, a size of 0 or less (or any size when relative) and style -1 are taken from
    // the base font: the parent's when the font inherits from it, else the application's. A
    // relative size above 0 is a factor on the base size. E_FAIL when no font results.
    HRESULT SetFont(const String& face, float size, int32_t style, bool sizeIsRelative);
    // E_INVALIDARG for null, 1 when the control already has an equal font; else gives the looks
    // the font and refreshes the children's inherited fonts.
    HRESULT SetFontObject(const ConstRCPtr<LFont>& font);
    // Re-resolves what the font takes from the parent.
    virtual HRESULT RefreshFont();
    virtual HRESULT OnFontChanged() { return 0; }
    const ConstRCPtr<LFont>& GetFont() const { return mFont; }

    // --- Looks and drawing -------------------------------------------------------------------
    // The index of the new look; its weight starts at 0.
    virtual int AddLook(const RCPtr<LLook>& look);
    // index outside the looks: the first shown look, else the first existing one, else null.
    LLook* GetLook(int index) const;
    int GetLookCount() const { return static_cast<int>(mLooks.size()); }
    int GetShownLookIndex() const;
    virtual HRESULT SelectLook(int index) { return SetLookOpacity(index, 1.0f, true); }
    // E_INVALIDARG for an index not below the count; a weight outside 0..1 is ignored.
    HRESULT SetLookOpacity(int index, float weight, bool exclusive);
    float GetLookWeight(int index) const { return mLookWeights.at(static_cast<size_t>(index)); }
    // Where a look may draw, in look coordinates; each invalidates the frame. E_INVALIDARG without
    // such a look.
    HRESULT SetLookRegion(int index, const RectRegion& region);
    // The look covers the whole control again.
    HRESULT ClearLookRegion(int index);
    HRESULT ClearLookRegions();
    // target's region becomes the control's rectangle minus source's region.
    HRESULT CopyLookRegion(int target, int source);
    // Sets (or, with null, removes) the look's overlay image; invalidates when the shown look
    // changed. E_FAIL without such a look.
    HRESULT SetLookBitmap(const ConstRCPtr<LBitmap>& bitmap, int32_t resizeType, int index,
                          bool replacesClient);
    // Replaces the part whose colour draws the look's label. E_FAIL without the look, E_INVALIDARG for null.
    HRESULT SetLookVisualPart(const RCPtr<LVisualPart>& part, int index);
    // Whether the first line of the label is wider than the shown look's text area; false without a
    // shown look.
    bool IsLabelTextClipped() const;
    // The looks draw the label shifted by the scroll offset (text that scrolls with the content).
    void SetLabelFollowsScroll(bool follows) { mLooksFollowScroll = follows; }
    // E_INVALIDARG when asRoot equals the control's ClipToParent. Floating controls met on the
    // way are appended to floating for the root window to draw after the tree.
    virtual HRESULT Draw(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                         std::vector<RCPtr<LControl>>& floating, bool asRoot);
    virtual HRESULT DrawBackground(const RCPtr<LRenderer>&) { return 0; }
    virtual HRESULT DrawOverlay(const RCPtr<LRenderer>&) { return 0; }
    // The number of controls appended.
    int CollectFloatingDescendants(std::vector<RCPtr<LControl>>& out, bool visibleOnly, bool addSelf) const;
    // rect in the control's coordinates; the result of InvalidateClipped.
    virtual HRESULT Invalidate(const RectT<double>& rect, bool clip);
    // 1 when nothing was invalidated (hidden, empty, or clipped away).
    virtual HRESULT InvalidateClipped(const RectT<double>& rootRect, bool clip, const RectT<double>& local);
    RectT<double> GetParentClipRect() const;

    // --- Geometry ----------------------------------------------------------------------------
    RectT<double> GetFrame() const override { return mFrame; }
    PointT<double> GetScrollOffset() const override { return mScrollOffset; }
    // The client rectangle of that look, or the own rectangle without it.
    RectT<double> GetLookRect(int index) const;
    RectT<double> GetLookRect() const override { return GetLookRect(-1); }
    virtual RectT<double> GetClientRect() const;
    virtual RectT<double> GetContentBounds() const;
    PointT<double> GetPositionInParent() const;
    // The origin in root coordinates (a point despite the name).
    PointT<double> GetRectInRoot() const;
    void MapPointFrom(const LControl* other, PointT<double>& point) const;
    // (x, y) in own coordinates; left and top edges in, right and bottom out.
    virtual bool ContainsPoint(int32_t x, int32_t y) const;
    virtual uint32_t GetColorAt(const PointT<long>& point, int lookIndex) const;
    virtual bool IsTransparentAt(const PointT<long>& point) const;
    int32_t GetEffectiveZOrder() const;
    // point in own coordinates; zOrder in-out (the root passes the smallest 32-bit value).
    virtual RCPtr<LControl> HitTest(int32_t x, int32_t y, bool inView, PointT<long>& hitPoint,
                                    int32_t& zOrder);
    void SetHitTestExcluded(bool excluded) { mHitTestExcluded = excluded; }
    // The root window gives mouse input aimed at the control to its parent (decoration children).
    void SetPassInputToParent(bool pass) { mPassInputToParent = pass; }
    bool GetPassInputToParent() const { return mPassInputToParent; }
    virtual PointT<double> GetPreferredSize();
    virtual PointT<double> GetMaximumSize() const;
    // The union of the undocked children's rounded frames in content coordinates; empty without one.
    RectT<double> GetChildrenBounds() const;
    // Computes the frame from the layout record and applies it; E_FAIL without a record. Every layout
    // pass of the control runs through here (a splitter keeps itself within its panes' limits).
    virtual HRESULT UpdateLayout();
    virtual HRESULT OnFrameChanged(LControl* child);
    virtual HRESULT OnChildPlacementChanged(LControl*) { return 0; }

    // --- Placement ---------------------------------------------------------------------------
    // Each setter stores the position and size records, lays the control out, and answers true when the
    // layout then holds something other than what was given.
    bool SetPlacement(const LLayoutDescriptor::PositionSpec& x, const LLayoutDescriptor::SizeSpec& width,
                      const LLayoutDescriptor::PositionSpec& y, const LLayoutDescriptor::SizeSpec& height);
    bool SetAxisPlacement(int axis, const LLayoutDescriptor::PositionSpec& position,
                          const LLayoutDescriptor::SizeSpec& size);
    bool SetAxisSizeLimits(int axis, const LLayoutDescriptor::SizeLimitSpec& minimum,
                           const LLayoutDescriptor::SizeLimitSpec& maximum);
    // 1 when the name is already newName; E_FAIL when a child has newName; E_INVALIDARG for a
    // non-child. Later siblings' position and size references follow the new name.
    HRESULT RenameSubControl(LControl* child, const String& newName);
    // 1 when the frame is unchanged. Lays the children out after a size change and tells the
    // parent (OnFrameChanged).
    HRESULT SetFrame(const RectT<double>& frame);

    // --- Notifications --------------------------------------------------------------------------
    using HandlerMap = LNotificationHandler<LControl>;
    // The control's handler map, made on first use. Derived controls bind their own member
    // functions through a static_cast to HandlerMap::HandlerFunction.
    HandlerMap& GetHandlerMap();
    // Passes a delivered notification to the handler map.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override;
    // Delivers a notification of the name at once, on this thread, to the clients of the control's
    // own distributor.
    HRESULT Send(const wchar_t* name, const ConstRCPtr<LRefCountedObject>& payload = nullptr);
    // Hands a notification of the name straight to receiver's ProcessNotification, with no source.
    static HRESULT SendNotification(LNotificationReceiver* receiver, const wchar_t* name,
                                    const ConstRCPtr<LRefCountedObject>& payload = nullptr);

    // --- Mouse input and clicks ----------------------------------------------------------------
    HRESULT OnMouseEnter() override;
    HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& point) override;
    HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& press) override;
    HRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& release) override;
    HRESULT OnMouseLeave() override;
    HRESULT OnCaptureStart(uint32_t button, int32_t x, int32_t y) override;
    HRESULT OnCaptureEnd() override;
    HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    HRESULT OnMouseHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    HRESULT PerformLayout() override
    {
        UpdateLayout();
        return 0;
    }
    bool IsHovered() const { return mHover; }
    bool IsCaptured() const { return mCaptured; }
    // Pixels the pointer must move after a press before the press becomes a drag; 0 drags at the
    // press. E_INVALIDARG for a negative value.
    HRESULT SetDragThreshold(int32_t pixels);
    int32_t GetDragThreshold() const { return mDrag.GetThreshold(); }
    // What derived controls override: the hooks run before the matching notification is sent.
    virtual HRESULT OnLeftDownHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnLeftUpHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnMiddleDownHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnMiddleUpHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnRightDownHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnRightUpHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>&) { return 0; }
    // 1 passes the step on (to the parent, or to what lies under a floating control); anything
    // else ends the routing with that result.
    virtual HRESULT OnVerticalWheel(const RCPtr<LMouseWheelParam>&) { return 1; }
    virtual HRESULT OnHorizontalWheel(const RCPtr<LMouseWheelParam>&) { return 1; }
    // A release over the control that pressed it, after the capture ended. Dispatches by button;
    // E_INVALIDARG for none or an unknown button.
    virtual HRESULT OnClick(const RCPtr<LMouseButtonParam>& release);
    // The hook, then "NID_LEFT_CLICK" (middle, right); E_INVALIDARG without a payload.
    virtual HRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& release);
    virtual HRESULT OnMiddleClick(const RCPtr<LMouseButtonParam>& release);
    virtual HRESULT OnRightClick(const RCPtr<LMouseButtonParam>& release);
    virtual HRESULT OnLeftClickHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnMiddleClickHook(const RCPtr<LMouseButtonParam>&) { return 0; }
    virtual HRESULT OnRightClickHook(const RCPtr<LMouseButtonParam>&) { return 0; }

    // --- Conditions -----------------------------------------------------------------------------
    // Condition mask bits.
    enum Condition : uint32_t
    {
        kHasFocus = 0x0001,
        kContainsFocus = 0x0002,
        kHover = 0x0004,
        kCapture = 0x0008,
        kLeftDown = 0x0010,
        kMiddleDown = 0x0020,
        kRightDown = 0x0040,
        kLeftDrag = 0x0080,
        kMiddleDrag = 0x0100,
        kRightDrag = 0x0200,
        kEnabled = 0x0400,
        kVisible = 0x0800,
        kHoverOrHighlighted = 0x1000,
    };
    // Computed from the flags on every call.
    uint32_t GetConditions() const;
    // Recomputes the mask and sends what changed; every change of a flag of the mask ends here.
    void UpdateConditions();
    // Called by UpdateConditions with the old and new masks, before the notifications; the place to
    // choose a drag mode when the left drag rises.
    virtual HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>&) { return 0; }
    // Lets the control look hovered without the pointer (a menu entry chosen by keyboard).
    void SetHighlighted(bool highlighted);
    // The cursor shown while the pointer is over the control; null shows the window's own.
    void SetCursor(HCURSOR cursor);
    HCURSOR GetCursor() const { return mCursor; }
    // Puts the control's cursor up (the arrow for none); the cursor shown before.
    HCURSOR ApplyCursor();
    // The payload of every condition notification of this control, updated in place.
    const RCPtr<LConditionsParam>& GetConditionsParam() const { return mConditions; }

    // --- Dragging -------------------------------------------------------------------------------
    // What a left drag does, read at every step. Every left press resets the mode to 0.
    enum DragMode : int32_t
    {
        kDragNone = 0,
        kDragAndDrop = 1,       // floats, follows the pointer, offered to the control under it
        kDragMove = 2,          // within the visible part of the parent
        kDragMoveScroll = 3,    // as kDragMove, scrolling the parent near its edges
        kDragResize = 4,        // by the edges in the flags
        kDragResizeScroll = 5,  // as kDragResize, scrolling the parent near its edges
        kDragScrollContent = 6, // scrolls the own content and measures the velocity for a fling
    };
    enum DragFlag : uint32_t
    {
        kDragX = 0x1,
        kDragY = 0x2,
        kDragRightEdge = 0x4, // wins over the left edge
        kDragLeftEdge = 0x8,
        kDragTopEdge = 0x10,
        kDragBottomEdge = 0x20, // wins over the top edge
    };
    virtual HRESULT SetDragMode(int32_t mode, uint32_t flags);
    int32_t GetDragMode() const { return mDrag.GetMode(); }
    uint32_t GetDragFlags() const { return mDrag.GetFlags(); }
    // Called as the left drag rises and falls.
    virtual HRESULT BeginDrag();
    virtual HRESULT EndDrag();
    // Makes the current state the start of the drag, so the next step measures from here.
    virtual HRESULT ResetDragOrigin();
    // One drag step; point in the control's own coordinates.
    virtual HRESULT DragMove(const RCPtr<LPointWithModifiersParam>& point);
    virtual HRESULT OnDragMoved(const RCPtr<LPointWithModifiersParam>&) { return 0; }
    // Asked of the control under the pointer: the first control up from it that accepts dragged,
    // looking through floating controls that refuse; null when none. point in root coordinates.
    virtual RCPtr<LControl> FindDropTarget(LControl* dragged, const PointT<double>& point);
    virtual bool CanAcceptDrop(LControl*) { return false; }
    // The range this control's scroll offset may take while dragged drags.
    virtual RectT<double> GetDragLimits(LControl* dragged);
    // May narrow the area (parent's content coordinates) the pointer is held to while moving.
    virtual void ConstrainDragRect(RectT<double>&) {}
    // Told to a drop target; point in root coordinates.
    virtual HRESULT OnDragEnter(LControl*) { return 0; }
    virtual HRESULT OnDragOver(LControl*, const PointT<double>&) { return 0; }
    virtual HRESULT OnDragLeave(LControl*) { return 0; }
    // The drop; the caller ignores the result.
    virtual HRESULT AcceptDrop(LControl*) { return E_FAIL; }
    // The displacement of the current drag in the parent's content coordinates.
    PointT<double> GetDragOffset() const { return mDrag.GetOffset(); }
    const RCPtr<LControl>& GetDropTarget() const { return mDrag.GetDropTarget(); }

    // --- Scrolling, idle and tool tips ----------------------------------------------------------
    // Rounds half away from zero and gives the offset stored; an unchanged offset sends nothing.
    virtual PointT<double> SetScrollOffset(const PointT<double>& offset);
    virtual HRESULT OnScrollOffsetChanged(const PointT<double>&, const PointT<double>&) { return 0; }
    // The parent scrolled: a docked control lays itself out again.
    virtual HRESULT OnParentScrollOffsetChanged(const PointT<double>& oldOffset,
                                                const PointT<double>& newOffset);
    // Idle requests nest; the first subscribes "NID_IDLE" of the root window, the last unsubscribes.
    HRESULT StartIdleProcessing();
    HRESULT StopIdleProcessing();
    int32_t GetIdleRequestCount() const { return mIdleRequestCount; }
    // The tree got a root window: renews the idle subscription down the tree.
    virtual HRESULT ProcessRootWindowAquired();
    // The "NID_IDLE" handler: the scroll animations, the deferred removals, then OnIdle.
    HRESULT ProcessIdle(const RCPtr<LNotificationDistributor>& source, const ConstRCPtr<LNotification>& idle);
    virtual HRESULT OnIdle() { return 0; }
    // Animates the offset of axis (0 x, 1 y) at velocity pixels per second between minimum and
    // maximum on every idle step; target (may be null) is a dragged control carried along.
    HRESULT StartKineticScroll(int axis, double velocity, double maximum, double minimum,
                               const RCPtr<LControl>& target);
    // 1 when the axis was not animating.
    HRESULT StopKineticScroll(int axis);
    bool IsScrollAnimating(int axis) const { return mKineticScroller.IsAnimating(axis); }
    bool IsFlinging(int axis) const { return mKineticScroller.IsFlinging(axis); }
    double GetScrollVelocity(int axis) const { return mKineticScroller.GetVelocity(axis); }
    // The pointer velocity of the last content-scrolling drag step, pixels per second.
    PointT<double> GetDragVelocity() const { return mDrag.GetVelocity(); }
    virtual String GetToolTipText() const { return mToolTipText; }

    // --- Focus and keys -------------------------------------------------------------------------
    // Moves the focus to this control, or into its focusable descendants (the first in tab order
    // when forward, else the last). 0 on success, 1 when nothing was done, E_FAIL when the focus
    // control refuses to let go, the focus cannot be placed, or the old focus branch held no
    // focused control to clear.
    virtual HRESULT SetFocus(bool forward);
    // Keeps the TabStop's sign in step (not focusable: negative) and moves the focus in or out.
    virtual void SetNotFocusable(bool notFocusable);
    // Active, not marked not focusable, no focusable child, and accepted by the ancestors.
    bool IsFocusable() const;
    // Active, not marked not focusable, and a child takes the focus itself or passes it on.
    virtual bool CanReceiveFocus() const;
    // A press on child (or a descendant) asks for the focus; the nearest ancestor that may hold
    // it takes it. 1 when none may.
    virtual HRESULT RequestChildFocus(LControl* child);
    // child (or its branch) took the focus: marks this control as containing it and tells the old
    // branch. False when the old branch could not be cleared.
    virtual bool OnChildFocused(LControl* child);
    // The next active child after child in tab order (before it when backwards), wrapping; child
    // itself when it is the only active one; null for none or a non-child.
    virtual LControl* GetNextTabStop(LControl* child, bool backwards) const;
    // The first (last) child in tab order that takes the focus itself or through a descendant.
    LControl* GetFirstFocusableChild() const;
    LControl* GetLastFocusableChild() const;
    // The child, searched from the last, that has or contains the focus; null when none.
    LControl* GetFocusedChild() const;
    bool CanLoseFocus() override { return true; }
    HRESULT OnFocusLost() override;
    bool HasFocus() const { return mHasFocus; }
    bool ContainsFocus() const { return mContainsFocus; }
    void SetFocusBarrier(bool barrier) { mFocusBarrier = barrier; }

    // A key for the focus control: its own shortcuts, OnKeyDown, then Tab navigation or the
    // parents, the siblings' shortcuts and the window's and application's shortcuts. 1 when dropped
    // or nobody took it.
    HRESULT OnKey(const RCPtr<LKeyParam>& key) override;
    // 0 when the control handled the key; 1 lets it travel on.
    virtual HRESULT OnKeyDown(const RCPtr<LKeyParam>&) { return 1; }
    // Offers a key that a child passed up to the clients of this control's "NID_SIBLING_KEY", the
    // child's siblings nearest before it in tab order first; true when none took it.
    virtual bool OfferSiblingKey(const RCPtr<LKeyParam>& key);
    // A key a child did not handle: the siblings' shortcuts, then the window's and the application's.
    virtual HRESULT BubbleKey(const RCPtr<LKeyParam>& key);
    // Tab from a child: the next tab stop of this control, or up to the parent at the end of the
    // group (always for Ctrl+Tab). A key from the window (wrap 1) cycles within the group.
    virtual HRESULT OnTabKey(const RCPtr<LKeyParam>& key);
    // Fills out with the pool's client indexes in the order OfferSiblingKey asks them from the last
    // entry back (see the comment at the definition).
    virtual void OrderSiblingKeyClients(const RCPtr<LKeyParam>& key,
                                        const LNotificationDistributor::LNotificationClientPool& clients,
                                        std::vector<int32_t>& out) const;
    // The handler of "NID_SIBLING_KEY" that serves the control's "LHK" shortcuts: a matching key
    // sends its command to the control's sourceless handlers and is marked handled. Always 1.
    HRESULT OnSiblingKey(const RCPtr<LNotificationDistributor>& source,
                         const ConstRCPtr<LNotification>& notification);

    // --- Values, text and visibility ------------------------------------------------------------
    // Range types of SetValueRange.
    enum ValueRangeType : int32_t
    {
        kLinearRange = 0,
        kLogarithmicRange = 1
    };
    // Limits t to 0..1 and, when that changes the value, stores it, calls OnValueChanged and sends
    // "NID_VALUE_CHANGE" at once. NaN is refused. The stored value.
    virtual double SetValue(double t);
    virtual HRESULT OnValueChanged() { return 0; }
    // Changes only the mapping, not the stored value. E_INVALIDARG unless the type is linear, or
    // logarithmic with both bounds above 0.
    virtual HRESULT SetValueRange(double minimum, double maximum, int32_t type);
    double GetMinValue() const { return mMinValue; }
    double GetMaxValue() const { return mMaxValue; }
    int32_t GetValueRangeType() const { return mValueRangeType; }
    // The value in range units of a position t.
    double NormalizedToValue(double t) const;
    // The position of x, limited to the range; 0 for an empty range.
    double ValueToNormalized(double x) const;
    // Sets the position of x in range units; the stored value mapped back.
    double SetRangeValue(double x);
    // 0 when the text changed, 1 when it was equal.
    virtual HRESULT SetText(const String& text);
    const String& GetText() const { return mText; }
    // Gives the text to the looks (and a top control's window as its title); relayout lets a
    // size that follows the text change. True when the text changed.
    bool ApplyText(const String& text, bool relayout);
    // The visible flag set and a positive size; with recursive, the same for every ancestor.
    bool IsEffectivelyVisible(bool recursive) const;
    // The enabled flag; with recursive, every ancestor's too.
    bool IsEnabled(bool recursive) const;
    // What input and focus ask: effectively visible with the ancestors, own enabled flag set, and
    // the parent enabled with its ancestors.
    bool IsActive() const;
    // IsEffectivelyVisible(true) after the change.
    virtual bool SetVisible(bool visible);
    virtual void SetEnabled(bool enabled);

    // --- Context menus --------------------------------------------------------------------------
    // The menu a right click opens; null when the control has none.
    virtual RCPtr<LMenuDescriptor> GetContextMenu() const { return mContextMenu; }
    // Replaces the context menu (null removes it), moving the shortcut relays from the old menu's
    // commands to the new one's. 0.
    HRESULT SetContextMenuDescriptor(const RCPtr<LMenuDescriptor>& menu);
    // Appends the menus of the control's own string table ("CONTEXT_MENU" keys,
    // LMenuDescriptor::BuildMenusFromStringTable): 0; 1 without a string table (nothing appended).
    HRESULT CreateContextMenuDescriptor(RCPtrArray<LMenuDescriptor>& menus) const;
    // With add, every command of menu (submenus included) that has a shortcut in the window's or
    // the application's table gets a relay: handed to this control without a source, it goes where
    // its shortcut would send it. Without add, those relays are removed. E_INVALIDARG for null; 0.
    HRESULT RegisterMenuShortcutRelays(const RCPtr<LMenuDescriptor>& menu, bool add);
    // Lets the control change the state of item index of menu before the menu opens: 0 when it
    // did; 1 (the base, which changes nothing) when it leaves the state alone.
    virtual HRESULT QueryMenuItemState(const RCPtr<LMenuDescriptor>& menu, int index,
                                       const String& notificationId, MenuItemState& state);
    // Opens menu in a popup made from the skin's "contextMenu" template as a child "contextMenu" of
    // this control, at the pointer. 0; nothing happens without the template.
    HRESULT ShowContextMenu(const RCPtr<LMenuDescriptor>& menu);
    // Hook: popup (the new "contextMenu" child) is about to open with the context menu. Empty here.
    virtual HRESULT OnContextMenuOpening(LControl* popup) { return 0; }
    // How menus reach QueryMenuItemState; made on first use and kept while the control lives.
    RCPtr<LMenuItemUpdater> GetMenuItemUpdater();

    // Popups that close on a press elsewhere and on Escape (a drop-down's list, a menu), as the
    // system's own menus do. The root window asks the focus control and then each of its
    // ancestors, before it routes a press, and for an Escape that nobody took: the first that
    // closes a popup it has open answers true, and the press goes no further. pressed: the control
    // under the pointer, which keeps the popup open when it lies in the control itself (a press
    // there is no outside press); null for Escape or a press over nothing. The base has nothing
    // open: false.
    virtual bool CloseOpenPopup(const LControl* pressed) { return false; }
    // Whether control is this control or one of its descendants; false for null.
    bool Holds(const LControl* control) const;

    // The system close command of a window other than the main one, asked of its top control: true
    // when the control closed itself (a dialog runs its own close, which a listener may cancel);
    // false leaves the window its plain close.
    virtual bool OnWindowCloseCommand() { return false; }

    // --- Editing --------------------------------------------------------------------------------
    // The control that takes the edit commands (EditCommand, IClipboard.h) while this one has the
    // focus: itself when it supports editing, else its parent's answer; null at the top.
    virtual RCPtr<LControl> GetEditTarget();
    // False here; a control that answers true overrides PerformEdit too.
    virtual bool SupportsEditing() const;
    // Whether the command can be carried out now; false here.
    virtual bool CanPerformEdit(int command);
    // Carries the command out: 0, or a failed result. Throws the logic error here, since only a
    // control that supports editing is asked.
    virtual HRESULT PerformEdit(int command);

    // --- Root window ----------------------------------------------------------------------------
    // USE_PARENT_TOOLTIP: without text of its own, the control shows its parent's tool tip.
    bool UsesParentToolTip() const { return mUseParentToolTip; }
    void SetUseParentToolTip(bool use) { mUseParentToolTip = use; }
    // Shows or hides the control's tool tip as the root window's hover moves: showing creates the
    // child "toolTip" from the skin's template of that name with GetToolTipText; hiding hides that
    // child. 0; nothing happens without text or template.
    virtual HRESULT ShowToolTip(bool show);

    ~LControl() override;

    // What the layout engine reads.
    const LLayoutDescriptor* GetLayoutDescriptor() const override { return mLayout.Get(); }
    ILayoutNode* GetLayoutChild(const String& name) const override { return GetSubControl(name).Get(); }
    int GetLayoutChildCount() const override { return mChildren.GetCount(); }
    ILayoutNode* GetLayoutChildAt(int index) const override;
    LFontText* GetShownLabelText() const override;
    const LLookDescriptor::TextProperties* GetShownTextProperties() const override;

protected:
    virtual HRESULT OnSizeChanging() { return 0; }
    virtual HRESULT OnSizeChanged() { return 0; }
    virtual HRESULT OnChildRemoved(LControl*, int) { return 0; }

private:
    friend class ChildControlList;

    // A new child of that name made from the skin's top-level template of the same name, in place of
    // an earlier one (a closed tool tip or menu still waiting for its removal); null without the
    // template or a factory.
    RCPtr<LControl> CreateChildFromSkinTemplate(const wchar_t* name);

    void DrawChildren(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                      std::vector<RCPtr<LControl>>& floating, int lookIndex);
    void DrawHookPieces(const RCPtr<LRenderer>& renderer, const RectRegion& region, bool overlay);
    // The look at index; null for an index outside the looks or an empty entry.
    LLook* FindLook(int index) const;
    // The look's client rectangle rounded, or the own rectangle without a look.
    RectT<double> GetContentPushRect(int lookIndex) const;
    void LayOutLooks();
    bool HasSameSpecs(int axis, const LLayoutDescriptor::PositionSpec& position,
                      const LLayoutDescriptor::SizeSpec& size) const;
    void MarkParentOrderChanged(const LLayoutDescriptor::PositionSpec& x,
                                const LLayoutDescriptor::PositionSpec& y);
    void InvalidateFrame();
    // NOT_FOCUSABLE when the template has it, else a negative TabStop.
    void ApplyNotFocusable();
    // Invalidates every visible floating descendant, and the control itself when it floats.
    void InvalidateFloatingDescendants();

    String mName;
    RCPtr<LControlDescriptor> mControlDescriptor;
    RCPtr<LLayoutDescriptor> mLayout;
    RectT<double> mFrame;
    PointT<double> mScrollOffset;
    int32_t mFloatingDescendantCount = 0;
    bool mHitTestExcluded = false;
    bool mPassInputToParent = false;
    double mNormalizedValue = 0;
    double mMinValue = 0;
    double mMaxValue = 0;
    std::vector<RCPtr<LLook>> mLooks;
    std::vector<float> mLookWeights;
    float mOpacity = 1.0f;
    bool mLooksFollowScroll = false;
    RCPtr<LControl> mParent;
    RCPtr<IRootWindow> mRootWindow;
    RCPtr<LStringTable> mStringTable;
    bool mWantsTab = false;
    bool mNotFocusable = true;
    bool mUseParentToolTip = false;
    bool mFontInheritsFromParent = false;
    bool mFontNameInherited = false;
    bool mFontSizeInherited = false;
    bool mFontStyleInherited = false;
    bool mFontSizeIsRelative = false;
    float mFontSizeFactor = 1.0f;
    ConstRCPtr<LFont> mFont;
    String mText;
    String mToolTipText;
    bool mCreated = false;
    bool mLayingOutChildren = false;

    // --- Mouse, conditions, dragging, scrolling state --------------------------------------------
    // The application's clock; 0 outside an application.
    static uint32_t ClockMilliseconds();
    static double ClockSeconds();
    // A press moves the focus here, or asks the parent when this control or an ancestor refuses it.
    void TakeFocusOnPress();
    bool HasNotFocusableAncestor() const;
    // The pressed and the dragging flag of one button; nulls for an unknown button.
    struct ButtonFlags
    {
        bool* pressed = nullptr;
        bool* dragging = nullptr;
    };
    ButtonFlags FlagsOf(uint32_t button);
    // The click hook, then the click notification.
    using ClickHook = HRESULT (LControl::*)(const RCPtr<LMouseButtonParam>&);
    HRESULT Click(ClickHook hook, const wchar_t* name, const RCPtr<LMouseButtonParam>& release);
    // Offers the step up the parents, and through floating controls to what lies under them.
    HRESULT RouteMouseWheel(const RCPtr<LMouseWheelParam>& wheel);
    void UpdateCursor(uint32_t oldMask, uint32_t newMask);
    void RepairHoverAfterScroll();
    HRESULT SubscribeIdle();

    bool mHover = false;
    bool mCaptured = false;
    bool mLeftDown = false;
    bool mMiddleDown = false;
    bool mRightDown = false;
    bool mLeftDragging = false;
    bool mMiddleDragging = false;
    bool mRightDragging = false;
    bool mHighlighted = false;
    RCPtr<LMouseButtonParam> mMouseDownParam;
    RCPtr<LConditionsParam> mConditions = LConditionsParam::Create(0, 0, {});
    HCURSOR mCursor = nullptr;
    HCURSOR mRestoreCursor = nullptr;
    // The drag's mode, press point, start and steps; the content's kinetic scrolling and flings.
    LDragTracker mDrag{*this};
    LKineticScroller mKineticScroller{*this};
    int32_t mIdleRequestCount = 0;

    // --- Focus and keys state --------------------------------------------------------------------
    // IsFocusable or CanReceiveFocus, asking CanReceiveFocus once.
    bool TakesFocus() const;
    // No ancestor up to the first focus barrier is marked not focusable.
    bool AncestorsAllowFocus() const;
    // A Tab leaving this control's group: the parent's OnTabKey, or the window's NavigateTab.
    HRESULT HandTabUp(const RCPtr<LKeyParam>& key);

    bool mHasFocus = false;
    bool mContainsFocus = false;
    bool mFocusBarrier = false;
    // The "LHK" shortcuts of the control's string table.
    KeyCodeTable mLocalKeys;

    // --- Values state ----------------------------------------------------------------------------
    int32_t mValueRangeType = kLinearRange;

    // --- Context menus state ---------------------------------------------------------------------
    // The relay of one command: sends it to the window's shortcut receiver when the window has a
    // shortcut for it, else to the application's. 1 (handled).
    HRESULT OnMenuShortcutCommand(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification);
    // Takes the updater's reference back to the control, so that menus still holding the updater
    // find no control.
    void ReleaseMenuItemUpdater();

    RCPtr<LMenuDescriptor> mContextMenu;
    // Its reference to this control is counted as internal.
    RCPtr<LMenuItemUpdater> mMenuItemUpdater;

    // --- Editing state ---------------------------------------------------------------------------

    std::vector<RCPtr<LControl>> mPendingRemovals;
    RCPtr<HandlerMap> mHandlerMap;
    ChildControlList mChildren{this};
};

} // namespace NB
