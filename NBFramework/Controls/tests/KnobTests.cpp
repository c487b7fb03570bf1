/*
 * Drives knobs from a skin built in code through mouse, wheel, keyboard and focus, and checks the
 * resulting value, the frame shown and the notifications sent. GetValue is normalized to 0..1,
 * while range values and notifications are in units of 0..127. A gesture runs as press, moves,
 * release, and a drag left open would hold back the next value set, so drags are released before a
 * test starts over. The cursor in mServices carries a gesture's position from one step to the
 * next, and mNotes collects the notifications in the order they arrive.
 */
#include "NBFramework/Controls/Knob.h"

#include "WindowedControlsTestSupport.h"

#include "NBFramework/Utilities/Graphics/tests/GdiplusSession.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include <cmath>
#include <string>

using namespace NB;
using namespace NBTest;

namespace
{

// The overlay images are baked bitmaps.
::testing::Environment* const sGdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusSession);

// Alpha, red, green, blue from the top byte down. These are the colours the skin gives to the
// frames, the focus overlay and the disabled overlay.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;

// A look list of frames, and after the empty entry the given overlay looks.
std::string Strip(const std::string& name, int frames, const std::vector<std::string>& overlays = {})
{
    // The extra 1 is the gap that ends the frames. With 3 frames and 2 overlays the list has 6
    // looks: frames at 0 to 2, nothing at 3, overlays at 4 and 5.
    const int count = frames + (overlays.empty() ? 0 : 1 + static_cast<int>(overlays.size()));
    std::string list = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < frames; ++i)
        list += "<Look Name=\"frame\" Index=\"" + std::to_string(i) + "\"/>";
    // Starts one past the gap; without the skipped index the overlays would directly follow the
    // frames and could not be told from them by position.
    for (size_t i = 0; i < overlays.size(); ++i)
        list += "<Look Name=\"" + overlays[i] + "\" Index=\"" + std::to_string(frames + 1 + i) + "\"/>";
    return list + "</LookList>\n";
}

// A 40 x 40 knob at (x, y) of the host with a look list and create parameters.
std::string Knob(const std::string& name, int x, int y, const std::string& looks,
                 const std::vector<std::pair<std::string, std::string>>& params = {})
{
    std::string knob = "<SubControl Class=\"Framework.Knob\" Name=\"" + name + "\" XPositionAbs=\"" +
                       std::to_string(x) + "\" YPositionAbs=\"" + std::to_string(y) +
                       "\" XSizeAbs=\"40\" YSizeAbs=\"40\">";
    // An empty name leaves the Skin element out altogether, which is how the "frameless" knob
    // comes to have no looks.
    if (!looks.empty())
        knob += "<Skin Name=\"" + name + "Skin\" LookList=\"" + looks + "\"/>";
    if (!params.empty())
    {
        knob += "<CreateParamList>";
        for (const auto& [id, text] : params)
            knob += "<CreateParam ID=\"" + id + "\" Type=\"String\">" + text + "</CreateParam>";
        knob += "</CreateParamList>";
    }
    return knob + "</SubControl>\n";
}

std::string PartOf(const std::string& name, const std::string& colorizer)
{
    return "<Part Name=\"" + name +
           "\" Width=\"0x8\" Height=\"0x8\" ResizeType=\"Stretch\" ColorizerName=\"" + colorizer + "\"/>";
}

std::string LookOf(const std::string& name, const std::string& part)
{
    // Offsets of zero on all sides let the part fill the look, so an overlay covers the whole
    // frame and one sampled point is enough to see it.
    return "<Look Name=\"" + name + "\"><ClientPart Name=\"" + part +
           "\" OffsetLeft=\"0x0\" OffsetTop=\"0x0\" OffsetRight=\"0x0\" OffsetBottom=\"0x0\"/></Look>";
}

// The overlays are gradients of one colour, so that the skin bakes them into bitmaps.
std::string Gradient(const std::string& name, const std::string& color)
{
    return "<Colorizer Name=\"" + name + "\" ColorType=\"LinearGradient\" Color=\"" + color +
           "\" GradientEndColor=\"" + color +
           "\" GradientStartX=\"0\" GradientStartY=\"0\" GradientEndX=\"1\" "
           "GradientEndY=\"1\"/>";
}

// One panel hosts every knob the tests use. They differ in their number of frames and in their
// create parameters, so that each rule for the defaults, the angles and the overlays has a knob of
// its own.
std::string KnobSkin()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Nimbrel_Skin_Definitions><Application "
           "Name=\"Tessery\">\n"
           "<Colorizers><Colorizer Name=\"ink\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/>" +
           Gradient("focusInk", "0xFF00FF00") + Gradient("disabledInk", "0xFFFF0000") +
           "</Colorizers>\n<Parts>" + PartOf("inkPart", "ink") + PartOf("focusPart", "focusInk") +
           PartOf("disabledPart", "disabledInk") + "</Parts>\n<Looks>" + LookOf("frame", "inkPart") +
           LookOf("focusOverlay", "focusPart") + LookOf("disabledOverlay", "disabledPart") +
           "</Looks>\n<LookLists>" + Strip("hostLooks", 1) + Strip("strip64", 64) + Strip("strip101", 101) +
           Strip("strip300", 300) + Strip("overlaid", 3, {"focusOverlay", "disabledOverlay"}) +
           "</LookLists>\n<Skins><Skin Name=\"Default\" FontName=\"DejaVu Sans\" FontSize=\"9.0\">\n"
           "<SubControl Class=\"Test.Panel\" Name=\"host\" XSizeAbs=\"300\" YSizeAbs=\"200\">"
           "<Skin Name=\"hostSkin\" LookList=\"hostLooks\"/>\n" +
           Knob("knob", 10, 150, "strip64") +
           Knob("radial", 100, 80, "strip64",
                {{"RADIAL_GESTURE_START_ANGLE", "225"}, {"RADIAL_GESTURE_END_ANGLE", "135"}}) +
           Knob("wrapped", 150, 10, "strip64",
                {{"RADIAL_GESTURE_START_ANGLE", "-90"}, {"RADIAL_GESTURE_END_ANGLE", "450"}}) +
           Knob("given", 200, 10, "strip64",
                {{"LINEAR_GESTURE_FULL_RANGE", "200px"}, {"FINE_ADJUST_MULTIPLIER", "0.5"}}) +
           Knob("long", 250, 10, "strip101") + Knob("veryLong", 250, 60, "strip300") +
           Knob("overlaid", 200, 100, "overlaid") +
           Knob("onePixel", 60, 150, "strip64", {{"LINEAR_GESTURE_FULL_RANGE", "1"}}) +
           Knob("frameless", 110, 150, "") +
           "</SubControl>\n</Skin></Skins></Application></Nimbrel_Skin_Definitions>\n";
}

// Turns a notification's parameter into a suffix for the recorded name, with a space in front: a
// mapped value of 1 becomes " 1000". Rounding to whole thousandths lets the tests compare strings
// rather than doubles. A parameter of none of the three types, or none at all, adds nothing, and
// the focus test relies on that.
std::wstring ValueOf(const ConstRCPtr<LNotification>& notification)
{
    if (const auto value = ConstRCPtr<LValueParam>::CastFrom(notification->GetParam()))
        return L" " + std::to_wstring(std::lround(value->mMappedValue * 1000));
    if (const auto flag = ConstRCPtr<LHolder<bool>>::CastFrom(notification->GetParam()))
        return flag->GetValue() ? L" true" : L" false";
    if (ConstRCPtr<LKeyParam>::CastFrom(notification->GetParam()))
        return L" key";
    return L"";
}

class KnobTest : public WindowedControlsTest
{
protected:
    KnobTest() : WindowedControlsTest(KnobSkin()) {}

    void SetUp() override
    {
        WindowedControlsTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before any control is looked up.
        if (HasFatalFailure())
            return;
        mKnob = Child<LKnob>(L"knob");
        mRadial = Child<LKnob>(L"radial");
        ASSERT_TRUE(mKnob && mRadial);
    }

    // Watches a knob's notifications; mapped values in thousandths of a unit.
    void Watch(LKnob& knob)
    {
        Record(knob, &mNotes,
               {L"NID_VALUE_CHANGE", L"NID_VALUE_CHANGE_CAPTURE", L"NID_VALUE_CHANGE_KEY_DOWN",
                L"NID_VALUE_CHANGE_KEY_UP"},
               ValueOf);
    }

    // Presses at a point of the knob (its own coordinates) and moves through the points, each
    // relative to the press point, without releasing.
    void Drag(const LKnob& knob, PointT<long> press, const std::vector<PointT<long>>& moves,
              uint32_t modifiers = 0)
    {
        // Press and MoveTo take the coordinates that Origin is given in, so the knob's own point
        // is shifted once and the moves are added to it.
        const PointT<long> origin = Origin(knob);
        const PointT<long> at{origin.x + press.x, origin.y + press.y};
        Press(at.x, at.y);
        // The moves do not add up: {0, -10} followed by {0, -7} ends 7 pixels above the press, a
        // step of 3 down. The last one stays in mServices.mCursor, from where a test can go on.
        for (const PointT<long>& move : moves)
            MoveTo(at.x + move.x, at.y + move.y, modifiers);
    }
    // count one-pixel moves straight up from the knob's centre.
    static std::vector<PointT<long>> StraightUp(int count)
    {
        // A count of 3 gives {0, -1}, {0, -2}, {0, -3}: absolute offsets, each one pixel further
        // than the one before.
        std::vector<PointT<long>> moves;
        for (int i = 1; i <= count; ++i)
            moves.push_back({0, -i});
        return moves;
    }
    // Releasing where the cursor already is adds no movement to the gesture.
    void ReleaseHere() { Release(mServices.mCursor.x, mServices.mCursor.y); }

    RCPtr<LKnob> mKnob;
    RCPtr<LKnob> mRadial;
    // Grows until a test clears it; tests that set up a value first clear it afterwards, so that
    // the set-up does not count.
    std::vector<std::wstring> mNotes;
};

} // namespace

TEST_F(KnobTest, ReadsItsCreateParametersAndFrames)
{
    struct Case
    {
        const wchar_t* name;
        bool radial;
        double start;
        double end;
        int32_t fullRange;
        double fine;
        uint32_t frames;
    };
    // Without a given range the travel is a whole number of pixels per frame: 2 x 64 = 128, 1 x
    // 101, 1 x 300, 43 x 3 = 129. Without frames it is 128, and a radial knob reports 0. Angles
    // are brought into one turn: -90 + 360 = 270 and 450 - 360 = 90.
    const Case cases[] = {
        {L"knob", false, 0, 0, 128, 0.25, 64},
        {L"radial", true, 225, 135, 0, 0.25, 64},
        {L"wrapped", true, 270, 90, 0, 0.25, 64},
        {L"given", false, 0, 0, 200, 0.5, 64}, // "200px": the leading number counts
        {L"long", false, 0, 0, 101, 0.25, 101},
        {L"veryLong", false, 0, 0, 300, 0.25, 300}, // at least one pixel per frame
        {L"overlaid", false, 0, 0, 129, 0.25, 3},   // 43 pixels a frame
        {L"frameless", false, 0, 0, 128, 0.25, 0},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LKnob> knob = Child<LKnob>(c.name);
        ASSERT_TRUE(knob) << Narrow(c.name);
        EXPECT_EQ(knob->IsRadial(), c.radial) << Narrow(c.name);
        EXPECT_EQ(knob->GetRadialStartAngle(), c.start) << Narrow(c.name);
        EXPECT_EQ(knob->GetRadialEndAngle(), c.end) << Narrow(c.name);
        EXPECT_EQ(knob->GetLinearFullRange(), c.fullRange) << Narrow(c.name);
        EXPECT_EQ(knob->GetFineAdjustMultiplier(), c.fine) << Narrow(c.name);
        EXPECT_EQ(knob->GetFrameCount(), c.frames) << Narrow(c.name);
        // No knob sets a range of its own, so all have the default one.
        EXPECT_EQ(knob->GetMinValue(), 0);
        EXPECT_EQ(knob->GetMaxValue(), 127);
        // Half of the 40 x 40 size, in the knob's own coordinates.
        EXPECT_EQ(knob->GetRotationCentre().x, 20);
        EXPECT_EQ(knob->GetRotationCentre().y, 20);
    }
}

TEST_F(KnobTest, ShowsTheFrameOfItsValue)
{
    // The frame is the value times 63, the last index, rounded to the nearest: 0.5 gives 31.5 and
    // so 32, 0.2 gives 12.6 and so 13, 0.01 gives 0.63 and so 1.
    const std::pair<double, int> cases[] = {{0, 0}, {1, 63}, {0.5, 32}, {0.25, 16}, {0.2, 13}, {0.01, 1}};
    for (const auto& [value, frame] : cases)
    {
        mKnob->SetValue(value);
        EXPECT_EQ(mKnob->GetShownLookIndex(), frame) << value;
    }
}

TEST_F(KnobTest, LinearDragSweepsTheRangeIn127PixelsAndStops)
{
    Watch(*mKnob);
    Drag(*mKnob, {20, 20}, StraightUp(1));
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), 1.0 / 127);
    // Goes on with the same drag. A travel of 128 pixels has 127 steps between its ends, so the
    // 127th pixel reaches exactly 1.
    for (int i = 2; i <= 127; ++i)
        MoveTo(mServices.mCursor.x, mServices.mCursor.y - 1);
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), 1.0);
    EXPECT_EQ(mKnob->GetShownLookIndex(), 63);
    // Counted before the overshoot, since moves past the maximum must send nothing at all.
    const size_t notes = mNotes.size();
    MoveTo(mServices.mCursor.x, mServices.mCursor.y - 5);
    EXPECT_EQ(mNotes.size(), notes) << "the range ends at its maximum";
    ReleaseHere();
    // Fatal, as the indexed checks below need the entries to exist.
    ASSERT_GE(mNotes.size(), 3u);
    EXPECT_EQ(mNotes.front(), L"NID_VALUE_CHANGE_CAPTURE true");
    // The capture comes before the first change, and that change is one unit, written as 1000
    // thousandths.
    EXPECT_EQ(mNotes[1], L"NID_VALUE_CHANGE 1000");
    EXPECT_EQ(mNotes.back(), L"NID_VALUE_CHANGE_CAPTURE false");
}

TEST_F(KnobTest, LinearGestureArithmetic)
{
    // Each drag starts at 64 units, pressed at the knob's centre; points are relative to the press.
    // Right and up raise the value, left and down lower it; of a diagonal move whose parts would
    // cancel, only the axis the pointer has been following counts.
    struct Case
    {
        const char* what;
        std::vector<PointT<long>> moves;
        double units;
    };
    // In the first mixed row, {3, 0} gives 67; the next step is 1 right and 2 down, which would
    // make 66 with both axes counted, but only the 1 right counts and the result is 68. The single
    // step {1, 1} has no axis to follow yet, so +1 and -1 leave 64. Going down 70 would give -6
    // and stops at 0.
    const Case cases[] = {
        {"right 10", {{10, 0}}, 74},
        {"up 10 then down 3", {{0, -10}, {0, -7}}, 71},
        {"left 5", {{-5, 0}}, 59},
        {"down 70 stops at 0", {{0, 70}}, 0},
        {"diagonal with both axes counted", {{1, 1}}, 64},
        {"down-right after going right keeps x", {{3, 0}, {4, 2}}, 68},
        {"down-right after going down keeps y", {{0, 3}, {2, 4}}, 60},
        {"up-left after going up keeps y", {{0, -3}, {-3, -4}}, 68},
        {"up-left after going left keeps x", {{-3, 0}, {-4, -3}}, 60},
    };
    for (const Case& c : cases)
    {
        // Works only because the previous case was released: during a drag the value would be held
        // back and the case would start from the wrong place.
        mKnob->SetRangeValue(64);
        Drag(*mKnob, {20, 20}, c.moves);
        // The value is kept normalized and mapped back to units, hence a tolerance instead of
        // exact equality.
        EXPECT_NEAR(mKnob->NormalizedToValue(mKnob->GetValue()), c.units, 1e-9) << c.what;
        ReleaseHere();
    }
}

TEST_F(KnobTest, CtrlScalesTheLinearGestureByTheFineAdjustMultiplier)
{
    // Ctrl is given both as a key held down in the application and as the modifier of each move,
    // so the two agree.
    mApp->mKeysDown[VK_CONTROL] = true;
    Drag(*mKnob, {20, 20}, StraightUp(127), ModifierCtrl);
    // The multiplier stretches the travel: 128 / 0.25 = 512 positions, which have 511 steps
    // between them. 127 pixels therefore cover about a quarter of the range.
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), 127.0 / 511) << "one step of 1/511 a pixel";
    ReleaseHere();

    // Ctrl let go during the drag: the next move is a whole unit again, quantized to units.
    mKnob->SetValue(0);
    Drag(*mKnob, {20, 20}, StraightUp(4), ModifierCtrl);
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), 4.0 / 511);
    // Both signs of Ctrl go together: the key is erased here, and the next move carries no
    // modifier.
    mApp->mKeysDown.erase(VK_CONTROL);
    MoveTo(mServices.mCursor.x, mServices.mCursor.y - 1);
    // 4/511 is about 0.994 of a unit; one unit more makes 1.994, which is quantized to 2.
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), 2.0 / 127);
    ReleaseHere();

    // A multiplier of 0.5 over 200 pixels: 1/398 a pixel, quantized to 1/399.
    const RCPtr<LKnob> given = Child<LKnob>(L"given");
    mApp->mKeysDown[VK_CONTROL] = true;
    Drag(*given, {20, 20}, StraightUp(10), ModifierCtrl);
    // The same rule as above: 200 / 0.5 = 400 positions and 399 steps.
    EXPECT_DOUBLE_EQ(given->GetValue(), 10.0 / 399);
    ReleaseHere();
}

TEST_F(KnobTest, RadialGestureFollowsTheAngleAndSnapsInTheDeadZone)
{
    // Start 225, end 135 (through 0 at the top); the centre is (20, 20). The press point counts as
    // the drag starts, then each move. Values in thousandths of a unit (0..127).
    struct Case
    {
        const char* what;
        PointT<long> press;
        PointT<long> move;
        std::vector<std::wstring> changes;
    };
    // The sweep from 225 through 0 to 135 is 270 degrees. Up lies 135 degrees into it, half of
    // 127, or 63.5; right lies 225 degrees in, 225 / 270 x 127 = 105.833. The dead zone runs from
    // 135 to 225 and is split at 180: up to there the value snaps to the maximum, beyond it to 0.
    // The offset (1, -20) is 2.86 degrees past the top and adds 1.346 units. Radial values are not
    // quantized to whole units.
    const Case cases[] = {
        {"up is the middle", {20, 0}, {20, 1}, {L"NID_VALUE_CHANGE 63500"}},
        {"right, and along the same ray", {39, 20}, {40, 20}, {L"NID_VALUE_CHANGE 105833"}},
        {"straight down: the first half of the dead zone", {20, 39}, {20, 40}, {L"NID_VALUE_CHANGE 127000"}},
        {"181 degrees: the second half",
         {20, 0},
         {3, 1020},
         {L"NID_VALUE_CHANGE 63500", L"NID_VALUE_CHANGE 0"}},
        {"a press on the centre changes nothing", {20, 20}, {21, 20}, {L"NID_VALUE_CHANGE 105833"}},
        {"2.86 degrees", {20, 0}, {21, 0}, {L"NID_VALUE_CHANGE 63500", L"NID_VALUE_CHANGE 64846"}},
    };
    Watch(*mRadial);
    const PointT<long> origin = Origin(*mRadial);
    for (const Case& c : cases)
    {
        // 0.3 is 38.1 units, which no case expects, so the first angle that counts is sure to be a
        // change. Clearing the notes then drops the one for this set-up.
        mRadial->SetValue(0.3);
        mNotes.clear();
        Press(origin.x + c.press.x, origin.y + c.press.y);
        MoveTo(origin.x + c.move.x, origin.y + c.move.y);
        std::vector<std::wstring> changes;
        // The space at the end of the prefix keeps the capture notifications out, whose name
        // begins with the same text.
        for (const std::wstring& note : mNotes)
            if (note.rfind(L"NID_VALUE_CHANGE ", 0) == 0)
                changes.push_back(note);
        EXPECT_EQ(changes, c.changes) << c.what;
        // Ends the drag, so that the next case's start value takes effect at once.
        ReleaseHere();
    }
}

TEST_F(KnobTest, HoldsBackValuesSetDuringADragUntilItEnds)
{
    Watch(*mKnob);
    Drag(*mKnob, {20, 20}, StraightUp(10));
    mNotes.clear();
    EXPECT_DOUBLE_EQ(mKnob->SetValue(0.9), 10.0 / 127) << "the current value comes back";
    // Range values are held back in the same way; this one is replaced by the 0.2 that follows and
    // never shows up.
    mKnob->SetRangeValue(100);
    mKnob->SetValue(0.2);
    EXPECT_DOUBLE_EQ(mKnob->GetPendingValue(), 0.2) << "the latest wins";
    EXPECT_TRUE(mNotes.empty());
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), 10.0 / 127);
    ReleaseHere();
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), 0.2);
    // The held value is applied before the capture ends: 0.2 x 127 = 25.4 units, then the closing
    // notification. Listeners thus see the final value while the capture still lasts.
    EXPECT_EQ(mNotes,
              (std::vector<std::wstring>{L"NID_VALUE_CHANGE 25400", L"NID_VALUE_CHANGE_CAPTURE false"}));
    // -1, outside the 0..1 of real values, stands for nothing pending.
    EXPECT_DOUBLE_EQ(mKnob->GetPendingValue(), -1);

    // Outside a drag the value is set at once.
    EXPECT_DOUBLE_EQ(mKnob->SetValue(0.5), 0.5);
}

TEST_F(KnobTest, TheWheelStepsOneUnitAndStaysWithTheKnob)
{
    struct Case
    {
        WheelDirection kind;
        double from;
        double to;
    };
    // The last two rows start at the ends of the range, where a step outward changes nothing.
    const Case cases[] = {
        {kWheelForward, 10, 11}, {kWheelBackward, 10, 9},   {kWheelRight, 10, 11},
        {kWheelLeft, 10, 9},     {kWheelForward, 127, 127}, {kWheelBackward, 0, 0},
    };
    Watch(*mKnob);
    const PointT<long> centre{Origin(*mKnob).x + 20, Origin(*mKnob).y + 20};
    for (const Case& c : cases)
    {
        mKnob->SetRangeValue(c.from);
        mNotes.clear();
        Wheel(centre.x, centre.y, c.kind);
        EXPECT_DOUBLE_EQ(mKnob->NormalizedToValue(mKnob->GetValue()), c.to) << c.kind << " from " << c.from;
        EXPECT_EQ(mNotes.size(), c.from == c.to ? 0u : 1u) << "only a change is told";
        // Calls the handler directly to see its return value, which Wheel does not show. It comes
        // last because it is a second wheel event for the same knob; the next case sets its own
        // start value.
        RCPtr<LMouseWheelParam> wheel = LMouseWheelParam::Create({0, 0}, 0, c.kind);
        // Choosing the handler this way needs both vertical directions to be numbered no higher
        // than kWheelForward, and both horizontal ones above it.
        EXPECT_EQ(c.kind <= kWheelForward ? mKnob->OnVerticalWheel(wheel) : mKnob->OnHorizontalWheel(wheel),
                  0)
            << "the wheel never passes on to the parents";
    }
}

TEST_F(KnobTest, ArrowKeysStepOneUnitAndReportTheKeyWork)
{
    // Keys go to the control with the focus, so nothing below would arrive without it.
    mKnob->SetFocus(true);
    ASSERT_TRUE(mKnob->HasFocus());
    Watch(*mKnob);
    struct Case
    {
        uint32_t key;
        double to;
    };
    for (const Case& c : {Case{VK_UP, 11}, Case{VK_RIGHT, 11}, Case{VK_LEFT, 9}, Case{VK_DOWN, 9}})
    {
        mKnob->SetRangeValue(10);
        mNotes.clear();
        Key(c.key, true);
        Key(c.key, false);
        EXPECT_DOUBLE_EQ(mKnob->NormalizedToValue(mKnob->GetValue()), c.to) << c.key;
        // Key-down, one change, key-up.
        EXPECT_EQ(mNotes.size(), 3u) << c.key;
    }

    // Held: one key-down, a step per repeat, one key-up at the release.
    mKnob->SetRangeValue(10);
    mNotes.clear();
    Key(VK_UP, true);
    Key(VK_UP, true, 0, true);
    Key(VK_UP, true, 0, true);
    Key(VK_UP, false);
    // Three key-down events make three steps from 10 to 13, yet only the first one announces the
    // key work.
    EXPECT_EQ(mNotes, (std::vector<std::wstring>{L"NID_VALUE_CHANGE_KEY_DOWN key", L"NID_VALUE_CHANGE 11000",
                                                 L"NID_VALUE_CHANGE 12000", L"NID_VALUE_CHANGE 13000",
                                                 L"NID_VALUE_CHANGE_KEY_UP key"}));

    // With a modifier, or another key, the knob leaves the key alone.
    mNotes.clear();
    Key(VK_UP, true, ModifierCtrl);
    Key(VK_HOME, true);
    EXPECT_TRUE(mNotes.empty());
    EXPECT_DOUBLE_EQ(mKnob->NormalizedToValue(mKnob->GetValue()), 13);
}

TEST_F(KnobTest, LosingTheFocusWhileAnArrowIsHeldEndsTheKeyWork)
{
    ASSERT_EQ(mKnob->SetFocus(true), 0);
    Watch(*mKnob);
    // Left held on purpose: no key-up follows, so only the change of focus can end the key work.
    Key(VK_DOWN, true);
    mRadial->SetFocus(true);
    ASSERT_FALSE(mKnob->HasFocus());
    ASSERT_FALSE(mNotes.empty());
    // No key event caused this one, so it has no " key" suffix, unlike the key-up of a real
    // release.
    EXPECT_EQ(mNotes.back(), L"NID_VALUE_CHANGE_KEY_UP");
    const size_t notes = mNotes.size();
    mKnob->SetFocus(true);
    mRadial->SetFocus(true);
    EXPECT_EQ(mNotes.size(), notes) << "nothing held, nothing to end";
}

TEST_F(KnobTest, LaysTheFocusAndDisabledOverlaysOverEveryFrame)
{
    const RCPtr<LKnob> knob = Child<LKnob>(L"overlaid");
    // Reads the colours afresh on each call, and from all three frames rather than just the one
    // shown, since an overlay has to be in every frame.
    const auto colours = [&knob]()
    {
        std::vector<uint32_t> all;
        for (int frame = 0; frame < 3; ++frame)
            all.push_back(knob->GetColorAt({5, 5}, frame));
        return all;
    };
    using Colours = std::vector<uint32_t>;
    EXPECT_EQ(colours(), (Colours{kBlack, kBlack, kBlack}));
    knob->SetFocus(true);
    EXPECT_EQ(colours(), (Colours{kGreen, kGreen, kGreen}));
    mKnob->SetFocus(true);
    EXPECT_EQ(colours(), (Colours{kBlack, kBlack, kBlack}));
    // The focus has already moved to another knob, so the red can only come from the disabled
    // state.
    knob->SetEnabled(false);
    EXPECT_EQ(colours(), (Colours{kRed, kRed, kRed}));
    knob->SetEnabled(true);
    EXPECT_EQ(colours(), (Colours{kBlack, kBlack, kBlack}));
}

TEST_F(KnobTest, AOnePixelRangeAndAKnobWithoutFramesStayFinite)
{
    // One pixel sweeps the whole range.
    const RCPtr<LKnob> onePixel = Child<LKnob>(L"onePixel");
    // With 128 pixels making 127 steps, a range of 1 leaves no steps to divide by; the single
    // pixel must still go from one end to the other.
    Drag(*onePixel, {20, 20}, {{0, -1}});
    EXPECT_EQ(onePixel->GetValue(), 1);
    MoveTo(mServices.mCursor.x, mServices.mCursor.y + 1);
    EXPECT_EQ(onePixel->GetValue(), 0);
    ReleaseHere();
    mApp->mKeysDown[VK_CONTROL] = true;
    Drag(*onePixel, {20, 20}, {{0, -1}}, ModifierCtrl);
    // Only finiteness is asked for here: neither infinity nor NaN may come out of the fine
    // adjustment.
    EXPECT_TRUE(std::isfinite(onePixel->GetValue()));
    ReleaseHere();
    // The frameless drag below expects whole units, so Ctrl must be up again.
    mApp->mKeysDown.erase(VK_CONTROL);

    // No frames: the default travel, nothing to show. Without a look the knob is not hit, so the
    // press and the wheel go to it as the root window would send them; the capture brings the rest.
    const RCPtr<LKnob> frameless = Child<LKnob>(L"frameless");
    const PointT<long> centre{Origin(*frameless).x + 20, Origin(*frameless).y + 20};
    MoveTo(centre.x, centre.y);
    // Press is not used here, so the button state that the moves go by is set by hand, and cleared
    // again before the release.
    mServices.mButtons = kMouseButtonLeft;
    frameless->OnMouseDown(LMouseButtonParam::Create({20, 20}, 0, kMouseButtonLeft, kMouseButtonLeft));
    for (int i = 1; i <= 3; ++i)
        MoveTo(centre.x, centre.y - i);
    EXPECT_DOUBLE_EQ(frameless->GetValue(), 3.0 / 127);
    // -1 means that no look is shown; index 0 would be a real frame.
    EXPECT_EQ(frameless->GetShownLookIndex(), -1);
    mServices.mButtons = 0;
    // Three pixels above the press at (20, 20), where the drag ended.
    frameless->OnMouseUp(LMouseButtonParam::Create({20, 17}, 0, kMouseButtonLeft, 0));
    frameless->OnMouseWheel(LMouseWheelParam::Create({0, 0}, 0, kWheelForward));
    // The 3 units of the drag plus one wheel step.
    EXPECT_DOUBLE_EQ(frameless->GetValue(), 4.0 / 127);
}
