/*
 * Drives a vertical and a horizontal scroll bar with pointer, clock and keys and checks value,
 * thumb and notifications after each move. Values are normalized to 0..1; the thumb's place is
 * that value times the part of the channel it leaves free, 200 - 20 = 180 pixels in the plain
 * case. Held presses repeat by the application's settable clock, so a test sets a time and runs
 * one idle pass instead of waiting. Keys are offered straight to a bar, without the window.
 */
#include "NBFramework/Controls/Scrollbar.h"

#include "ScrollTestSupport.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

using namespace NB;
using namespace NBTest;

namespace
{

// Holds both bars and the vertical one's channel and thumb, and logs the vertical bar's value
// changes. Setting up checks each part before it looks inside it, as the thumb is a child of the
// channel and not of the bar.
class ScrollbarTest : public ScrollTest
{
protected:
    void SetUp() override
    {
        ScrollTest::SetUp();
        mBar = Top<LScrollbar>(L"vScroll");
        mHorizontal = Top<LScrollbar>(L"hScroll");
        ASSERT_TRUE(mBar && mHorizontal);
        mChannel = mBar->GetSubControl(L"channel");
        ASSERT_TRUE(mChannel);
        mThumb = mChannel->GetSubControl(L"thumb");
        ASSERT_TRUE(mThumb);
        Listen(*mBar, {L"NID_VALUE_CHANGE"});
        mLog.clear();
    }

    // The vertical thumb's position and length in the channel's client area.
    double ThumbAt() const { return mThumb->GetFrame().y; }
    double ThumbLength() const { return mThumb->GetFrame().height; }
    // The window y of a point of the channel's client area: the bar at 10, its content 3 further
    // down, the channel 20 below that and its client area 2 further.
    static long ChannelY(double y) { return static_cast<long>(35 + y); }
    // Offers a key to the bar as its own key handling does; whether the bar took it.
    static bool Offer(LScrollbar& bar, uint32_t code)
    {
        // The bar reports back through the parameter itself: mUnhandled at 0 after the call means
        // that it took the key.
        const RCPtr<LSiblingKeyParam> key = LSiblingKeyParam::Create(KeyCode::FromCodeWord(code), nullptr);
        LControl::SendNotification(&bar, NID_SIBLING_KEY, key);
        return key->mUnhandled == 0;
    }
    // Counts the entries that Listen writes, so the text has to match its "<control> <id>" form
    // exactly.
    int ValueChanges() const
    {
        return static_cast<int>(std::count(mLog.begin(), mLog.end(), L"vScroll NID_VALUE_CHANGE"));
    }

    RCPtr<LScrollbar> mBar;
    RCPtr<LScrollbar> mHorizontal;
    RCPtr<LControl> mChannel;
    RCPtr<LControl> mThumb;
};

} // namespace

TEST_F(ScrollbarTest, FindsItsPartsAndOrientationAndTakesNoFocus)
{
    EXPECT_TRUE(mBar->IsVertical());
    EXPECT_FALSE(mHorizontal->IsVertical()) << "inc lies across from dec";
    for (const RCPtr<LControl>& part :
         {RCPtr<LControl>(mBar), mChannel, mThumb, mBar->GetSubControl(L"dec"), mBar->GetSubControl(L"inc")})
        EXPECT_TRUE(part->IsNotFocusable()) << Narrow(part->GetName());
    EXPECT_EQ(mBar->NormalizedToValue(0.25), 25) << "the range is 0..100";
    // Step and page as the bar has them from the start; the tests below count with 0.02 and 0.2.
    EXPECT_EQ(mBar->GetStep(), 0.02);
    EXPECT_EQ(mBar->GetPage(), 0.2);
}

TEST_F(ScrollbarTest, ThumbLengthAndPositionFollowFractionAndValue)
{
    // The channel's client area is 200 long; the thumb is 17 thick.
    struct Case
    {
        double fraction, value, length, position;
    };
    // Length is fraction x 200, but at least 17; position is value x (200 - length), rounded to
    // whole pixels. So 0.05 gives 10, raised to 17, and 0.5 x 183 = 91.5 becomes 92; 0.125 gives
    // 25, and 0.3 x 175 = 52.5 becomes 53. A full-length thumb has no room to move and stays at 0
    // whatever the value.
    const Case cases[] = {
        {0.1, 0.0, 20, 0},   {0.1, 0.5, 20, 90}, {0.1, 1.0, 20, 180},  {0.5, 0.25, 100, 25},
        {0.05, 0.5, 17, 92}, {1.0, 0.7, 200, 0}, {0.125, 0.3, 25, 53},
    };
    for (const Case& c : cases)
    {
        mBar->SetThumbFraction(c.fraction);
        mBar->SizeThumb();
        mBar->SetValue(c.value);
        EXPECT_EQ(ThumbLength(), c.length) << c.fraction;
        EXPECT_EQ(ThumbAt(), c.position) << c.fraction << " " << c.value;
        EXPECT_EQ(mHorizontal->GetValue(), 0) << "the other bar is untouched";
    }
    EXPECT_EQ(mHorizontal->GetSubControl(L"channel")->GetSubControl(L"thumb")->GetFrame().width, 20)
        << "the horizontal thumb runs along x";
}

TEST_F(ScrollbarTest, ThumbIsNeverShorterThanItIsThick)
{
    // 250 - 6 - 40 - 4 = 200 pixels of channel; 100 tall leaves 50.
    LLayoutDescriptor::SizeSpec height = mBar->GetLayout()->GetSize(1);
    height.absolute = 100;
    mBar->SetAxisPlacement(1, mBar->GetLayout()->GetPosition(1), height);
    EXPECT_EQ(mChannel->GetLookRect(-1).height, 50);
    EXPECT_EQ(ThumbLength(), 17);
    mBar->SetValue(1);
    // At the end the thumb's place is 50 - 17 = 33: the travel is reckoned with the raised length,
    // so the thumb stays inside the channel.
    EXPECT_EQ(ThumbAt(), 33);
}

TEST_F(ScrollbarTest, DraggingTheThumbSetsTheValueAndHoldsOutsideValuesUntilTheEnd)
{
    Press(15, ChannelY(5)); // 5 pixels into the thumb
    // One pixel of movement is enough to start the drag. The thumb has 200 - 20 = 180 pixels to
    // travel, so that pixel is worth 1/180.
    Move(15, ChannelY(6));
    EXPECT_TRUE(mBar->IsDragging());
    EXPECT_EQ(ThumbAt(), 1);
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 1.0 / 180);
    Move(15, ChannelY(95));
    EXPECT_EQ(ThumbAt(), 90) << "the grab point stays under the pointer";
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 0.5);
    // SetValue returns the value in force, still the drag's 0.5, and not the one it was given.
    EXPECT_EQ(mBar->SetValue(0.3), 0.5) << "a value from outside waits for the drag's end";
    EXPECT_EQ(ThumbAt(), 90);
    Move(15, 400);
    EXPECT_EQ(ThumbAt(), 180) << "held at the channel's end";
    EXPECT_EQ(mBar->GetValue(), 1.0);
    Move(15, -50);
    EXPECT_EQ(ThumbAt(), 0);
    EXPECT_EQ(mBar->GetValue(), 0.0);
    // One for each move that changed the value: 1/180, 0.5, 1 and 0. The 0.3 from outside has sent
    // nothing so far.
    EXPECT_EQ(ValueChanges(), 4);
    Release();
    EXPECT_FALSE(mBar->IsDragging());
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 0.3) << "the held value applies at the end";
    EXPECT_EQ(ThumbAt(), 54);
}

TEST_F(ScrollbarTest, HeldChannelPagesAtThePressAfterTheDelayAndPausesOnTheThumb)
{
    mApp->mSeconds = 10;
    // A page of 0.2 moves the thumb by 0.2 x 180 = 36 pixels. It takes three pages, to 108, until
    // its 20 pixels cover the pointer at 115.
    Press(15, ChannelY(115)); // after the thumb at 0..20
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 0.2) << "a page at the press";
    EXPECT_EQ(ThumbAt(), 36);
    struct Step
    {
        double seconds;
        double value;
    };
    // Held: again after 0.4 s, then every 0.2 s; at 0.6 the thumb (108..128) reaches the pointer.
    // (Each check after a repeat is due lies a little past it, clear of rounding in the sums of times.)
    const Step held[] = {{10.3, 0.2}, {10.41, 0.4}, {10.5, 0.4}, {10.62, 0.6}, {10.8, 0.6}};
    for (const Step& step : held)
    {
        IdleAt(step.seconds);
        EXPECT_NEAR(mBar->GetValue(), step.value, 1e-12) << step.seconds;
    }
    // The pointer goes over the thumb (the channel is no longer hovered) and back into the zone:
    // the time away does not count.
    Move(15, ChannelY(120));
    IdleAt(11.0);
    EXPECT_NEAR(mBar->GetValue(), 0.6, 1e-12);
    // The clock is set before the move, so that the bar sees the pointer return at 11.5. The next
    // page is then due between 11.6 and 11.71 instead of at once, although more than 0.2 s have
    // gone by since the last one.
    mApp->mSeconds = 11.5;
    Move(15, ChannelY(170));
    IdleAt(11.6);
    EXPECT_NEAR(mBar->GetValue(), 0.6, 1e-12);
    IdleAt(11.71);
    EXPECT_NEAR(mBar->GetValue(), 0.8, 1e-12);
    Release();
    IdleAt(12.5);
    EXPECT_NEAR(mBar->GetValue(), 0.8, 1e-12) << "the release ends the paging";
    // With nothing left to repeat, the bar must not go on asking for idle passes.
    EXPECT_EQ(mBar->GetIdleRequestCount(), 0);
}

TEST_F(ScrollbarTest, PressBeforeTheThumbPagesTowardZero)
{
    mBar->SetValue(1);
    mApp->mSeconds = 3;
    // At value 1 the thumb covers 180..200, so 50 lies before it. The times 3.39 and 3.41 stand on
    // either side of the 0.4 s delay; after two pages the thumb is at 108, still beyond the
    // pointer, so the paging is not cut short.
    Press(15, ChannelY(50));
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 0.8);
    IdleAt(3.39);
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 0.8);
    IdleAt(3.41);
    EXPECT_NEAR(mBar->GetValue(), 0.6, 1e-12);
    Release();
}

TEST_F(ScrollbarTest, PressedZoneIsHighlightedWhileThePointerStaysInIt)
{
    Press(15, ChannelY(115));
    // The thumb is at 36..56: the pressed look covers 56..200 of the client area, 2 in from the top.
    ASSERT_EQ(mChannel->GetLookWeight(1), 1.0f);
    EXPECT_EQ(mChannel->GetLookWeight(0), 1.0f);
    RECT pressed{};
    // The bounds count from the channel's own edge, not from its client area, hence 56 + 2 = 58
    // and 200 + 2 = 202. The channel is 204 high, which leaves the strip 202..204 to the normal
    // look.
    ASSERT_TRUE(mChannel->GetLook(1)->GetRegion().GetBounds(pressed));
    EXPECT_EQ(pressed.left, 0);
    EXPECT_EQ(pressed.top, 58);
    EXPECT_EQ(pressed.right, 20);
    EXPECT_EQ(pressed.bottom, 202);
    const RectRegion& rest = mChannel->GetLook(0)->GetRegion();
    EXPECT_TRUE(rest.IntersectsRect({0, 0, 20, 58})) << "the normal look has the rest of the channel";
    EXPECT_TRUE(rest.IntersectsRect({0, 202, 20, 204}));
    EXPECT_FALSE(rest.IntersectsRect(pressed));
    Release();
    EXPECT_EQ(mChannel->GetLookWeight(1), 0.0f);
    EXPECT_TRUE(mChannel->GetLook(0)->GetRegion().IsEmpty());
    EXPECT_TRUE(mChannel->GetLook(1)->GetRegion().IsEmpty());
}

TEST_F(ScrollbarTest, HeldArrowsStepWithTheRepeatOfAButtonAndPauseOutside)
{
    mApp->mSeconds = 1;
    Press(15, 250); // "inc": the last 20 pixels of the bar's content, 237..257
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 0.02);
    // An arrow steps at the press, again after 0.3 s and then every 0.1 s, faster than the
    // channel's paging. The times lie on both sides of 1.3 and 1.4.
    const double times[] = {1.2, 1.31, 1.35, 1.42};
    const double values[] = {0.02, 0.04, 0.04, 0.06};
    for (size_t i = 0; i < std::size(times); ++i)
    {
        IdleAt(times[i]);
        EXPECT_NEAR(mBar->GetValue(), values[i], 1e-12) << times[i];
    }
    Move(100, 250); // off the arrow
    // A step would have come due in these passes had the pointer stayed on the arrow.
    IdleAt(1.5);
    IdleAt(1.6);
    EXPECT_NEAR(mBar->GetValue(), 0.06, 1e-12);
    // The pointer was away from 1.42 to 1.7. What was left of the 0.1 s runs on from the return,
    // so there is no step at 1.75 yet, but one by 1.81.
    mApp->mSeconds = 1.7;
    Move(15, 250);
    IdleAt(1.75);
    EXPECT_NEAR(mBar->GetValue(), 0.06, 1e-12) << "the pause does not count";
    IdleAt(1.81);
    EXPECT_NEAR(mBar->GetValue(), 0.08, 1e-12);
    Release();
    IdleAt(3);
    EXPECT_NEAR(mBar->GetValue(), 0.08, 1e-12);
    Press(15, 20); // "dec"
    Release();
    EXPECT_NEAR(mBar->GetValue(), 0.06, 1e-12);
    EXPECT_EQ(mBar->GetIdleRequestCount(), 0);
}

TEST_F(ScrollbarTest, KeysMoveTheBarOfTheirOrientationOnly)
{
    struct Case
    {
        const wchar_t* bar;
        uint32_t code;
        double value;
        bool taken;
    };
    const uint32_t shift = KeyCode::ShiftBit;
    // Each bar takes the arrows along its own axis, and both take Home and End; Page Up and Page
    // Down belong to the vertical bar. Down with Shift is refused, and so is the bare VK_DOWN
    // word, which lacks the press bit that KeyPress adds.
    const Case cases[] = {
        {L"vScroll", KeyPress(VK_UP), 0.48, true},    {L"vScroll", KeyPress(VK_DOWN), 0.52, true},
        {L"vScroll", KeyPress(VK_PRIOR), 0.3, true},  {L"vScroll", KeyPress(VK_NEXT), 0.7, true},
        {L"vScroll", KeyPress(VK_HOME), 0, true},     {L"vScroll", KeyPress(VK_END), 1, true},
        {L"vScroll", KeyPress(VK_LEFT), 0.5, false},  {L"vScroll", KeyPress(VK_DOWN) | shift, 0.5, false},
        {L"vScroll", VK_DOWN << 16, 0.5, false},      {L"hScroll", KeyPress(VK_LEFT), 0.48, true},
        {L"hScroll", KeyPress(VK_RIGHT), 0.52, true}, {L"hScroll", KeyPress(VK_HOME), 0, true},
        {L"hScroll", KeyPress(VK_END), 1, true},      {L"hScroll", KeyPress(VK_PRIOR), 0.5, false},
        {L"hScroll", KeyPress(VK_UP), 0.5, false},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LScrollbar> bar = Top<LScrollbar>(c.bar);
        // Starting from the middle leaves room both ways, so a key that is wrongly taken shows in
        // the value too.
        bar->SetValue(0.5);
        const bool taken = Offer(*bar, c.code);
        EXPECT_NEAR(bar->GetValue(), c.value, 1e-12) << Narrow(c.bar) << " " << std::hex << c.code;
        EXPECT_EQ(taken, c.taken) << Narrow(c.bar) << " " << std::hex << c.code;
    }
}

TEST_F(ScrollbarTest, KeyMaskChoosesTheKeys)
{
    // A mask the bar does not accept is answered with E_INVALIDARG. With kKeyDown alone, Home is
    // left unhandled and the value stays put, while Down still steps by 0.02.
    EXPECT_EQ(mBar->SetKeyMask(0x100), E_INVALIDARG);
    ASSERT_EQ(mBar->SetKeyMask(LScrollbar::kKeyDown), 0);
    mBar->SetValue(0.5);
    EXPECT_FALSE(Offer(*mBar, KeyPress(VK_HOME)));
    EXPECT_EQ(mBar->GetValue(), 0.5);
    EXPECT_TRUE(Offer(*mBar, KeyPress(VK_DOWN)));
    EXPECT_DOUBLE_EQ(mBar->GetValue(), 0.52);
}

TEST_F(ScrollbarTest, ChangingTheRangeKeepsTheValueInUnits)
{
    mBar->SetRangeValue(25);
    ASSERT_EQ(mBar->GetValue(), 0.25);
    // The 25 units are kept and the normalized value is worked out anew: 25 / 50 = 0.5. In 0..20
    // they no longer fit and are held at the maximum, which puts the thumb at 180.
    EXPECT_EQ(mBar->SetValueRange(0, 50, LControl::kLinearRange), 0);
    EXPECT_EQ(mBar->GetValue(), 0.5);
    EXPECT_EQ(mBar->SetValueRange(0, 100, LControl::kLinearRange), 0);
    EXPECT_EQ(mBar->SetValueRange(0, 20, LControl::kLinearRange), 0);
    EXPECT_EQ(mBar->GetValue(), 1.0) << "25 lies beyond the new range";
    EXPECT_EQ(ThumbAt(), 180) << "the thumb follows";
    // The refused call must leave the range as it was, both its maximum of 20 and its linear type.
    EXPECT_EQ(mBar->SetValueRange(0, 10, LControl::kLogarithmicRange), E_INVALIDARG);
    EXPECT_EQ(mBar->GetMaxValue(), 20);
    EXPECT_EQ(mBar->GetValueRangeType(), LControl::kLinearRange);
}
