// The control base, headless: the child list's orders, floating counts, parent links and the
// leak check, hit testing, invalidation, drawing order, and the geometry queries.

#include "NBFramework/ControlBase/tests/ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

constexpr int kInsertion = LControl::ChildControlList::kInsertionOrder;
constexpr int kDraw = LControl::ChildControlList::kDrawOrder;
constexpr int kTab = LControl::ChildControlList::kTabOrder;

class ControlTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls"; }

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
    a->SetClipToParent(false);
    EXPECT_EQ(Names(*parent, kDraw), L"b a ");
    EXPECT_EQ(Names(*parent, kInsertion), L"a b ");
}

TEST_F(ControlTest, ChildListIndexesOutsideTheListThrow)
{
    const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
    MakeControl(parent.Get(), L"a", {});
    EXPECT_THROW(parent->GetChildren().GetAt(1, kInsertion), std::runtime_error);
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
    EXPECT_EQ(subtree->GetFloatingDescendantCount(), 2);

    EXPECT_EQ(subtree->SetParent(parent.Get()), 0);
    EXPECT_EQ(parent->GetFloatingDescendantCount(), 3);
    EXPECT_EQ(top->GetFloatingDescendantCount(), 3);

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

    EXPECT_EQ(a->SetParent(second.Get()), E_FAIL);
    EXPECT_EQ(a->GetParent(), first.Get());
    EXPECT_EQ(first->GetSubControl(L"a"), a);
    EXPECT_EQ(second->GetSubControl(L"a"), taken);
    EXPECT_EQ(a->SetParent(first.Get()), 1) << "the current parent changes nothing";

    // A constructor that meets a taken name leaves the new control without a parent.
    const RCPtr<CountedControl> duplicate = MakeControl(first.Get(), L"a", {});
    EXPECT_EQ(duplicate->GetParent(), nullptr);
    EXPECT_EQ(first->GetChildren().GetCount(), 1);
}

TEST_F(ControlTest, GetSubControlComparesNamesExactly)
{
    const RCPtr<CountedControl> parent = MakeControl(nullptr, L"parent", {});
    const RCPtr<CountedControl> ok = MakeControl(parent.Get(), L"okButton", {});
    EXPECT_EQ(parent->GetSubControl(L"okButton"), ok);
    EXPECT_EQ(parent->GetSubControl(L"OKBUTTON"), nullptr);
    EXPECT_EQ(parent->GetSubControl(L"missing"), nullptr);
}

TEST_F(ControlTest, ReleasingTheTopControlFreesTheWholeTree)
{
    {
        const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
        const RCPtr<CountedControl> panel = MakeControl(top.Get(), L"panel", {});
        MakeControl(panel.Get(), L"a", {});
        MakeControl(panel.Get(), L"b", {.clip = false});
        MakeControl(top.Get(), L"c", {});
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
    EXPECT_EQ(parent->RemoveChildLater(stranger.Get()), E_INVALIDARG);
    EXPECT_EQ(parent->RemoveChildLater(a.Get()), 0);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(a->GetParent(), parent.Get());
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
    for (LControl* control : {top.Get(), panel.Get(), back.Get(), front.Get(), spill.Get(), floating.Get()})
        AddRecordingLook(*control, &draws, "");
    struct Case
    {
        int32_t x, y;
        const wchar_t* hit;
        PointT<long> at;
    };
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
        int32_t z = INT32_MIN;
        const RCPtr<LControl> hit = top->HitTest(c.x, c.y, true, at, z);
        if (c.hit == nullptr)
        {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(std::wstring(hit->GetName().GetData()), c.hit);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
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
    for (const Case& c : {Case{true, L"w Invalidate 95,0,5,10"}, Case{false, L"w Invalidate 95,0,10,10"}})
    {
        mLog.clear();
        EXPECT_EQ(child->Invalidate({0, 0, 10, 10}, c.clip), 0);
        ASSERT_EQ(mLog.size(), 1u);
        EXPECT_EQ(mLog[0], c.expected);
    }
    mLog.clear();
    parent->GetLayout()->SetVisible(false);
    EXPECT_EQ(child->Invalidate({0, 0, 10, 10}, false), 1) << "a hidden ancestor invalidates nothing";
    EXPECT_TRUE(mLog.empty());
}

} // namespace
