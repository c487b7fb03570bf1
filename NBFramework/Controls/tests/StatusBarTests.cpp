/*
 * Checks the two routes by which a status bar gets a text into its label: PostText queues it, also
 * from a worker thread, and OnIdle shows the newest one, while SetText shows it before returning.
 * The label records each text it is given and the thread that gave it, so a text that was skipped
 * can be told from one that was shown and then replaced.
 */
#include "NBFramework/Controls/StatusBar.h"

#include "ControlsTestSupport.h"

#include <thread>

using namespace NB;
using namespace NBTest;

namespace
{

class StatusBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        mBar = Child<LStatusBar>(L"statusBar");
        ASSERT_TRUE(mBar);
        mLabel = RCPtr<RecordingLabel>::CastFrom(mBar->GetSubControl(L"label1"));
        ASSERT_TRUE(mLabel);
    }

    RCPtr<LStatusBar> mBar;
    RCPtr<RecordingLabel> mLabel;
};

// A bar that counts its destruction.
class CountedStatusBar : public LStatusBar
{
public:
    // The destructor writes through this pointer, so the bool must outlive the bar.
    CountedStatusBar(bool* destroyed) : LStatusBar(nullptr, L"bar"), mDestroyed(destroyed) {}
    ~CountedStatusBar() override { *mDestroyed = true; }

    bool* mDestroyed;
};

} // namespace

TEST_F(StatusBarTest, ShowsOnlyTheLatestOfTheTextsPostedBeforeAnIdleStep)
{
    for (const wchar_t* text : {L"A", L"B", L"C"})
        EXPECT_EQ(mBar->PostText(text), 0);
    EXPECT_TRUE(mLabel->mTexts.empty()) << "nothing shows before the idle step";
    EXPECT_EQ(mBar->OnIdle(), 0);
    EXPECT_EQ(mLabel->mTexts, std::vector<std::wstring>{L"C"});
    EXPECT_EQ(TextOf(mLabel), L"C");
}

TEST_F(StatusBarTest, AnImmediateTextIsNotOverwrittenByAnEarlierPostedOne)
{
    mBar->PostText(L"posted");
    mLog.clear();
    EXPECT_EQ(mBar->SetText(L"immediate"), 0);
    EXPECT_EQ(TextOf(mLabel), L"immediate");
    EXPECT_NE(std::find(mLog.begin(), mLog.end(), L"w InvalidateAndUpdate"), mLog.end());
    mBar->OnIdle();
    EXPECT_EQ(TextOf(mLabel), L"immediate");
    // SetText empties the queue before it writes its own text: "posted" reaches the label first
    // and is replaced within the same call, which leaves the later idle step nothing old to show.
    EXPECT_EQ(mLabel->mTexts, (std::vector<std::wstring>{L"posted", L"immediate"}));
}

TEST_F(StatusBarTest, TextsPostedByAWorkerThreadShowOnTheUIThread)
{
    constexpr int kTexts = 200;
    std::thread worker(
        [this]
        {
            for (int i = 0; i < kTexts; ++i)
                mBar->PostText(String::Format(L"step %d", i));
        });
    // Joining first means that all 200 texts are queued before the idle step, so exactly one text,
    // the last, is expected.
    worker.join();
    mBar->OnIdle();
    EXPECT_EQ(TextOf(mLabel), L"step 199");
    EXPECT_EQ(mLabel->mTexts.size(), 1u);
    for (DWORD thread : mLabel->mThreads)
        EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST_F(StatusBarTest, TakesItsDefaultTextFromItsStringTableAndNeverTheFocus)
{
    EXPECT_EQ(Text(mBar->GetDefaultText()), L"Ready");
    mBar->SetDefaultText(L"Idle");
    EXPECT_EQ(Text(mBar->GetDefaultText()), L"Idle");
    EXPECT_TRUE(mBar->IsNotFocusable());
    EXPECT_EQ(mBar->GetInitialHeight(), 20);
    EXPECT_EQ(mBar->GetIdleRequestCount(), 1) << "the bar drains its queue at every idle step";
}

TEST_F(StatusBarTest, TheApplicationsStatusTextsReachTheBar)
{
    mApp->mStatusBar = mBar;
    mApp->AddRootWindow(mWindow);
    EXPECT_EQ(mApp->SetStatusText(L"Loading", false), 0);
    EXPECT_EQ(mApp->SetStatusText(L"Saved", true), 0);
    mBar->OnIdle();
    EXPECT_EQ(TextOf(mLabel), L"Saved");
    EXPECT_EQ(mApp->RestoreStatusText(true), 0);
    // No idle step runs after the restore, so the default text must already be in the label when
    // the call returns.
    EXPECT_EQ(TextOf(mLabel), L"Ready");
    mApp->RemoveRootWindow(mWindow);
}

TEST_F(StatusBarTest, WithoutItsLabelTheBarReportsThatItShowsNothing)
{
    const RCPtr<LStatusBar> bare = Child<LStatusBar>(L"bareStatusBar");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->SetText(L"lost"), E_FAIL);
    // Posting succeeds because it just queues the text. The idle step that finds no label also
    // answers 0, so a caller who posts does not learn that the text was lost.
    EXPECT_EQ(bare->PostText(L"lost too"), 0);
    EXPECT_EQ(bare->OnIdle(), 0);
}

TEST_F(StatusBarTest, PostingBeforeInitializeFailsAndTheBarIsFreedWithItsLastReference)
{
    bool destroyed = false;
    RCPtr<LStatusBar> bar(new CountedStatusBar(&destroyed));
    EXPECT_EQ(bar->PostText(L"too early"), E_FAIL) << "the queue has no distributor yet";
    bar->BuildFromSkin(mFactory->FindSkinSubControl(L"statusBar"));
    bar->Initialize();
    EXPECT_EQ(bar->PostText(L"waiting"), 0);
    // The text posted above is still queued here, so a waiting text must not hold a reference to
    // the bar either.
    bar.Reset();
    EXPECT_TRUE(destroyed) << "the queue's and the subscription's back references do not keep it alive";
}
