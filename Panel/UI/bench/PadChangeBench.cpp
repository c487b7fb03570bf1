// Measures the kit page's pad change the way a person makes it, with this thread as the UI thread:
// from the click on a pad button to the pad page showing a value of that pad (layer A's level, which
// differs between the two pads clicked in turn), against the real engine and the stand-in module.
// Baseline, side by side in the same process and on the same data: the engine's part alone, the
// same 1214 values asked for and their list delivered to this thread, with no control tree to route
// them to (nor any decoding of the list).
// The baseline runs first (gtest runs the tests in file order); ours prints the ratio.
// A value turned on the module, from the turn to the kit page's control showing it, against the same
// value's way to this thread with no control tree: the latency a drummer feels at the hardware.
// Every figure runs this thread as the editor runs its UI thread: its message loop's wait between
// idle passes, not a spin.
// Run by hand: tools/with-services tools/wine-run <build>/bin/PadChangeBench.exe
//              (the environment variable PAD_BENCH_RUNS sets the samples per figure; 200 by default)

#include "Panel/DeviceLink/bench/BenchSupport.h"
#include "Panel/UI/tests/KitEditorSkin.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace EditorTest;

namespace
{

constexpr DWORD kPatienceMs = 10000;
constexpr int kPads[2] = {5, 6};
constexpr uint8_t kLevels[2] = {77, 11};

int Runs()
{
    const char* text = std::getenv("PAD_BENCH_RUNS");
    return text != nullptr ? std::max(1, std::atoi(text)) : 200;
}

// Runs this thread as the editor's loop runs the UI thread until condition holds; false after the
// patience.
bool Spin(const std::function<bool()>& condition)
{
    return Bench::LoopLikeTheEditorUntil(condition, kPatienceMs);
}

// The baselines' figures, kept for the ratios printed with ours (the baselines run first).
Bench::Figures gBaseline;
Bench::Figures gTurnBaseline;

class PadChangeBench : public KitEditorEngineTest
{
};

// The engine with no control tree: nothing but this bench hears its values.
class EngineAloneBench : public EditorEngineTest
{
public:
    EngineAloneBench() : EditorEngineTest(EditorSkin(ContainerFragment("Test.Panel", "host", ""))) {}
};

} // namespace

TEST_F(EngineAloneBench, ValuesOfOnePadDelivered)
{
    Bench::PrintHeader("Pad change (stand-in Pomarch.dll, this process, one UI thread)");
    const int32_t kitFirst = mEngine->GetFirstParamID();
    std::vector<double> samples;
    for (int run = 0; run < Runs(); ++run)
    {
        const int32_t first = NB::LKitEditorTabControl::PadFirstParamID(kitFirst, kPads[run % 2]);
        mRecorder->Clear();
        Bench::PauseRandomPartOfPeriod();
        const int64_t start = Bench::Ticks();
        mEngine->RequestParamValues(
            NB::ParamDescriptors(NB::ParamRange{first, NB::LKitEditorTabControl::kRequestedParamCount}));
        // The engine posts the block as one list: delivered once it is heard here.
        ASSERT_TRUE(Spin([&] { return mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE) > 0; })) << run;
        samples.push_back(Bench::TicksToMs(Bench::Ticks() - start));
    }
    gBaseline = Bench::PrintFigures("baseline: the engine's 1214 values delivered", samples, "ms");
}

TEST_F(EngineAloneBench, ValueTurnedOnModuleDelivered)
{
    const int32_t id = mEngine->GetFirstParamID() + LayerLevelID(kPads[0], 0);
    std::vector<double> samples;
    for (int run = 0; run < Runs(); ++run)
    {
        // A value other than the module's, so that the turn is a change the module reports.
        const uint8_t value = ModuleValue(id) == NB::Variant(kLevels[0]) ? kLevels[1] : kLevels[0];
        mRecorder->Clear();
        Bench::PauseRandomPartOfPeriod();
        const int64_t start = Bench::Ticks();
        ASSERT_EQ(0, mSimulator.Turn(id, NB::Variant(value))) << run;
        ASSERT_TRUE(Spin([&] { return mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE) > 0; })) << run;
        samples.push_back(Bench::TicksToMs(Bench::Ticks() - start));
        ASSERT_TRUE(mSimulator.WaitIdle());
    }
    gTurnBaseline = Bench::PrintFigures("baseline: a turn on the module delivered here", samples, "ms");
}

TEST_F(PadChangeBench, ClickToValuesShown)
{
    for (int i = 0; i < 2; ++i)
        SetOnModule(KitFirstID() + LayerLevelID(kPads[i], 0), kLevels[i]);
    Drain();
    std::vector<double> samples;
    for (int run = 0; run < Runs(); ++run)
    {
        const int which = run % 2;
        Bench::PauseRandomPartOfPeriod();
        const int64_t start = Bench::Ticks();
        ClickPad(kPads[which]);
        ASSERT_TRUE(Spin([&] { return ShownLevel(0) == kLevels[which]; })) << run;
        samples.push_back(Bench::TicksToMs(Bench::Ticks() - start));
    }
    const Bench::Figures ours = Bench::PrintFigures("click to the pad's value shown", samples, "ms");
    Bench::PrintRatio("pad change against the engine alone", ours, gBaseline);
    std::printf("  load at end: %s\n", Bench::LoadAverage().c_str());
}

TEST_F(PadChangeBench, ValueTurnedOnModuleToControl)
{
    const int32_t id = KitFirstID() + LayerLevelID(kPads[0], 0);
    ClickPad(kPads[0]);
    // The pad's own values shown before the first turn.
    ASSERT_TRUE(
        Spin([&] { return NB::Variant(static_cast<uint8_t>(ShownLevel(0))) == ModuleValue(id); }));
    std::vector<double> samples;
    for (int run = 0; run < Runs(); ++run)
    {
        // A value other than the one shown, so that the turn is a change the control shows.
        const uint8_t value = ShownLevel(0) == kLevels[0] ? kLevels[1] : kLevels[0];
        Bench::PauseRandomPartOfPeriod();
        const int64_t start = Bench::Ticks();
        ASSERT_EQ(0, mSimulator.Turn(id, NB::Variant(value))) << run;
        ASSERT_TRUE(Spin([&] { return ShownLevel(0) == value; })) << run;
        samples.push_back(Bench::TicksToMs(Bench::Ticks() - start));
        ASSERT_TRUE(mSimulator.WaitIdle());
    }
    const Bench::Figures ours =
        Bench::PrintFigures("a turn on the module to the control showing it", samples, "ms");
    Bench::PrintRatio("turn to control against the turn delivered", ours, gTurnBaseline);
    Bench::PrintGoal("a value turned on the module, to its control", ours, 2.0, 16.0);
    std::printf("  load at end: %s\n", Bench::LoadAverage().c_str());
}
