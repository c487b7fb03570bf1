/*
 * Checks a tree kept as one flat list in tree order, in which each entry stores its parent's index
 * and uses the item's checked flag as its expanded state. Build fills the list, works out which
 * entries are hidden and binds the rows. The tests then click expand buttons or call the tree
 * directly, and compare the hidden flags, the bound rows, the order of texts and the parent
 * indices. Checked counts are therefore counts of expanded entries.
 */
#include "NBFramework/Controls/TreeView.h"

#include "CheckedListTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// One entry of a tree built for a test, in tree order.
struct Node
{
    const wchar_t* text;
    // Index in the same list, -1 for a root; a parent stands before its children.
    int32_t parent;
    bool expanded;
};

// Shown reads the entries' hidden flags and Rows reads the bound controls, so comparing both
// reveals a change that reached the entries but not the rows.
class TreeViewTest : public CheckedListTest
{
protected:
    // Fills the tree as the browser trees do: entries in tree order, parent and expanded flag
    // written, the visibility worked out from the roots, the rows bound.
    void Build(std::initializer_list<Node> nodes)
    {
        for (const Node& node : nodes)
        {
            // Entries are appended, so the parent indices given to Build fit only a tree that was
            // empty before.
            const uint32_t index = mTree->GetItemCount();
            mTree->InsertItem(index, MakeStringTag(String(node.text)));
            // Written straight into the entry, because SetItemParent would move it and expand its
            // new parent.
            mTree->GetTreeEntry(index).mParent = node.parent;
            mTree->SetItemChecked(index, node.expanded);
        }
        // Runs once all entries are in, since a root's update needs its descendants in place.
        for (uint32_t i = 0; i < mTree->GetItemCount(); ++i)
            if (mTree->GetItemParent(i) < 0)
                mTree->UpdateDescendantVisibility(i);
        mTree->RefreshItemControls(0);
        mTree->LayoutItemControls();
    }

    // A root A with child B and grandchild C, then D (child of A) and E (child of D).
    void BuildFiveEntries(bool expanded)
    {
        Build(
            {{L"A", -1, true}, {L"B", 0, expanded}, {L"C", 1, false}, {L"D", 0, expanded}, {L"E", 3, false}});
    }

    // The texts of the entries that are not hidden, in order.
    std::wstring Shown() const
    {
        std::wstring texts;
        for (uint32_t i = 0; i < mTree->GetItemCount(); ++i)
            if (!mTree->GetTreeEntry(i).mHidden)
                texts += Text(mTree->GetItemText(i));
        return texts;
    }

    // The texts the rows show, top row first.
    std::wstring Rows() const
    {
        std::wstring texts;
        for (int32_t row = 0; row < mTree->GetRowCount(); ++row)
        {
            const int32_t index = mTree->GetItemIndexOfControl(mTree->GetItemControl(row).Get());
            if (index >= 0 && static_cast<uint32_t>(index) < mTree->GetItemCount())
                texts += Text(mTree->GetItemText(static_cast<uint32_t>(index)));
        }
        return texts;
    }

    // Includes hidden entries, so it shows order and removal whatever is expanded.
    std::wstring Texts() const
    {
        std::wstring texts;
        for (uint32_t i = 0; i < mTree->GetItemCount(); ++i)
            texts += Text(mTree->GetItemText(i));
        return texts;
    }

    // These are positions, not identities: they have to be renumbered when a parent moves.
    std::vector<int32_t> Parents() const
    {
        std::vector<int32_t> parents;
        for (uint32_t i = 0; i < mTree->GetItemCount(); ++i)
            parents.push_back(mTree->GetItemParent(i));
        return parents;
    }
};

} // namespace

TEST_F(TreeViewTest, ShowsAnEntryExactlyWhenEveryAncestorIsExpanded)
{
    Build({{L"A", -1, true}, {L"B", 0, false}, {L"C", 1, false}});
    EXPECT_EQ(Shown(), L"AB");
    EXPECT_EQ(Rows(), L"AB");
    ListenToItems(*mTree);

    Click(*CheckBoxOf(*mTree, 0));
    EXPECT_EQ(Shown(), L"A") << "collapsing A hides B and C";
    EXPECT_EQ(Rows(), L"A");
    // B was collapsed from the start, so A's click takes the count from 1 to 0.
    EXPECT_EQ(mTree->GetCheckedCount(), 0);

    Click(*CheckBoxOf(*mTree, 0));
    EXPECT_EQ(Shown(), L"AB") << "B is still collapsed";

    Click(*CheckBoxOf(*mTree, 1));
    EXPECT_EQ(Shown(), L"ABC");
    EXPECT_EQ(Rows(), L"ABC");
    EXPECT_EQ(mTree->GetCheckedCount(), 2);
    EXPECT_EQ(Selection(*mTree), std::vector<uint32_t>{1}) << "the clicked entry, alone";
    // Each event gives the entry's index and its new value: A off, A on, B on.
    EXPECT_EQ(mEvents, (Events{L"NID_ITEM_CHECK_CHANGE 0 0.00", L"NID_ITEM_CHECK_CHANGE 0 1.00",
                               L"NID_ITEM_CHECK_CHANGE 1 1.00"}));
}

TEST_F(TreeViewTest, CollapsingDeselectsTheEntriesItHides)
{
    Build({{L"A", -1, true}, {L"B", 0, false}});
    mTree->SelectRange(1, 1, true);

    Click(*CheckBoxOf(*mTree, 0));

    // The click selects A as it hides B; the count below would still include B if hiding left it
    // selected.
    EXPECT_EQ(Selection(*mTree), std::vector<uint32_t>{0});
    EXPECT_EQ(mTree->GetSelectedCount(), 1);
}

TEST_F(TreeViewTest, InactiveExpandButtonsReportClicksAndExpandNothing)
{
    Build({{L"A", -1, false}, {L"B", 0, false}});
    mTree->SetCheckBoxesActive(false);
    ListenToItems(*mTree);

    Click(*CheckBoxOf(*mTree, 0));

    // The reported value stays 0.00, yet the click still selects the entry.
    EXPECT_EQ(mEvents, Events{L"NID_ITEM_CHECKBOX_CLICKED 0 0.00"});
    EXPECT_EQ(Shown(), L"A");
    EXPECT_EQ(Selection(*mTree), std::vector<uint32_t>{0});
}

TEST_F(TreeViewTest, CountsDepthsAndDescendants)
{
    BuildFiveEntries(true);
    struct Case
    {
        uint32_t index;
        int32_t depth;
        int32_t descendants;
    };
    // Depth counts the steps up to a root: C goes to B, then A, so 2. An index out of range gives
    // the same numbers as a childless root.
    const Case cases[] = {
        {0, 0, 4}, // A
        {1, 1, 1}, // B
        {2, 2, 0}, // C
        {3, 1, 1}, // D
        {4, 2, 0}, // E: the last entry
        {5, 0, 0}, // out of range
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mTree->GetItemDepth(c.index), c.depth) << c.index;
        EXPECT_EQ(mTree->GetDescendantCount(c.index), c.descendants) << c.index;
    }
    EXPECT_EQ(mTree->GetItemParent(5), -1);
    EXPECT_TRUE(mTree->IsAncestorOf(0, 2));
    EXPECT_TRUE(mTree->IsAncestorOf(3, 4));
    // E comes later in the list than B but belongs to D's subtree.
    EXPECT_FALSE(mTree->IsAncestorOf(1, 4));
    EXPECT_FALSE(mTree->IsAncestorOf(2, 2));
    EXPECT_FALSE(mTree->IsAncestorOf(2, 0));
    EXPECT_FALSE(mTree->IsAncestorOf(0, 5));
}

TEST_F(TreeViewTest, ErasingAnEntryTakesItsSubtreeAndKeepsEveryCountRight)
{
    // The list box's removal and a direct erase of the entry.
    const bool throughRemoveItem[] = {false, true};
    for (const bool removeItem : throughRemoveItem)
    {
        // Each pass needs an empty tree, or the parent indices would point at entries of the pass
        // before.
        mTree->RemoveAllItems();
        BuildFiveEntries(true);
        mTree->SetMultipleSelection(true);
        mTree->SelectRange(2, 2, false); // C, inside B's subtree
        mTree->SelectRange(4, 4, false); // E, after it
        ASSERT_EQ(mTree->GetCheckedCount(), 3);

        // The two paths report success differently: RemoveItem returns the entries left, 5 - 2 =
        // 3, and EraseEntry returns 0.
        if (removeItem)
            EXPECT_EQ(mTree->RemoveItem(1), 3);
        else
            EXPECT_EQ(mTree->EraseEntry(1), 0);

        EXPECT_EQ(Texts(), L"ADE") << removeItem;
        // Erasing B and C moves D from 3 to 1, so E's parent 3 becomes 1. D's parent 0 lies before
        // the gap and stays.
        EXPECT_EQ(Parents(), (std::vector<int32_t>{-1, 0, 1})) << "D keeps 0, E's parent follows D";
        EXPECT_EQ(mTree->GetCheckedCount(), 2) << "A and D stay expanded";
        EXPECT_EQ(mTree->GetSelectedCount(), 1) << removeItem;
        EXPECT_EQ(Selection(*mTree), std::vector<uint32_t>{2}) << "E, at its new index";
    }
    // Looks at the tree left by the last pass, the one through RemoveItem.
    EXPECT_EQ(mTree->GetEndIndex(), 2) << "the removal keeps the end on E";
    EXPECT_EQ(mTree->EraseEntry(3), E_INVALIDARG);
    EXPECT_EQ(mTree->RemoveItem(3), E_INVALIDARG);
    EXPECT_EQ(mTree->RemoveItem(0), 0) << "the root takes the whole tree";
}

TEST_F(TreeViewTest, BindingDisablesChildlessExpandButtonsAndIndentsRowsByDepth)
{
    BuildFiveEntries(true);
    ASSERT_EQ(Rows(), L"ABCDE");
    const bool enabled[] = {true, true, false, true, false};
    for (int32_t row = 0; row < 5; ++row)
    {
        EXPECT_EQ(CheckBoxOf(*mTree, row)->IsEnabled(false), enabled[row]) << row;
        const int32_t depth = mTree->GetItemDepth(static_cast<uint32_t>(row));
        EXPECT_EQ(mTree->GetTreeItemControl(row)->GetFrame().x, depth * kCheckBoxWidth) << row;
    }
    EXPECT_FALSE(mTree->GetTreeItemControl(mTree->GetRowCount()));

    // Collapsing B moves C's row away: D now shows on row 2, one level in.
    ListenToItems(*mTree);
    // The order matters: visibility is worked out from the expanded flag, and the rows are bound
    // by visibility.
    mTree->SetItemChecked(1, false);
    mTree->UpdateDescendantVisibility(1);
    mTree->RefreshItemControls(0);
    EXPECT_EQ(Rows(), L"ABDE");
    EXPECT_EQ(mTree->GetTreeItemControl(2)->GetFrame().x, kCheckBoxWidth);
    // Row 2 had its button disabled for the childless C, so binding it to D must enable it again.
    EXPECT_TRUE(CheckBoxOf(*mTree, 2)->IsEnabled(false));
    EXPECT_EQ(CheckBoxOf(*mTree, 1)->GetValue(), 0.0);
    EXPECT_EQ(mEvents, Events{}) << "binding the expand buttons reports nothing";
}

TEST_F(TreeViewTest, ATreeIsNeverSorted)
{
    // The texts start out of alphabetical order, so a sort would show, and would put the child
    // before its parent.
    Build({{L"b", -1, true}, {L"a", 0, false}});
    EXPECT_FALSE(mTree->Sort());
    EXPECT_EQ(mTree->SortRange(0, 2), E_NOTIMPL);
    EXPECT_EQ(Texts(), L"ba");
    EXPECT_EQ(Parents(), (std::vector<int32_t>{-1, 0}));
}

TEST_F(TreeViewTest, SwappingExchangesWholeEntriesOnly)
{
    Build({{L"A", -1, true}, {L"B", 0, false}, {L"C", -1, false}});
    EXPECT_EQ(mTree->SwapItems(1, 2), 0);
    EXPECT_EQ(Texts(), L"ACB");
    // Each entry takes its parent index along. B keeps parent 0 although root C now stands between
    // it and A, so a swap can break tree order.
    EXPECT_EQ(Parents(), (std::vector<int32_t>{-1, -1, 0}));
    EXPECT_EQ(mTree->SwapItems(1, 3), E_INVALIDARG);
}

TEST_F(TreeViewTest, NewEntriesAreCollapsedRoots)
{
    ASSERT_EQ(mTree->InsertEntry(0), 0);
    EXPECT_EQ(mTree->GetItemParent(0), -1);
    EXPECT_FALSE(mTree->IsItemChecked(0));
    // With one entry, index 1 would append; 2 would leave a gap.
    EXPECT_EQ(mTree->InsertEntry(2), E_INVALIDARG);
}

TEST_F(TreeViewTest, ReparentingMovesTheEntryWithItsBlockBehindTheNewParentsChildren)
{
    Build({{L"A", -1, true}, {L"B", 0, false}, {L"C", -1, false}, {L"D", 2, false}});

    // The result is the entry's new index. Without B the list is A, C, D, so C's block ends at 2
    // and B lands at 3, while C itself drops from 2 to 1.
    EXPECT_EQ(mTree->SetItemParent(1, 2), 3) << "B goes after D, C's last child";
    EXPECT_EQ(Texts(), L"ACDB");
    EXPECT_EQ(Parents(), (std::vector<int32_t>{-1, -1, 1, 1}));
    EXPECT_TRUE(mTree->IsItemChecked(1)) << "the new parent is expanded";
    EXPECT_EQ(Shown(), L"ACDB");

    // C moves under A with its child D.
    EXPECT_EQ(mTree->SetItemParent(1, 0), 1);
    // C already stands right behind A, so only its parent changes and the returned index is the
    // old one.
    EXPECT_EQ(Parents(), (std::vector<int32_t>{-1, 0, 1, 1}));

    struct Refused
    {
        uint32_t index;
        int32_t parent;
    };
    const Refused refused[] = {
        {0, 1},  // the first entry
        {1, 0},  // already its parent
        {1, 1},  // itself
        {1, 2},  // its own child
        {9, -1}, // out of range
        {2, 7},  // no such parent
    };
    for (const Refused& r : refused)
    {
        // A refusal returns the index passed in, just as a move that ends in the same place does,
        // so only the parents tell the two apart.
        EXPECT_EQ(mTree->SetItemParent(r.index, r.parent), static_cast<int32_t>(r.index)) << r.index;
        EXPECT_EQ(Parents(), (std::vector<int32_t>{-1, 0, 1, 1})) << r.index << " " << r.parent;
    }
}
