// The table: columns kept in step (selection, hover, one scroll position), sorting by a header,
// and which children make up the columns and headers.

#include "NBFramework/Controls/MultiColumnListBox.h"

#include "NBFramework/Controls/Button.h"

#include "ListWindowTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

using InitRecordingTable = InitRecording<LMultiColumnListBox>;

// A column n at x, 100 x 100 (five rows) from y 20; a header n at x over it, 100 x 20.
std::string Column(int n, int x)
{
    // The number ends the control's name, and the table finds its columns by that number, so
    // passing 4 without a 3 is enough to build a gap.
    return R"(<SubControl Class="Framework.listboxNoScroll" Name="listboxNoScroll)" + std::to_string(n) +
           R"(" XPositionAbs=")" + std::to_string(x) +
           R"(" YPositionAbs="20" XSizeAbs="100" YSizeAbs="100"><Skin Name="lwColumn" LookList="lwSolidLooks"/>)" +
           RowTemplate(100) + "</SubControl>";
}
std::string Header(int n, int x)
{
    // No y position is given: the header lies at the top of the table, and its 20 pixels end where
    // the columns begin.
    return R"(<SubControl Class="Framework.Button" Name="buttonColumnHeader)" + std::to_string(n) +
           R"(" XPositionAbs=")" + std::to_string(x) +
           R"(" XSizeAbs="100" YSizeAbs="20"><Skin Name="lwHeader" LookList="lwSolidLooks"/></SubControl>)";
}
// A table template of the class and name at y, 400 x 100, holding children.
std::string Table(const char* tableClass, const char* name, int y, const std::string& children)
{
    // Two columns of 100 leave 20 pixels of the width for the bar, and the height is a header of
    // 20 plus a column of 100.
    return std::string(R"(<SubControl Class=")") + tableClass + R"(" Name=")" + name +
           R"(" XPositionAbs="10" YPositionAbs=")" + std::to_string(y) +
           R"(" XSizeAbs="220" YSizeAbs="120"><Skin Name="lwTable" LookList="lwSolidLooks"/>)" + children +
           "</SubControl>";
}

class MultiColumnListBoxTest : public ListWindowTest
{
protected:
    void SetUp() override
    {
        // The templates in GetListSkin use this type name, so it has to be registered before the
        // base SetUp, after which the tables can be looked up under the root.
        mFactory->RegisterControlCreateFunction(L"Test.Table", &CreateControl<InitRecordingTable>);
        ListWindowTest::SetUp();
        mTable = Host<LMultiColumnListBox>(L"table");
        ASSERT_TRUE(mTable);
        // The column count is asserted before the columns are fetched, because every test that
        // uses mFirst and mSecond relies on both being there.
        ASSERT_EQ(mTable->GetColumnCount(), 2);
        mFirst = mTable->GetColumn(0);
        mSecond = mTable->GetColumn(1);
    }
    // "table" at (10, 10), 220 x 120: headers 1 and 2 over columns 1 and 2, a vertical bar at the
    // right from y 20. The other tables (at y 200, never pointed at) show which children count:
    // columns 1, 2 and 4; two columns with three headers; three columns with one.
    std::string GetListSkin() const override
    {
        // The first table is of the framework's own sortable type. The other three are of the
        // recording type, so that a test can read what their initialization returned.
        return ListWindowSkin(
            Table("Framework.listbox2ColumnSortable", "table", 10,
                  Header(1, 0) + Header(2, 100) + Column(1, 0) + Column(2, 100) +
                      VerticalBarTemplate(20, 100)) +
            Table("Test.Table", "gapped", 200, Column(1, 0) + Column(2, 100) + Column(4, 200)) +
            Table("Test.Table", "extraHeader", 200,
                  Header(1, 0) + Header(2, 100) + Header(3, 200) + Column(1, 0) + Column(2, 100)) +
            Table("Test.Table", "missingHeader", 200,
                  Header(1, 0) + Column(1, 0) + Column(2, 100) + Column(3, 200)));
    }

    template <class T>
    RCPtr<T> Host(const wchar_t* name)
    {
        return RCPtr<T>::CastFrom(mRoot->GetTopControl()->GetSubControl(name));
    }
    // The records (name, number) row by row.
    void FillRecords(std::initializer_list<const wchar_t*> names,
                     std::initializer_list<const wchar_t*> numbers)
    {
        // Row i of one column and row i of the other form one record, so both lists need the same
        // length.
        Fill(*mFirst, names);
        Fill(*mSecond, numbers);
    }
    // Window points: the middle of a row of a column, of a header.
    static long ColumnX(int column) { return 10 + 100 * column + 50; }
    // 30 is the table's y of 10 plus the column's 20, and rows are 20 high: row 3 covers 90 to 110
    // and its middle is 100. The row counts from the top of the visible part, so it equals the
    // item index while nothing is scrolled.
    static long RowY(int row) { return 30 + 20 * row + 10; }
    // The header covers window y 10 to 30, so 20 is its middle.
    void ClickHeader(int column) { ClickAt(ColumnX(column), 20); }
    static bool Highlighted(LListBox& column, int row)
    {
        // The row is a visible position, not an item index, once the column is scrolled. A row
        // without an item control counts as not highlighted.
        const RCPtr<LListBoxItem> item = column.GetItemControl(row);
        return item && (item->GetConditions() & LControl::kHoverOrHighlighted) != 0;
    }

    RCPtr<LMultiColumnListBox> mTable;
    RCPtr<LListBox> mFirst;
    RCPtr<LListBox> mSecond;
};

TEST_F(MultiColumnListBoxTest, OnlyTheFirstColumnTakesTheFocus)
{
    EXPECT_FALSE(mFirst->IsNotFocusable());
    EXPECT_TRUE(mSecond->IsNotFocusable());
}

TEST_F(MultiColumnListBoxTest, SelectingARowInOneColumnSelectsItInEveryColumnAndNotifiesOnce)
{
    FillRecords({L"a", L"b", L"c", L"d", L"e"}, {L"1", L"2", L"3", L"4", L"5"});
    // Listening to the table alone means that a logged entry was sent under the table's name, not
    // a column's.
    Listen(*mTable, {L"NID_SELECTION_CHANGE"});

    ClickAt(ColumnX(1), RowY(3));

    EXPECT_EQ(Selected(*mSecond), (std::vector<int>{3}));
    EXPECT_EQ(Selected(*mFirst), (std::vector<int>{3}));
    EXPECT_EQ(Notifications(), (CallLog{L"table NID_SELECTION_CHANGE"}));

    // The log is emptied so that the next check counts the second click alone, this time made in
    // the other column.
    mLog.clear();
    ClickAt(ColumnX(0), RowY(1));
    EXPECT_EQ(Selected(*mFirst), (std::vector<int>{1}));
    EXPECT_EQ(Selected(*mSecond), (std::vector<int>{1})) << "the old row left the selection too";
    EXPECT_EQ(Notifications(), (CallLog{L"table NID_SELECTION_CHANGE"}));
}

TEST_F(MultiColumnListBoxTest, ActivationAndDoubleClicksInAnyColumnComeFromTheTable)
{
    FillRecords({L"a", L"b"}, {L"1", L"2"});
    Listen(*mTable, {L"NID_ITEM_ACTIVATED", L"NID_ITEM_DOUBLE_CLICKED"});
    // The item is activated and the double click sent on the columns directly, one on each, while
    // the listener sits on the table. Both entries therefore show the table passing on what its
    // columns report.
    mSecond->ActivateItem(1);
    mFirst->Send(L"NID_ITEM_DOUBLE_CLICKED");
    EXPECT_EQ(Notifications(), (CallLog{L"table NID_ITEM_ACTIVATED", L"table NID_ITEM_DOUBLE_CLICKED"}));
}

TEST_F(MultiColumnListBoxTest, TheRowUnderThePointerIsHighlightedInEveryColumn)
{
    FillRecords({L"a", L"b", L"c", L"d", L"e"}, {L"1", L"2", L"3", L"4", L"5"});

    Move(ColumnX(0), RowY(2));
    EXPECT_TRUE(Highlighted(*mSecond, 2));
    EXPECT_FALSE(Highlighted(*mSecond, 1));

    Move(ColumnX(1), RowY(4));
    EXPECT_FALSE(Highlighted(*mSecond, 2)) << "the pointer moved on";
    EXPECT_FALSE(Highlighted(*mFirst, 2));
    EXPECT_TRUE(Highlighted(*mFirst, 4));

    // This point is right of and below the table, which ends at (230, 130), so no row is under the
    // pointer any more.
    Move(390, 290);
    EXPECT_FALSE(Highlighted(*mFirst, 4));
    EXPECT_FALSE(Highlighted(*mSecond, 4));
}

TEST_F(MultiColumnListBoxTest, OneVerticalScrollPositionServesAllColumns)
{
    FillRecords({L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"},
                {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10"});
    const RCPtr<LScrollbar> bar = mTable->GetVerticalBar();
    ASSERT_TRUE(bar);
    ASSERT_GT(bar->GetFrame().width, 0) << "ten rows of twenty do not fit in a hundred pixels";

    // The bar counts whole rows: its end is five rows down.
    bar->SetValue(1.0);
    // Ten rows of 20 make 200 pixels, of which 100 are visible, so the end of the bar is an offset
    // of 100.
    EXPECT_EQ(mTable->GetScrollOffset().y, 100);
    EXPECT_EQ(mFirst->GetScrollOffset().y, 100);
    EXPECT_EQ(mSecond->GetScrollOffset().y, 100);
    // Item control 0 is the topmost visible row. With five rows scrolled away it shows the sixth
    // record.
    EXPECT_EQ(Text(mSecond->GetItemControl(0)->GetText()), L"6");

    // Scrolling inside the first column moves the panel, and the panel the others.
    mFirst->EnsureItemVisible(1);
    // Row 1 starts at pixel 20. Coming from offset 100, the column scrolls back just far enough to
    // put that row at its top, not all the way to 0.
    EXPECT_EQ(mFirst->GetScrollOffset().y, 20);
    EXPECT_EQ(mTable->GetScrollOffset().y, 20);
    EXPECT_EQ(mSecond->GetScrollOffset().y, 20);
    EXPECT_EQ(mFirst->GetPositionInParent().y, 20) << "the columns stay in place as the panel scrolls";
}

TEST_F(MultiColumnListBoxTest, HeaderSortsAscendingThenDescendingKeepingRecordsAndSelection)
{
    // The capital C shows that case is ignored: comparing by character code would put it before a
    // and b. The numbers tell which record each row belongs to.
    FillRecords({L"b", L"a", L"C"}, {L"2", L"1", L"3"});
    mFirst->SetItemAlternate(1, true);
    mSecond->SetItemAlternate(1, true);
    mFirst->SelectRange(0, -1, true); // record "b"
    // Listening starts after the selection made from code, so the log can hold nothing but what
    // the sorts and the last click send.
    Listen(*mTable, {L"NID_SELECTION_CHANGE"});

    ClickHeader(0);
    EXPECT_EQ(Texts(*mFirst), (std::vector<std::wstring>{L"a", L"b", L"C"}));
    EXPECT_EQ(Texts(*mSecond), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    // Record b was in row 0 and is now in row 1; the selection follows the record, not the row
    // number.
    EXPECT_EQ(Selected(*mFirst), (std::vector<int>{1}));
    EXPECT_EQ(Selected(*mSecond), (std::vector<int>{1}));
    EXPECT_TRUE(mFirst->IsItemAlternate(0)) << "record a keeps its alternate look";
    EXPECT_TRUE(mSecond->IsItemAlternate(0));
    EXPECT_FALSE(mFirst->IsItemAlternate(1));
    EXPECT_FALSE(mTable->IsNextSortAscending(0));

    ClickHeader(0);
    EXPECT_EQ(Texts(*mFirst), (std::vector<std::wstring>{L"C", L"b", L"a"}));
    EXPECT_EQ(Texts(*mSecond), (std::vector<std::wstring>{L"3", L"2", L"1"}));
    // Reversing three rows leaves the middle one in place, so record b is still row 1, while
    // record a and its alternate look move from row 0 to row 2.
    EXPECT_EQ(Selected(*mSecond), (std::vector<int>{1}));
    EXPECT_TRUE(mFirst->IsItemAlternate(2));

    // Each column keeps its own direction: the second sorts ascending first.
    ClickHeader(1);
    EXPECT_EQ(Texts(*mSecond), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_EQ(Texts(*mFirst), (std::vector<std::wstring>{L"a", L"b", L"C"}));
    EXPECT_EQ(Selected(*mFirst), (std::vector<int>{1}));
    // Two clicks brought the first column's direction back to ascending, and the click on the
    // second header did not touch it.
    EXPECT_TRUE(mTable->IsNextSortAscending(0));
    EXPECT_FALSE(mTable->IsNextSortAscending(1));

    EXPECT_TRUE(Notifications().empty()) << "a sort is no selection by the user";
    // The selection is still mirrored after the sorts.
    ClickAt(ColumnX(1), RowY(2));
    EXPECT_EQ(Selected(*mFirst), (std::vector<int>{2}));
    EXPECT_EQ(Notifications(), (CallLog{L"table NID_SELECTION_CHANGE"}));
}

TEST_F(MultiColumnListBoxTest, ColumnsAndHeadersAreTheConsecutiveNumberedChildren)
{
    struct Case
    {
        const wchar_t* table;
        int columns;
        int headers;
        HRESULT initialized;
    };
    // Having no headers at all is accepted, but once there are some, their number has to match the
    // columns: both too many and too few give the mismatch result. The children are counted even
    // then.
    const Case cases[] = {
        {L"gapped", 2, 0, S_OK}, // column 4 follows no column 3
        {L"extraHeader", 2, 3, LMultiColumnListBox::kHeaderCountMismatch},
        {L"missingHeader", 3, 1, LMultiColumnListBox::kHeaderCountMismatch},
    };
    for (const Case& c : cases)
    {
        const RCPtr<InitRecordingTable> table = Host<InitRecordingTable>(c.table);
        ASSERT_TRUE(table) << Text(c.table);
        EXPECT_EQ(table->GetColumnCount(), c.columns) << Text(c.table);
        EXPECT_EQ(table->GetHeaderCount(), c.headers) << Text(c.table);
        EXPECT_EQ(table->mInitializeResult, c.initialized) << Text(c.table);
    }
}

TEST_F(MultiColumnListBoxTest, AHeaderWithoutAColumnSortsNothing)
{
    const RCPtr<InitRecordingTable> table = Host<InitRecordingTable>(L"extraHeader");
    // The rows are filled in descending order so that an ascending sort would visibly change them.
    Fill(*table->GetColumn(0), {L"b", L"a"});
    Fill(*table->GetColumn(1), {L"2", L"1"});
    const RCPtr<LButton> third = RCPtr<LButton>::CastFrom(table->GetSubControl(L"buttonColumnHeader3"));
    ASSERT_TRUE(third);

    // The click is handed to the button directly, since this table is not one the tests point at.
    third->OnLeftClick(LMouseButtonParam::Create({1, 1}, 0, kMouseButtonLeft, 0));
    EXPECT_EQ(Texts(*table->GetColumn(0)), (std::vector<std::wstring>{L"b", L"a"}));

    // Sorting by a column the table does not have keeps the rows as they are.
    EXPECT_EQ(table->PerformSort(5), 0);
    // A column index out of range is no error: the sort returns 0, and the second column is still
    // in the order it was filled in.
    EXPECT_EQ(Texts(*table->GetColumn(1)), (std::vector<std::wstring>{L"2", L"1"}));
}

} // namespace
