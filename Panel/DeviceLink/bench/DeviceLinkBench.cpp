// Measures the device parameter path through the stand-in Pomarch.dll beside this program:
//   - the full initial load: connect, then every one of the 35,310 values from the module into the
//     parameter cache, until the block record (-8) that follows them is reported;
//   - an edit: root SetParamValue, stored, reported and sent to the module, returning when the module
//     holds it;
//   - a change on the module: a value turned on the module until the root has stored and reported it.
// Run by hand: tools/wine-run <build>/bin/DeviceLinkBench.exe [load runs] [edits]

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "Simulator/Pomarch/SimulatorControl.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

const int32_t kAmplifierLevel = 40; // unsigned 8-bit
const std::chrono::seconds kPatience(60);

// Counts the reports of one id at a time and lets the bench wait for the next one.
struct Reports
{
    std::mutex mLock;
    std::condition_variable mArrived;
    int32_t mWatchedID = 0;
    int64_t mCount = 0;

    static int32_t OnChange(void* context, NB::Array<NB::ParamValue>* changes)
    {
        auto* reports = static_cast<Reports*>(context);
        std::lock_guard<std::mutex> lock(reports->mLock);
        if (changes->ElementAt(0).mDescriptor.mID == reports->mWatchedID)
        {
            ++reports->mCount;
            reports->mArrived.notify_all();
        }
        return 0;
    }

    void Watch(int32_t id)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mWatchedID = id;
        mCount = 0;
    }

    bool WaitFor(int64_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mArrived.wait_for(lock, kPatience, [&] { return mCount >= count; });
    }
};

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void PrintFigures(const char* what, std::vector<double> samples, const char* unit)
{
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double sample : samples)
        sum += sample;
    std::printf("%-44s n=%-6u min %9.3f  median %9.3f  mean %9.3f  max %9.3f %s\n", what,
                static_cast<unsigned>(samples.size()), samples.front(), samples[samples.size() / 2],
                sum / samples.size(), samples.back(), unit);
}

template <class Fn>
Fn Find(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

int main(int argc, char** argv)
{
    const int loadRuns = argc > 1 ? std::atoi(argv[1]) : 5;
    const int edits = argc > 2 ? std::atoi(argv[2]) : 2000;

    NB::RCPtr<LDeviceCommunicationInterface> link(new LDeviceCommunicationInterface);
    if (link->Initialize() != 0)
    {
        std::printf("the device link could not be made\n");
        return 1;
    }
    HMODULE library = GetModuleHandleW(L"Pomarch.dll");
    auto turn = library != nullptr ? Find<KSIM_TurnValueFn>(library, "KSIM_TurnValue") : nullptr;
    auto peek = library != nullptr ? Find<KSIM_GetValueFn>(library, "KSIM_GetValue") : nullptr;
    if (turn == nullptr || peek == nullptr)
    {
        std::printf("Pomarch.dll with the simulated module is not beside this program\n");
        return 1;
    }

    Reports reports;
    NB::RCPtr<LParamCache> cache(new LParamCache(kParamSpaceSize));
    NB::RCPtr<LRootModule> root = LRootModule::Create(false);
    const Clock::time_point initStart = Clock::now();
    root->Initialize(&Reports::OnChange, &reports, cache, link, 0);
    std::printf("%-44s %9.3f ms\n", "root initialise (tree placed, 35,310 defaults)",
                Milliseconds(Clock::now() - initStart));

    // One list as the module sends it, applied by the root on this thread (values unchanged: no reports).
    {
        std::vector<NB::ParamValue> records;
        for (int32_t id = 0; id < 512; ++id)
        {
            NB::Variant value;
            cache->GetValue(NB::ParamDescriptor(id), value);
            records.emplace_back(NB::ParamDescriptor(id), value);
        }
        NB::ParamValues list;
        list.SetFromArray(records.data(), static_cast<int32_t>(records.size()));
        std::vector<double> applies;
        for (int run = 0; run < 20; ++run)
        {
            const Clock::time_point start = Clock::now();
            root->OnParamValues(list);
            applies.push_back(Milliseconds(Clock::now() - start));
        }
        PrintFigures("root applies one list of 512 records", applies, "ms");
    }

    // The full initial load, connect to the last record.
    std::vector<double> loads;
    for (int run = 0; run < loadRuns; ++run)
    {
        reports.Watch(LRootModule::kIDParamBlock);
        const Clock::time_point start = Clock::now();
        if (root->ConnectDevice(NB::Variant()) < 0 || !reports.WaitFor(1))
        {
            std::printf("the initial load did not complete\n");
            return 1;
        }
        loads.push_back(Milliseconds(Clock::now() - start));
    }
    PrintFigures("initial load of 35,310 values", loads, "ms");
    if (!loads.empty())
        std::printf("%-44s %9.0f values/s (median run)\n", "",
                    kParamSpaceSize / (loads[loads.size() / 2] / 1000.0));

    // Edits through the root, each returning once the module holds the value.
    std::vector<double> sets;
    reports.Watch(kAmplifierLevel);
    for (int i = 0; i < edits; ++i)
    {
        const NB::Variant value(static_cast<uint8_t>(i & 0x7F));
        const Clock::time_point start = Clock::now();
        root->SetParamValue(NB::ParamDescriptor(kAmplifierLevel), value);
        sets.push_back(Milliseconds(Clock::now() - start) * 1000.0);
    }
    NB::Variant held;
    peek(kAmplifierLevel, held.GetAbiView());
    std::printf("%-44s module holds %u (expected %u)\n", "last edit", held.ToUInt32(), (edits - 1) & 0x7F);
    PrintFigures("edit: root set -> cache -> report -> module", sets, "us");

    // Values turned on the module until the root has stored and reported them.
    std::vector<double> turns;
    const int32_t turnID = 57; // an amplifier level of the second layer
    reports.Watch(turnID);
    for (int i = 0; i < edits; ++i)
    {
        const NB::Variant value(static_cast<uint8_t>((i & 0x7F) + 1));
        const Clock::time_point start = Clock::now();
        turn(turnID, value.GetAbiView());
        if (!reports.WaitFor(i + 1))
        {
            std::printf("a turned value did not arrive\n");
            return 1;
        }
        turns.push_back(Milliseconds(Clock::now() - start) * 1000.0);
    }
    PrintFigures("turn on module -> callback -> worker -> root", turns, "us");

    root->StopReceiving();
    root.Reset();
    link.Reset();
    return 0;
}
