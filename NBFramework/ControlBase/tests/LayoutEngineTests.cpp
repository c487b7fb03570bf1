/*
 * Checks the layout arithmetic on simple in-memory controls whose frames, scroll offsets and
 * children are set by hand. FakeNode answers the engine's questions from its fields, small
 * builders make the position, size and limit specs, and LayOut runs the steps in order. Results
 * come back as values and are not stored in the node, so a case that depends on a current frame
 * sets mFrame itself. Most checks are rows of one table along X; the other tests call the steps
 * directly to see return codes, untouched outputs and the label's wrap flag.
 */
#include "FixedWidthMeasurement.h"

#include "NBFramework/ControlBase/FontText.h"
#include "NBFramework/ControlBase/LayoutEngine.h"
#include "NBFramework/ControlBase/XmlAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace NB;

namespace
{

using Position = LLayoutDescriptor::PositionSpec;
using Size = LLayoutDescriptor::SizeSpec;
using Limit = LLayoutDescriptor::SizeLimitSpec;

// A control as the engine sees it: a frame, a look client rectangle, a scroll offset, children.
class FakeNode : public ILayoutNode
{
public:
    // Starts as a default record, 16 by 40 at the client origin, so an axis that a case does not
    // place still has a usable layout.
    RCPtr<LLayoutDescriptor> mLayout = LLayoutDescriptor::Create();
    String mName;
    RectT<double> mFrame;
    // Empty width: the whole frame.
    RectT<double> mLookRect{0, 0, -1, -1};
    PointT<double> mScroll;
    // Not owned: the nodes must outlive the layout call. In these tests they are locals of the
    // same scope as their parent.
    std::vector<FakeNode*> mChildren;
    // Null means no label. GetShownTextProperties then returns null too, so label and text
    // properties are present or absent together.
    RCPtr<LFontText> mLabel;
    LLookDescriptor::TextProperties mText;

    const LLayoutDescriptor* GetLayoutDescriptor() const override { return mLayout.Get(); }
    RectT<double> GetFrame() const override { return mFrame; }
    // Just the width is tested, and just for being negative, so a look rectangle of width 0 is
    // returned as it is. The fallback takes the size of mFrame at the time of the call and starts
    // at 0, 0 whatever the frame's position.
    RectT<double> GetLookRect() const override
    {
        return mLookRect.width < 0 ? RectT<double>{0, 0, mFrame.width, mFrame.height} : mLookRect;
    }
    PointT<double> GetScrollOffset() const override { return mScroll; }
    // Searches from the back, so the last of several children with the same name wins. Null tells
    // the engine that there is no such control.
    ILayoutNode* GetLayoutChild(const String& name) const override
    {
        for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it)
        {
            if ((*it)->mName == name)
                return *it;
        }
        return nullptr;
    }
    int GetLayoutChildCount() const override { return static_cast<int>(mChildren.size()); }
    // The index is not checked; it must lie between 0 and GetLayoutChildCount() - 1.
    ILayoutNode* GetLayoutChildAt(int index) const override { return mChildren[index]; }
    LFontText* GetShownLabelText() const override { return mLabel.Get(); }
    const LLookDescriptor::TextProperties* GetShownTextProperties() const override
    {
        return mLabel ? &mText : nullptr;
    }

    // Replaces both specs of the axis at once. The result code is dropped, so an axis other than 0
    // or 1 would leave the record as it was without a failure here.
    void Place(int axis, const Position& position, const Size& size)
    {
        mLayout->SetAxisPlacement(axis, position, size);
    }
    void Limits(int axis, const Limit& minimum, const Limit& maximum)
    {
        mLayout->SetAxisSizeLimits(axis, minimum, maximum);
    }
};

// The reference's relative share plus the absolute pixels gives a point, and the anchor says which
// part of the control sits on it. At(kClient, 1, -15, 1) in a 300-wide client puts the right edge
// at 285, so a 40-wide control starts at 245. Docking is no parameter; cases that need it set the
// flag on the result.
Position At(int32_t kind, float relative, double absolute, float anchor = 0, const wchar_t* name = L"")
{
    Position position;
    position.kind = kind;
    position.relative = relative;
    position.absolute = absolute;
    position.anchor = anchor;
    position.name = name;
    return position;
}

// With kSelf the absolute part is the length itself. With the other kinds the two terms give a
// point that the control's edge must reach: at position 50, Sized(kSizeClient, 0, 50) gives width
// 0, not 50.
Size Sized(int32_t kind, float relative, double absolute, const wchar_t* name = L"")
{
    Size size;
    size.kind = kind;
    size.relative = relative;
    size.absolute = absolute;
    size.name = name;
    return size;
}

Limit Absolute(double value)
{
    Limit limit;
    limit.absolute = value;
    return limit;
}

// The defaults, relative 1 and absolute 0, take the measured extent unchanged: a 40-wide child
// gives a limit of 40.
Limit Named(const wchar_t* name, float relative = 1, double absolute = 0)
{
    Limit limit;
    limit.named = true;
    limit.name = name;
    limit.relative = relative;
    limit.absolute = absolute;
    return limit;
}

// Position and size kinds are both int32_t here, so the compiler does not object when kSibling is
// passed where kSizeSibling belongs.
constexpr int32_t kParent = LLayoutDescriptor::kPositionParent;
constexpr int32_t kClient = LLayoutDescriptor::kPositionClient;
constexpr int32_t kSibling = LLayoutDescriptor::kPositionSibling;
constexpr int32_t kSelf = LLayoutDescriptor::kSizeSelf;
constexpr int32_t kSizeClient = LLayoutDescriptor::kSizeClient;
constexpr int32_t kSizeSibling = LLayoutDescriptor::kSizeSibling;

// The full layout pass the control runs: frame, minimum, maximum.
RectT<double> LayOut(FakeNode& control, const FakeNode* parent, const TopLevelReferences& topLevel = {})
{
    RectT<double> frame;
    EXPECT_EQ(ComputeControlFrame(control.mLayout.Get(), parent, topLevel, frame), S_OK);
    // A limit can move the origin as well as change the length, so both are handed on to the next
    // two steps.
    PointT<double> position{frame.x, frame.y};
    PointT<double> size{frame.width, frame.height};
    // The minimum goes first so that the maximum has the last word when they conflict. The return
    // codes are not compared with S_OK, since ApplyMinimumSize can return 1 when it has grown the
    // control.
    ApplyMinimumSize(control, position, size);
    ApplyMaximumSize(control, position, size);
    return {position.x, position.y, size.x, size.y};
}

} // namespace

// Every case lays out a control along X inside a 300 x 100 parent whose client area is the whole
// parent, unless its setup says otherwise.
TEST(LayoutEngine, PlacesTheExampleListAlongX)
{
    struct Case
    {
        const char* what;
        // Runs after the row's nodes are linked, so it can change or remove what the loop
        // prepared. Setting the last argument to true makes the loop pass no parent.
        std::function<void(FakeNode& parent, FakeNode& control, FakeNode& sibling, FakeNode& child,
                           TopLevelReferences& topLevel, bool& topLevelControl)>
            setup;
        double x;
        double width;
    };
    // The centred size row shows the arithmetic: its size term ends at 300 - 16 = 284, which is
    // 134 from the position at 150. With anchor 0.5 that distance is half the control, so the
    // width is 268 and x is 150 - 134 = 16.
    const Case cases[] = {
        {"centred at half the client",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 0.5f, 0, 0.5f), Sized(kSelf, 0, 100)); },
         100, 100},
        {"size to the client's right edge less 16",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 0, 0), Sized(kSizeClient, 1, -16)); },
         0, 284},
        {"centred size term doubles the distance",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 0, 150, 0.5f), Sized(kSizeClient, 1, -16)); },
         16, 268},
        {"an end at the position gives width 0",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 0, 50), Sized(kSizeClient, 0, 50)); },
         50, 0},
        {"an anchor outside 0..1 gives width 0",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 0, 50, 1.5f), Sized(kSizeClient, 1, 0)); },
         50, 0},
        {"right edge 15 inside the client",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 1, -15, 1), Sized(kSelf, 0, 40)); },
         245, 40},
        {"parent area starts at the parent's outer corner",
         [](auto& p, auto& c, auto&, auto&, auto&, auto&)
         {
             // x counts from the client's corner, 5 inside the parent, so the parent's outer
             // corner is -5 and its far edge 295.
             p.mLookRect = {5, 5, 290, 90};
             c.Place(0, At(kParent, 0, 0), Sized(LLayoutDescriptor::kSizeParent, 1, 0));
         },
         -5, 300},
        {"a missing sibling is an empty box at the origin",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kSibling, 1, 5, 0, L"nothing"), Sized(kSelf, 0, 10)); },
         5, 10},
        {"right of a sibling",
         [](auto&, auto& c, auto& s, auto&, auto&, auto&)
         {
             // The sibling ends at 50, so x is 50 + 4 = 54. The size term ends at 50 + 100 = 150,
             // which leaves 150 - 54 = 96.
             s.mFrame = {20, 0, 30, 10};
             c.Place(0, At(kSibling, 1, 4, 0, L"sibling"), Sized(kSizeSibling, 1, 100, L"sibling"));
         },
         54, 96},
        {"a docked sibling is seen where it sits in the content",
         [](auto& p, auto& c, auto& s, auto&, auto&, auto&)
         {
             p.mScroll = {40, 0};
             s.mLayout->SetAxisPlacement(
                 0,
                 []
                 {
                     Position d = At(kClient, 0, 0);
                     d.docked = true;
                     return d;
                 }(),
                 Sized(kSelf, 0, 30));
             // The docked sibling's frame includes the scroll of 40. Taking that off puts it at 20
             // to 50, so the control starts at 50 rather than 90.
             s.mFrame = {60, 0, 30, 10};
             c.Place(0, At(kSibling, 1, 0, 0, L"sibling"), Sized(kSelf, 0, 10));
         },
         50, 10},
        {"docked in a parent scrolled by 40",
         [](auto& p, auto& c, auto&, auto&, auto&, auto&)
         {
             // A docked control has the scroll offset added to its position: 10 + 40 = 50.
             p.mScroll = {40, 0};
             Position docked = At(kClient, 0, 10);
             docked.docked = true;
             c.Place(0, docked, Sized(kSelf, 0, 10));
         },
         50, 10},
        {"frames snap to whole pixels",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 0, 10.5), Sized(kSelf, 0, 20.2)); },
         11, 20},
        {"a minimum grows around the anchor",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         {
             // The right edge is held at 300, so growing from 30 to 50 moves x from 270 to 250.
             c.Place(0, At(kClient, 1, 0, 1), Sized(kSelf, 0, 30));
             c.Limits(0, Absolute(50), Absolute(0));
         },
         250, 50},
        {"a maximum of 0 never limits",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         { c.Place(0, At(kClient, 0, 0), Sized(kSelf, 0, 500)); },
         0, 500},
        {"a maximum caps a control sized to the screen",
         [](auto&, auto& c, auto&, auto&, auto& t, bool& top)
         {
             top = true;
             t.screen = {0, 0, 1920, 1080};
             c.Place(0, At(kParent, 0, 0), Sized(LLayoutDescriptor::kSizeParent, 1, 0));
             c.Limits(0, Absolute(0), Absolute(1200));
         },
         0, 1200},
        {"a top-level sibling reference is the point",
         [](auto&, auto& c, auto&, auto&, auto& t, bool& top)
         {
             top = true;
             // A point has no extent, so the relative 1 adds nothing and x is 33.
             t.point = {33, 7};
             c.Place(0, At(kSibling, 1, 0, 0, L"any"), Sized(kSelf, 0, 10));
         },
         33, 10},
        {"named limits without children do nothing",
         [](auto&, auto& c, auto&, auto&, auto&, auto&)
         {
             // The loop below links a child by default, so it has to be removed for the named
             // limits to find nothing to measure.
             c.mChildren.clear();
             c.Place(0, At(kClient, 0, 0), Sized(kSelf, 0, 30));
             c.Limits(0, Named(L"Children"), Named(L"Children"));
         },
         0, 30},
        {"a named minimum grows to the children and the frame",
         [](auto&, auto& c, auto&, auto& k, auto&, auto&)
         {
             // The frame is 24 wide and its look rectangle 20, so 4 pixels belong to the border
             // and are added to the child's 50.
             c.mFrame = {0, 0, 24, 10};
             c.mLookRect = {2, 2, 20, 6};
             k.mFrame = {0, 0, 50, 10};
             c.Place(0, At(kClient, 0, 10), Sized(kSelf, 0, 20));
             c.Limits(0, Named(L"Children"), Absolute(0));
         },
         10, 50 + 4},
        {"a named maximum shrinks to one child",
         [](auto&, auto& c, auto&, auto& k, auto&, auto&)
         {
             // The control's look rectangle is its whole frame here, so no border is added to the
             // child's 40.
             k.mFrame = {0, 0, 40, 10};
             c.Place(0, At(kClient, 0, 0), Sized(kSelf, 0, 100));
             c.Limits(0, Absolute(0), Named(L"child"));
         },
         0, 40},
    };
    for (const Case& c : cases)
    {
        // New nodes for each row keep one case's frames, scroll and limits out of the next.
        FakeNode parent, control, sibling, child;
        parent.mFrame = {0, 0, 300, 100};
        sibling.mName = L"sibling";
        child.mName = L"child";
        parent.mChildren = {&sibling, &control};
        control.mChildren = {&child};
        TopLevelReferences topLevel;
        bool topLevelControl = false;
        c.setup(parent, control, sibling, child, topLevel, topLevelControl);
        const RectT<double> frame = LayOut(control, topLevelControl ? nullptr : &parent, topLevel);
        EXPECT_EQ(frame.x, c.x) << c.what;
        EXPECT_EQ(frame.width, c.width) << c.what;
    }
}

TEST(LayoutEngine, RejectsAMissingRecord)
{
    // Four different numbers make a write to any part of the output visible after the refusal.
    RectT<double> frame{1, 2, 3, 4};
    EXPECT_EQ(ComputeControlFrame(nullptr, nullptr, {}, frame), E_INVALIDARG);
    EXPECT_EQ(frame, (RectT<double>{1, 2, 3, 4}));
}

TEST(LayoutEngine, NamedMinimumThatTheAnchorCannotMeetFailsAndKeepsTheAxis)
{
    FakeNode control, child;
    child.mName = L"child";
    child.mFrame = {0, 0, 80, 10};
    control.mChildren = {&child};
    // Anchor 1 holds the right edge at 100 + 20 = 120, so the control could grow to the left but
    // not towards the child's far edge at 80.
    control.mLayout->SetAxisPlacement(0, At(kClient, 0, 0, 1), Sized(kSelf, 0, 20));
    control.Limits(0, Named(L"child"), Absolute(0));
    PointT<double> position{100, 0}, size{20, 40};
    // The child reaches past the far edge, and anchor 1 cannot grow that way.
    EXPECT_EQ(ApplyMinimumSize(control, position, size), E_FAIL);
    EXPECT_EQ(position, (PointT<double>{100, 0}));
    EXPECT_EQ(size, (PointT<double>{20, 40}));
}

TEST(LayoutEngine, ExpandingLabelGrowsToItsTextAndWrapsAtTheMaximum)
{
    NBTest::FixedWidthMeasurementScope measurement;
    measurement->mCharWidth = 10;
    FakeNode control;
    control.mLabel = LFontText::Create(L"twelve chars", NBTest::TestFont());
    // The text area's right and bottom edges follow the control's, so widening the control widens
    // the room for the text.
    control.mText.rightRel = 1;
    control.mText.bottomRel = 1;
    LXmlAttributes attributes;
    attributes.Add(L"TextOverflowXType", L"Expand");
    control.mLayout->ReadSkinAttributes(attributes, false);
    control.Place(0, At(kClient, 0, 0), Sized(kSelf, 0, 100));

    PointT<double> position{0, 0}, size{100, 40};
    EXPECT_EQ(ApplyMinimumSize(control, position, size), 1);
    EXPECT_EQ(size.x, 120) << "20 pixels wider than the text area";
    EXPECT_FALSE(control.mLabel->GetWrap());

    control.Limits(0, Absolute(0), Absolute(110));
    // The size is reset because the first call changed it. The minimum step grows it to 120 again,
    // the maximum cuts it to 110, and as the 120-pixel text no longer fits, the engine turns on
    // wrapping in the label object itself.
    size = {100, 40};
    ApplyMinimumSize(control, position, size);
    ApplyMaximumSize(control, position, size);
    EXPECT_EQ(size.x, 110);
    EXPECT_TRUE(control.mLabel->GetWrap()) << "the rest of the text wraps";
}
