// The file-system tree view in a window: rows made from folder snapshots of real folders, the path
// of each row, roots whose folder is unknown, empty folders pruned, the whole rebuild and the filter.

#include "Panel/UI/tests/BrowserTestSupport.h"

using namespace BrowserTest;
using NB::RCPtr;
using Rows = std::vector<std::wstring>;

namespace
{

// Fixture for the tree found at "treeCell/tree", with a real folder on disk as its content. Tests
// write their files first and call AddUserRoot afterwards, because the rows come from a snapshot
// requested at that moment. AllRows lists closed folders' contents too, ShownRows only what open
// folders and the filter let through; both indent a row by two spaces for each level.
class FileSystemTreeViewTest : public BrowserBench<EditorTest::EditorWindowTest>
{
protected:
    void SetUp() override
    {
        // The base goes first: Find walks down from the window's top control, which has to exist
        // by then.
        BrowserBench::SetUp();
        mTree = Find<LFileSystemTreeView>(L"treeCell/tree");
        ASSERT_TRUE(mTree);
    }
    void TearDown() override
    {
        // The reference is released before the base tears the bench down, so the fixture does not
        // keep the control alive past it.
        mTree.Reset();
        BrowserBench::TearDown();
    }

    // Adds the content folder as the root "USER INSTRUMENTS", as the owners do.
    void AddUserRoot(bool dropEmpty = true)
    {
        EXPECT_EQ(0, mTree->AddRootFolder(mContent.Folder(), L"USER INSTRUMENTS", mContent.Snapshot(L"*.kin"),
                                          L"*.kin", true, dropEmpty));
    }
    // Takes the row's text without its indentation and goes through the row's index, which is what
    // GetItemPath expects.
    std::wstring PathOf(const wchar_t* rowText) const
    {
        return Text(mTree->GetItemPath(RowOf(*mTree, rowText)));
    }

    LContentFolder mContent{L"instruments"};
    RCPtr<LFileSystemTreeView> mTree;
};

} // namespace

TEST_F(FileSystemTreeViewTest, EachRowsPathIsItsRootsFolderAndTheNamesDownToIt)
{
    mContent.Write({L"Acoustic\\Kick.kin", L"Acoustic\\Toms\\Floor.kin", L"Snare.kin"});
    AddUserRoot();

    // The snapshot's order: files, then folders.
    EXPECT_EQ((Rows{L"USER INSTRUMENTS", L"  Snare.kin", L"  Acoustic", L"    Kick.kin", L"    Toms",
                    L"      Floor.kin"}),
              AllRows(*mTree));
    // The folder's text already ends in a backslash, so the expected paths append the names
    // directly.
    const std::wstring folder = Text(mContent.Folder());
    const struct
    {
        const wchar_t* row;
        std::wstring path;
    } cases[] = {
        {L"Kick.kin", folder + L"Acoustic\\Kick.kin"},
        {L"Floor.kin", folder + L"Acoustic\\Toms\\Floor.kin"},
        {L"Toms", folder + L"Acoustic\\Toms"},
        {L"Snare.kin", folder + L"Snare.kin"},
        {L"USER INSTRUMENTS", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.path, PathOf(c.row)) << NBTest::Narrow(NB::String(c.row));
    // One past the last row (index 6 of six rows) and -1 both give an empty path instead of
    // failing.
    EXPECT_EQ(L"", Text(mTree->GetItemPath(static_cast<int32_t>(mTree->GetItemCount()))));
    EXPECT_EQ(L"", Text(mTree->GetItemPath(-1)));
}

// Opening such a path would reach a file of the same name below the program's current folder.
TEST_F(FileSystemTreeViewTest, ARowWhoseRootIsUnknownHasNoPath)
{
    mContent.Write({L"Acoustic\\Kick.kin"});
    const struct
    {
        // Only a fully qualified folder, a drive with a backslash or a network share, gives its
        // rows a path. "\INSTRUMENTS\" depends on the current drive and "K:INSTRUMENTS\" on the
        // current folder of drive K, so both count as unknown.
        const wchar_t* folder;
        const wchar_t* displayName;
        const wchar_t* path;
    } cases[] = {
        {L"INSTRUMENTS\\", L"USER INSTRUMENTS", L""}, // the engine without the module's drive
        {L"\\INSTRUMENTS\\", L"USER INSTRUMENTS", L""},
        {L"K:INSTRUMENTS\\", L"USER INSTRUMENTS", L""},
        {L"", L"USER INSTRUMENTS", L""},
        {L"K:\\INSTRUMENTS\\", L"", L""}, // a root without a name has no folder
        {L"K:\\INSTRUMENTS\\", L"USER INSTRUMENTS", L"K:\\INSTRUMENTS\\Acoustic\\Kick.kin"},
        {L"\\\\module\\user\\INSTRUMENTS\\", L"NETWORK",
         L"\\\\module\\user\\INSTRUMENTS\\Acoustic\\Kick.kin"},
    };
    for (const auto& c : cases)
    {
        mTree->RemoveAllItems();
        // The rows come from the snapshot of the real content folder while the path prefix comes
        // from the case, so drive K and the share need not exist.
        mTree->AddRootFolder(c.folder, c.displayName, mContent.Snapshot(L"*.kin"), L"*.kin", true, false);
        EXPECT_EQ(c.path, PathOf(L"Kick.kin")) << NBTest::Narrow(NB::String(c.folder));
    }
}

TEST_F(FileSystemTreeViewTest, TheSameDisplayNameTwiceResolvesBothRootsToTheLaterFolder)
{
    LContentFolder later(L"later");
    mContent.Write({L"Kick.kin"});
    later.Write({L"Snare.kin"});
    AddUserRoot();
    mTree->AddRootFolder(later.Folder(), L"USER INSTRUMENTS", later.Snapshot(L"*.kin"), L"*.kin", true, true);

    // Kick.kin was written only to the first folder, yet its path starts with the later one: the
    // folder is looked up by the root's display name, and the second root of that name replaces
    // the first one's entry.
    EXPECT_EQ(Text(later.Folder()) + L"Kick.kin", PathOf(L"Kick.kin"));
    EXPECT_EQ(Text(later.Folder()) + L"Snare.kin", PathOf(L"Snare.kin"));
}

TEST_F(FileSystemTreeViewTest, FoldersThatHoldNoFileAreDropped)
{
    // A name ending in a backslash makes a folder without files. Deep is a chain of three such
    // folders, and Mixed has an empty folder beside a file.
    mContent.Write({L"Acoustic\\Kick.kin", L"Empty\\", L"Nested\\Inner\\", L"Deep\\Deeper\\Deepest\\",
                    L"Mixed\\Empty\\", L"Mixed\\Ride.kin"});

    // Without pruning every folder appears, which proves that the snapshot contains the empty ones
    // and that their absence below comes from dropEmpty.
    AddUserRoot(false);
    EXPECT_EQ(
        (Rows{L"USER INSTRUMENTS", L"  Acoustic", L"    Kick.kin", L"  Deep", L"    Deeper", L"      Deepest",
              L"  Empty", L"  Mixed", L"    Ride.kin", L"    Empty", L"  Nested", L"    Inner"}),
        AllRows(*mTree));

    mTree->RemoveAllItems();
    AddUserRoot(true);
    // A folder holding only empty folders counts as empty itself, so all of Deep and Nested goes.
    // Mixed stays for Ride.kin but loses its child Empty.
    EXPECT_EQ((Rows{L"USER INSTRUMENTS", L"  Acoustic", L"    Kick.kin", L"  Mixed", L"    Ride.kin"}),
              AllRows(*mTree));
}

TEST_F(FileSystemTreeViewTest, ARootWithoutASnapshotIsShownAlone)
{
    // A null snapshot is accepted, and the root stays even though dropEmpty is set and it has
    // nothing below it.
    EXPECT_EQ(0, mTree->AddRootFolder(mContent.Folder(), L"PRESET INSTRUMENTS", nullptr, L"", true, true));
    EXPECT_EQ((Rows{L"PRESET INSTRUMENTS"}), AllRows(*mTree));
    EXPECT_EQ(L"", Text(mTree->GetFilePattern()));
}

// The owners rebuild a browser whole on every change of a folder: the user starts again from closed
// folders and no selection, and hears of the selection going once, not once per row.
TEST_F(FileSystemTreeViewTest, ARebuildClosesEveryFolderAndSelectsNothing)
{
    mContent.Write({L"Acoustic\\Kick.kin", L"Acoustic\\Toms\\Floor.kin", L"Snare.kin"});
    AddUserRoot();
    Open(*mTree, L"USER INSTRUMENTS");
    Open(*mTree, L"Acoustic");
    Open(*mTree, L"Toms");
    ASSERT_EQ(6u, ShownRows(*mTree).size());
    const int32_t floor = RowOf(*mTree, L"Floor.kin");
    ASSERT_EQ(floor, mTree->SelectRange(floor, -1, true));
    std::vector<std::wstring> heard;
    // Recording starts after the selection is made, so only what the rebuild sends is heard.
    NBTest::Record(*mTree, &heard, {NB::NID_SELECTION_CHANGE});

    EXPECT_EQ(0, mTree->RemoveAllItems());
    // Returns 1 when there was nothing to remove; this second call must not announce the selection
    // again either.
    EXPECT_EQ(1, mTree->RemoveAllItems()) << "already empty";
    AddUserRoot();

    EXPECT_EQ(std::vector<std::wstring>{NB::NID_SELECTION_CHANGE}, heard);
    EXPECT_EQ((Rows{L"USER INSTRUMENTS"}), ShownRows(*mTree));
    // The count includes rows inside closed folders: six rows exist while only the root is shown.
    EXPECT_EQ(6u, mTree->GetItemCount());
    EXPECT_EQ(0, mTree->GetSelectedCount());
    EXPECT_EQ(-1, mTree->GetEndIndex());
    // A folder's open state is its checked state, so zero checked rows means that none is open.
    EXPECT_EQ(0, mTree->GetCheckedCount()) << "every folder closed";
    EXPECT_EQ(L"*.kin", Text(mTree->GetFilePattern()));
}

TEST_F(FileSystemTreeViewTest, TheFilterShowsMatchingFilesWithTheFoldersAboveThem)
{
    mContent.Write({L"BigKick.kin", L"Snare.kin", L"Acoustic\\KICK 2.kin", L"Acoustic\\Tom.kin",
                    L"Snares\\Snare 1.kin"});
    AddUserRoot();
    // Everything is opened first, so a row missing later is missing because of the filter and not
    // because of a closed folder.
    for (const wchar_t* folder : {L"USER INSTRUMENTS", L"Acoustic", L"Snares"})
        Open(*mTree, folder);
    const Rows everything{L"USER INSTRUMENTS", L"  BigKick.kin", L"  Snare.kin", L"  Acoustic",
                          L"    KICK 2.kin",   L"    Tom.kin",   L"  Snares",    L"    Snare 1.kin"};
    ASSERT_EQ(everything, ShownRows(*mTree));

    // Matching ignores case and looks anywhere in a file's name, so ".KIN" matches every file. A
    // folder is shown only for a match below it: "kick" hides Snares. The cases run on one tree
    // without clearing, so each filter must fully replace the one before.
    const struct
    {
        const wchar_t* filter;
        Rows shown;
    } cases[] = {
        {L"kick", {L"USER INSTRUMENTS", L"  BigKick.kin", L"  Acoustic", L"    KICK 2.kin"}},
        {L"SNARE", {L"USER INSTRUMENTS", L"  Snare.kin", L"  Snares", L"    Snare 1.kin"}},
        {L".KIN", everything},
        {L"nothing like it", {L"USER INSTRUMENTS"}}, // roots stay
        {L"", everything},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(0, mTree->SetFilterText(c.filter));
        EXPECT_EQ(c.shown, ShownRows(*mTree)) << NBTest::Narrow(NB::String(c.filter));
    }
    EXPECT_FALSE(mTree->IsFilteredOut(static_cast<uint32_t>(RowOf(*mTree, L"Tom.kin"))));
}

TEST_F(FileSystemTreeViewTest, ClearingTheFilterLeavesClosedFoldersClosed)
{
    mContent.Write({L"Acoustic\\Kick.kin", L"Snares\\Snare 1.kin"});
    AddUserRoot();
    Open(*mTree, L"USER INSTRUMENTS");
    Open(*mTree, L"Snares");
    mTree->SetFilterText(L"kick");
    // Acoustic is shown because Kick.kin matches, but the filter does not open it, so the match
    // itself stays out of sight.
    EXPECT_EQ((Rows{L"USER INSTRUMENTS", L"  Acoustic"}), ShownRows(*mTree));

    mTree->SetFilterText(L"");
    // Snares was hidden by the filter and comes back open, as it was left; Acoustic is still
    // closed.
    EXPECT_EQ((Rows{L"USER INSTRUMENTS", L"  Acoustic", L"  Snares", L"    Snare 1.kin"}), ShownRows(*mTree));
}

TEST_F(FileSystemTreeViewTest, TheFilterStaysInForceThroughARebuild)
{
    mContent.Write({L"BigKick.kin", L"Snare.kin", L"Acoustic\\KICK 2.kin", L"Acoustic\\Tom.kin"});
    AddUserRoot();
    mTree->SetFilterText(L"kick");

    // Removing the rows keeps the filter text, and the rows added next are filtered by it:
    // Snare.kin and Tom.kin stay hidden when their folders are opened.
    mTree->RemoveAllItems();
    AddUserRoot();
    Open(*mTree, L"USER INSTRUMENTS");
    EXPECT_EQ((Rows{L"USER INSTRUMENTS", L"  BigKick.kin", L"  Acoustic"}), ShownRows(*mTree));
    Open(*mTree, L"Acoustic");
    EXPECT_EQ((Rows{L"USER INSTRUMENTS", L"  BigKick.kin", L"  Acoustic", L"    KICK 2.kin"}),
              ShownRows(*mTree));
    // The text is held in upper case, so it reads back differently from what was set.
    EXPECT_EQ(L"KICK", Text(mTree->GetFilterText()));
}

// The instrument browser adds nothing to the tree's behaviour.
TEST_F(FileSystemTreeViewTest, TheInstrumentBrowserIsAFileTree)
{
    // A second tree in the same window, separate from mTree, which stays empty in this test.
    const RCPtr<LInstrumentFileSystemTreeView> instruments =
        Find<LInstrumentFileSystemTreeView>(L"instrumentsCell/instruments");
    ASSERT_TRUE(instruments);
    mContent.Write({L"Acoustic\\Kick.kin", L"Empty\\"});
    instruments->AddRootFolder(mContent.Folder(), L"USER INSTRUMENTS", mContent.Snapshot(L"*.kin"), L"*.kin",
                               true, true);
    EXPECT_EQ((Rows{L"USER INSTRUMENTS", L"  Acoustic", L"    Kick.kin"}), AllRows(*instruments));
    EXPECT_EQ(Text(mContent.Folder()) + L"Acoustic\\Kick.kin",
              Text(instruments->GetItemPath(RowOf(*instruments, L"Kick.kin"))));
}
