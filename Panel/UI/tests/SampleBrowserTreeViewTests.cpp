// The sample browser in a window with the real engine: play buttons on file rows only, one preview
// at a time through the engine's preview player (the computer's audio output, the test sink that
// tools/with-services starts), the end of a preview, a refused preview, and the browser rebuilt while
// a preview plays.

#include "Panel/UI/tests/BrowserTestSupport.h"

#include "Panel/Engine/EngineNotifications.h"

#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/MidiAndAudio/tests/WaveFixtures.h"
#include "NBFramework/Notification/ApplicationServices.h"

using namespace BrowserTest;
using NB::RCPtr;

namespace
{

constexpr uint32_t kRate = 44100;

// Mono 16-bit silence of that many seconds.
std::string Silence(double seconds)
{
    const WaveFixtures::Bytes bytes =
        WaveFixtures::Wave(1, kRate, 2, std::vector<int32_t>(static_cast<size_t>(seconds * kRate), 0));
    return std::string(bytes.begin(), bytes.end());
}

// Long enough to be still playing when the test acts on it, however loaded the machine.
const double kLongSeconds = 60;

// The status-bar texts the browser gives the application object, for the test's duration; the
// application object before it comes back afterwards.
class LStatusTextRecorder : public NB::IApplicationServices
{
public:
    LStatusTextRecorder() : mPrevious(NB::GetApplicationServices()) { NB::SetApplicationServices(this); }
    ~LStatusTextRecorder() override { NB::SetApplicationServices(mPrevious); }

    HCURSOR LoadCursorByName(const NB::String&) override { return nullptr; }
    HRESULT SetStatusText(const NB::String& text, bool) override
    {
        mTexts.push_back(text.GetData());
        return S_OK;
    }
    HRESULT RestoreStatusText(bool) override { return S_OK; }
    bool DrainNotificationQueues(bool) override { return false; }
    RCPtr<NB::ICursorWindow> GetBusyCursorWindow() override { return nullptr; }

    std::vector<std::wstring> mTexts;

private:
    NB::IApplicationServices* mPrevious;
};

class SampleBrowserTest : public BrowserBench<EditorTest::EditorEngineTest>
{
protected:
    void SetUp() override
    {
        BrowserBench::SetUp();
        if (HasFatalFailure())
            return;
        mReports = EngineTest::LApplicationRecorder::Create({NID_WAV_FILE_PLAYBACK_STOPPED});
        mBrowser = Find<LSampleBrowserTreeView>(L"samplesCell/samples");
        ASSERT_TRUE(mBrowser);
    }
    void TearDown() override
    {
        if (mEngine)
            mEngine->StopPreview();
        mBrowser.Reset();
        if (mReports)
            mReports->UnsubscribeAll();
        mReports.Reset();
        BrowserBench::TearDown();
    }

    // Skips the test on a machine without an audio output: the preview cannot play there.
    bool AudioAvailable()
    {
        mContent.Write({L"probe.wav"}, Silence(0.05));
        const HRESULT played = mEngine->PlayPreview(NB::String(mContent.PathOf(L"probe.wav").c_str()));
        if (FAILED(played))
            return false;
        mEngine->StopPreview();
        EXPECT_TRUE(WaitForReports(1));
        // The tests count from here.
        mReports->UnsubscribeAll();
        mReports = EngineTest::LApplicationRecorder::Create({NID_WAV_FILE_PLAYBACK_STOPPED});
        return true;
    }

    // Shows the content folder as the root "USER SAMPLES" with every folder open.
    void ShowContent(const NB::FileTreeNodePtr& snapshot)
    {
        mBrowser->RemoveAllItems();
        mBrowser->AddRootFolder(mContent.Folder(), L"USER SAMPLES", snapshot, L"*.wav", true, true);
        for (uint32_t row = 0; row < mBrowser->GetItemCount(); ++row)
        {
            if (mBrowser->GetDescendantCount(row) > 0)
                Open(*mBrowser, mBrowser->GetItemText(row).GetData());
        }
    }
    void ShowContent() { ShowContent(mContent.Snapshot(L"*.wav")); }

    // The play button of the row shown with that text; null when no row control shows it.
    RCPtr<NB::LButton> PlayButton(const wchar_t* rowText) const
    {
        const int32_t control = mBrowser->GetRowOfItem(RowOf(*mBrowser, rowText));
        const RCPtr<NB::LListBoxItem> item = mBrowser->GetItemControl(control);
        return item ? RCPtr<NB::LButton>::CastFrom(item->GetSubControl(L"playButton")) : nullptr;
    }
    bool IsPlayShown(const wchar_t* rowText) const
    {
        const RCPtr<NB::LButton> button = PlayButton(rowText);
        return button && button->IsEffectivelyVisible(true);
    }
    bool IsPlayOn(const wchar_t* rowText) const
    {
        const RCPtr<NB::LButton> button = PlayButton(rowText);
        return button && button->IsChecked();
    }
    // Clicks the row's play button as a person does.
    void ClickPlay(const wchar_t* rowText)
    {
        const RCPtr<NB::LButton> button = PlayButton(rowText);
        ASSERT_TRUE(button && button->IsEffectivelyVisible(true)) << NBTest::Narrow(NB::String(rowText));
        const NB::PointT<long> origin = Origin(*button);
        Press(origin.x + 5, origin.y + 5);
        Release(origin.x + 5, origin.y + 5);
    }
    std::wstring Path(const wchar_t* relative) const { return mContent.PathOf(relative); }
    std::wstring Playing() const { return Text(mBrowser->GetPlayingPath()); }

    // Drains the application centre until count preview ends have been reported.
    bool WaitForReports(int count)
    {
        return mReports->WaitUntil([&] { return mReports->Count(NID_WAV_FILE_PLAYBACK_STOPPED) >= count; });
    }

    LContentFolder mContent{L"samples"};
    RCPtr<LSampleBrowserTreeView> mBrowser;
    RCPtr<EngineTest::LApplicationRecorder> mReports;
};

} // namespace

// A folder row has no file to play, nor has a row whose file has gone since the snapshot.
TEST_F(SampleBrowserTest, OnlyRowsOfExistingFilesShowAPlayButton)
{
    mContent.Write({L"Kick.wav", L"Gone.wav", L"Toms\\Floor.wav"});
    ShowContent();
    ASSERT_TRUE(DeleteFileW(Path(L"Gone.wav").c_str()));
    mBrowser->RefreshItemControls(0);

    const struct
    {
        const wchar_t* row;
        bool shown;
    } cases[] = {{L"USER SAMPLES", false},
                 {L"Kick.wav", true},
                 {L"Gone.wav", false},
                 {L"Toms", false},
                 {L"Floor.wav", true}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(PlayButton(c.row)) << NBTest::Narrow(NB::String(c.row));
        EXPECT_EQ(c.shown, IsPlayShown(c.row)) << NBTest::Narrow(NB::String(c.row));
    }
}

TEST_F(SampleBrowserTest, FindsRowsByPathInAnyLetterCaseHiddenRowsToo)
{
    mContent.Write({L"Kick.wav", L"Toms\\Floor.wav"});
    mBrowser->AddRootFolder(mContent.Folder(), L"USER SAMPLES", mContent.Snapshot(L"*.wav"), L"*.wav", true,
                            true);
    ASSERT_TRUE(mBrowser->GetItem(RowOf(*mBrowser, L"Floor.wav")).mHidden);

    const struct
    {
        std::wstring path;
        int32_t row;
    } cases[] = {
        {Path(L"Toms\\Floor.wav"), RowOf(*mBrowser, L"Floor.wav")},
        {Path(L"TOMS\\floor.WAV"), RowOf(*mBrowser, L"Floor.wav")},
        {Path(L"Kick.wav"), RowOf(*mBrowser, L"Kick.wav")},
        {Path(L"Toms"), RowOf(*mBrowser, L"Toms")},
        {Path(L"Snare.wav"), -1},
        {L"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.row, mBrowser->FindRowByPath(c.path.c_str()))
            << NBTest::Narrow(NB::String(c.path.c_str()));
}

TEST_F(SampleBrowserTest, APressPlaysTheFileAndASecondPressStopsIt)
{
    if (!AudioAvailable())
        GTEST_SKIP() << "no audio output on this machine";
    mContent.Write({L"Long.wav"}, Silence(kLongSeconds));
    ShowContent();

    ClickPlay(L"Long.wav");
    EXPECT_TRUE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(Path(L"Long.wav"), Playing());
    EXPECT_TRUE(IsPlayOn(L"Long.wav"));

    ClickPlay(L"Long.wav");
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_FALSE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(L"", Playing());
    EXPECT_FALSE(IsPlayOn(L"Long.wav"));
}

TEST_F(SampleBrowserTest, APreviewThatPlaysToItsEndTurnsItsButtonOff)
{
    if (!AudioAvailable())
        GTEST_SKIP() << "no audio output on this machine";
    mContent.Write({L"Short.wav"}, Silence(0.2));
    ShowContent();

    ClickPlay(L"Short.wav");
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(L"", Playing());
    EXPECT_FALSE(IsPlayOn(L"Short.wav"));
}

TEST_F(SampleBrowserTest, PlayingASecondFileStopsTheFirst)
{
    if (!AudioAvailable())
        GTEST_SKIP() << "no audio output on this machine";
    mContent.Write({L"First.wav", L"Second.wav"}, Silence(kLongSeconds));
    ShowContent();
    ClickPlay(L"First.wav");
    ASSERT_EQ(Path(L"First.wav"), Playing());

    ClickPlay(L"Second.wav");

    EXPECT_FALSE(IsPlayOn(L"First.wav"));
    EXPECT_TRUE(IsPlayOn(L"Second.wav"));
    EXPECT_EQ(Path(L"Second.wav"), Playing());
    EXPECT_TRUE(mEngine->IsPreviewPlaying());
    // The first file's end arrives after the second started, and changes nothing.
    ASSERT_TRUE(WaitForReports(1));
    const auto stopped = mReports->Payloads<NB::LWaveFile>(NID_WAV_FILE_PLAYBACK_STOPPED);
    ASSERT_EQ(1u, stopped.size());
    EXPECT_EQ(Path(L"First.wav"), Text(stopped[0]->GetFilePath()));
    EXPECT_TRUE(IsPlayOn(L"Second.wav"));
    EXPECT_EQ(Path(L"Second.wav"), Playing());
}

// The owners rebuild the browser when a folder changes, which closes every folder: the end of the
// preview still finds the file's row inside its closed folder.
TEST_F(SampleBrowserTest, TheEndOfAPreviewTurnsItsRowOffAfterARebuild)
{
    if (!AudioAvailable())
        GTEST_SKIP() << "no audio output on this machine";
    mContent.Write({L"Toms\\Floor.wav"}, Silence(kLongSeconds));
    ShowContent();
    ClickPlay(L"Floor.wav");
    ASSERT_EQ(Path(L"Toms\\Floor.wav"), Playing());

    mBrowser->RemoveAllItems();
    mBrowser->AddRootFolder(mContent.Folder(), L"USER SAMPLES", mContent.Snapshot(L"*.wav"), L"*.wav", true,
                            true);
    mEngine->StopPreview();
    ASSERT_TRUE(WaitForReports(1));

    EXPECT_EQ(L"", Playing());
    Open(*mBrowser, L"USER SAMPLES");
    Open(*mBrowser, L"Toms");
    EXPECT_FALSE(IsPlayOn(L"Floor.wav"));
}

// A file that left the folder while it played: once its preview ends the browser no longer takes it
// for playing, so when it comes back its button is off and starts a new preview.
TEST_F(SampleBrowserTest, ThePlayingPathGoesWithTheEndOfAPreviewWhoseRowHasGone)
{
    if (!AudioAvailable())
        GTEST_SKIP() << "no audio output on this machine";
    mContent.Write({L"Kick.wav"}, Silence(kLongSeconds));
    ShowContent();
    ClickPlay(L"Kick.wav");
    ASSERT_EQ(Path(L"Kick.wav"), Playing());

    ShowContent(nullptr);
    mEngine->StopPreview();
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(L"", Playing());

    ShowContent();
    EXPECT_FALSE(IsPlayOn(L"Kick.wav"));
    ClickPlay(L"Kick.wav");
    EXPECT_TRUE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(Path(L"Kick.wav"), Playing());
}

// The engine refuses a file that is no usable WAV file: the button must not stay on for a preview
// that never started, and the user learns why nothing is heard.
TEST_F(SampleBrowserTest, ARefusedPreviewReleasesItsButtonAndSaysSo)
{
    LStatusTextRecorder status;
    mContent.Write({L"Broken.wav"}, "these are not samples");
    ShowContent();

    ClickPlay(L"Broken.wav");

    EXPECT_FALSE(IsPlayOn(L"Broken.wav"));
    EXPECT_EQ(L"", Playing());
    EXPECT_FALSE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(std::vector<std::wstring>{L"The sample \"" + Path(L"Broken.wav") + L"\" cannot be previewed."},
              status.mTexts);
}

namespace
{

// Takes whatever files a carrier brings, as the instrument page's sample lists do.
class LSampleDropBin : public NB::LControl
{
public:
    using LControl::LControl;

    bool CanAcceptDrop(NB::LControl* dragged) override
    {
        return dynamic_cast<NB::LMultiFileDropper*>(dragged) != nullptr;
    }
    HRESULT AcceptDrop(NB::LControl* dragged) override
    {
        const auto& paths = dynamic_cast<NB::LMultiFileDropper&>(*dragged).GetFilePaths();
        for (int i = 0; i < paths.GetCount(); ++i)
            mDropped.push_back(paths[i].GetData());
        mText = dragged->GetText().GetData();
        return 0;
    }

    std::vector<std::wstring> mDropped;
    std::wstring mText;
};

std::string DragSkin()
{
    std::string fourteen = "<LookList Name=\"fourteen\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        fourteen += "<Look Name=\"solid\" Index=\"" + std::to_string(i) + "\"/>";
    fourteen += "</LookList>\n";
    const std::string children =
        BrowserFragment("Tessery.SampleBrowser", "samples", "Tessery.SampleBrowser.TemplateItem", true) +
        EditorTest::Template("Test.SampleDropBin", "bin", EditorTest::Placement(400, 0, 200, 200));
    return NBTest::SolidSkin(
        fourteen, EditorTest::ContainerFragment("Test.Panel", "host", children,
                                                EditorTest::Placement(0, 0, kWindowWidth, kWindowHeight)) +
                      EditorTest::Template("Tessery.MultiFileDropper", "multiFileDropper",
                                           "XSizeAbs=\"120\" YSizeAbs=\"32\""));
}

// The browser with a drop target beside it: which rows stay selected, and which files a drag takes.
class SampleBrowserDragTest : public EditorTest::EditorWindowTest
{
protected:
    SampleBrowserDragTest() : EditorWindowTest(DragSkin())
    {
        RegisterBrowserTypes(*mFactory);
        mFactory->RegisterControlCreateFunction(L"Tessery.MultiFileDropper",
                                                &NB::CreateControl<NB::LMultiFileDropper>);
        mFactory->RegisterControlCreateFunction(L"Test.SampleDropBin", &NB::CreateControl<LSampleDropBin>);
        mServices.mClientSize = {kWindowWidth, kWindowHeight};
    }

    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        mBrowser = Find<LSampleBrowserTreeView>(L"samples");
        mBin = Find<LSampleDropBin>(L"bin");
        ASSERT_TRUE(mBrowser && mBin);
        mBrowser->SetMultipleSelection(true);
        mContent.Write({L"Kick.wav", L"Toms\\Floor.wav", L"Toms\\Rack.wav"});
        mBrowser->AddRootFolder(mContent.Folder(), L"USER SAMPLES", mContent.Snapshot(L"*.wav"), L"*.wav",
                                true, true);
        Open(*mBrowser, L"USER SAMPLES");
        Open(*mBrowser, L"Toms");
    }

    void Select(const wchar_t* first, const wchar_t* last)
    {
        mBrowser->SelectRange(RowOf(*mBrowser, first), RowOf(*mBrowser, last), true);
    }
    std::vector<std::wstring> Selected()
    {
        std::vector<std::wstring> rows;
        for (uint32_t row : mBrowser->GetSelectedIndices())
            rows.push_back(Text(mBrowser->GetItemText(row)));
        return rows;
    }
    // Where the row shows in the window.
    NB::PointT<long> RowPoint(const wchar_t* text) const
    {
        const NB::RectT<double> rect = mBrowser->GetItemRect(RowOf(*mBrowser, text));
        const NB::PointT<long> origin = Origin(*mBrowser);
        return {origin.x + static_cast<long>(rect.x) + 30,
                origin.y + static_cast<long>(rect.y + rect.height / 2)};
    }
    // Carries the pointer from the press to the bin in steps and lets go there.
    void DragToBin(NB::PointT<long> from)
    {
        const NB::PointT<long> to = BinPoint();
        Press(from.x, from.y);
        for (int step = 1; step <= 8; ++step)
            MoveTo(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
        Release(to.x, to.y);
    }
    NB::PointT<long> BinPoint() const
    {
        const NB::PointT<long> origin = Origin(*mBin);
        return {origin.x + 50, origin.y + 50};
    }
    std::wstring Path(const wchar_t* relative) const { return mContent.PathOf(relative); }

    LContentFolder mContent{L"drag"};
    RCPtr<LSampleBrowserTreeView> mBrowser;
    RCPtr<LSampleDropBin> mBin;
};

} // namespace

TEST_F(SampleBrowserDragTest, OnlyFilesAndEmptyFoldersStaySelected)
{
    Select(L"Toms", L"Toms");
    EXPECT_TRUE(Selected().empty()) << "a folder with files alone is deselected at once";
    Select(L"Toms", L"Rack.wav");
    EXPECT_EQ(Selected(), (std::vector<std::wstring>{L"Floor.wav", L"Rack.wav"}));
    Select(L"USER SAMPLES", L"Kick.wav");
    EXPECT_EQ(Selected(), std::vector<std::wstring>{L"Kick.wav"});
}

TEST_F(SampleBrowserDragTest, ADragCarriesTheSelectedFilesToTheTarget)
{
    // The press a drag starts from, below the rows.
    const NB::PointT<long> browser = Origin(*mBrowser);
    Press(browser.x + 30, browser.y + 150);
    // A folder and two of its files selected: only the files travel.
    Select(L"Toms", L"Rack.wav");
    const RCPtr<NB::LMultiFileDropper> carrier = mBrowser->BeginFileDrag({30, 150});
    ASSERT_TRUE(carrier);
    EXPECT_EQ(mBrowser->GetSubControl(LSampleBrowserTreeView::kDropperName).Get(),
              static_cast<NB::LControl*>(carrier.Get()));
    EXPECT_EQ(Text(carrier->GetText()), L"Floor.wav\nRack.wav");
    const NB::PointT<long> at = BinPoint();
    for (int step = 1; step <= 4; ++step)
        MoveTo(browser.x + 30 + (at.x - browser.x - 30) * step / 4,
               browser.y + 150 + (at.y - browser.y - 150) * step / 4);
    Release(at.x, at.y);
    EXPECT_EQ(mBin->mDropped, (std::vector<std::wstring>{Path(L"Toms\\Floor.wav"), Path(L"Toms\\Rack.wav")}));

    // Nothing to carry: no carrier.
    mBrowser->DeselectAll();
    EXPECT_FALSE(mBrowser->BeginFileDrag({30, 30}));
}

// The user selects a file, then drags it by its row.
TEST_F(SampleBrowserDragTest, DraggingASelectedFileRowWithTheMouseDropsIt)
{
    Select(L"Kick.wav", L"Kick.wav");
    DragToBin(RowPoint(L"Kick.wav"));
    EXPECT_EQ(mBin->mDropped, std::vector<std::wstring>{Path(L"Kick.wav")});
    EXPECT_EQ(mBin->mText, L"Kick.wav");

    // A file deleted since the scan stays behind: nothing is carried.
    mBin->mDropped.clear();
    ASSERT_TRUE(DeleteFileW(Path(L"Kick.wav").c_str()));
    Select(L"Kick.wav", L"Kick.wav");
    DragToBin(RowPoint(L"Kick.wav"));
    EXPECT_TRUE(mBin->mDropped.empty());
}
