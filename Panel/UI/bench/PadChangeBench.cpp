// Measures the kit page's pad change the way a person makes it, with this thread as the UI thread:
// from the click on a pad button to the pad page showing a value of that pad (layer A's level, which
// differs between the two pads clicked in turn), against the real engine and the stand-in module.
// Baseline, side by side in the same process and on the same data: the engine's part alone, the
// same 1214 values asked for and their list delivered to this thread, with no control tree to route
// them to (nor any decoding of the list).
// The baseline runs first (gtest runs the tests in file order); ours prints the ratio.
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

// Drains the application centre without pausing until condition holds; false after the patience.
template <class TFixture>
bool Spin(TFixture& fixture, const std::function<bool()>& condition)
{
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    while (!condition())
    {
        if (GetTickCount64() > deadline)
            return false;
        fixture.DrainNow();
    }
    return true;
}

// The baseline's figures, kept for the ratio printed with ours (the baseline runs first).
Bench::Figures gBaseline;

class PadChangeBench : public KitEditorEngineTest
{
public:
    void DrainNow() { Drain(); }
};

// The engine with no control tree: nothing but this bench hears its values.
class EngineAloneBench : public EditorEngineTest
{
public:
    EngineAloneBench() : EditorEngineTest(EditorSkin(ContainerFragment("Test.Panel", "host", ""))) {}
    void DrainNow() { Drain(); }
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
        const int64_t start = Bench::Ticks();
        mEngine->RequestParamValues(
            NB::ParamDescriptors(NB::ParamRange{first, NB::LKitEditorTabControl::kRequestedParamCount}));
        // The engine posts the block as one list: delivered once it is heard here.
        ASSERT_TRUE(Spin(*this, [&] { return mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE) > 0; })) << run;
        samples.push_back(Bench::TicksToMs(Bench::Ticks() - start));
    }
    gBaseline = Bench::PrintFigures("baseline: the engine's 1214 values delivered", samples, "ms");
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
        const int64_t start = Bench::Ticks();
        ClickPad(kPads[which]);
        ASSERT_TRUE(Spin(*this, [&] { return ShownLevel(0) == kLevels[which]; })) << run;
        samples.push_back(Bench::TicksToMs(Bench::Ticks() - start));
    }
    const Bench::Figures ours = Bench::PrintFigures("click to the pad's value shown", samples, "ms");
    Bench::PrintRatio("pad change against the engine alone", ours, gBaseline);
    std::printf("  load at end: %s\n", Bench::LoadAverage().c_str());
}
