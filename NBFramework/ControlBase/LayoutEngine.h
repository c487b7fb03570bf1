#pragma once
// The layout engine: turns a control's layout record into a frame (a position in its parent's
// content coordinates and a size, in pixels), one axis at a time, and enforces the record's size
// limits. Three free functions, called in this order by a control's layout pass, by the root
// window when the user resizes a window, and by splitters:
//   ComputeControlFrame - the raw frame from the anchor, position and size terms, docking, snapped
//                         to whole pixels;
//   ApplyMinimumSize    - the minima, growing a control to fit its label text where asked;
//   ApplyMaximumSize    - the maxima (applied last, so a maximum wins over a minimum);
//   ApplySizeLimits     - the last two in that order, with the frame normalised after them.
// The engine keeps no state and changes nothing itself: the caller applies the frame.
//
// The engine sees controls only through ILayoutNode, the little of a control it reads.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

namespace NB
{

class LFontText;

// What the layout engine reads of a control. Positions are in the parent's content coordinates
// (origin at the parent's look client origin, before scrolling).
class ILayoutNode
{
public:
    // The control's placement record; null when it has none.
    virtual const LLayoutDescriptor* GetLayoutDescriptor() const = 0;
    // {x, y, width, height} in the parent's content coordinates.
    virtual RectT<double> GetFrame() const = 0;
    // The shown look's client rectangle in the control's coordinates; the whole control without a
    // look.
    virtual RectT<double> GetLookRect() const = 0;
    virtual PointT<double> GetScrollOffset() const = 0;
    // The direct child of that name (the last one added wins), else null.
    virtual ILayoutNode* GetLayoutChild(const String& name) const = 0;
    // Children in insertion order.
    virtual int GetLayoutChildCount() const = 0;
    virtual ILayoutNode* GetLayoutChildAt(int index) const = 0;
    // The shown look's label text and its text box, for text that expands the control; null when
    // the shown look has no label text.
    virtual LFontText* GetShownLabelText() const = 0;
    virtual const LLookDescriptor::TextProperties* GetShownTextProperties() const = 0;

protected:
    ~ILayoutNode() = default;
};

// Stand-ins for the parent of a top-level control (ignored when there is a parent): the screen
// rectangle is its parent area, the client size its client area, the point its named references.
struct TopLevelReferences
{
    RectT<double> screen;
    PointT<double> clientSize;
    PointT<double> point;
};

// The raw frame of a control with this layout record. E_INVALIDARG for a null layout (frame
// unchanged), else 0.
HRESULT ComputeControlFrame(const LLayoutDescriptor* layout, const ILayoutNode* parent,
                            const TopLevelReferences& topLevel, RectT<double>& frame);

// Enforces the minima of the control's record on position and size. 1 when the frame changed,
// E_FAIL when a named minimum cannot be met for the axis's anchor (that axis stays), else 0; the
// Y axis's outcome replaces the X axis's. May switch the shown label text's wrapping.
HRESULT ApplyMinimumSize(const ILayoutNode& control, PointT<double>& position, PointT<double>& size);

// Enforces the maxima. 1 when the frame changed, else 0.
HRESULT ApplyMaximumSize(const ILayoutNode& control, PointT<double>& position, PointT<double>& size);

// The minima, then the maxima, then Normalize: the frame a layout pass applies to a raw frame.
RectT<double> ApplySizeLimits(const ILayoutNode& control, const RectT<double>& frame);

// Rounds the left, top, right and bottom edges half away from zero and recomputes the size from them.
void SnapToPixels(RectT<double>& frame);

} // namespace NB
