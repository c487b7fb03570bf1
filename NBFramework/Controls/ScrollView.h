#pragma once
// NB::LScrollView: a control whose content (its client extent) may be larger than what it shows. The
// skin children "hBar" and "vBar" (scroll bars) and "corner" (any control) are docked against the
// view's edges; the view keeps the bars, the extent and its scroll offset in step: moving a bar
// scrolls the content, scrolling moves the bars, and a change of extent or size shows or hides the
// bars as needed (showing one may make the other needed). The wheel scrolls through the bars: a step,
// or a page with Shift; with both bars in use Alt turns the vertical wheel horizontal.
//
// The extent is set by the owner (SetClientExtent), or follows the undocked children (the create
// parameters "AUTO_CLIENT_EXTENT_X" / "AUTO_CLIENT_EXTENT_Y" "true", or SetAutoClientExtent).
// Lists scroll in whole rows: they set the vertical step size and step mode and call
// UpdateScrollBars.
//
// The skin docks the bars against the corner (each bar's thickness is the corner's across it), so
// that the view shows or hides a bar by collapsing the corner across it; without a corner the bar
// itself collapses.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/Controls/Scrollbar.h"

#include <cstdint>

namespace NB
{

// Sent by a scroll view whose client extent changed; no payload.
constexpr wchar_t NID_CLIENT_EXTENT_CHANGE[] = L"NID_CLIENT_EXTENT_CHANGE";

class LScrollView : public LControl
{
public:
    // Which children make up the extent in SetAutoClientExtent.
    enum AutoExtent : int32_t
    {
        kAutoExtentOff = 0,
        kAutoExtentWidth = 1,
        kAutoExtentHeight = 2,
        kAutoExtentBoth = 3,
    };

    LScrollView(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Extent ---
    // 1 when both sizes equal the stored ones (nothing happens); else stores them, arranges the bars,
    // sends "NID_CLIENT_EXTENT_CHANGE" to the view's subscribers at once, and returns 0. A size of 0
    // means no content on that axis.
    HRESULT SetClientExtent(double width, double height);
    PointT<double> GetClientExtent() const { return mClientExtent; }
    // The extent follows the undocked children plus the margins on the axes of mode; 0.
    HRESULT SetAutoClientExtent(int32_t mode, int32_t marginX, int32_t marginY);
    // The undocked children's right and bottom edges, rounded.
    PointT<double> GetChildrenExtent() const;

    // --- Bars ---
    // The corner's size, else the vertical bar's width and the horizontal bar's height (0 for none).
    PointT<double> GetScrollBarSize() const;
    // Ranges, steps, pages and thumbs of the bars from the extent and the viewport; keeps the scroll
    // offset within the new ranges.
    void UpdateScrollBars();
    // Shows or hides the bars the extent needs and updates them; 1 when already arranging.
    HRESULT ArrangeScrollBars();
    // Scrolls in whole steps of size pixels (rows) vertically; the owner calls UpdateScrollBars next.
    void SetVerticalStepMode(bool on, int32_t size)
    {
        mVerticalStepMode = on;
        mVerticalStepSize = size;
    }
    const RCPtr<LScrollbar>& GetHorizontalBar() const { return mHorizontalBar; }
    const RCPtr<LScrollbar>& GetVerticalBar() const { return mVerticalBar; }

    // --- Geometry ---
    // Where content shows: the look's client rectangle less the bars in use. A view whose content
    // sits in children of its own (a table's columns under their headers) narrows it to them.
    virtual RectT<double> GetViewportRect() const;
    // {0, 0, largest x offset, largest y offset}; an axis without extent is unlimited.
    RectT<double> GetScrollRange() const;
    // The viewport's size at the origin: what a dragged child is held within.
    RectT<double> GetContentBounds() const override;
    // The visible content: at the scroll offset (not below 0), the look's client size cut to the
    // children's bounds on the right and at the bottom, at least 1 on each axis.
    RectT<double> GetClientRect() const override;
    // As the base control, except that a maximum that refers to "Children" is the children's extent.
    PointT<double> GetMaximumSize() const override;
    // The scroll range: how far a drag or a fling may scroll the view.
    RectT<double> GetDragLimits(LControl* dragged) override;
    PointT<double> SetScrollOffset(const PointT<double>& offset) override;

    // --- Input and creation ---
    HRESULT OnVerticalWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    HRESULT OnHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    HRESULT Initialize() override;
    HRESULT ApplyCreateParams() override;
    // A rebuild of a created view finds its bars again and rearranges them.
    HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) override;
    HRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset) override;
    HRESULT OnChildPlacementChanged(LControl* child) override;
    // Lets go of the bars and the corner, then as LControl.
    HRESULT ReleaseInternalReferences() override;

protected:
    // Hooks for derived views: the extent changed (the base arranges the bars), the viewport changed
    // size or place, a bar appeared or disappeared (axis 0 horizontal, 1 vertical).
    virtual HRESULT OnClientExtentChanged();
    virtual HRESULT OnViewportChanged() { return 0; }
    virtual HRESULT OnScrollBarVisibilityChanged(int) { return 0; }

    HRESULT OnSizeChanging() override;
    HRESULT OnSizeChanged() override;
    HRESULT OnChildRemoved(LControl* child, int index) override;

private:
    // 1 with the mode off; else the result of setting the extent from the children.
    HRESULT UpdateAutoClientExtent();
    // Finds the thicknesses, listens to the bars (listen false on a rebuild), arranges them.
    HRESULT InitScrollBars(bool listen);
    // axis 0: the horizontal bar, 1: the vertical bar.
    void ShowScrollBar(int axis, bool show);
    bool IsBarInUse(int axis) const;
    const RCPtr<LScrollbar>& Bar(int axis) const { return axis == 0 ? mHorizontalBar : mVerticalBar; }
    // What a bar takes across the view when shown: the corner's size, else the bar's own.
    double ShownThickness(int axis) const;
    void UpdateBar(int axis, const RectT<double>& viewport);
    void UpdateStepBar(const RectT<double>& viewport);
    // Rows apply with a step mode and a positive step size.
    bool ScrollsInRows() const { return mVerticalStepMode && mVerticalStepSize > 0; }
    HRESULT OnBarMoved(const RCPtr<LNotificationDistributor>& source,
                       const ConstRCPtr<LNotification>& notification);
    // Moves the bar by a step, or a page with Shift, toward 1 for forward.
    HRESULT WheelBar(const RCPtr<LScrollbar>& bar, const RCPtr<LMouseWheelParam>& wheel, bool forward);

    bool mArranging = false;
    bool mScrolling = false;
    bool mResizing = false;
    RCPtr<LScrollbar> mHorizontalBar;
    RCPtr<LScrollbar> mVerticalBar;
    RCPtr<LControl> mCorner;
    PointT<double> mClientExtent;
    // What each bar takes across the view when shown: [0] the horizontal bar's height, [1] the
    // vertical bar's width.
    double mBarThickness[2] = {0, 0};
    int32_t mAutoExtentMode = kAutoExtentOff;
    int32_t mMarginX = 0;
    int32_t mMarginY = 0;
    bool mVerticalStepMode = false;
    int32_t mVerticalStepSize = 0;
};

} // namespace NB
