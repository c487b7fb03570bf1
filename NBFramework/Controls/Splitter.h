#pragma once
// NB::LSplitterBase, NB::LSplitterH ("Framework.SplitterH", a horizontal bar moved up and down) and
// NB::LSplitterV ("Framework.SplitterV", a vertical bar moved left and right): a bar between panes
// that the user drags to share the parent's space between them.
//
// The splitter owns no panes. They are its siblings, tied to it by their layout records: the
// anchor is the sibling the splitter's own position (along its axis) is measured from, the panes
// after it are the later siblings whose position or size is measured from the splitter. A drag
// resizes the anchor (when there is one) while the splitter, detached for the drag, follows the
// pointer; the panes after it follow through the layout. The panes' minimum and maximum sizes
// limit how far the splitter goes, and every layout pass brings an anchored splitter back within
// them (a window made smaller squeezes the anchor rather than a pane below its minimum).
//
// Looks (7): 0 normal, 1 hover (or dragged with the pointer off it), 2 dragged under the pointer,
// 3 to 5 the same with the focus, 6 disabled.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

class LSplitterBase : public LControl
{
public:
    enum Orientation : uint32_t
    {
        kHorizontal = 0, // moves along Y
        kVertical = 1    // moves along X
    };

    LSplitterBase(LControl* parent, const String& name, uint32_t orientation)
        : LControl(parent, name), mOrientation(orientation)
    {
    }

    uint32_t GetOrientation() const { return mOrientation; }
    // 0 (X) for a vertical splitter, 1 (Y) for a horizontal one.
    int GetAxis() const { return mOrientation == kHorizontal ? 1 : 0; }
    // The lowest and highest positions the splitter may take along its axis (parent's content
    // coordinates): from the anchor's limits and those of the panes after it that are at a limit
    // now. {0, 2^52} when nothing limits it.
    void GetRange(double& low, double& high);
    // The lowest and highest pointer positions of the current drag.
    double GetDragRangeStart() const { return mRangeStart; }
    double GetDragRangeEnd() const { return mRangeEnd; }

    // --- Creation and layout ---
    // The base's, then the cursor of the orientation.
    HRESULT Initialize() override;
    // The base's pass, then an anchored splitter out of its range is brought back by resizing the
    // anchor. The base's result.
    HRESULT UpdateLayout() override;

    // --- Dragging ---
    // Chooses the drag as it rises, lets the anchor go as it ends, shows the look of the state. 0.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Computes the range, detaches the splitter from its anchor, then the base's.
    HRESULT BeginDrag() override;
    // The anchor grows or shrinks with the drag. 0.
    HRESULT OnDragMoved(const RCPtr<LPointWithModifiersParam>& point) override;
    // Ties the splitter to its anchor again, then the base's.
    HRESULT EndDrag() override;
    // On the splitter's axis the pointer is held within the drag range.
    void ConstrainDragRect(RectT<double>& area) override;

private:
    // The sibling the splitter's position is tied to along its axis; null when none.
    RCPtr<LControl> FindAnchor() const;
    // The range as GetRange, with anchor (may be null) standing for the splitter's anchor.
    void ComputeRange(LControl* anchor, double& low, double& high);
    double GetPosition() const;
    void ShowLookOf(uint32_t conditions);

    uint32_t mOrientation;
    double mRangeStart = 0;
    double mRangeEnd = 0;
    // The tie to the anchor (absolute offset, relative factor) while a drag has it undone.
    double mSavedTieOffset = 0;
    float mSavedTieRelative = 0;
    RCPtr<LControl> mAnchor;
    double mSavedAnchorSize = 0;
    // Set while UpdateLayout keeps the splitter in range: measuring the panes lays the splitter out
    // again.
    bool mKeepingInRange = false;
};

class LSplitterH : public LSplitterBase
{
public:
    LSplitterH(LControl* parent, const String& name) : LSplitterBase(parent, name, kHorizontal) {}
};

class LSplitterV : public LSplitterBase
{
public:
    LSplitterV(LControl* parent, const String& name) : LSplitterBase(parent, name, kVertical) {}
};

} // namespace NB
