#include "NBFramework/Controls/Splitter.h"

#include "WindowedControlsTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

const char* const kSevenLooks = R"(<LookList Name="seven" NumLooks="0x7">
    <Look Name="solid" Index="0"/><Look Name="solid" Index="1"/><Look Name="solid" Index="2"/>
    <Look Name="solid" Index="3"/><Look Name="solid" Index="4"/><Look Name="solid" Index="5"/>
    <Look Name="solid" Index="6"/></LookList>)";

// A 300 x 40 container at y: a pane 200 wide (minimum 150) at x 10, a vertical splitter tied to its
// right edge (P = 210), and a pane from the splitter's right edge to the container's (80 wide) of
// the given minimum.
std::string AnchoredBox(const std::string& name, int y, int rightMinimum)
{
    return R"(<SubControl Class="Test.Panel" Name=")" + name + R"(" YPositionAbs=")" + std::to_string(y) +
           R"(" XSizeAbs="300" YSizeAbs="40"><Skin Name="boxSkin" LookList="one"/>
  <SubControl Class="Framework.Label" Name="left" XPositionAbs="10" XSizeAbs="200" XMinSizeAbs="150" YSizeAbs="40"
              LayoutOrder="0x1"><Skin Name="leftSkin" LookList="one"/></SubControl>
  <SubControl Class="Framework.SplitterV" Name="split" XPositionToControl="left" XPositionRel="1" XSizeAbs="10"
              YSizeAbs="40" LayoutOrder="0x2"><Skin Name="splitSkin" LookList="seven"/></SubControl>
  <SubControl Class="Framework.Label" Name="right" XPositionToControl="split" XPositionRel="1"
              XSizeToControl="Client" XSizeRel="1" XSizeAbs="0" XMinSizeAbs=")" +
           std::to_string(rightMinimum) + R"(" YSizeAbs="40" LayoutOrder="0x3"/>
</SubControl>
)";
}

// Each case sits in a container of its own. "anchored": as AnchoredBox, the right pane's minimum 50.
// "squeezed": the right pane's minimum 100, which the splitter must leave room for. "free": as the
// program's skin has it, a splitter placed in the client at x 100, a pane reaching to it (minimum
// 60) and one starting at its right edge (minimum 200, so at a limit from the start). "rows": a
// horizontal splitter under a pane 20 high (10 to 25).
std::string SplitterSkin()
{
    return SolidSkin(
        kSevenLooks,
        R"(<SubControl Class="Test.Panel" Name="host" XSizeAbs="300" YSizeAbs="200">
<Skin Name="hostSkin" LookList="one"/>
)" + AnchoredBox("anchored", 0, 50) +
            AnchoredBox("squeezed", 50, 100) +
            R"(<SubControl Class="Test.Panel" Name="free" YPositionAbs="100" XSizeAbs="300" YSizeAbs="40">
  <Skin Name="freeSkin" LookList="one"/>
  <SubControl Class="Framework.SplitterV" Name="split" XPositionAbs="100" XSizeAbs="10" YSizeAbs="30"
              LayoutOrder="0x1"><Skin Name="splitSkin" LookList="seven"/>
    <CreateParamList><CreateParam ID="NOT_FOCUSABLE" Type="Boolean">True</CreateParam></CreateParamList>
  </SubControl>
  <SubControl Class="Framework.Label" Name="left" XSizeToControl="split" XSizeAbs="0" XMinSizeAbs="60" YSizeAbs="40"
              LayoutOrder="0x2"/>
  <SubControl Class="Framework.Label" Name="right" XPositionToControl="split" XPositionRel="1"
              XSizeToControl="Client" XSizeRel="1" XSizeAbs="0" XMinSizeAbs="200" YSizeAbs="40" LayoutOrder="0x3"/>
</SubControl>
<SubControl Class="Test.Panel" Name="rows" YPositionAbs="150" XSizeAbs="300" YSizeAbs="50">
  <Skin Name="rowsSkin" LookList="one"/>
  <SubControl Class="Framework.Label" Name="top" XSizeAbs="300" YSizeAbs="20" YMinSizeAbs="10" YMaxSizeAbs="25"
              LayoutOrder="0x1"/>
  <SubControl Class="Framework.SplitterH" Name="split" YPositionToControl="top" YPositionRel="1" XSizeAbs="300"
              YSizeAbs="4" LayoutOrder="0x2"><Skin Name="splitSkin" LookList="seven"/></SubControl>
</SubControl>
</SubControl>
<SubControl Class="Framework.SplitterH" Name="looseH" XSizeAbs="50" YSizeAbs="4"/>
<SubControl Class="Framework.SplitterV" Name="looseV" XSizeAbs="4" YSizeAbs="50"/>
)");
}

class SplitterTest : public WindowedControlsTest
{
protected:
    SplitterTest() : WindowedControlsTest(SplitterSkin()) {}

    // A child of one of the containers.
    RCPtr<LControl> In(const wchar_t* container, const wchar_t* name)
    {
        const RCPtr<LControl> box = mHost->GetSubControl(container);
        return box != nullptr ? box->GetSubControl(name) : nullptr;
    }
    RCPtr<LSplitterBase> SplitterIn(const wchar_t* container)
    {
        return RCPtr<LSplitterBase>::CastFrom(In(container, L"split"));
    }
    // Presses the middle of the splitter and moves the pointer by (dx, dy) in steps of at most
    // 10 pixels, without releasing.
    void DragBy(const LControl& splitter, long dx, long dy)
    {
        const RectT<double> frame = splitter.GetFrame();
        const PointT<long> origin = Origin(splitter);
        PointT<long> at{origin.x + std::lround(frame.width / 2), origin.y + std::lround(frame.height / 2)};
        Press(at.x, at.y);
        MoveBy(dx, dy);
    }
    void MoveBy(long dx, long dy)
    {
        const PointT<long> to{mServices.mCursor.x + dx, mServices.mCursor.y + dy};
        while (mServices.mCursor.x != to.x || mServices.mCursor.y != to.y)
        {
            const long stepX = std::clamp(to.x - mServices.mCursor.x, -10L, 10L);
            const long stepY = std::clamp(to.y - mServices.mCursor.y, -10L, 10L);
            MoveTo(mServices.mCursor.x + stepX, mServices.mCursor.y + stepY);
        }
    }
    void ReleaseHere() { Release(mServices.mCursor.x, mServices.mCursor.y); }
    static double X(const RCPtr<LControl>& control) { return control->GetFrame().x; }
    static double Width(const RCPtr<LControl>& control) { return control->GetFrame().width; }
};

} // namespace

TEST_F(SplitterTest, TheRangeComesFromTheAnchorAndThePanesAtALimit)
{
    struct Case
    {
        const wchar_t* container;
        double position;
        double low;
        double high;
    };
    const Case cases[] = {
        // The anchor may shrink by 50; the right pane is not at its minimum.
        {L"anchored", 210, 160, 4503599627370496.0},
        // No anchor; the right pane is held at its 200 from the start (190 laid out), so the
        // splitter may only go left, to give it room.
        {L"free", 100, 0, 90},
        // The top pane may shrink by 10 and grow by 5.
        {L"rows", 20, 10, 25},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LSplitterBase> splitter = SplitterIn(c.container);
        ASSERT_TRUE(splitter) << Narrow(c.container);
        double low = 0;
        double high = 0;
        splitter->GetRange(low, high);
        const RectT<double> frame = splitter->GetFrame();
        EXPECT_EQ(splitter->GetAxis() == 0 ? frame.x : frame.y, c.position) << Narrow(c.container);
        EXPECT_EQ(low, c.low) << Narrow(c.container);
        EXPECT_EQ(high, c.high) << Narrow(c.container);
    }
}

TEST_F(SplitterTest, ALayoutPassSqueezesTheAnchorRatherThanAPaneBelowItsMinimum)
{
    // At 210 the right pane would be 80 of its 100.
    const RCPtr<LSplitterBase> splitter = SplitterIn(L"squeezed");
    splitter->UpdateLayout();
    EXPECT_EQ(X(splitter), 190);
    EXPECT_EQ(Width(In(L"squeezed", L"left")), 180);
    EXPECT_EQ(Width(In(L"squeezed", L"right")), 100);
    double low = 0;
    double high = 0;
    splitter->GetRange(low, high);
    EXPECT_EQ(low, 160);
    EXPECT_EQ(high, 4503599627370496.0) << "the pane is no longer held at its minimum";
}

TEST_F(SplitterTest, DraggingResizesTheAnchorWithinItsMinimum)
{
    const RCPtr<LSplitterBase> splitter = SplitterIn(L"anchored");
    const RCPtr<LControl> left = In(L"anchored", L"left");
    const RCPtr<LControl> right = In(L"anchored", L"right");
    DragBy(*splitter, -80, 0);
    EXPECT_EQ(X(splitter), 160) << "the pointer went 80 left, the splitter stops 50 left";
    EXPECT_EQ(Width(left), 150);
    EXPECT_EQ(X(right), 170);
    EXPECT_EQ(splitter->GetLayout()->GetPosition(0).kind, LLayoutDescriptor::kPositionClient)
        << "detached while dragged";
    MoveBy(110, 0);
    EXPECT_EQ(X(splitter), 240) << "back to the pointer, 30 right of the start";
    EXPECT_EQ(Width(left), 230);
    ReleaseHere();
    const LLayoutDescriptor::PositionSpec tie = splitter->GetLayout()->GetPosition(0);
    EXPECT_EQ(tie.kind, LLayoutDescriptor::kPositionSibling);
    EXPECT_EQ(Text(tie.name), L"left");
    EXPECT_EQ(tie.relative, 1);
    EXPECT_EQ(tie.absolute, 0);
    EXPECT_EQ(X(splitter), 240) << "tied again where the anchor now ends";
    EXPECT_EQ(Width(right), 50);
}

TEST_F(SplitterTest, APaneNotAtALimitWhenTheDragBeginsDoesNotLimitIt)
{
    // The right pane (80, minimum 50) is free when the drag begins: the drag passes its minimum.
    // The layout pass after the drop brings the splitter back within it.
    const RCPtr<LSplitterBase> splitter = SplitterIn(L"anchored");
    const RCPtr<LControl> left = In(L"anchored", L"left");
    DragBy(*splitter, 60, 0);
    EXPECT_EQ(X(splitter), 270);
    ReleaseHere();
    EXPECT_EQ(X(splitter), 240);
    EXPECT_EQ(Width(left), 230);
    EXPECT_EQ(Width(In(L"anchored", L"right")), 50);
}

TEST_F(SplitterTest, WithoutAnAnchorOnlyTheSplitterMovesAndTheLayoutLeavesIt)
{
    const RCPtr<LSplitterBase> splitter = SplitterIn(L"free");
    const RCPtr<LControl> left = In(L"free", L"left");
    const RCPtr<LControl> right = In(L"free", L"right");
    // The right pane is at its limit: the splitter may only make room for it.
    DragBy(*splitter, 30, 0);
    EXPECT_EQ(X(splitter), 90);
    MoveBy(-80, 0);
    EXPECT_EQ(X(splitter), 50) << "no anchor: no lower limit but the parent";
    EXPECT_EQ(Width(left), 60) << "the pane keeps its own minimum";
    EXPECT_EQ(X(right), 60);
    ReleaseHere();
    splitter->UpdateLayout();
    EXPECT_EQ(X(splitter), 50) << "a layout pass does not move a splitter without an anchor";
}

TEST_F(SplitterTest, AHorizontalSplitterMovesAlongY)
{
    const RCPtr<LSplitterBase> splitter = SplitterIn(L"rows");
    const RCPtr<LControl> top = In(L"rows", L"top");
    EXPECT_EQ(splitter->GetAxis(), 1);
    DragBy(*splitter, 30, 20);
    EXPECT_EQ(splitter->GetFrame().x, 0) << "never sideways";
    EXPECT_EQ(splitter->GetFrame().y, 25) << "the top pane's maximum";
    EXPECT_EQ(top->GetFrame().height, 25);
    MoveBy(0, -40);
    EXPECT_EQ(splitter->GetFrame().y, 10) << "its minimum";
    ReleaseHere();
    EXPECT_EQ(splitter->GetFrame().y, 10);
    EXPECT_EQ(top->GetFrame().height, 10);
}

TEST_F(SplitterTest, ShowsTheLookOfItsState)
{
    // The free splitter never takes the focus; it is 30 high in its 40-high container.
    const RCPtr<LSplitterBase> splitter = SplitterIn(L"free");
    const PointT<long> origin = Origin(*splitter);
    EXPECT_EQ(splitter->GetShownLookIndex(), 0);
    MoveTo(origin.x + 5, origin.y + 5);
    EXPECT_EQ(splitter->GetShownLookIndex(), 1) << "hovered";
    Press(origin.x + 5, origin.y + 5);
    MoveTo(origin.x + 4, origin.y + 5);
    EXPECT_EQ(splitter->GetShownLookIndex(), 2) << "dragged under the pointer";
    MoveTo(origin.x + 4, origin.y + 35);
    EXPECT_EQ(splitter->GetShownLookIndex(), 1) << "dragged, the pointer off it";
    ReleaseHere();
    EXPECT_EQ(splitter->GetShownLookIndex(), 0);
    splitter->SetEnabled(false);
    EXPECT_EQ(splitter->GetShownLookIndex(), 6);
    splitter->SetEnabled(true);

    // A focusable one adds 3 while it has the focus.
    const RCPtr<LSplitterBase> focusable = SplitterIn(L"anchored");
    ASSERT_EQ(focusable->SetFocus(true), 0);
    EXPECT_EQ(focusable->GetShownLookIndex(), 3);
    MoveTo(Origin(*focusable).x + 5, Origin(*focusable).y + 5);
    EXPECT_EQ(focusable->GetShownLookIndex(), 4);
}

TEST_F(SplitterTest, ShowsTheCursorOfItsDirection)
{
    const HCURSOR northSouth = reinterpret_cast<HCURSOR>(1);
    const HCURSOR westEast = reinterpret_cast<HCURSOR>(2);
    mApp->mCursors = {{L"UI_CURSOR_SIZE_NS", northSouth}, {L"UI_CURSOR_SIZE_WE", westEast}};
    RCPtr<LControl> horizontal;
    RCPtr<LControl> vertical;
    mFactory->CreateControlByName(horizontal, L"looseH", nullptr);
    mFactory->CreateControlByName(vertical, L"looseV", nullptr);
    ASSERT_TRUE(horizontal && vertical);
    EXPECT_EQ(horizontal->GetCursor(), northSouth);
    EXPECT_EQ(vertical->GetCursor(), westEast);
    horizontal->Destroy();
    vertical->Destroy();
}
