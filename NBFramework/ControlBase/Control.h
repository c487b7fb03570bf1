#pragma once
// NB::LControl: the base of every control. A control is a node of a tree: it owns its children
// (ChildControlList, with an insertion order, a draw order and a tab order), holds its parent
// counted (an internal reference of the parent, so that releasing the last outside reference to
// a top control frees the whole tree), and the top control belongs to one root window.
//
// Threads: UI thread only. Nothing here locks; the reference counts are atomic only because
// notifications may drop references on other threads.

#include "NBFramework/Application/RootWindow.h"
#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/ControlBase/LayoutEngine.h"
#include "NBFramework/ControlBase/Look.h"
#include "NBFramework/ControlBase/UITarget.h"
#include "NBFramework/Notification/NotificationClient.h"
#include "NBFramework/Notification/NotificationDistributor.h"
#include "NBFramework/Notification/NotificationHandler.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/PointT.h"
#include "NBFramework/Renderer/RectRegion.h"
#include "NBFramework/Renderer/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/TaggableObject.h"

#include <cstdint>
#include <vector>

namespace NB
{

class IRootWindow;
class LControlDescriptor;
class LLook;
class LRenderer;
class LStringTable;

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
    // Hides child and destroys it at the next ProcessDeferredRemovals; E_INVALIDARG for a non-child.
    HRESULT RemoveChildLater(LControl* child);
    HRESULT ProcessDeferredRemovals();
    // Hides the control and takes it out of its parent (or its window).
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
    // Whether a SubControl template asks to be left to its parent class.
    static bool IsDeferred(const RCPtr<LControlDescriptor>& descriptor);
    bool IsCreated() const { return mCreated; }
    bool IsNotFocusable() const { return mNotFocusable; }
    // The normalized value, 0..1.
    double GetValue() const { return mNormalizedValue; }
    void SetCreated() { mCreated = true; }
    const RCPtr<LStringTable>& GetStringTable() const { return mStringTable; }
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
    virtual PointT<double> GetPreferredSize();
    virtual PointT<double> GetMaximumSize() const;
    // The union of the undocked children's rounded frames in content coordinates; empty without one.
    RectT<double> GetChildrenBounds() const;
    // Computes the frame from the layout record and applies it; E_FAIL without a record.
    HRESULT UpdateLayout();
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

    // --- Dragging -------------------------------------------------------------------------------

    // --- Scrolling, idle and tool tips ----------------------------------------------------------
    // Idle requests nest; the first subscribes "NID_IDLE" of the root window, the last unsubscribes.
    HRESULT StartIdleProcessing();
    HRESULT StopIdleProcessing();
    int32_t GetIdleRequestCount() const { return mIdleRequestCount; }
    // Runs at the end of every idle step while the control holds an idle request.
    virtual HRESULT OnIdle() { return 0; }
    // A copy of the control's "TOOLTIP" text; empty when none.
    virtual String GetToolTipText() const { return mToolTipText; }

    // --- Focus and keys -------------------------------------------------------------------------
    // 0 on success, 1 when nothing was done, E_FAIL when the focus control refuses to let go.
    virtual HRESULT SetFocus(bool forward);
    // Active, not marked not focusable, no focusable child, and accepted by the ancestors.
    bool IsFocusable() const;
    virtual bool CanReceiveFocus() const;
    // A press on child (or a descendant) asks for the focus.
    virtual HRESULT RequestChildFocus(LControl* child);
    HRESULT OnKey(const RCPtr<LKeyParam>& key) override;
    bool CanLoseFocus() override { return true; }
    HRESULT OnFocusLost() override;
    bool HasFocus() const { return mHasFocus; }
    bool ContainsFocus() const { return mContainsFocus; }
    void SetFocusBarrier(bool barrier) { mFocusBarrier = barrier; }
    void SetNotFocusable(bool notFocusable) { mNotFocusable = notFocusable; }

    // --- Values, text and visibility ------------------------------------------------------------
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
    // 0 when the text changed, 1 when it was equal.
    virtual HRESULT SetText(const String& text);
    const String& GetText() const { return mText; }
    // Gives the text to every look as label text, lays the control out again (with relayout) when
    // its text may size it, and invalidates it; false when the text was equal.
    bool ApplyText(const String& text, bool relayout);
    // The text of the id in the control's own string table; empty when absent.
    String GetLocalizedString(const wchar_t* id) const;
    // Whether the shown look's label text is wider than the look's text area.
    bool IsLabelTextClipped() const;
    // Limits value to 0..1; a change is stored, OnValueChanged runs, then "NID_VALUE_CHANGE" goes
    // out. The stored value.
    virtual double SetValue(double value);
    // Runs after SetValue stored a new value.
    virtual HRESULT OnValueChanged() { return 0; }
    // type 0 linear, 1 logarithmic (both bounds above 0); E_INVALIDARG otherwise, the range kept.
    virtual HRESULT SetValueRange(double minimum, double maximum, int32_t type);
    // The value in the range's units at the normalized position t.
    double NormalizedToValue(double t) const;

    // --- Context menus --------------------------------------------------------------------------

    // --- Editing --------------------------------------------------------------------------------

    // --- Root window ----------------------------------------------------------------------------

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

    void DrawChildren(const RCPtr<LRenderer>& renderer, const RectRegion& region,
                      std::vector<RCPtr<LControl>>& floating, int lookIndex);
    void DrawHookPieces(const RCPtr<LRenderer>& renderer, const RectRegion& region, bool overlay);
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
    bool mHover = false;
    bool mCaptured = false;
    bool mLeftDown = false;
    bool mMiddleDown = false;
    bool mRightDown = false;
    bool mLeftDragging = false;
    bool mMiddleDragging = false;
    bool mRightDragging = false;
    bool mHighlighted = false;
    int32_t mIdleRequestCount = 0;

    // --- Focus and keys state --------------------------------------------------------------------
    bool mHasFocus = false;
    bool mContainsFocus = false;
    bool mFocusBarrier = false;

    // --- Values state ----------------------------------------------------------------------------
    int32_t mValueRangeType = 0;

    // --- Context menus state ---------------------------------------------------------------------

    // --- Editing state ---------------------------------------------------------------------------

    std::vector<RCPtr<LControl>> mPendingRemovals;
    RCPtr<HandlerMap> mHandlerMap;
    ChildControlList mChildren{this};
};

} // namespace NB
