// The import dialog over a real samples folder of the engine's user drive: the rows (two levels,
// sorted, hidden folders left out), choosing a folder (never the samples folder itself), and new
// folders (below the samples folder or a first-level folder only, names that would leave the folder
// refused).

#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/MidiAndAudio/tests/WaveFixtures.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/UI/InstrumentPage/ImportSamplesDialog.h"
#include "Panel/UI/tests/EditorHarness.h"

#include <deque>

using namespace EditorTest;
using NB::String;

namespace
{

// The dialog with the new folder's name typed from a script and its error boxes recorded.
class LScriptedImportDialog : public LImportSamplesDialog
{
public:
    using LImportSamplesDialog::LImportSamplesDialog;

    // Names are taken from the front, one for each prompt, so a test queues as many as it expects
    // to be asked for.
    std::deque<std::wstring> mNames; // empty: the user cancels
    // Counts prompts, cancelled ones included, so that a test can tell "never asked" from "asked
    // and cancelled".
    size_t mAskedNames = 0;
    std::vector<std::wstring> mErrors;

protected:
    // Stands in for the modal prompt: the count goes up before the queue is checked, and an empty
    // queue returns false with name left untouched.
    bool AskFolderName(String& name) override
    {
        ++mAskedNames;
        if (mNames.empty())
            return false;
        name = String(mNames.front().c_str());
        mNames.pop_front();
        return true;
    }
    // Keeps the text instead of showing a box, so a refusal can be checked by both its wording and
    // the number of messages.
    void ShowError(const String& text) override { mErrors.push_back(text.GetData()); }
};

// The child names matter: the fixture finds the list as "folderListBox", and the list's rows are
// made from its "templateItem".
std::string DialogFragment()
{
    return Template(
        "Tessery.ImportSamplesDialog", "importSamplesDialog", Placement(0, 0, 400, 400),
        Template("Framework.ListBox", "folderListBox", Placement(10, 10, 380, 300),
                 Template("Framework.ListBoxItem", "templateItem", "XSizeAbs=\"380\" YSizeAbs=\"20\"")) +
            Template("Framework.Button", "newFolderButton", Placement(10, 350, 120, 24)) +
            Template("Framework.Button", "selectFolderButton", Placement(270, 350, 120, 24)));
}

class ImportSamplesDialogTest : public EditorEngineTest
{
protected:
    ImportSamplesDialogTest()
        : EditorEngineTest(EditorSkin(ContainerFragment("Framework.Panel", "host", "") + DialogFragment()))
    {
        // Registered under the skin's own type name, so creating the dialog by name yields the
        // scripted class. Without this the cast in Open would not find an LScriptedImportDialog.
        mFactory->RegisterControlCreateFunction(L"Tessery.ImportSamplesDialog",
                                                &NB::CreateControl<LScriptedImportDialog>);
    }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked here before the engine is used.
        if (HasFatalFailure())
            return;
        // The root keeps its trailing backslash, because folder names are appended to it directly
        // here and in Samples.
        mRootB = mDisk.PathOf(L"driveB\\").GetData();
        mEngine->GetFolders().SetRoots(mDisk.PathOf(L"driveA\\"), String(mRootB.c_str()));
        // Created out of order (b before a, y before x) so that sorted rows prove the dialog
        // sorts. "deep" is a third level and ".hidden" a hidden folder; neither may get a row.
        for (const wchar_t* folder :
             {L"SAMPLES\\b", L"SAMPLES\\a\\y\\deep", L"SAMPLES\\a\\x", L"SAMPLES\\.hidden"})
            ASSERT_GE(NB::CreateFolderPath(String((mRootB + folder).c_str())), 0);
        // Opened last, since the tests expect the very first rows to show the folders made above.
        mDialog = Open();
        ASSERT_TRUE(mDialog);
    }

    RCPtr<LScriptedImportDialog> Open()
    {
        RCPtr<NB::LControl> control;
        mFactory->CreateControlByName(control, L"importSamplesDialog", mRoot.Get());
        return RCPtr<LScriptedImportDialog>::CastFrom(control);
    }
    // Reads the texts from the list box itself, indentation included: four spaces for a
    // first-level folder, eight for a second-level one, and empty text for the samples folder.
    std::vector<std::wstring> Rows() const
    {
        const RCPtr<NB::LListBox> list =
            RCPtr<NB::LListBox>::CastFrom(mDialog->GetSubControl(L"folderListBox"));
        std::vector<std::wstring> rows;
        for (uint32_t i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i).GetData());
        return rows;
    }
    void Select(int32_t row)
    {
        RCPtr<NB::LListBox>::CastFrom(mDialog->GetSubControl(L"folderListBox"))->SelectRange(row, -1, true);
    }
    int32_t Current() const
    {
        return RCPtr<NB::LListBox>::CastFrom(mDialog->GetSubControl(L"folderListBox"))->GetEndIndex();
    }
    std::wstring Samples(const std::wstring& relative) const { return mRootB + L"SAMPLES\\" + relative; }

    // Members are destroyed in reverse order, so the fixture lets go of the dialog before the
    // temporary folder is removed.
    WaveFixtures::TempFolder mDisk;
    std::wstring mRootB;
    RCPtr<LScriptedImportDialog> mDialog;
};

} // namespace

TEST_F(ImportSamplesDialogTest, RowsShowTwoLevelsOfFoldersSorted)
{
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"", L"    a", L"        x", L"        y", L"    b"}));
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(std::wstring(mDialog->GetRowFolder(2).GetData()), Samples(L"a\\x"));
    EXPECT_EQ(std::wstring(mDialog->GetRowFolder(4).GetData()), Samples(L"b"));
    // Five rows are numbered 0 to 4, so row 5 is the first one past the end and gives an empty
    // path.
    EXPECT_TRUE(mDialog->GetRowFolder(5).IsEmpty());
}

TEST_F(ImportSamplesDialogTest, TheSamplesFolderItselfCannotBeChosen)
{
    // Row 0, the samples folder, is current when the dialog opens, so confirming without a choice
    // is the refused case.
    EXPECT_EQ(mDialog->SelectCurrentFolder(), E_FAIL);
    EXPECT_EQ(mDialog->mErrors, std::vector<std::wstring>{L"Please select a valid folder "});
    EXPECT_EQ(mDialog->GetResultCode(), 0) << "the dialog stays open";
    EXPECT_TRUE(mDialog->GetSelectedFolder().IsEmpty());

    Select(2);
    EXPECT_EQ(mDialog->SelectCurrentFolder(), 0);
    EXPECT_EQ(mDialog->GetResultCode(), IDOK);
    EXPECT_EQ(std::wstring(mDialog->GetSelectedFolder().GetData()), Samples(L"a\\x"));
}

TEST_F(ImportSamplesDialogTest, NewFoldersGoBelowTheSamplesFolderOrAFirstLevelFolder)
{
    // Row 0: a first-level folder, whose new row is selected.
    mDialog->mNames = {L"snares"};
    mDialog->OnNewFolderClick(nullptr, nullptr);
    EXPECT_TRUE(NB::FolderExists(String(Samples(L"snares").c_str())));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"", L"    a", L"        x", L"        y", L"    b",
                                                 L"    snares"}));
    // "snares" sorts after "b", which puts its row last, at index 5.
    EXPECT_EQ(Current(), 5);

    // Below a first-level folder.
    Select(1);
    mDialog->mNames = {L"rim"};
    mDialog->OnNewFolderClick(nullptr, nullptr);
    EXPECT_TRUE(NB::FolderExists(String(Samples(L"a\\rim").c_str())));
    // "rim" sorts before "x", so it becomes the first row below "a" and moves x and y down by one.
    EXPECT_EQ(Rows()[2], L"        rim");
    EXPECT_EQ(Current(), 2);

    // A second-level folder takes no new folder: nothing is asked.
    const size_t asked = mDialog->mAskedNames;
    // The new "rim" row is still selected and is itself second-level, so the click must end before
    // the prompt; the unchanged count shows that it does.
    mDialog->OnNewFolderClick(nullptr, nullptr);
    EXPECT_EQ(mDialog->mAskedNames, asked);
    // Calling CreateFolder directly skips the prompt and shows that it checks the level itself.
    EXPECT_EQ(mDialog->CreateFolder(L"deeper"), S_FALSE);

    // Cancelling the name makes nothing.
    Select(0);
    mDialog->mNames.clear();
    mDialog->OnNewFolderClick(nullptr, nullptr);
    // Seven rows are the five from SetUp plus "snares" and "rim".
    EXPECT_EQ(Rows().size(), 7u);
}

TEST_F(ImportSamplesDialogTest, NamesThatWouldLeaveTheSamplesFolderAreRefused)
{
    // Covers parent steps, both kinds of separator, a drive path, an empty name, trailing dots
    // (which Windows drops from a name) and one character over the limit.
    const wchar_t* names[] = {
        L"..\\evil", L"..", L"a\\b",    L"C:\\evil",
        L"x/y",      L"",   L"dots...", L"abcdefghijklmnopqrstuvwxyz0"}; // 27 characters
    for (const wchar_t* name : names)
    {
        // Cleared for each name, so the size check below means exactly one message for this name.
        mDialog->mErrors.clear();
        EXPECT_EQ(mDialog->CreateFolder(name), E_INVALIDARG) << String(name).ToUtf8().GetData();
        EXPECT_EQ(mDialog->mErrors.size(), 1u);
    }
    // With row 0 current, "..\evil" would resolve from SAMPLES to the root of drive B. The next
    // check looks one folder further up.
    EXPECT_FALSE(NB::FolderExists(String((mRootB + L"evil").c_str())));
    EXPECT_FALSE(NB::FolderExists(mDisk.PathOf(L"evil")));
    EXPECT_EQ(Rows().size(), 5u);
    // 26 characters are enough.
    EXPECT_EQ(mDialog->CreateFolder(L"abcdefghijklmnopqrstuvwxyz"), 0);
}
