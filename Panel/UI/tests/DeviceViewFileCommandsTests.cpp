// The device view's file commands with the real engine against the simulated module: the dialogs
// each command shows (title, filter, extension, starting folder), open on both pages with its
// failures told, save as, the content-package import from the menu with its status texts and the
// menu disabled while it runs, the user-content import (hostile archives included) and export, the
// quick instrument, and the unique file names and result boxes the commands rely on. The file
// dialogs are the framework's own with the system's dialog replaced by a script; the instrument page
// is the real one with its zone step scripted.

#include "Panel/UI/DeviceView/DeviceView.h"

#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/MainMenu.h"
#include "NBFramework/Controls/TabControl.h"
#include "NBFramework/System/FileDialog.h"
#include "NBFramework/TestSupport/TempFolder.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/tests/ContentTestEngine.h"
#include "Panel/UI/tests/InstrumentPageSkin.h"
#include "Panel/UI/tests/KitEditorSkin.h"

#include <minizip/zip.h>
// After zip.h, which brings the declarations it builds on.
#include <minizip/iowin32.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace NB;
using namespace EditorTest;

namespace
{

// What a command asked of the file dialog.
struct DialogRequest
{
    std::wstring kind; // "open" or "save"
    std::wstring title;
    std::wstring filter; // the parts joined by "|", as the filter was written
    std::wstring extension;
    std::wstring folder;

    bool operator==(const DialogRequest& other) const
    {
        return kind == other.kind && title == other.title && filter == other.filter &&
               extension == other.extension && folder == other.folder;
    }
};

void PrintTo(const DialogRequest& request, std::ostream* out)
{
    *out << NBTest::Narrow(String((request.kind + L" [" + request.title + L"] [" + request.filter + L"] [" +
                                   request.extension + L"] [" + request.folder + L"]")
                                      .c_str()));
}

// The answers the user gives, in order: a path, or an empty text to cancel; no answer left cancels.
struct DialogScript
{
    std::deque<std::wstring> mAnswers;
    std::vector<DialogRequest> mRequests;
    std::vector<std::wstring> mErrorBoxes;
};

DialogScript* gScript = nullptr;

class LScriptedFileDialog : public LFileDialog
{
public:
    explicit LScriptedFileDialog(const String& folder) : LFileDialog(folder, nullptr) {}

protected:
    bool RunOpenDialog(OPENFILENAMEW& dialog) override { return Answer(dialog, L"open"); }
    bool RunSaveDialog(OPENFILENAMEW& dialog) override { return Answer(dialog, L"save"); }
    void ShowErrorBox(const String& text, const String& caption) override
    {
        gScript->mErrorBoxes.push_back(std::wstring(caption.GetData()) + L": " + text.GetData());
    }

private:
    static std::wstring Filter(const wchar_t* parts)
    {
        std::wstring joined;
        for (const wchar_t* part = parts; part != nullptr && *part != 0; part += wcslen(part) + 1)
            joined += (joined.empty() ? L"" : L"|") + std::wstring(part);
        return joined;
    }
    bool Answer(OPENFILENAMEW& dialog, const wchar_t* kind)
    {
        gScript->mRequests.push_back({kind, dialog.lpstrTitle, Filter(dialog.lpstrFilter), dialog.lpstrDefExt,
                                      dialog.lpstrInitialDir != nullptr ? dialog.lpstrInitialDir : L""});
        if (gScript->mAnswers.empty())
            return false;
        const std::wstring answer = gScript->mAnswers.front();
        gScript->mAnswers.pop_front();
        if (answer.empty())
            return false;
        wcsncpy(dialog.lpstrFile, answer.c_str(), dialog.nMaxFile - 1);
        return true;
    }
};

class LFileCommandsView : public LDeviceView
{
public:
    using LDeviceView::LDeviceView;

protected:
    RCPtr<LFileDialog> CreateFileDialog(const String& folder) override
    {
        return RCPtr<LFileDialog>(new LScriptedFileDialog(folder));
    }
};

// The instrument page with its zone step answering what the test says (the sample control panel's
// work is not on this page in these tests).
HRESULT gZoneResult = S_OK;
std::vector<std::wstring> gZoneFiles;

class LScriptedZonePage : public LInstrumentPanel
{
public:
    using LInstrumentPanel::LInstrumentPanel;

protected:
    HRESULT AddZoneFromFile(const String& path, uint16_t, uint8_t) override
    {
        gZoneFiles.push_back(path.GetData());
        return gZoneResult;
    }
};

std::string Strings(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    std::string table = "<StringTable ID=\"|Tessery\">";
    for (const auto& entry : entries)
        table += std::string("<String ID=\"") + entry.first + "\"><Locale LCID=\"0x0009\">" + entry.second +
                 "</Locale></String>";
    return table + "</StringTable>\n";
}

// The application table's texts the commands read, as the editor's string table has them.
std::string FileCommandStrings()
{
    return Strings({
        {"KIT_FILE_EXTENSION", "kkt"},
        {"KIT_FILE_FILTER_SEGMENT_1", "Quorel Kestro Kit File (*."},
        {"KIT_FILE_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
        {"INSTRUMENT_FILE_EXTENSION", "kin"},
        {"INSTRUMENT_FILE_FILTER_SEGMENT_1", "Quorel Kestro Instrument File (*."},
        {"INSTRUMENT_FILE_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
        {"DRIVE_CONTENT_FILE_EXTENSION", "bin"},
        {"DRIVE_CONTENT_FILE_FILTER_SEGMENT_1", "Quorel Kestro Factory Content Update File (*."},
        {"DRIVE_CONTENT_FILE_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
        {"USER_CONTENT_FILE_EXTENSION", "zip"},
        {"USER_CONTENT_FILE_FILTER_SEGMENT_1", "Quorel Kestro User Content File (*."},
        {"USER_CONTENT_FILE_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
        {"LOAD_PRESET_DIALOG_TITLE", "Select Preset File"},
        {"SAVE_PRESET_DIALOG_TITLE", "Select Save Location"},
        {"IMPORT_DRIVE_CONTENT_DIALOG_TITLE", "Select Quorel Factory Content Update File"},
        {"IMPORT_USER_CONTENT_FILE_DIALOG_TITLE", "Select Exported User Instrument File"},
        {"IMPORT_DRIVE_STATUS_TEXT", "Updating Quorel Factory Content..."},
        {"IMPORT_DRIVE_CONTENT_MESSAGE_BOX_CAPTION", "Quorel Factory Content Update"},
        {"IMPORT_DRIVE_CONTENT_SUCCESS_MESSAGE_BOX_TEXT", "Quorel Factory Content successfully updated."},
        {"IMPORT_DRIVE_CONTENT_ERROR_MESSAGE_BOX_TEXT",
         "Quorel Factory Content Update failed. Verify the file and try again."},
    });
}

// The device view as the main control holds it: the menu beside it, the two pages in its tab
// control (the kit page a plain panel unless kitPage gives one, the instrument page the real one)
// and the label shown over everything while a content update runs; topLevel adds templates of the
// skin's top level.
std::string DeviceViewSkin(const std::string& kitPage = Template("Framework.Panel", "kitPage",
                                                                 Placement(0, 0, 860, 620) +
                                                                     " LayoutOrder=\"0\""),
                           const std::string& topLevel = std::string())
{
    const std::string pages =
        Template("Framework.Panel", "buttonHolder", Placement(0, 0, 0, 0) + " IsVisible=\"False\"",
                 Template("Framework.Button", "kitPage", Placement(0, 0, 0, 0) + " LayoutOrder=\"0\"") +
                     Template("Framework.Button", "instrumentPage",
                              Placement(0, 0, 0, 0) + " LayoutOrder=\"1\"")) +
        Template("Framework.Panel", "pageHolder", Placement(0, 0, 860, 620),
                 kitPage + InstrumentPageFragment("instrumentPage"));
    // "host" is the bench's first top control, made before the test's strings are loaded; the
    // test shows "editor" in its place.
    return EditorSkin(
        ContainerFragment("Framework.Panel", "host", "") +
        ContainerFragment(
            "Tessery.MainControl", "editor",
            "<SubControl Class=\"Framework.MainMenu\" Name=\"mainMenu\" XSizeAbs=\"873\" "
            "YSizeAbs=\"20\"/>\n" +
                ContainerFragment(
                    "Tessery.MainControl.DeviceView", "viewDevice",
                    Template("Framework.TabControl", "tabControl", Placement(0, 0, 860, 620), pages) +
                        Template("Framework.Label", "UIUnavailableLabel",
                                 Placement(0, 0, 860, 620) + " IsVisible=\"False\""),
                    Placement(0, 20, 860, 620)),
            Placement(0, 0, 873, 650)) +
        topLevel);
}

std::wstring Slurp(const std::wstring& path)
{
    const std::vector<uint8_t> bytes = [&]
    {
        std::vector<uint8_t> read;
        FILE* file = _wfopen(path.c_str(), L"rb");
        if (file == nullptr)
            return read;
        int c = 0;
        while ((c = fgetc(file)) != EOF)
            read.push_back(static_cast<uint8_t>(c));
        fclose(file);
        return read;
    }();
    return std::wstring(bytes.begin(), bytes.end());
}

// The names of the files (not folders) in a folder.
std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    Array<String> files;
    NB::ListFiles(String(folder.c_str()), String(L"*"), files);
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < files.GetCount(); ++i)
        names.push_back(NB::GetFileName(files[i]).GetData());
    return names;
}

// A zip archive with these entries (name, content), written with minizip directly so that any
// name can be given.
void WriteArchive(const std::wstring& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Through the wide file functions: the test's folder name is not ASCII.
    zlib_filefunc64_def functions = {};
    fill_win32_filefunc64W(&functions);
    zipFile archive = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    ASSERT_NE(archive, nullptr);
    for (const auto& entry : entries)
    {
        zip_fileinfo info = {};
        ASSERT_EQ(zipOpenNewFileInZip(archive, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, 6),
                  ZIP_OK);
        zipWriteInFileInZip(archive, entry.second.data(), static_cast<unsigned>(entry.second.size()));
        zipCloseFileInZip(archive);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

class DeviceViewFileCommandsTest : public EditorEngineTest
{
protected:
    explicit DeviceViewFileCommandsTest(std::string skin = DeviceViewSkin())
        : EditorEngineTest(std::move(skin))
    {
        // Registered first: the factory keeps the first creator of a type.
        mFactory->RegisterControlCreateFunction(L"Tessery.MainControl.DeviceView",
                                                &NB::CreateControl<LFileCommandsView>);
        mFactory->RegisterControlCreateFunction(L"Tessery.InstrumentEditor",
                                                &NB::CreateControl<LScriptedZonePage>);
        RegisterInstrumentPageTypes(*mFactory);
        gScript = &mScript;
        gZoneResult = S_OK;
        gZoneFiles.clear();
    }
    ~DeviceViewFileCommandsTest() override { gScript = nullptr; }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadApplicationStrings(InstrumentPageStrings() + FileCommandStrings() + PageStrings());
        ShowTop(L"editor");
        mView = Find<LFileCommandsView>(L"viewDevice");
        ASSERT_TRUE(mView);
        for (const wchar_t* folder : {L"A", L"B\\KITS", L"B\\INSTRUMENTS", L"B\\SAMPLES"})
            ASSERT_TRUE(mDrives.MakeFolder(folder));
        mEngine->GetFolders().SetRoots(String(mDrives.PathOf(L"A\\").c_str()),
                                       String(mDrives.PathOf(L"B\\").c_str()));
        mLog.clear();
    }

    // Further string tables of the pages, loaded with the commands' texts.
    virtual std::string PageStrings() const { return std::string(); }

    // A menu command, raised on the window as the menu raises it.
    void Choose(const wchar_t* command)
    {
        mRoot->GetNotificationSource()->Notify(LNotification::Create(command, nullptr));
    }
    void ShowPage(const wchar_t* page)
    {
        RCPtr<LTabControl>::CastFrom(mView->GetSubControl(L"tabControl"))->SelectTab(page);
    }
    bool MenuItemEnabled(const wchar_t* command)
    {
        const auto menu = Find<LMainMenu>(L"mainMenu");
        MenuItemState state;
        state.mEnabled = !state.mEnabled;
        menu->QueryMenuItemState(LMenuDescriptor::Create(), 0, command, state);
        return state.mEnabled;
    }
    std::wstring B(const std::wstring& relative) const { return mDrives.PathOf(L"B\\" + relative); }

    DialogScript mScript;
    NBTest::TempFolder mDrives{L"files"};
    RCPtr<LFileCommandsView> mView;
};

const wchar_t* const kFileCommands[] = {
    NID_MENU_FILE_NEW_PRESET,     NID_MENU_FILE_LOAD_PRESET_FROM_FILE, NID_MENU_FILE_SAVEAS_PRESET_TO_FILE,
    NID_IMPORT_DRIVE_CONTENT_REQ, NID_IMPORT_USER_LIBARY_REQ,          NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ,
};

constexpr wchar_t kAnyFiles[] = L"|All Files (*.*)|*.*";

// A refusal's text with the file's name in place of its "%s".
std::wstring WithFileName(std::wstring text, const wchar_t* file)
{
    return text.replace(text.find(L"%s"), 2, file);
}

} // namespace

// --- Dialogs and filters ---------------------------------------------------------------------------------

TEST_F(DeviceViewFileCommandsTest, BuildsEachFilterFromTheStringTable)
{
    EXPECT_EQ(std::wstring(mView->BuildKitFileFilter().GetData()),
              L"Quorel Kestro Kit File (*.kkt)|*.kkt|All Files (*.*)|*.*");
    EXPECT_EQ(std::wstring(mView->BuildInstrumentFileFilter().GetData()),
              L"Quorel Kestro Instrument File (*.kin)|*.kin|All Files (*.*)|*.*");
    EXPECT_EQ(std::wstring(mView->BuildDriveContentFileFilter().GetData()),
              L"Quorel Kestro Factory Content Update File (*.bin)|*.bin|All Files (*.*)|*.*");
    EXPECT_EQ(std::wstring(mView->BuildUserContentFileFilter().GetData()),
              L"Quorel Kestro User Content File (*.zip)|*.zip|All Files (*.*)|*.*");
}

TEST_F(DeviceViewFileCommandsTest, EachCommandOffersItsFilesInItsFolder)
{
    // Every dialog is cancelled: nothing but the dialog happens. The documents folder is the
    // application's (empty here).
    const std::wstring kits = B(L"KITS\\");
    const std::wstring instruments = B(L"INSTRUMENTS\\");
    struct Case
    {
        const wchar_t* page;
        const wchar_t* command;
        DialogRequest request;
    };
    const Case cases[] = {
        {L"kitPage",
         NID_MENU_FILE_LOAD_PRESET_FROM_FILE,
         {L"open", L"Select Preset File", L"Quorel Kestro Kit File (*.kkt)|*.kkt" + std::wstring(kAnyFiles),
          L"kkt", kits}},
        {L"instrumentPage",
         NID_MENU_FILE_LOAD_PRESET_FROM_FILE,
         {L"open", L"Select Preset File",
          L"Quorel Kestro Instrument File (*.kin)|*.kin" + std::wstring(kAnyFiles), L"kin", instruments}},
        {L"kitPage",
         NID_MENU_FILE_SAVEAS_PRESET_TO_FILE,
         {L"save", L"Select Save Location", L"Quorel Kestro Kit File (*.kkt)|*.kkt" + std::wstring(kAnyFiles),
          L"kkt", kits}},
        {L"instrumentPage",
         NID_MENU_FILE_SAVEAS_PRESET_TO_FILE,
         {L"save", L"Select Save Location",
          L"Quorel Kestro Instrument File (*.kin)|*.kin" + std::wstring(kAnyFiles), L"kin", instruments}},
        {L"kitPage",
         NID_IMPORT_DRIVE_CONTENT_REQ,
         {L"open", L"Select Quorel Factory Content Update File",
          L"Quorel Kestro Factory Content Update File (*.bin)|*.bin" + std::wstring(kAnyFiles), L"bin", L""}},
        {L"kitPage",
         NID_IMPORT_USER_LIBARY_REQ,
         {L"open", L"Select Exported User Instrument File",
          L"Quorel Kestro User Content File (*.zip)|*.zip" + std::wstring(kAnyFiles), L"zip", L""}},
        {L"kitPage",
         NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ,
         {L"open", L"Select Wav Files", L"Wav File (*.wav)|*.wav|All Files (*.*)|*.*", L"wav", L""}},
    };
    for (const Case& c : cases)
    {
        ShowPage(c.page);
        mScript.mRequests.clear();
        mLog.clear();
        Choose(c.command);
        ASSERT_EQ(mScript.mRequests.size(), 1u) << NBTest::Narrow(c.command);
        EXPECT_EQ(mScript.mRequests[0], c.request) << NBTest::Narrow(c.command);
        EXPECT_EQ(mLog, NBTest::CallLog{}) << NBTest::Narrow(c.command);
    }
    EXPECT_FALSE(mView->IsImporting());

    mScript.mRequests.clear();
    NB::StringArray files;
    EXPECT_EQ(mView->ExportUserContent(files), E_ABORT);
    ASSERT_EQ(mScript.mRequests.size(), 1u);
    EXPECT_EQ(mScript.mRequests[0],
              (DialogRequest{L"save", L"Select Export Location",
                             L"Quorel Kestro User Content File (*.zip)|*.zip" + std::wstring(kAnyFiles),
                             L"zip", L""}));
}

TEST_F(DeviceViewFileCommandsTest, TheFileCommandsAreOfferedUntilAnImportRuns)
{
    for (const wchar_t* command : kFileCommands)
        EXPECT_TRUE(MenuItemEnabled(command)) << NBTest::Narrow(command);
}

// --- Save as ------------------------------------------------------------------------------------------------

TEST_F(DeviceViewFileCommandsTest, SaveAsWritesTheFileAndRefusesNamesOver30Characters)
{
    mScript.mAnswers = {B(L"KITS\\Rock.kkt"), B(L"KITS\\ABCDEFGHIJKLMNOPQRSTUVWXYZ1.kkt")};
    Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
    EXPECT_TRUE(NB::FileExists(String(B(L"KITS\\Rock.kkt").c_str())));
    EXPECT_EQ(mLog, NBTest::CallLog{});

    // 31 characters with the extension: the dialog says why and nothing is written.
    Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
    EXPECT_EQ(mScript.mErrorBoxes.size(), 1u);
    EXPECT_EQ(FilesIn(B(L"KITS")), std::vector<std::wstring>{L"Rock.kkt"});

    ShowPage(L"instrumentPage");
    mScript.mAnswers = {B(L"INSTRUMENTS\\Lead.kin")};
    Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
    EXPECT_TRUE(NB::FileExists(String(B(L"INSTRUMENTS\\Lead.kin").c_str())));
    EXPECT_EQ(mLog, NBTest::CallLog{});
}

TEST_F(DeviceViewFileCommandsTest, AFailedSaveAsSaysSoAndKeepsTheFileAsItWas)
{
    const std::wstring path = B(L"KITS\\Kept.kkt");
    mScript.mAnswers = {path};
    Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
    const std::wstring before = Slurp(path);
    ASSERT_FALSE(before.empty());

    // Another program holds the file without letting it be replaced.
    HANDLE held =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    mScript.mAnswers = {path};
    Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
    CloseHandle(held);

    const LDeviceView::ResultBox box = LDeviceView::DescribeSaveFailure();
    EXPECT_EQ(mLog, NBTest::CallLog{L"box " + std::wstring(box.mCaption) + L": " + box.mText});
    EXPECT_EQ(Slurp(path), before);
    EXPECT_EQ(FilesIn(B(L"KITS")), std::vector<std::wstring>{L"Kept.kkt"});
}

TEST_F(DeviceViewFileCommandsTest, ASaveAsThatMeetsAFullDriveSaysSoOnBothPages)
{
    const LDeviceView::ResultBox box = LDeviceView::DescribeSaveFailure();
    const struct
    {
        const wchar_t* page;
        std::wstring path;
    } cases[] = {
        {L"kitPage", B(L"KITS\\Full.kkt")},
        {L"instrumentPage", B(L"INSTRUMENTS\\Full.kin")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.page));
        ShowPage(c.page);
        mScript.mAnswers = {c.path};
        Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
        const std::wstring before = Slurp(c.path);
        ASSERT_FALSE(before.empty());

        // The drive is full: the new file cannot be written.
        mEngine->mSavedFileWriter = [](const String&, const std::vector<uint8_t>&)
        { return HRESULT(E_FAIL); };
        mLog.clear();
        mScript.mAnswers = {c.path};
        Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
        EXPECT_EQ(mLog, NBTest::CallLog{L"box " + std::wstring(box.mCaption) + L": " + box.mText});
        EXPECT_NE(std::wstring(box.mText).find(L"enough space on the disk"), std::wstring::npos);
        EXPECT_EQ(Slurp(c.path), before);

        // With room again, the same command saves without a word.
        mEngine->mSavedFileWriter = nullptr;
        mLog.clear();
        mScript.mAnswers = {c.path};
        Choose(NID_MENU_FILE_SAVEAS_PRESET_TO_FILE);
        EXPECT_EQ(mLog, NBTest::CallLog{});
    }
}

// --- Content package ----------------------------------------------------------------------------------------

TEST_F(DeviceViewFileCommandsTest, AContentUpdateFromTheMenuBlocksTheMenuUntilItsEndIsReported)
{
    ContentTest::LRecordingStatusBar status;
    ASSERT_TRUE(mDrives.WriteFile(L"update.bin", "not a content package"));
    mScript.mAnswers = {mDrives.PathOf(L"update.bin")};
    Choose(NID_IMPORT_DRIVE_CONTENT_REQ);

    // Running: the end is queued for the UI thread at the earliest, so this is what the user sees.
    ASSERT_TRUE(mView->IsImporting());
    EXPECT_TRUE(Find(L"viewDevice/UIUnavailableLabel")->IsVisible());
    EXPECT_EQ(status.Texts(), std::vector<std::wstring>{L"Updating Quorel Factory Content..."});
    for (const wchar_t* command : kFileCommands)
        EXPECT_FALSE(MenuItemEnabled(command)) << NBTest::Narrow(command);
    EXPECT_FALSE(MenuItemEnabled(NID_KIT_MODE_REQ));
    // The commands do nothing meanwhile: no dialog opens.
    mScript.mRequests.clear();
    for (const wchar_t* command : kFileCommands)
        Choose(command);
    EXPECT_TRUE(mScript.mRequests.empty());

    ASSERT_TRUE(WaitUntil([&] { return !mView->IsImporting(); }));
    EXPECT_EQ(mLog,
              NBTest::CallLog{L"box Quorel Factory Content Update: Quorel Factory Content Update failed. "
                              L"Verify the file and try again."});
    EXPECT_FALSE(Find(L"viewDevice/UIUnavailableLabel")->IsVisible());
    EXPECT_EQ(status.Texts().back(), L"<restored>");
    for (const wchar_t* command : kFileCommands)
        EXPECT_TRUE(MenuItemEnabled(command)) << NBTest::Narrow(command);
}

TEST_F(DeviceViewFileCommandsTest, AContentUpdateThatEndsWellSaysSo)
{
    mView->SetImporting(true);
    GetApplicationNotificationCenter()->CreateAndPost(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED,
                                                      NB::LHolder<long>::Create(0));
    ASSERT_TRUE(WaitUntil([&] { return !mView->IsImporting(); }));
    EXPECT_EQ(mLog, NBTest::CallLog{L"box Quorel Factory Content Update: Quorel Factory Content successfully "
                                    L"updated."});
}

// --- User content -------------------------------------------------------------------------------------------

TEST_F(DeviceViewFileCommandsTest, UserContentIsImportedIntoTheUserDriveOnly)
{
    const auto box = [](HRESULT result)
    {
        const LDeviceView::ResultBox described = LDeviceView::DescribeUserContentImport(result);
        return L"box " + std::wstring(described.mCaption) + L": " + described.mText;
    };
    WriteArchive(mDrives.PathOf(L"good.zip"), {{"KITS/Imported.kkt", "kit"}, {"SAMPLES/Hit.wav", "wave"}});
    WriteArchive(mDrives.PathOf(L"hostile.zip"), {{"../evil.txt", "out"}, {"KITS/../../evil2.txt", "out"}});

    mScript.mAnswers = {mDrives.PathOf(L"good.zip")};
    Choose(NID_IMPORT_USER_LIBARY_REQ);
    EXPECT_EQ(mLog, NBTest::CallLog{box(S_OK)});
    EXPECT_EQ(Slurp(B(L"KITS\\Imported.kkt")), L"kit");
    EXPECT_EQ(Slurp(B(L"SAMPLES\\Hit.wav")), L"wave");

    // Names that would leave the user drive are refused, and the user is told.
    mLog.clear();
    mScript.mAnswers = {mDrives.PathOf(L"hostile.zip")};
    Choose(NID_IMPORT_USER_LIBARY_REQ);
    EXPECT_EQ(mLog, NBTest::CallLog{box(E_FAIL)});
    EXPECT_FALSE(mDrives.Exists(L"evil.txt"));
    EXPECT_FALSE(mDrives.Exists(L"evil2.txt"));

    // A path that names no archive gets its own message.
    mLog.clear();
    mScript.mAnswers = {mDrives.PathOf(L"missing.zip")};
    Choose(NID_IMPORT_USER_LIBARY_REQ);
    EXPECT_EQ(mLog, NBTest::CallLog{box(E_INVALIDARG)});
}

TEST_F(DeviceViewFileCommandsTest, ExportingUserContentReportsEveryResult)
{
    const auto box = [](HRESULT result)
    {
        const LDeviceView::ResultBox described = LDeviceView::DescribeUserContentExport(result);
        return L"box " + std::wstring(described.mCaption) + L": " + described.mText;
    };
    ASSERT_EQ(mEngine->SaveKitFile(String(B(L"KITS\\Rock.kkt").c_str())), S_OK);
    ASSERT_EQ(mEngine->SaveKitFile(String(mDrives.PathOf(L"A\\Factory.kkt").c_str())), S_OK);
    NB::StringArray user;
    user.Append(String(B(L"KITS\\Rock.kkt").c_str()));
    NB::StringArray factory;
    factory.Append(String(mDrives.PathOf(L"A\\Factory.kkt").c_str()));

    mScript.mAnswers = {mDrives.PathOf(L"out.zip"), mDrives.PathOf(L"none.zip"),
                        mDrives.PathOf(L"Missing\\out.zip")};
    // The first through the interface the pages' browsers find the view by.
    auto* exporter = dynamic_cast<IUserContentExporter*>(mView.Get());
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->ExportUserContent(user), S_OK);
    EXPECT_TRUE(mDrives.Exists(L"out.zip"));
    EXPECT_EQ(mView->ExportUserContent(factory), 1);
    EXPECT_FALSE(mDrives.Exists(L"none.zip"));
    EXPECT_TRUE(FAILED(mView->ExportUserContent(user)));
    EXPECT_EQ(mLog, (NBTest::CallLog{box(S_OK), box(1), box(E_FAIL)}));
}

// --- Quick instrument ---------------------------------------------------------------------------------------

TEST_F(DeviceViewFileCommandsTest, AQuickInstrumentCopiesTheSampleAndSavesAnInstrumentPlayingIt)
{
    ASSERT_TRUE(mDrives.WriteFile(L"Kick.wav", "RIFF"));
    mScript.mAnswers = {mDrives.PathOf(L"Kick.wav")};
    Choose(NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ);

    const LDeviceView::ResultBox box = LDeviceView::DescribeQuickInstrument(S_OK);
    EXPECT_EQ(mLog, NBTest::CallLog{L"box " + std::wstring(box.mCaption) + L": " + box.mText});
    EXPECT_EQ(gZoneFiles, std::vector<std::wstring>{B(L"SAMPLES\\QuickInstruments\\Kick.wav")});
    EXPECT_EQ(Slurp(B(L"SAMPLES\\QuickInstruments\\Kick.wav")), L"RIFF");
    EXPECT_TRUE(mDrives.Exists(L"B\\INSTRUMENTS\\QuickInstruments\\Kick.kin"));

    // The same file again: the next free names.
    ASSERT_EQ(mView->CreateQuickInstrument(String(mDrives.PathOf(L"Kick.wav").c_str())), S_OK);
    EXPECT_TRUE(mDrives.Exists(L"B\\SAMPLES\\QuickInstruments\\Kick1.wav"));
    EXPECT_TRUE(mDrives.Exists(L"B\\INSTRUMENTS\\QuickInstruments\\Kick1.kin"));
}

TEST_F(DeviceViewFileCommandsTest, AFailedQuickInstrumentSaysWhyAndLeavesNoCopyBehind)
{
    ASSERT_TRUE(mDrives.WriteFile(L"Snare.wav", "RIFF"));
    const String wave(mDrives.PathOf(L"Snare.wav").c_str());
    const auto box = [](HRESULT result)
    {
        const LDeviceView::ResultBox described = LDeviceView::DescribeQuickInstrument(result);
        return L"box " + std::wstring(described.mCaption) + L": " + described.mText;
    };

    // The page cannot add the zone yet (the sample control panel's step).
    gZoneResult = E_NOTIMPL;
    ShowPage(L"instrumentPage");
    mScript.mAnswers = {wave.GetData()};
    Choose(NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ);
    EXPECT_EQ(mLog,
              (NBTest::CallLog{L"box Quick Instrument: Creating a Quick Instrument will clear this "
                               L"instrument. Unsaved changes will be lost.\n Would you like to continue?",
                               box(E_NOTIMPL)}));
    EXPECT_EQ(gZoneFiles.size(), 1u);
    EXPECT_TRUE(FilesIn(B(L"SAMPLES\\QuickInstruments")).empty());
    EXPECT_TRUE(FilesIn(B(L"INSTRUMENTS\\QuickInstruments")).empty());

    // A file that is gone, and a folder that cannot be made.
    gZoneResult = S_OK;
    EXPECT_EQ(mView->CreateQuickInstrument(String(mDrives.PathOf(L"Gone.wav").c_str())), E_FAIL);
    ASSERT_EQ(NB::DeletePathRecursive(String(B(L"INSTRUMENTS\\QuickInstruments").c_str()), true), S_OK);
    ASSERT_TRUE(mDrives.WriteFile(L"B\\INSTRUMENTS\\QuickInstruments", "a file in the folder's place"));
    EXPECT_EQ(mView->CreateQuickInstrument(wave), LDeviceView::kQuickFolderFailed);
    EXPECT_TRUE(FilesIn(B(L"SAMPLES\\QuickInstruments")).empty());

    // Without the user drive nothing is made anywhere, the program's folder included.
    mEngine->GetFolders().SetRoots(String(mDrives.PathOf(L"A\\").c_str()), String());
    EXPECT_EQ(mView->CreateQuickInstrument(wave), LDeviceView::kQuickFolderFailed);
    EXPECT_FALSE(NB::FolderExists(String(L"SAMPLES")));
    EXPECT_FALSE(NB::FolderExists(String(L"INSTRUMENTS")));
}

// --- Open ---------------------------------------------------------------------------------------------------

// The device view with the real kit page in its tab control, the page's texts as the editor's string
// table has them.
class DeviceViewOpenTest : public DeviceViewFileCommandsTest
{
protected:
    DeviceViewOpenTest()
        : DeviceViewFileCommandsTest(DeviceViewSkin(KitPageFragment("kitPage"), KitTopLevelTemplates()))
    {
        RegisterKitPageTypes(*mFactory);
    }

    std::string PageStrings() const override
    {
        return "<StringTable ID=\"Tessery.KitEditor|showKitBrowserButton\">"
               "<String ID=\"LABEL\"><Locale LCID=\"0x0009\">UNTITLED</Locale></String>"
               "<String ID=\"LABEL_WITH_VALUE\"><Locale LCID=\"0x0009\">%s</Locale></String></StringTable>\n"
               "<StringTable ID=\"Framework.Panel|kitPage\">"
               "<String ID=\"KIT_FILE_OPEN_ERROR_MESSAGE_BOX_TEXT\"><Locale LCID=\"0x0009\">The kit file %s "
               "could "
               "not be opened. It may be damaged, or the module may not be connected.</Locale></String>"
               "<String ID=\"KIT_FILE_OPEN_ERROR_MESSAGE_BOX_CAPTION\"><Locale LCID=\"0x0009\">Open Kit "
               "File</Locale></String></StringTable>\n";
    }

    // Sets a value on the module through the engine, as an edit does, and waits until it is there.
    void SetOnModule(int32_t id, uint8_t value)
    {
        ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(id), Variant(value)), 0);
        ASSERT_TRUE(WaitForModule(id, Variant(value)));
    }

    // The boxes the pages showed, as "caption: text".
    std::vector<std::wstring> Boxes() const
    {
        std::vector<std::wstring> boxes;
        for (const auto& box : mEngineHost.mBoxes)
            boxes.push_back(box.caption + L": " + box.text);
        return boxes;
    }

    void Unplug()
    {
        ASSERT_EQ(mSimulator.Unplug(), 0);
        ASSERT_TRUE(WaitUntil([&] { return !mEngine->GetConnection().IsConnected(); }));
    }
};

// File > Open on the kit page, from the menu and by Ctrl+O (posted to the application centre): a kit
// file is applied and named; a damaged one, or any while the module is absent, is reported by name
// with the kit browser's box and changes neither the kit nor its name.
TEST_F(DeviceViewOpenTest, AKitOpenedFromTheMenuLoadsOrSaysWhyNot)
{
    const int32_t level = LayerLevelID(3, 0);
    SetOnModule(level, 40);
    ASSERT_EQ(mEngine->SaveKitFile(String(B(L"KITS\\Rock.kkt").c_str())), S_OK);
    SetOnModule(level, 90);
    ASSERT_TRUE(mDrives.WriteFile(L"B\\KITS\\Broken.kkt", "not a kit file"));
    const auto kit = Find<LKitEditorView>(L"viewDevice/tabControl/pageHolder/kitPage");
    ASSERT_TRUE(kit);
    const std::wstring refused = L"Open Kit File: The kit file %s could not be opened. It may be damaged, or "
                                 L"the module may not be connected.";
    const auto box = [&](const wchar_t* file) { return WithFileName(refused, file); };

    mScript.mAnswers = {B(L"KITS\\Rock.kkt")};
    Choose(NID_MENU_FILE_LOAD_PRESET_FROM_FILE);
    EXPECT_TRUE(WaitForModule(level, Variant(static_cast<uint8_t>(40))));
    EXPECT_EQ(kit->GetKitName(), String(L"Rock.kkt"));
    EXPECT_TRUE(Boxes().empty());

    SetOnModule(level, 90);
    mScript.mAnswers = {B(L"KITS\\Broken.kkt")};
    GetApplicationNotificationCenter()->CreateAndPost(NID_MENU_FILE_LOAD_PRESET_FROM_FILE, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !Boxes().empty(); }));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{box(L"Broken.kkt")});
    EXPECT_EQ(mEngineHost.mBoxes[0].flags, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(kit->GetKitName(), String(L"Rock.kkt"));

    Unplug();
    mScript.mAnswers = {B(L"KITS\\Rock.kkt")};
    Choose(NID_MENU_FILE_LOAD_PRESET_FROM_FILE);
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{box(L"Broken.kkt"), box(L"Rock.kkt")}));
    EXPECT_EQ(kit->GetKitName(), String(L"Rock.kkt"));
    EXPECT_EQ(ModuleValue(level), Variant(static_cast<uint8_t>(90)));

    // A cancelled dialog says nothing.
    Choose(NID_MENU_FILE_LOAD_PRESET_FROM_FILE);
    EXPECT_EQ(Boxes().size(), 2u);
}

// File > Open on the instrument page: an instrument file is applied and named; a damaged one, or any
// while the module is absent, is reported by name with the instrument browser's box, and the
// instrument shown stays.
TEST_F(DeviceViewOpenTest, AnInstrumentOpenedFromTheMenuLoadsOrSaysWhyNot)
{
    const int32_t level =
        static_cast<int32_t>(ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerAmplifierOffset) +
        LAmplifierPanel::kLevelOffset;
    ShowPage(L"instrumentPage");
    SetOnModule(level, 40);
    ASSERT_EQ(mEngine->SaveInstrumentFile(String(B(L"INSTRUMENTS\\Lead.kin").c_str())), S_OK);
    SetOnModule(level, 90);
    ASSERT_TRUE(mDrives.WriteFile(L"B\\INSTRUMENTS\\Broken.kin", "not an instrument file"));
    const auto name = Find<LLabel>(L"viewDevice/tabControl/pageHolder/instrumentPage/instrumentNameLabel");
    ASSERT_TRUE(name);
    const std::wstring refused =
        L"Open Instrument File: The instrument file %s could not be opened. It may be "
        L"damaged, or the module may not be connected.";
    const auto box = [&](const wchar_t* file) { return WithFileName(refused, file); };

    mScript.mAnswers = {B(L"INSTRUMENTS\\Lead.kin")};
    Choose(NID_MENU_FILE_LOAD_PRESET_FROM_FILE);
    EXPECT_TRUE(WaitForModule(level, Variant(static_cast<uint8_t>(40))));
    EXPECT_EQ(name->GetText(), String(L"Lead.kin"));
    EXPECT_TRUE(Boxes().empty());

    SetOnModule(level, 90);
    mScript.mAnswers = {B(L"INSTRUMENTS\\Broken.kin")};
    Choose(NID_MENU_FILE_LOAD_PRESET_FROM_FILE);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{box(L"Broken.kin")});
    EXPECT_EQ(mEngineHost.mBoxes[0].flags, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(name->GetText(), String(L"Lead.kin"));
    EXPECT_EQ(ModuleValue(level), Variant(static_cast<uint8_t>(90)));

    Unplug();
    mScript.mAnswers = {B(L"INSTRUMENTS\\Lead.kin")};
    Choose(NID_MENU_FILE_LOAD_PRESET_FROM_FILE);
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{box(L"Broken.kin"), box(L"Lead.kin")}));
    EXPECT_EQ(name->GetText(), String(L"Lead.kin"));
}

// --- Unique names and result texts ------------------------------------------------------------------------

TEST(DeviceViewUniqueNames, FindsAFreeNameWithinTheLengthAndThePathLimit)
{
    NBTest::TempFolder folder(L"unique");
    for (const wchar_t* name :
         {L"Kick.wav", L"Kick1.wav", L"Kick2.wav", L"Kick3.wav", L"Kick4.wav", L"Kick5.wav", L"Kick6.wav",
          L"Kick7.wav", L"Kick8.wav", L"Kick9.wav", L"Snare.wav", L"ABCDEFGHIJKLMNOPQRSTUV.wav"})
        ASSERT_TRUE(folder.WriteFile(name));
    ASSERT_TRUE(folder.MakeFolder(L"v1.2"));
    const std::wstring f = folder.Path() + L"\\";
    const std::wstring deep = f + std::wstring(240 - f.size(), L'd') + L"\\";
    const std::wstring deeper = f + std::wstring(256 - f.size(), L'd') + L"\\";
    struct Case
    {
        std::wstring path;
        uint16_t length;
        HRESULT result;
        std::wstring unique;
    };
    const Case cases[] = {
        {f + L"Clap.wav", 26, S_OK, f + L"Clap.wav"},
        {f + L"Snare.wav", 26, S_OK, f + L"Snare1.wav"},
        // Kick1 to Kick9 taken: the next round carries 10 on a name one shorter, which "Kick" is not.
        {f + L"Kick.wav", 26, S_OK, f + L"Kick10.wav"},
        // 26 characters before the extension: the first 22 make a name of 26; taken, the first 21
        // and a number.
        {f + L"ABCDEFGHIJKLMNOPQRSTUVWXYZ.wav", 26, S_OK, f + L"ABCDEFGHIJKLMNOPQRSTU1.wav"},
        {f + L"ZYXWVUTSRQPONMLKJIHGFEDCBA.kin", 26, S_OK, f + L"ZYXWVUTSRQPONMLKJIHGFE.kin"},
        {f + L"README", 26, E_FAIL, L""},
        // The dot of a folder is no extension.
        {f + L"v1.2\\README", 26, E_FAIL, L""},
        // An extension that leaves no room for a name.
        {f + L"a.abcdefghijklmnopqrstuvwxy", 26, E_FAIL, L""},
        {f + L"a.abcdefghijklmnopqrstuvwxyz0123", 26, E_FAIL, L""},
        {f + L"Kick.wav", 4, E_FAIL, L""},
        // A deep folder (241 characters): the name is cut, round by round with the counter going
        // on, until the whole path stays below MAX_PATH.
        {deep + L"ABCDEFGHIJKLMNOPQRSTUV.wav", 26, S_OK, deep + L"ABCDEFGHIJKL82.wav"},
        {deeper + L"Kick.wav", 26, E_FAIL, L""},
    };
    for (const Case& c : cases)
    {
        NB::String unique(L"untouched");
        EXPECT_EQ(LDeviceView::MakeUniqueFilePath(String(c.path.c_str()), unique, c.length), c.result)
            << NBTest::Narrow(String(c.path.c_str()));
        if (c.result == S_OK)
            EXPECT_EQ(std::wstring(unique.GetData()), c.unique) << NBTest::Narrow(String(c.path.c_str()));
        else
            EXPECT_EQ(std::wstring(unique.GetData()), L"untouched");
    }
}

TEST(DeviceViewResultBoxes, EachResultHasItsMessage)
{
    struct Case
    {
        const char* name;
        LDeviceView::ResultBox (*describe)(HRESULT);
        HRESULT result;
        const wchar_t* text;
        const wchar_t* caption;
        UINT flags;
    };
    const wchar_t* const quickError = L"Quick Instruments Error";
    const Case cases[] = {
        {"import ok", &LDeviceView::DescribeUserContentImport, S_OK,
         L"The user content has successfully imported.", L"User Content Import Success", 0},
        {"import failed", &LDeviceView::DescribeUserContentImport, E_FAIL,
         L"There was an error importing the user content file.", L"User Content Import Error", MB_ICONERROR},
        {"import path", &LDeviceView::DescribeUserContentImport, E_INVALIDARG,
         L"The user content file could not be found or opened. Verify the file and try again.",
         L"User Content Import Error", MB_ICONERROR},
        {"import other", &LDeviceView::DescribeUserContentImport, E_OUTOFMEMORY,
         L"There was an error importing the user content file.", L"User Content Import Error", MB_ICONERROR},
        {"export ok", &LDeviceView::DescribeUserContentExport, S_OK,
         L"The user content has successfully exported.", L"User Content Export", MB_ICONINFORMATION},
        {"export nothing", &LDeviceView::DescribeUserContentExport, 1,
         L"There was no user content in the selected file(s). The export file was not created.",
         L"User Content Export", MB_ICONERROR},
        {"export failed", &LDeviceView::DescribeUserContentExport, E_FAIL,
         L"There was an error exporting the user content. Ensure you have enough space on the disk, and the "
         L"disk "
         L"is not write protected.",
         L"User Content Export Error", MB_ICONERROR},
        {"quick ok", &LDeviceView::DescribeQuickInstrument, S_OK,
         L"Quick Instrument was successfully created. It will appear in your instruments folder shortly.",
         L"Quick Instrument Success", MB_ICONINFORMATION},
        {"quick folder", &LDeviceView::DescribeQuickInstrument, LDeviceView::kQuickFolderFailed,
         L"Error creating QuickInstruments Folder", quickError, MB_ICONERROR},
        {"quick copy", &LDeviceView::DescribeQuickInstrument, LDeviceView::kQuickCopyFailed,
         L"Error copying file into the Quick Instruments folder.", quickError, MB_ICONERROR},
        {"quick names", &LDeviceView::DescribeQuickInstrument, LDeviceView::kQuickNoFreeName,
         L"You have created too many Quick Instruments using this file. Please give the file a new name and "
         L"try "
         L"again.",
         quickError, MB_ICONERROR},
        {"quick page", &LDeviceView::DescribeQuickInstrument, E_NOTIMPL,
         L"There was a problem creating the Quick Instrument.", quickError, MB_ICONERROR},
        {"quick missing", &LDeviceView::DescribeQuickInstrument, E_FAIL,
         L"There was a problem creating the Quick Instrument.", quickError, MB_ICONERROR},
    };
    for (const Case& c : cases)
    {
        const LDeviceView::ResultBox box = c.describe(c.result);
        EXPECT_EQ(std::wstring(box.mText), c.text) << c.name;
        EXPECT_EQ(std::wstring(box.mCaption), c.caption) << c.name;
        EXPECT_EQ(box.mFlags, c.flags) << c.name;
    }
}
