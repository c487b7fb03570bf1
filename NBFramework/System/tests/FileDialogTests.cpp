// The file dialogs' own steps: the filter form, the multi-selection text, the name-length check, and
// the dialog object around the system's dialogs, which a scripted stand-in answers here. The system's
// modal dialogs and the error box themselves are not shown in these tests.

#include "NBFramework/System/FileDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NB::LFileDialog;
using NB::String;

namespace
{

// Keeps embedded and trailing NULs as ordinary elements, so a filter form is compared to its last
// character; comparing C strings would stop at the first NUL.
std::vector<wchar_t> Chars(const std::wstring& text)
{
    return std::vector<wchar_t>(text.begin(), text.end());
}

// Bars become NULs one for one and two more NULs follow whatever the text ends with: "||" gives 2
// + 2 = 4 NULs, and a filter that already ends in a bar closes with three.
TEST(ConvertFileFilter, TurnsBarsIntoNulsAndEndsWithTwo)
{
    using namespace std::string_literals;
    const struct
    {
        const wchar_t* filter;
        // The literals need their s suffix: it keeps the full length, where construction from a
        // plain wide pointer would cut the text at its first NUL.
        std::wstring expected;
    } cases[] = {
        {L"Wav File (*.wav)|*.wav|All Files (*.*)|*.*",
         L"Wav File (*.wav)\0*.wav\0All Files (*.*)\0*.*\0\0"s},
        {L"Kit (*.kit)|*.kit|", L"Kit (*.kit)\0*.kit\0\0\0"s},
        {L"no bars", L"no bars\0\0"s},
        {L"", L"\0\0"s},
        {L"||", L"\0\0\0\0"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chars(c.expected), NB::ConvertFileFilter(String(c.filter))) << c.filter;
}

// When names follow the first string, that string is the folder and each name is joined to it with
// a backslash.
TEST(ParseMultiSelection, GivesFolderAndFullPaths)
{
    using namespace std::string_literals;
    const struct
    {
        std::wstring buffer;
        const wchar_t* folder;
        std::vector<std::wstring> paths;
    } cases[] = {
        {L"C:\\Samples\0kick.wav\0snare.wav\0\0"s,
         L"C:\\Samples",
         {L"C:\\Samples\\kick.wav", L"C:\\Samples\\snare.wav"}},
        // One file chosen: its full path alone; the folder is its parent.
        {L"C:\\Samples\\kick.wav\0\0"s, L"C:\\Samples", {L"C:\\Samples\\kick.wav"}},
        // A buffer filled to its end: nothing is read past it.
        {L"D:\\x\0a.wav\0bcd"s, L"D:\\x", {L"D:\\x\\a.wav", L"D:\\x\\bcd"}},
        {L"D:\\x\0a.wav"s, L"D:\\x", {L"D:\\x\\a.wav"}},
    };
    for (const auto& c : cases)
    {
        // Matches no expected folder, so a parse that leaves the folder unwritten fails the check.
        String folder(L"unchanged");
        NB::Array<String> paths;
        // The size leaves out the string's own terminator: for the case ending in "bcd" the parser
        // is given 4 + 1 + 5 + 1 + 3 = 14 characters and must end the last name at that count.
        NB::ParseMultiSelection(c.buffer.data(), static_cast<int>(c.buffer.size()), folder, paths);
        EXPECT_EQ(String(c.folder), folder) << c.folder;
        // A wrong count ends the test here, because the loop below indexes the expected paths by
        // the parsed count.
        ASSERT_EQ(static_cast<int>(c.paths.size()), paths.GetCount()) << c.folder;
        for (int i = 0; i < paths.GetCount(); ++i)
            EXPECT_EQ(String(c.paths[static_cast<size_t>(i)].c_str()), paths[i]);
    }
}

// The limit is inclusive and counts what follows the last slash of either kind; -1 switches it
// off. "plain" fails with 5 characters against 4, while "a.kit" passes at 30 although its whole
// path has 39.
TEST(IsFileNameWithinLimit, CountsTheNameWithItsExtension)
{
    // 26 letters and the 4 characters of ".kit" make exactly 30; the next name is one over.
    const std::wstring name30 = std::wstring(26, L'k') + L".kit";
    const std::wstring name31 = std::wstring(27, L'k') + L".kit";
    const struct
    {
        std::wstring path;
        int maximum;
        bool within;
    } cases[] = {
        {L"C:\\Kits\\" + name30, 30, true},
        {L"C:\\Kits\\" + name31, 30, false},
        {L"C:/Kits/" + name31, 31, true},
        {L"C:\\A very long folder name indeed\\a.kit", 30, true},
        {L"C:\\Kits\\" + name31 + name31, -1, true},
        {L"plain", 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.within, NB::IsFileNameWithinLimit(String(c.path.c_str()), c.maximum)) << c.maximum;
}

// Answers the system's dialogs from a script: records what it was given and fills the file buffer as
// the system would.
class ScriptedDialog : public LFileDialog
{
public:
    explicit ScriptedDialog(const String& folder) : LFileDialog(folder, nullptr) {}

    // Copied into the file buffer with no terminator added, so a script has to carry the closing
    // NULs itself.
    std::wstring mChoice;
    bool mAccept = true;
    // Stays 0 when a call is refused before it reaches a dialog, which tells that case from a
    // failure after the dialog.
    int mRuns = 0;
    DWORD mFlags = 0;
    std::wstring mInitialFolder;
    std::wstring mProposedName;
    std::vector<wchar_t> mFilter;
    std::wstring mBoxText;
    std::wstring mBoxCaption;

protected:
    bool RunOpenDialog(OPENFILENAMEW& dialog) override { return Run(dialog); }
    bool RunSaveDialog(OPENFILENAMEW& dialog) override { return Run(dialog); }
    // Recording the box instead of showing it keeps a rejected name from blocking the test run on
    // a modal window.
    void ShowErrorBox(const String& text, const String& caption) override
    {
        mBoxText = text.GetData();
        mBoxCaption = caption.GetData();
    }

private:
    // Shared by the open and save dialogs. It keeps copies of the strings, not the pointers, so
    // that tests can read them after the show call has returned.
    bool Run(OPENFILENAMEW& dialog)
    {
        ++mRuns;
        mFlags = dialog.Flags;
        mInitialFolder = dialog.lpstrInitialDir != nullptr ? dialog.lpstrInitialDir : L"";
        // Has to be read before the choice is copied below, since both use the same buffer.
        mProposedName = dialog.lpstrFile;
        const wchar_t* filter = dialog.lpstrFilter;
        size_t length = 0;
        // Looks for the closing pair of NULs. "Kit\0*.kit\0\0" stops the scan at index 9, and the
        // assignment keeps 9 + 2 = 11 characters; a filter without the pair would be read past its
        // end.
        while (filter[length] != 0 || filter[length + 1] != 0)
            ++length;
        mFilter.assign(filter, filter + length + 2);
        EXPECT_EQ(static_cast<DWORD>(NB::kFileDialogBufferLength), dialog.nMaxFile);
        // The copy has no bound of its own, so a scripted choice must fit the buffer length
        // checked above.
        std::copy(mChoice.begin(), mChoice.end(), dialog.lpstrFile);
        return mAccept;
    }
};

const wchar_t kWavFilter[] = L"Wav File (*.wav)|*.wav|All Files (*.*)|*.*";

TEST(LFileDialog, OpenSingleChoiceMovesToItsFolder)
{
    ScriptedDialog dialog(String(L"C:\\Start"));
    // The explicit length is the path's 16 characters and one NUL; without it the constructor
    // would stop at the NUL and drop it.
    dialog.mChoice = std::wstring(L"C:\\Kits\\Rock.kit\0", 17);
    EXPECT_EQ(S_OK, dialog.ShowOpenDialog(String(L"Kit|*.kit"), String(L"kit"), String(L"Open"), false));
    EXPECT_EQ(String(L"C:\\Kits\\Rock.kit"), dialog.GetFileName());
    EXPECT_EQ(String(L"C:\\Kits"), dialog.GetFolder());
    EXPECT_EQ(L"C:\\Start", dialog.mInitialFolder);
    // Compares the whole flag word, so OFN_ALLOWMULTISELECT set for a single choice would fail
    // here.
    EXPECT_EQ(static_cast<DWORD>(OFN_EXPLORER | OFN_ENABLESIZING | 0x1005), dialog.mFlags);
    EXPECT_EQ(Chars(std::wstring(L"Kit\0*.kit\0\0", 11)), dialog.mFilter);
    EXPECT_EQ(0, dialog.GetFileNames().GetCount());
}

TEST(LFileDialog, OpenMultiSelectionListsEveryPath)
{
    ScriptedDialog dialog(String(L"C:\\Start"));
    dialog.mChoice = std::wstring(L"C:\\Samples\0kick.wav\0snare.wav\0\0", 31);
    EXPECT_EQ(S_OK, dialog.ShowOpenDialog(String(kWavFilter), String(L"wav"), String(L"Import"), true));
    EXPECT_EQ(static_cast<DWORD>(OFN_ALLOWMULTISELECT), dialog.mFlags & OFN_ALLOWMULTISELECT);
    ASSERT_EQ(2, dialog.GetFileNames().GetCount());
    EXPECT_EQ(String(L"C:\\Samples\\snare.wav"), dialog.GetFileNames()[1]);
    EXPECT_EQ(String(L"C:\\Samples"), dialog.GetFolder());
}

TEST(LFileDialog, OpenMultiSelectionOfOneFile)
{
    ScriptedDialog dialog(String(L"C:\\Start"));
    dialog.mChoice = std::wstring(L"C:\\Samples\\kick.wav\0\0", 21);
    EXPECT_EQ(S_OK, dialog.ShowOpenDialog(String(kWavFilter), String(L"wav"), String(L"Import"), true));
    ASSERT_EQ(1, dialog.GetFileNames().GetCount());
    EXPECT_EQ(String(L"C:\\Samples\\kick.wav"), dialog.GetFileNames()[0]);
    EXPECT_EQ(String(L"C:\\Samples"), dialog.GetFolder());
}

// The script's choice is empty, so nothing is written to the file buffer, and one dialog object
// serves both calls.
TEST(LFileDialog, CancelKeepsTheFolder)
{
    ScriptedDialog dialog(String(L"C:\\Start"));
    dialog.mAccept = false;
    EXPECT_EQ(E_FAIL, dialog.ShowOpenDialog(String(kWavFilter), String(L"wav"), String(L"Import"), false));
    EXPECT_EQ(E_FAIL, dialog.ShowSaveDialog(String(kWavFilter), String(L"wav"), String(L"Save"), 30));
    EXPECT_EQ(String(L"C:\\Start"), dialog.GetFolder());
}

// A maximum of 0 is refused before the dialog runs, while a name that is too long is found only
// after the user's choice and brings the error box.
TEST(LFileDialog, SaveProposesUntitledAndChecksTheNameLength)
{
    const std::wstring name31 = std::wstring(27, L'k') + L".kit";
    const struct
    {
        int maximum;
        std::wstring choice;
        HRESULT result;
        int runs;
        const wchar_t* box;
    } cases[] = {
        {30, L"C:\\Kits\\" + name31, E_FAIL, 1,
         L"The file length is larger than the maximum limit of 30 characters "},
        {31, L"C:\\Kits\\" + name31, S_OK, 1, L""},
        {-1, L"C:\\Kits\\" + name31 + name31, S_OK, 1, L""},
        {0, L"C:\\Kits\\a.kit", E_INVALIDARG, 0, L""},
    };
    for (const auto& c : cases)
    {
        ScriptedDialog dialog(String(L"C:\\Start"));
        dialog.mChoice = c.choice + L'\0';
        EXPECT_EQ(c.result,
                  dialog.ShowSaveDialog(String(L"Kit|*.kit"), String(L"kit"), String(L"Save"), c.maximum))
            << c.maximum;
        EXPECT_EQ(c.runs, dialog.mRuns) << c.maximum;
        EXPECT_EQ(std::wstring(c.box), dialog.mBoxText) << c.maximum;
        // Without a run the recorded fields still hold their defaults, so the checks below would
        // fail for no reason.
        if (c.runs == 0)
            continue;
        EXPECT_EQ(L"Untitled", dialog.mProposedName);
        EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT), dialog.mFlags);
        // A rejected name leaves the starting folder in place, just as a cancel does.
        EXPECT_EQ(String(c.result == S_OK ? L"C:\\Kits" : L"C:\\Start"), dialog.GetFolder()) << c.maximum;
        EXPECT_EQ(std::wstring(c.result == S_OK ? L"" : L"File Save Error"), dialog.mBoxCaption);
    }
}

TEST(ShellOpenDocument, FailsForATargetThatIsNotThere)
{
    // Depends on this path being absent from the test machine.
    EXPECT_EQ(E_FAIL, NB::ShellOpenDocument(String(L"C:\\no such folder\\no such guide.pdf")));
}

} // namespace
