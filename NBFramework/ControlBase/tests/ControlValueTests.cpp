// Values, text and visibility of the control base, headless: the value model and its notification,
// the range mapping, and what setting a text does to the control and its window.

#include "NBFramework/ControlBase/tests/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace NB;
using namespace NBTest;

namespace
{

// Exercises the control base against recorders instead of a real screen. The value tests register
// a listener that copies the payload of each value notification into a list, then compare that
// list with the return values and getters. The text and visibility tests attach controls to a fake
// window that writes its calls to a log as strings. Both recorders accumulate, so tests clear them
// just before the step they measure. After each test, both fixtures also require the count of
// living controls to be zero.
class ValueTest : public ::testing::Test
{
protected:
    void SetUp() override { mControl->RegisterClient(mListener, NID_VALUE_CHANGE, 0); }
    void TearDown() override
    {
        // Unregister while the control still exists, then drop the fixture's reference. As a
        // member, mControl would otherwise outlive TearDown and the count below could not reach
        // zero.
        mControl->UnregisterClient(mListener.Get(), NID_VALUE_CHANGE);
        mControl = nullptr;
        EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls";
    }

    struct Sent
    {
        double value;
        double mapped;
    };

    RCPtr<CountedControl> mControl = MakeControl(nullptr, L"knob", {});
    std::vector<Sent> mSent;
    const RCPtr<LNotificationReceiver> mListener{new LambdaReceiver(
        [this](const ConstRCPtr<LNotification>& notification)
        {
            const auto* param = dynamic_cast<const LValueParam*>(notification->GetParam().Get());
            // A fatal assertion leaves only this lambda, which is enough to keep the null pointer
            // from being dereferenced on the next line.
            ASSERT_NE(param, nullptr);
            mSent.push_back({param->mValue, param->mMappedValue});
        })};
};

} // namespace

TEST_F(ValueTest, SetValueClampsAndSendsOnlyRealChanges)
{
    struct Case
    {
        double set;
        double stored;
        bool sent;
    };
    // The rows share one control, so order matters: each starts from the value the previous one
    // stored. 1.7 is limited to 1, which makes the following 1 a repeat and silent; NaN leaves
    // 0.25 in place; -3 becomes 0, so the last 0 is silent again.
    const Case cases[] = {
        {1.7, 1, true},     {1, 1, false},
        {0.25, 0.25, true}, {std::numeric_limits<double>::quiet_NaN(), 0.25, false},
        {-3, 0, true},      {0, 0, false},
    };
    ASSERT_EQ(mControl->SetValueRange(0, 100, LControl::kLinearRange), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        mSent.clear();
        EXPECT_EQ(mControl->SetValue(c.set), c.stored);
        EXPECT_EQ(mControl->GetValue(), c.stored);
        ASSERT_EQ(mSent.size(), c.sent ? 1u : 0u);
        if (c.sent)
        {
            EXPECT_EQ(mSent[0].value, c.stored);
            EXPECT_DOUBLE_EQ(mSent[0].mapped, c.stored * 100);
        }
    }
}

TEST_F(ValueTest, RangesMapBothWays)
{
    struct Case
    {
        const char* what;
        double minimum, maximum;
        int32_t type;
        double position;
        double mapped;
    };
    // Linear: 0 + 0.25 * 100 = 25. Logarithmic positions follow the ratio of the ends: 20 * (20000
    // / 20)^0.5, about 632.46. The descending row starts at its minimum of 10 and falls: 10 + 0.25
    // * (0 - 10) = 7.5.
    const Case cases[] = {
        {"linear", 0, 100, LControl::kLinearRange, 0.25, 25},
        {"logarithmic", 20, 20000, LControl::kLogarithmicRange, 0.5, 20 * std::sqrt(1000.0)},
        {"descending", 10, 0, LControl::kLinearRange, 0.25, 7.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(mControl->SetValueRange(c.minimum, c.maximum, c.type), 0);
        // pow and log round in the last places.
        constexpr double kTolerance = 1e-9;
        EXPECT_NEAR(mControl->NormalizedToValue(c.position), c.mapped, kTolerance);
        EXPECT_NEAR(mControl->ValueToNormalized(c.mapped), c.position, kTolerance);
        mSent.clear();
        EXPECT_NEAR(mControl->SetRangeValue(c.mapped), c.mapped, kTolerance);
        ASSERT_EQ(mSent.size(), 1u);
        EXPECT_NEAR(mSent[0].mapped, c.mapped, kTolerance);
        EXPECT_NEAR(mControl->GetValue(), c.position, kTolerance);
        // Parks the value at a position no row uses, so the next SetRangeValue is a real change
        // and sends its one notification.
        mControl->SetValue(0.9);
    }
    // The descending range of the last row is still set here, so the middle is 10 - 5 = 5. In the
    // next check -50 lies past the maximum of 0, hence position 1 and not 0.
    EXPECT_NEAR(mControl->NormalizedToValue(0.5), 5, 1e-12);
    EXPECT_EQ(mControl->ValueToNormalized(-50), 1) << "a value outside the range is limited to it";
}

TEST_F(ValueTest, TheRangeAfterConstructionIsEmptyAndMapsEverythingToZero)
{
    EXPECT_EQ(mControl->GetMinValue(), 0);
    EXPECT_EQ(mControl->GetMaxValue(), 0);
    EXPECT_EQ(mControl->GetValueRangeType(), LControl::kLinearRange);
    mControl->SetValue(0.7);
    ASSERT_EQ(mSent.size(), 1u);
    // The mapped value is 0 before and after, yet a notification arrives: a change is judged by
    // the normalized value.
    EXPECT_EQ(mSent[0].mapped, 0);
    // With both ends at 0 the range has no width to divide by, so the inverse has to answer 0 for
    // this input.
    EXPECT_EQ(mControl->ValueToNormalized(42), 0);
}

TEST_F(ValueTest, BadRangesAreRefusedAndTheOldRangeKept)
{
    // Differs from the 0..0 range of a new control, so a refused call that reset the range would
    // show up below.
    ASSERT_EQ(mControl->SetValueRange(1, 10, LControl::kLinearRange), 0);
    mControl->SetValue(0.5);
    const struct
    {
        double minimum, maximum;
        // A logarithmic range is refused when it starts at zero or has an end below zero. The last
        // row fails on its type, 2.
        int32_t type;
    } cases[] = {{0, 100, LControl::kLogarithmicRange}, {10, -1, LControl::kLogarithmicRange}, {0, 1, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " type " << c.type);
        EXPECT_EQ(mControl->SetValueRange(c.minimum, c.maximum, c.type), E_INVALIDARG);
        EXPECT_EQ(mControl->GetMinValue(), 1);
        EXPECT_EQ(mControl->GetMaxValue(), 10);
        EXPECT_EQ(mControl->GetValueRangeType(), LControl::kLinearRange);
    }
    mSent.clear();
    // At position 0.5 the mapped value moves from 5.5 to 0.5 * sqrt(10), about 1.58, and still
    // nothing is sent. A listener that shows mapped values has to refresh by itself after a range
    // change.
    EXPECT_EQ(mControl->SetValueRange(0.5, 5, LControl::kLogarithmicRange), 0);
    EXPECT_EQ(mControl->GetValue(), 0.5) << "a new range changes only the mapping";
    EXPECT_TRUE(mSent.empty());
}

TEST_F(ValueTest, InitialValueGoesThroughSetValueDuringInitialize)
{
    const std::pair<const wchar_t*, double> cases[] = {{L"0.5", 0.5}, {L"2", 1}, {L"nan", 0}};
    for (const auto& [text, value] : cases)
    {
        SCOPED_TRACE(String(text).ToUtf8().GetData());
        const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(L"c", {});
        const RCPtr<LStringTable> params = LStringTable::Create();
        params->SetString(L"INITIAL_VALUE", text);
        descriptor->SetCreateParams(params);
        const RCPtr<CountedControl> control(new CountedControl(nullptr, L"c"));
        control->BuildFromSkin(descriptor);
        // The listener must be in place before Initialize, because that call applies the parameter
        // and sends the notification.
        control->RegisterClient(mListener, NID_VALUE_CHANGE, 0);
        mSent.clear();
        control->Initialize();
        EXPECT_EQ(control->GetValue(), value);
        // The control starts at 0, so "nan", which is ignored, sends nothing.
        EXPECT_EQ(mSent.size(), value != 0 ? 1u : 0u);
        control->UnregisterClient(mListener.Get(), NID_VALUE_CHANGE);
    }
}

namespace
{

class TextTest : public ::testing::Test
{
protected:
    // Controls are locals of the test bodies and are gone by now, while mWindow still lives. A
    // zero count therefore also shows that the window keeps no control alive.
    void TearDown() override { EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls"; }

    // Declared before mWindow, which receives its address, so the log is destroyed after the
    // window.
    CallLog mLog;
    const RCPtr<FakeRootWindow> mWindow{new FakeRootWindow(&mLog, L"w")};
};

} // namespace

TEST_F(TextTest, TheSameTextChangesNothingAndInvalidatesNothing)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> label =
        MakeControl(top.Get(), L"label", {.x = 5, .y = 5, .width = 40, .height = 10});
    mLog.clear();
    EXPECT_EQ(label->SetText(L"Level"), 0);
    EXPECT_EQ(mLog, CallLog{L"w Invalidate 5,5,40,10"});
    EXPECT_TRUE(label->GetText() == L"Level");
    mLog.clear();
    // 1 reports an unchanged text, 0 a changed one.
    EXPECT_EQ(label->SetText(L"Level"), 1);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(TextTest, ATopControlsTextIsItsWindowsTitle)
{
    // Built by hand so that a text can be set before any window is attached.
    const RCPtr<CountedControl> top(new CountedControl(nullptr, L"top"));
    top->BuildFromSkin(MakeDescriptor(L"top", {.width = 300, .height = 200}));
    top->SetText(L"Before");
    EXPECT_TRUE(mLog.empty()) << "no window yet";
    EXPECT_EQ(top->SetRootWindow(mWindow.Get()), 0);
    EXPECT_EQ(mLog, CallLog{L"w SetTitle Before"});
    mLog.clear();
    top->SetText(L"Kit 1");
    // Looks at the first entry only, so other calls may follow the title.
    EXPECT_EQ(mLog.front(), L"w SetTitle Kit 1");

    const RCPtr<CountedControl> child = MakeControl(top.Get(), L"child", {});
    mLog.clear();
    child->SetText(L"Child");
    // rfind with position 0 can match only at the start, which makes it a prefix test; calls other
    // than SetTitle are allowed.
    EXPECT_TRUE(std::none_of(mLog.begin(), mLog.end(),
                             [](const std::wstring& call) { return call.rfind(L"w SetTitle", 0) == 0; }))
        << "only the top control names the window";
    EXPECT_EQ(child->SetRootWindow(mWindow.Get()), E_FAIL);
}

TEST_F(TextTest, ATopControlWithoutTextKeepsTheWindowsOwnTitle)
{
    const RCPtr<CountedControl> top(new CountedControl(nullptr, L"top"));
    top->BuildFromSkin(MakeDescriptor(L"top", {.width = 300, .height = 200}));
    EXPECT_EQ(top->SetRootWindow(mWindow.Get()), 0);
    EXPECT_TRUE(std::none_of(mLog.begin(), mLog.end(),
                             [](const std::wstring& call) { return call.rfind(L"w SetTitle", 0) == 0; }));
    EXPECT_EQ(top->SetRootWindow(nullptr), 0);
}

TEST_F(TextTest, SetVisibleAnswersWhetherTheControlCanBeSeen)
{
    const RCPtr<CountedControl> top = MakeTop(mWindow, {.width = 300, .height = 200});
    const RCPtr<CountedControl> panel = MakeControl(top.Get(), L"panel", {.width = 50, .height = 50});
    const RCPtr<CountedControl> empty = MakeControl(panel.Get(), L"empty", {.width = 0, .height = 10});
    const RCPtr<CountedControl> child = MakeControl(panel.Get(), L"child", {});
    EXPECT_FALSE(empty->SetVisible(true)) << "visible, but without width";
    panel->SetVisible(false);
    // The result covers the parent as well as the control's own flag, so false here does not mean
    // that the call failed.
    EXPECT_FALSE(child->SetVisible(true)) << "its parent is hidden";
    EXPECT_TRUE(panel->SetVisible(true));
    mLog.clear();
    // The panel was shown again above, so the child is really visible and hiding it has an area to
    // repaint.
    EXPECT_FALSE(child->SetVisible(false));
    EXPECT_EQ(mLog, CallLog{L"w Invalidate 0,0,10,10"}) << "invalidated before it was hidden";
    mLog.clear();
    // Hiding returns false with or without a change; only the log tells the two apart.
    EXPECT_FALSE(child->SetVisible(false));
    EXPECT_TRUE(mLog.empty()) << "no change";
}
