// The control base, headless: the child list's orders, floating counts, parent links and the
// leak check, hit testing, invalidation, drawing order, and the geometry queries.

#include "NBFramework/ControlBase/tests/ControlTestSupport.h"
#include "NBFramework/ControlBase/tests/FixedWidthMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace NB;
using namespace NBTest;

namespace
{

// Builds small control trees with explicit frames and checks the base control: child orders,
// ownership, hit testing, invalidation, drawing, layout, fonts and looks. Tests of names, order
// and ownership can do without a window; those of invalidation and drawing hang their tree under
// MakeTop, whose window has a client area of 300 by 200. A parent keeps its children alive, so the
// result of MakeControl is often dropped at once. Calls on the fake window go to mLog and drawing
// passes to a DrawLog. When a test ends, the count of live controls must be back at zero.
constexpr int kInsertion = LControl::ChildControlList::kInsertionOrder;
constexpr int kDraw = LControl::ChildControlList::kDrawOrder;
constexpr int kTab = LControl::ChildControlList::kTabOrder;

class ControlTest : public ::testing::Test
{
protected:
    // Runs after the test body's own references are gone, so a control that is still counted is
    // held by something else, such as a cycle. The counter is static and is not reset, so one leak
    // also makes the later tests of the same run fail.
    void TearDown() override { EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls"; }

    // Declared before the window, which is given its address: members are destroyed in reverse
    // order, so the log outlives the window that writes to it.
    CallLog mLog;
    const RCPtr<FakeRootWindow> mWindow{new FakeRootWindow(&mLog, L"w")};
};

TEST_F(ControlTest, ChildOrdersSortByTheirKeysWithInsertionBreakingTies)
{
    struct Child
    {
        const wchar_t* name;
        ControlSpec spec;
    };
    struct Case
    {
        const char* what;
        std::vector<Child> children;
        std::wstring drawOrder;
        std::wstring tabOrder;
    };
    // In the draw order a floating child comes after the clipped ones whatever its Z order, as f
    // with -9 and c with 9 show. Children docked on fewer axes come first, and a lower Z order
    // comes before a higher one. The tab order sorts by tab stop alone, so b with -1 precedes a
    // and c, and in the other cases it equals the insertion order.
    const std::vector<Case> cases = {
        {"z order", {{L"a", {.zOrder = 5}}, {L"b", {.zOrder = 1}}}, L"b a ", L"a b "},
        {"equal z keeps insertion", {{L"a", {.zOrder = 2}}, {L"b", {.zOrder = 2}}}, L"a b ", L"a b "},
        {"floating after clipping",
         {{L"f", {.clip = false, .zOrder = -9}}, {L"c", {.zOrder = 9}}},
         L"c f ",
         L"f c "},
        {"docked axes 0, 1, 2",
         {{L"two", {.dockedX = true, .dockedY = true}}, {L"one", {.dockedY = true}}, {L"none", {}}},
         L"none one two ",
         L"two one none "},
        {"tab stops",
         {{L"a", {.tabStop = 0}}, {L"b", {.tabStop = -1}}, {L"c", {.tabStop = 0}}},
         L"a b c ",
         L"b a c "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
        for (const Child& child : c.children)
            MakeControl(parent.Get(), child.name, child.spec);
        // Names puts a blank after each name, also after the last one, hence the blank at the end
        // of the expected strings.
        EXPECT_EQ(Names(*parent, kDraw), c.drawOrder);
        EXPECT_EQ(Names(*parent, kTab), c.tabOrder);
    }
}

TEST_F(ControlTest, AnOrderChangesWhenASortKeyChanges)
{
    const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
    const RCPtr<CountedControl> a = MakeControl(parent.Get(), L"a", {});
    MakeControl(parent.Get(), L"b", {});
    EXPECT_EQ(Names(*parent, kDraw), L"a b ");
    // The draw order has already been read once, so the change of the key must reach an order that
    // was in use. Making a float moves it behind b, while the insertion order stays as it was.
    a->SetClipToParent(false);
    EXPECT_EQ(Names(*parent, kDraw), L"b a ");
    EXPECT_EQ(Names(*parent, kInsertion), L"a b ");
}

TEST_F(ControlTest, ChildListIndexesOutsideTheListThrow)
{
    const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
    MakeControl(parent.Get(), L"a", {});
    EXPECT_THROW(parent->GetChildren().GetAt(1, kInsertion), std::runtime_error);
    // The child index is good here; it is the order number 3, one past the last order, that makes
    // the call throw.
    EXPECT_THROW(parent->GetChildren().GetAt(0, 3), std::runtime_error);
}

TEST_F(ControlTest, FloatingCountsFollowASubtreeInAndOut)
{
    const RCPtr<CountedControl> top = MakeControl(nullptr, L"top", {});
    const RCPtr<CountedControl> parent = MakeControl(top.Get(), L"parent", {});
    // A floating subtree holding two floating descendants of its own.
    const RCPtr<CountedControl> subtree = MakeControl(nullptr, L"subtree", {.clip = false});
    MakeControl(subtree.Get(), L"f1", {.clip = false});
    const RCPtr<CountedControl> mid = MakeControl(subtree.Get(), L"mid", {});
    MakeControl(mid.Get(), L"f2", {.clip = false});
    // The control itself is not counted, although it floats. f1 is a direct child and f2 is found
    // below the clipped mid.
    EXPECT_EQ(subtree->GetFloatingDescendantCount(), 2);

    EXPECT_EQ(subtree->SetParent(parent.Get()), 0);
    // The moved control now counts as well: its two floating descendants and itself make 3, and
    // the count is passed on to each ancestor.
    EXPECT_EQ(parent->GetFloatingDescendantCount(), 3);
    EXPECT_EQ(top->GetFloatingDescendantCount(), 3);

    // Just the control's own share goes away, 3 - 1 = 2. Its floating descendants stay counted
    // above it.
    subtree->SetClipToParent(true);
    EXPECT_EQ(top->GetFloatingDescendantCount(), 2);
    EXPECT_EQ(subtree->SetParent(nullptr), 0);
    EXPECT_EQ(parent->GetFloatingDescendantCount(), 0);
    EXPECT_EQ(top->GetFloatingDescendantCount(), 0);
}

TEST_F(ControlTest, SetParentOntoATakenNameFailsAndLeavesTheControlWhereItWas)
{
    const RCPtr<CountedControl> first = MakeControl(nullptr, L"first", {});
    const RCPtr<CountedControl> second = MakeControl(nullptr, L"second", {});
    const RCPtr<CountedControl> a = MakeControl(first.Get(), L"a", {});
    const RCPtr<CountedControl> taken = MakeControl(second.Get(), L"a", {});

    // The name has to be checked before the control leaves its old parent; otherwise a failed move
    // would leave it with no parent at all.
    EXPECT_EQ(a->SetParent(second.Get()), E_FAIL);
    EXPECT_EQ(a->GetParent(), first.Get());
    EXPECT_EQ(first->GetSubControl(L"a"), a);
    EXPECT_EQ(second->GetSubControl(L"a"), taken);
    EXPECT_EQ(a->SetParent(first.Get()), 1) << "the current parent changes nothing";

    // A constructor that meets a taken name leaves the new control without a parent.
    const RCPtr<CountedControl> duplicate = MakeControl(first.Get(), L"a", {});
    EXPECT_EQ(duplicate->GetParent(), nullptr);
    // The name lookup alone could not tell whether the duplicate had slipped into the list, so the
    // count is checked too.
    EXPECT_EQ(first->GetChildren().GetCount(), 1);
}

TEST_F(ControlTest, GetSubControlComparesNamesExactly)
{
    const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
    const RCPtr<CountedControl> ok = MakeControl(parent.Get(), L"okButton", {});
    EXPECT_EQ(parent->GetSubControl(L"okButton"), ok);
    // Case matters in child names, unlike in the yes-or-no create parameters tested further down.
    EXPECT_EQ(parent->GetSubControl(L"OKBUTTON"), nullptr);
    EXPECT_EQ(parent->GetSubControl(L"missing"), nullptr);
}

TEST_F(ControlTest, ReleasingTheTopControlFreesTheWholeTree)
{
    {
        // The block ends the local references before the counts are read. Children must not own
        // their parent: such a cycle would keep the whole tree alive here.
        const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
        const RCPtr<CountedControl> panel = MakeControl(top.Get(), L"panel", {});
        MakeControl(panel.Get(), L"a", {});
        MakeControl(panel.Get(), L"b", {.clip = false});
        MakeControl(top.Get(), L"c", {});
        // Top, panel, a, b and c. Three of them have no reference in the test and live through
        // their parents alone.
        EXPECT_EQ(CountedControl::sAlive, 5);
    }
    EXPECT_EQ(CountedControl::sAlive, 0);
    EXPECT_EQ(mWindow->GetRefCount(), 1) << "the top control let go of its window";
}

TEST_F(ControlTest, DeferredRemovalDestroysAtTheNextPass)
{
    const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
    const RCPtr<CountedControl> a = MakeControl(parent.Get(), L"a", {});
    const RCPtr<CountedControl> stranger = MakeControl(nullptr, L"stranger", {});
    // Only a child of this very parent can be queued for removal.
    EXPECT_EQ(parent->RemoveChildLater(stranger.Get()), E_INVALIDARG);
    EXPECT_EQ(parent->RemoveChildLater(a.Get()), 0);
    // Removal has two stages: the child disappears from view at once but keeps its parent and its
    // place in the list until the next pass.
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(a->GetParent(), parent.Get());
    // This tree has no window and so gets no idle calls; the pass is run by hand.
    EXPECT_EQ(parent->ProcessDeferredRemovals(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildren().GetCount(), 0);
}

TEST_F(ControlTest, HitTestFindsTheFrontMostChildAndFloatingControlsOutsideTheirParents)
{
    DrawLog draws;
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> panel =
        MakeControl(top.Get(), L"panel", {.x = 10, .y = 10, .width = 100, .height = 100});
    const RCPtr<CountedControl> back =
        MakeControl(panel.Get(), L"back", {.x = 0, .y = 0, .width = 50, .height = 50, .zOrder = 2});
    const RCPtr<CountedControl> front =
        MakeControl(panel.Get(), L"front", {.x = 20, .y = 20, .width = 50, .height = 50});
    const RCPtr<CountedControl> spill =
        MakeControl(panel.Get(), L"spill", {.x = 90, .y = 0, .width = 30, .height = 10});
    const RCPtr<CountedControl> floating =
        MakeControl(panel.Get(), L"floating", {.x = 150, .y = 150, .width = 20, .height = 20, .clip = false});
    // The looks are there to be hit, not to be drawn: they are opaque all over, and the draw log
    // is not read in this test.
    for (LControl* control : {top.Get(), panel.Get(), back.Get(), front.Get(), spill.Get(), floating.Get()})
        AddRecordingLook(*control, &draws, "");
    struct Case
    {
        int32_t x, y;
        const wchar_t* hit;
        PointT<long> at;
    };
    // The returned point is relative to the control that was hit. For 65,65 the panel at 10,10
    // leaves 55,55, which is past back's 50 pixels, and front at 20,20 leaves 35,35. At 125,15 the
    // point is 115 into a panel 100 wide, so spill is not hit although it reaches to 120. The
    // floating child is not cut off: 165 - 10 - 150 = 5.
    const Case cases[] = {
        {15, 15, L"back", {5, 5}},       // only the back child covers it
        {40, 40, L"back", {30, 30}},     // "back" has the higher Z order, so it is the front-most
        {65, 65, L"front", {35, 35}},    // only the front child covers it
        {105, 15, L"spill", {5, 5}},     // inside the panel and the child
        {125, 15, L"top", {125, 15}},    // the child's part outside the panel is not hit
        {165, 165, L"floating", {5, 5}}, // a floating child is hit outside its parent
        {5, 5, L"top", {5, 5}},          {400, 5, nullptr, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        PointT<long> at{-1, -1};
        // Starts at the lowest value, so that no candidate can rank below the starting depth.
        int32_t z = INT32_MIN;
        const RCPtr<LControl> hit = top->HitTest(c.x, c.y, true, at, z);
        if (c.hit == nullptr)
        {
            EXPECT_EQ(hit, nullptr);
            // Without a hit the point has no meaning, so the 0,0 in that case is not compared.
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(std::wstring(hit->GetName().GetData()), c.hit);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
    // Only front covers 65,65 among the panel's children, so with front excluded the hit falls to
    // the panel.
    front->SetHitTestExcluded(true);
    PointT<long> at;
    int32_t z = INT32_MIN;
    EXPECT_EQ(top->HitTest(65, 65, true, at, z), panel) << "an excluded control lets its parent be hit";
}

TEST_F(ControlTest, InvalidationIsClippedToTheParentUnlessAskedNotTo)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> parent = MakeControl(top.Get(), L"parent", {.width = 100, .height = 50});
    const RCPtr<CountedControl> child =
        MakeControl(parent.Get(), L"child", {.x = 95, .width = 10, .height = 10});
    struct Case
    {
        bool clip;
        std::wstring expected;
    };
    // The child starts at 95 and is 10 wide, but the parent ends at 100. Clipped, 5 pixels are
    // left; unclipped, the whole 10 are passed to the window.
    for (const Case& c : {Case{true, L"w Invalidate 95,0,5,10"}, Case{false, L"w Invalidate 95,0,10,10"}})
    {
        mLog.clear();
        EXPECT_EQ(child->Invalidate({0, 0, 10, 10}, c.clip), 0);
        ASSERT_EQ(mLog.size(), 1u);
        EXPECT_EQ(mLog[0], c.expected);
    }
    mLog.clear();
    // The log was cleared before this line, so the empty log below also shows that changing the
    // layout record directly invalidates nothing by itself.
    parent->GetLayout()->SetVisible(false);
    EXPECT_EQ(child->Invalidate({0, 0, 10, 10}, false), 1) << "a hidden ancestor invalidates nothing";
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ControlTest, DrawShowsEveryWeightedLookAndLeavesFloatingControlsToTheRoot)
{
    DrawLog draws;
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    AddRecordingLook(*top, &draws, "top0", 0.5f);
    AddRecordingLook(*top, &draws, "top1", 0.5f);
    const RCPtr<CountedControl> child =
        MakeControl(top.Get(), L"child", {.x = 10, .y = 10, .width = 50, .height = 50});
    AddRecordingLook(*child, &draws, "child");
    // Created with the higher Z order first, so the expected order, f2 before f5, cannot come from
    // the insertion order.
    const RCPtr<CountedControl> f5 =
        MakeControl(top.Get(), L"f5", {.x = 100, .width = 20, .height = 20, .clip = false, .zOrder = 5});
    const RCPtr<CountedControl> f2 =
        MakeControl(top.Get(), L"f2", {.x = 130, .width = 20, .height = 20, .clip = false, .zOrder = 2});
    AddRecordingLook(*f5, &draws, "f5");
    AddRecordingLook(*f2, &draws, "f2");
    const RCPtr<CountedControl> hidden = MakeControl(top.Get(), L"hidden", {.width = 20, .height = 20});
    hidden->GetLayout()->SetVisible(false);
    AddRecordingLook(*hidden, &draws, "hidden");

    const RCPtr<FakeRenderer> renderer(new FakeRenderer);
    const RCPtr<LRenderContextInfo> context = MakeContext({0, 0, 300, 200});
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    // The region covers the whole client area, so nothing is left out of the drawing for lying
    // outside it.
    RectRegion region;
    region.AddRect(RECT{0, 0, 300, 200});
    std::vector<RCPtr<LControl>> floating;
    // The last argument says whether the control is drawn as a root. A floating control is refused
    // without it, since drawing it inside its parent's pass would draw it twice.
    EXPECT_EQ(f5->Draw(renderer, region, floating, false), E_INVALIDARG)
        << "a floating control is drawn as a root";
    EXPECT_EQ(top->Draw(renderer, region, floating, false), 0);
    // A copy is walked because Draw receives the list by reference and may add to it, which could
    // invalidate the iterators of the running loop.
    const std::vector<RCPtr<LControl>> later = floating;
    for (const RCPtr<LControl>& control : later)
    {
        // Saving and restoring the state around each control keeps what one floating control sets
        // from reaching the next.
        renderer->PushState();
        control->Draw(renderer, region, floating, true);
        renderer->PopState();
    }
    renderer->RenderFinish(context);

    // Client and frame passes run for both looks first; then each look draws its label followed by
    // the children. The child therefore appears twice, each time with its own weight 1 times the
    // look's 0.50. The floating controls are drawn outside the top control's looks, so they appear
    // once at 1.00. The hidden control leaves no entry.
    const DrawLog expected = {
        "top0 client 0.50", "top1 client 0.50",  "top0 frame 0.50",
        "top1 frame 0.50", // both looks at half
        "top0 label 0.50",  "child client 0.50", "child frame 0.50",
        "child label 0.50", // children under look 0
        "top1 label 0.50",  "child client 0.50", "child frame 0.50",
        "child label 0.50",                                       // and again under look 1
        "f2 client 1.00",   "f2 frame 1.00",     "f2 label 1.00", // floating, by Z order
        "f5 client 1.00",   "f5 frame 1.00",     "f5 label 1.00",
    };
    EXPECT_EQ(draws, expected);
}

TEST_F(ControlTest, ChildrenBoundsCoverOnlyUndockedChildren)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> parent = MakeControl(top.Get(), L"parent", {.width = 200, .height = 100});
    auto bounds = [&]
    {
        const RectT<double> r = parent->GetChildrenBounds();
        return std::vector<double>{r.x, r.y, r.width, r.height};
    };
    EXPECT_EQ(bounds(), (std::vector<double>{0, 0, 0, 0})) << "no child";
    // Docked on one axis only, which is already enough to keep the child out of the bounds.
    MakeControl(parent.Get(), L"docked", {.x = 5, .y = 5, .width = 40, .height = 40, .dockedX = true});
    EXPECT_EQ(bounds(), (std::vector<double>{0, 0, 0, 0})) << "only a docked child";
    MakeControl(parent.Get(), L"a", {.x = 10, .y = 10, .width = 20, .height = 20});
    MakeControl(parent.Get(), L"b", {.x = 50, .y = 0, .width = 10, .height = 5});
    // The union of a, from 10,10 to 30,30, and b, from 50,0 to 60,5, runs from 10,0 to 60,30,
    // which is 50 wide and 30 high. The docked child at 5,5 would have moved the left edge to 5.
    EXPECT_EQ(bounds(), (std::vector<double>{10, 0, 50, 30}));
}

TEST_F(ControlTest, PreferredSizeIsWhatTheMinimaGiveAndTheFrameIsRestored)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> control = MakeControl(top.Get(), L"c", {.x = 7, .width = 100, .height = 50});
    LLayoutDescriptor::SizeLimitSpec minimum;
    // Passed as the upper limit and left at its defaults, which sets no maximum.
    LLayoutDescriptor::SizeLimitSpec none;
    minimum.absolute = 30;
    control->SetAxisSizeLimits(0, minimum, none);
    minimum.absolute = 12;
    control->SetAxisSizeLimits(1, minimum, none);
    // Building the control and setting its limits may already have called the size hook, so
    // counting starts here.
    control->mSizeChanges = 0;

    // Measuring really changes the control's size and then restores it, so the size hook runs even
    // though the caller only asks a question. An OnSizeChanging override must cope with these
    // extra calls.
    const PointT<double> preferred = control->GetPreferredSize();
    EXPECT_EQ(preferred.x, 30);
    EXPECT_EQ(preferred.y, 12);
    EXPECT_EQ(control->GetFrame().x, 7);
    EXPECT_EQ(control->GetFrame().width, 100);
    EXPECT_EQ(control->GetFrame().height, 50);
    EXPECT_EQ(control->mSizeChanges, 2) << "one pass to measure, one to restore";
}

TEST_F(ControlTest, PlacementSettersLayOutAndSayWhetherTheRecordDiffers)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> c = MakeControl(top.Get(), L"c", {.width = 100, .height = 50});
    LLayoutDescriptor::PositionSpec x;
    x.absolute = 40;
    LLayoutDescriptor::SizeSpec width;
    width.kind = LLayoutDescriptor::kSizeClient;
    width.relative = 1;
    // The result is false although the frame changes from 0 and 100 wide to 40 and 260 wide, so it
    // must not be read as a sign that the control moved.
    EXPECT_FALSE(c->SetAxisPlacement(0, x, width));
    EXPECT_EQ(c->GetFrame().x, 40);
    // A client-relative width of 1 is what the client has left after the position: 300 - 40 = 260.
    EXPECT_EQ(c->GetFrame().width, 260) << "stretched to the client's right edge";
    // Setting the frame the control already has returns 1, meaning that nothing changed.
    EXPECT_EQ(c->SetFrame(c->GetFrame()), 1);

    LLayoutDescriptor::PositionSpec docked = x;
    docked.docked = true;
    const RCPtr<CountedControl> d = MakeControl(top.Get(), L"d", {});
    EXPECT_EQ(Names(*top, kDraw), L"c d ");
    c->SetAxisPlacement(0, docked, width);
    // Both controls share the same Z order, so the number of docked axes decides: c now has one
    // and d has none.
    EXPECT_EQ(Names(*top, kDraw), L"d c ") << "docking moves the control into a later draw run";
}

TEST_F(ControlTest, RenamingAChildUpdatesTheReferencesOfLaterSiblings)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> a = MakeControl(top.Get(), L"a", {.x = 20, .width = 30});
    const RCPtr<CountedControl> b = MakeControl(top.Get(), L"b", {});
    LLayoutDescriptor::PositionSpec toA;
    toA.kind = LLayoutDescriptor::kPositionSibling;
    toA.name = L"a";
    // One whole width of the sibling is added to its position: 20 + 1 * 30 = 50.
    toA.relative = 1;
    // The size is handed back as it is, because the setter takes position and size together and
    // just the position should change.
    b->SetAxisPlacement(0, toA, b->GetLayout()->GetSize(0));
    EXPECT_EQ(b->GetFrame().x, 50) << "right of a";

    const RCPtr<CountedControl> stranger = MakeControl(nullptr, L"stranger", {});
    struct Case
    {
        LControl* child;
        const wchar_t* name;
        HRESULT result;
    };
    // In order: the name the child already has, a name a sibling holds, a control that is not a
    // child, and a real rename. The rename comes last because the refusals before it need the
    // names a and b still in place.
    const Case cases[] = {{a.Get(), L"a", 1},
                          {a.Get(), L"b", E_FAIL},
                          {stranger.Get(), L"x", E_INVALIDARG},
                          {a.Get(), L"left", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(top->RenameSubControl(c.child, c.name), c.result);
    EXPECT_EQ(top->GetSubControl(L"left"), a);
    // The sibling's layout refers to a by name, so without this update its position would point at
    // a name that no longer exists.
    EXPECT_TRUE(b->GetLayout()->GetPosition(0).name == L"left");
}

TEST_F(ControlTest, DeferCreateIsTrueOnlyForTrueInAnyCaseAndSpacing)
{
    // Blanks and line breaks around the word are ignored, and so is its case, but no other word or
    // number counts as true.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L" TRUE ", true}, {L"true\r\n", true}, {L"yes", false}, {L"1", false}};
    for (const auto& [value, deferred] : cases)
    {
        // The quotation marks make leading blanks and a trailing line break visible in the failure
        // message.
        SCOPED_TRACE(testing::Message() << "\"" << String(value).ToUtf8().GetData() << "\"");
        const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(L"c", {});
        const RCPtr<LStringTable> params = LStringTable::Create();
        params->SetString(L"DEFER_CREATE", value);
        descriptor->SetCreateParams(params);
        EXPECT_EQ(LControl::IsDeferred(descriptor), deferred);
    }
    EXPECT_FALSE(LControl::IsDeferred(MakeDescriptor(L"c", {}))) << "no create parameters";
}

TEST_F(ControlTest, RelativeFontSizesFollowTheParentsFont)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<LControlDescriptor> parentTemplate = MakeDescriptor(L"parent", {});
    const RCPtr<LSkinDescriptor> parentSkin = LSkinDescriptor::Create(L"parent");
    parentSkin->SetFont(L"DejaVu Sans", 10, 1, false, false);
    parentTemplate->SetSkin(parentSkin);
    // Built by hand rather than with MakeControl, whose template has no skin and so would bring no
    // font. The parent must have its font before the child is built, because the child's font is
    // worked out from it.
    const RCPtr<CountedControl> parent(new CountedControl(top.Get(), L"parent"));
    parent->BuildFromSkin(parentTemplate);

    const RCPtr<LControlDescriptor> childTemplate = MakeDescriptor(L"child", {});
    const RCPtr<LSkinDescriptor> childSkin = LSkinDescriptor::Create(L"child");
    // The size is a factor here: 1.5 times the parent's 10 gives 15, and after the parent changes
    // to 12 it gives 18.
    childSkin->SetFont(L"", 1.5f, -1, true, true);
    childTemplate->SetSkin(childSkin);
    const RCPtr<CountedControl> child(new CountedControl(parent.Get(), L"child"));
    child->BuildFromSkin(childTemplate);

    ASSERT_NE(child->GetFont(), nullptr);
    EXPECT_EQ(child->GetFont()->GetSize(), 15.0f);
    EXPECT_TRUE(child->GetFont()->GetFace() == L"DejaVu Sans") << "an empty face is the parent's";
    EXPECT_EQ(child->GetFont()->GetStyle(), 1) << "style -1 is the parent's";

    EXPECT_EQ(parent->SetFont(L"DejaVu Sans", 12, 1, false), 0);
    EXPECT_EQ(child->GetFont()->GetSize(), 18.0f) << "the child refreshed its relative size";
    // The font the control already uses changes nothing and returns 1; a null font is refused as
    // an error.
    EXPECT_EQ(parent->SetFontObject(parent->GetFont()), 1);
    EXPECT_EQ(parent->SetFontObject(nullptr), E_INVALIDARG);
}

TEST_F(ControlTest, DestroyAndClearReportTheIndexesChildrenHad)
{
    const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
    const RCPtr<CountedControl> a = MakeControl(parent.Get(), L"a", {});
    MakeControl(parent.Get(), L"b", {});
    MakeControl(parent.Get(), L"c", {});
    MakeControl(parent.Get(), L"d", {});
    EXPECT_EQ(a->Destroy(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
    // The index reported is the one the child had in the list, before the others moved up.
    EXPECT_EQ(parent->mRemovedIndexes, std::vector<int>{0});

    parent->mRemovedIndexes.clear();
    LControl::ChildControlList& children = parent->GetChildren();
    EXPECT_EQ(children.Clear(), 0);
    // The three remaining children are removed from the back, so no child has to move up and each
    // reported index is the one it had when Clear began.
    EXPECT_EQ(parent->mRemovedIndexes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(children.Clear(), 1) << "an empty list";
    // The two that live on are the parent and a, which the test still holds; b, c and d had no
    // owner but the list.
    EXPECT_EQ(CountedControl::sAlive, 2) << "the removed children were released";
}

TEST_F(ControlTest, RebuildReattachesChildrenByNameAndDropsTheRest)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> a = MakeControl(top.Get(), L"a", {});
    MakeControl(top.Get(), L"b", {});
    // Marks the control as already made, so that the next BuildFromSkin is treated as a rebuild of
    // an existing tree.
    top->SetCreated();

    const RCPtr<LControlDescriptor> skin = MakeDescriptor(L"top", {.width = 300, .height = 200});
    skin->AddSubControl(MakeDescriptor(L"a", {.x = 40, .width = 20}));
    skin->AddSubControl(MakeDescriptor(L"renamed", {}));
    EXPECT_EQ(top->BuildFromSkin(skin), 0);

    // Children are matched with the new templates by name. b finds no template and is dropped, and
    // the template called renamed finds no child and adds none, so a alone is left.
    EXPECT_EQ(Names(*top, kInsertion), L"a ");
    EXPECT_EQ(a->GetFrame().x, 40) << "the kept child was rebuilt from its new template";
    EXPECT_EQ(CountedControl::sAlive, 2) << "the child the new skin lacks was released";
}

TEST_F(ControlTest, CreateParamsSetValueAndFocusability)
{
    struct Case
    {
        int32_t tabStop;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> params;
        double value;
        bool notFocusable;
    };
    // A negative tab stop makes a control not focusable, but NOT_FOCUSABLE, if present, decides in
    // either direction. Its text may have blanks and capitals. INITIAL_VALUE is held to the upper
    // limit of 1, so 2 becomes 1.
    const Case cases[] = {
        {-1, {}, 0, true},
        {0, {}, 0, false},
        {-1, {{L"NOT_FOCUSABLE", L"false"}}, 0, false},
        {0, {{L"NOT_FOCUSABLE", L" True"}}, 0, true},
        {0, {{L"INITIAL_VALUE", L"0.5"}}, 0.5, false},
        {0, {{L"INITIAL_VALUE", L"2"}}, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tab stop " << c.tabStop << ", " << c.params.size() << " params");
        const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(L"c", {.tabStop = c.tabStop});
        // Without entries no table is attached at all, so the first two cases cover a template
        // that has no create parameters.
        if (!c.params.empty())
        {
            const RCPtr<LStringTable> params = LStringTable::Create();
            for (const auto& [id, text] : c.params)
                params->SetString(id, text);
            descriptor->SetCreateParams(params);
        }
        const RCPtr<CountedControl> control(new CountedControl(nullptr, L"c"));
        control->BuildFromSkin(descriptor);
        // The parameters reach the control with its template, so Initialize has to come after
        // BuildFromSkin.
        control->Initialize();
        EXPECT_EQ(control->GetValue(), c.value);
        EXPECT_EQ(control->IsNotFocusable(), c.notFocusable);
    }
}

TEST_F(ControlTest, AChildOutsideItsParentIsNotDrawnButItsFloatingChildIs)
{
    DrawLog draws;
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> panel =
        MakeControl(top.Get(), L"panel", {.x = 10, .y = 10, .width = 50, .height = 50});
    // Starts at 100 in a panel that is 50 wide, so no part of it lies inside its parent.
    const RCPtr<CountedControl> away =
        MakeControl(panel.Get(), L"away", {.x = 100, .width = 20, .height = 20});
    const RCPtr<CountedControl> floating =
        MakeControl(away.Get(), L"floating", {.width = 5, .height = 5, .clip = false});
    for (const auto& [control, name] :
         {std::pair{panel.Get(), "panel"}, {away.Get(), "away"}, {floating.Get(), "floating"}})
        AddRecordingLook(*control, &draws, name);

    const RCPtr<FakeRenderer> renderer(new FakeRenderer);
    const RCPtr<LRenderContextInfo> context = MakeContext({0, 0, 300, 200});
    ASSERT_EQ(renderer->RenderStart(context), S_OK);
    RectRegion region;
    region.AddRect(RECT{0, 0, 300, 200});
    std::vector<RCPtr<LControl>> later;
    EXPECT_EQ(top->Draw(renderer, region, later, false), 0);
    renderer->RenderFinish(context);

    // The top control has no look and leaves no entry. The floating control is missing because
    // Draw merely collects it for a later pass of its own.
    const DrawLog expected = {"panel client 1.00", "panel frame 1.00", "panel label 1.00"};
    EXPECT_EQ(draws, expected);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0], floating) << "collected through the clipped-away parent";
}

} // namespace

TEST_F(ControlTest, RemovingChildrenLaterAsksForIdleCallsOnceUntilTheyAreGone)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> a = MakeControl(top.Get(), L"a", {});
    const RCPtr<CountedControl> b = MakeControl(top.Get(), L"b", {});
    top->StartIdleProcessing(); // a request of the control's own, which the removals leave alone
    EXPECT_EQ(top->RemoveChildLater(a.Get()), 0);
    EXPECT_EQ(top->RemoveChildLater(b.Get()), 0);
    // One request is the control's own and one stands for both waiting removals together.
    EXPECT_EQ(top->GetIdleRequestCount(), 2);
    EXPECT_FALSE(a->IsVisible() || b->IsVisible());

    EXPECT_EQ(top->ProcessDeferredRemovals(), 0);
    EXPECT_EQ(top->GetChildren().GetCount(), 0);
    // The pass gives back the single request of the removals and leaves the control's own.
    EXPECT_EQ(top->GetIdleRequestCount(), 1);
    EXPECT_EQ(top->ProcessDeferredRemovals(), 0);
    EXPECT_EQ(top->GetIdleRequestCount(), 1) << "nothing pending ends no request";
}

TEST_F(ControlTest, DestroyingATopControlDropsItsWindowAndItsIdleRequests)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    top->StartIdleProcessing();
    top->StartIdleProcessing();
    // Destroy has to end both open requests, not just one, and must let go of the window even
    // though no parent is involved.
    EXPECT_EQ(top->Destroy(), 0);
    EXPECT_EQ(top->GetRootWindow(), nullptr);
    EXPECT_EQ(top->GetIdleRequestCount(), 0);
    EXPECT_FALSE(top->IsVisible());
}

TEST_F(ControlTest, AttachingAWindowKeepsEveryIdleRequest)
{
    const RCPtr<CountedControl> top(new CountedControl(nullptr, L"top"));
    const RCPtr<CountedControl> child = MakeControl(top.Get(), L"child", {});
    child->StartIdleProcessing();
    child->StartIdleProcessing();
    EXPECT_EQ(top->SetRootWindow(mWindow.Get()), 0);
    // The requests were made before there was a window. Attaching must register the child without
    // counting a request twice or resetting the count.
    EXPECT_EQ(child->GetIdleRequestCount(), 2);
    // Detached again before the test ends, so the window keeps nothing of this tree.
    EXPECT_EQ(top->SetRootWindow(nullptr), 0);
}

TEST_F(ControlTest, ARebuiltTopControlFillsItsWindow)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    // Without this mark the next call would count as the first build and not as a rebuild.
    top->SetCreated();
    // The new skin asks for another size; the window keeps its own.
    EXPECT_EQ(top->BuildFromSkin(MakeDescriptor(L"top", {.x = 7, .width = 50, .height = 40})), 0);
    // Position and size both come from the window's client area; the 7 and the 50 by 40 of the new
    // template are overruled.
    const RectT<double> frame = top->GetFrame();
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 0);
    EXPECT_EQ(frame.width, 300);
    EXPECT_EQ(frame.height, 200);
}

TEST_F(ControlTest, ATopControlsNewFrameSizesItsWindowWhereItStands)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    // MakeTop attaches the control to the window but does not make it the window's top control,
    // and only that control may size the window.
    mWindow->mTopControl = top.Get();
    mLog.clear();
    EXPECT_EQ(top->SetFrame({0, 0, 300, 200}), 1);
    // The position differs, so the frame is taken and 0 is returned, but the size is the same and
    // the window need not be touched.
    EXPECT_EQ(top->SetFrame({5, 5, 300, 200}), 0);
    EXPECT_TRUE(std::none_of(mLog.begin(), mLog.end(),
                             [](const std::wstring& call) { return call.find(L"SetScreenRect") != std::wstring::npos; }))
        << "the window already has that size";
    mLog.clear();
    EXPECT_EQ(top->SetFrame({5, 5, 320.4, 240.5}), 0);
    // The place 10,20 is the window's own on the screen, not the frame's 5,5. The size is rounded
    // to whole pixels: 320.4 gives 320 and 240.5 gives 241.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), L"w SetScreenRect 10,20,320,241"), 1)
        << "the window keeps its place and takes the size in whole pixels";

    const RCPtr<CountedControl> child = MakeControl(top.Get(), L"child", {.width = 30, .height = 30});
    mLog.clear();
    child->SetFrame({0, 0, 60, 60});
    EXPECT_TRUE(std::none_of(mLog.begin(), mLog.end(),
                             [](const std::wstring& call) { return call.find(L"SetScreenRect") != std::wstring::npos; }))
        << "only a top control sizes the window";

    // A control made for the window that is not (yet) its top control: it has no window to size.
    const RCPtr<CountedControl> coming = MakeTop(mWindow, {.width = 300, .height = 200});
    mLog.clear();
    EXPECT_EQ(coming->SetFrame({0, 0, 600, 400}), 0);
    EXPECT_TRUE(std::none_of(mLog.begin(), mLog.end(),
                             [](const std::wstring& call) { return call.find(L"SetScreenRect") != std::wstring::npos; }))
        << "the window keeps its top control's size";
    // The window belongs to the fixture and outlives the local top control, so the link is cleared
    // while that control still exists.
    mWindow->mTopControl = nullptr;
}

TEST_F(ControlTest, ATopControlBeingMadeLaysOutAgainstTheActiveElseTheMainWindow)
{
    CallLog appLog;
    // The application holds the list of windows from which a control without a window of its own
    // picks one to lay out against.
    const RCPtr<TestApplication> app(
        new TestApplication(RCPtr<IControlFactory>(new FakeControlFactory(&appLog, 1)), &appLog));
    const RCPtr<FakeRootWindow> main(new FakeRootWindow(&mLog, L"main"));
    const RCPtr<FakeRootWindow> dialog(new FakeRootWindow(&mLog, L"dialog"));
    dialog->mScreenRect = {50, 60, 640, 480};
    // The active window was added second, so choosing it proves that activity counts before the
    // order of the list.
    dialog->mActive = true;
    app->AddRootWindow(main);
    app->AddRootWindow(dialog);

    // As wide as the window's client area, starting at the pointer.
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(L"orphan", {.height = 30});
    LLayoutDescriptor::PositionSpec atPointer;
    atPointer.kind = LLayoutDescriptor::kPositionSibling;
    LLayoutDescriptor::SizeSpec clientWide;
    clientWide.kind = LLayoutDescriptor::kSizeClient;
    clientWide.relative = 1;
    descriptor->GetLayout()->SetAxisPlacement(0, atPointer, clientWide);
    // It has neither a parent nor a window and is not marked as created, which is the state in
    // which the layout may borrow a window's size.
    const RCPtr<CountedControl> orphan(new CountedControl(nullptr, L"orphan"));
    orphan->BuildFromSkin(descriptor);
    // The fake windows put the pointer at (5, 6) of their client area.
    // The client width less the offset.
    EXPECT_EQ(orphan->GetFrame(), (RectT<double>{5, 0, 635, 30})) << "the active window";

    // No window is active: the main one's size, with the position made independent of the pointer.
    dialog->mActive = false;
    orphan->GetLayout()->SetAxisPlacement(0, LLayoutDescriptor::PositionSpec{}, clientWide);
    // Changing the layout record does not lay the control out by itself, so the update is asked
    // for. The offset is now 0, which leaves the main window's full width of 300.
    EXPECT_EQ(orphan->UpdateLayout(), 0);
    EXPECT_EQ(orphan->GetFrame(), (RectT<double>{0, 0, 300, 30})) << "the main window";

    // From here on the control counts as made and may no longer borrow a window. The update fails
    // and must leave the frame as it was.
    orphan->SetCreated();
    EXPECT_EQ(orphan->UpdateLayout(), E_FAIL) << "made, yet without a window";
    EXPECT_EQ(orphan->GetFrame().width, 300);

    app->RemoveRootWindow(dialog);
    app->RemoveRootWindow(main);
    const RCPtr<CountedControl> alone(new CountedControl(nullptr, L"alone"));
    alone->BuildFromSkin(MakeDescriptor(L"alone", {.width = 40}));
    // This control is still being made, so it is the empty window list that makes the update fail
    // here.
    EXPECT_EQ(alone->UpdateLayout(), E_FAIL) << "no window to lay out against";
}

TEST_F(ControlTest, LookRegionsAreSetClearedAndDerived)
{
    DrawLog draws;
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> control = MakeControl(top.Get(), L"c", {.width = 20, .height = 10});
    AddRecordingLook(*control, &draws, "0");
    AddRecordingLook(*control, &draws, "1", 0);
    RectRegion corner;
    corner.AddRect({0, 0, 5, 10});

    // The control has two looks, so 2 is just past the last index; the source index of a copy and
    // a negative index are checked the same way.
    EXPECT_EQ(control->SetLookRegion(2, corner), E_INVALIDARG);
    EXPECT_EQ(control->CopyLookRegion(0, 2), E_INVALIDARG);
    EXPECT_EQ(control->ClearLookRegion(-1), E_INVALIDARG);
    mLog.clear();
    EXPECT_EQ(control->SetLookRegion(0, corner), 0);
    // The whole control of 20 by 10 is redrawn and not just the corner, because the area outside
    // the new region changes as well.
    EXPECT_EQ(mLog, CallLog{L"w Invalidate 0,0,20,10"});
    RECT bounds{};
    ASSERT_TRUE(control->GetLook(0)->GetRegion().GetBounds(bounds));
    EXPECT_EQ(bounds.right, 5);

    // Look 1 covers the rest of the control.
    EXPECT_EQ(control->CopyLookRegion(1, 0), 0);
    // Despite its name, CopyLookRegion gives the target the control's area without the source's
    // region: 20 by 10 less the 5 by 10 corner leaves x 5 to 20.
    const RectRegion& rest = control->GetLook(1)->GetRegion();
    EXPECT_FALSE(rest.IntersectsRect({0, 0, 5, 10}));
    ASSERT_TRUE(rest.GetBounds(bounds));
    EXPECT_EQ(bounds.left, 5);
    EXPECT_EQ(bounds.right, 20);
    EXPECT_EQ(bounds.bottom, 10);

    EXPECT_EQ(control->ClearLookRegion(0), 0);
    EXPECT_TRUE(control->GetLook(0)->GetRegion().IsEmpty());
    // The derived region was worked out once and stands on its own, so clearing its source does
    // not change it.
    EXPECT_FALSE(control->GetLook(1)->GetRegion().IsEmpty());
    EXPECT_EQ(control->ClearLookRegions(), 0);
    EXPECT_TRUE(control->GetLook(1)->GetRegion().IsEmpty());
}

TEST_F(ControlTest, LookBitmapsAndTextPartsNeedAnExistingLook)
{
    DrawLog draws;
    const RCPtr<CountedControl> control = MakeControl(nullptr, L"c", {});
    AddRecordingLook(*control, &draws, "0");
    // A null look still takes up an index, so entry 1 exists but holds nothing.
    control->AddLook(nullptr);
    EXPECT_EQ(control->SetLookBitmap(nullptr, 0, 1, false), E_FAIL) << "an empty look entry";
    EXPECT_EQ(control->SetLookBitmap(nullptr, 0, 0, false), 0);
    // The same null part gives different errors: look 0 exists, so the part itself is refused,
    // while with index 3 the missing look is reported.
    EXPECT_EQ(control->SetLookVisualPart(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(control->SetLookVisualPart(nullptr, 3), E_FAIL);
}

TEST_F(ControlTest, ALabelIsClippedWhenItsFirstLineIsWiderThanTheTextArea)
{
    // Replaces the text measurement as long as this object lives, so the expected widths do not
    // depend on installed fonts.
    FixedWidthMeasurementScope measurement; // 7 pixels a character
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> control = MakeControl(top.Get(), L"label", {.width = 40, .height = 14});
    // Without a shown look there is no text area to compare with, so nothing counts as clipped.
    EXPECT_FALSE(control->IsLabelTextClipped()) << "no shown look";

    // A text area 2 pixels in from either side: 36 pixels wide.
    LLookDescriptor::TextProperties text;
    text.leftAbs = 2;
    text.rightRel = 1;
    text.rightAbs = -2;
    text.bottomRel = 1;
    const RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(L"text");
    descriptor->SetTextProperties(
        text, NB::LVisualPartDescriptor::CreateWithColorizer(
                  L"ink", 1, 1, NB::LVisualPartDescriptor::kStretch,
                  NB::CreateSkinColorizer(NB::LColorizer::kSolid, Color(), Color(), 0, 0, 0, 0), 1, {}));
    // A look that is merely added is not necessarily shown, so the index returned by AddLook is
    // selected right away.
    control->SelectLook(control->AddLook(LLook::Create(descriptor, false)));
    control->GetLook(0)->SetFont(TestFont());
    // With 7 pixels a character, Hello takes 35 of the 36 pixels and fits, while Hello! takes 42
    // and does not. In the last case the first line takes 14, and the 42 of the second line is not
    // looked at.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Hello", false}, {L"Hello!", true}, {L"Hi\nHello!", false}};
    for (const auto& [label, clipped] : cases)
    {
        SCOPED_TRACE(String(label).ToUtf8().GetData());
        control->SetText(label);
        EXPECT_EQ(control->IsLabelTextClipped(), clipped);
    }
}
