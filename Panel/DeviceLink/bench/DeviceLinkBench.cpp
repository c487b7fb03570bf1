// Measures the device parameter path of the model through the stand-in Pomarch.dll beside this program,
// each figure beside its baseline, in one process, on the same data:
//   - the apply: the root applying the module's 69 lists of the whole space (35,310 values, every one
//     different from the cache) on this thread, against a plain loop that decodes the same records
//     with the same checks and stores each value into an array (the work no apply can skip; ours adds
//     the routing down the tree, the compare with the cache and the collected report);
//   - the first full load: a connect after every value was turned on the module, until the root has
//     reported the parameter block (-8) that follows the values, against the same load handed to a
//     receiver that drops every list (the library and the link alone: the floor of this path); each
//     load starts once the module is idle and the link's incoming queue is empty, so that nothing of
//     one load is counted in the next;
//   - an edit: root SetParamValue, stored, reported and sent, returning when the module holds it;
//   - a change on the module: a value turned on the module until the root has stored and reported it.
// Run by hand: tools/wine-run <build>/bin/DeviceLinkBench.exe [runs] [edits]

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "Panel/DeviceLink/bench/BenchSupport.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{

using Bench::Ticks;
using Bench::TicksToMs;

const int32_t kAmplifierLevel = 40; // unsigned 8-bit
const int32_t kTurnedID = 57;       // an amplifier level of the second layer
const int32_t kListRecords = 512;   // records per list, as the module sends them
const std::chrono::seconds kPatience(60);

// Counts the root's reports and notes when the watched id was reported.
struct Reports
{
    std::mutex mLock;
    std::condition_variable mArrived;
    int32_t mWatchedID = 0;
    int64_t mWatchedCount = 0;
    int64_t mChanges = 0;
    int64_t mCalls = 0;
    int64_t mWatchedTicks = 0;

    static int32_t OnChange(void* context, NB::Array<NB::ParamValue>* changes)
    {
        auto* reports = static_cast<Reports*>(context);
        std::lock_guard<std::mutex> lock(reports->mLock);
        ++reports->mCalls;
        reports->mChanges += changes->GetCount();
        for (int i = 0; i < changes->GetCount(); ++i)
        {
            if (changes->ElementAt(i).mDescriptor.mID != reports->mWatchedID)
                continue;
            ++reports->mWatchedCount;
            reports->mWatchedTicks = Ticks();
            reports->mArrived.notify_all();
        }
        return 0;
    }

    void Watch(int32_t id)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mWatchedID = id;
        mWatchedCount = 0;
        mChanges = 0;
        mCalls = 0;
    }

    bool WaitFor(int64_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mArrived.wait_for(lock, kPatience, [&] { return mWatchedCount >= count; });
    }
};

// Stands between the link and the root: sums the time the root spends applying lists on the link's
// worker, or, with drop set, takes every list and does nothing with it (the transport's floor).
class LTimedReceiver : public DeviceCommunicationReceiver
{
public:
    explicit LTimedReceiver(LRootModule& root) : mRoot(root) {}

    void OnParamValues(const NB::ParamValues& values) override
    {
        ++mLists;
        if (mDrop)
        {
            // The last list of a range answer holds the ready flag: the load is then over.
            mLastListTicks = Ticks();
            return;
        }
        const int64_t start = Ticks();
        mRoot.OnParamValues(values);
        mApplyTicks += Ticks() - start;
    }

    LRootModule& mRoot;
    std::atomic<bool> mDrop{false};
    std::atomic<int64_t> mApplyTicks{0};
    std::atomic<int64_t> mLists{0};
    std::atomic<int64_t> mLastListTicks{0};
};

// The module's answer to a request of the whole space: lists of 512 records in id order.
std::vector<NB::ParamValues> ListsOf(const std::vector<NB::Variant>& values)
{
    std::vector<NB::ParamValues> lists;
    for (size_t first = 0; first < values.size(); first += kListRecords)
    {
        std::vector<NB::ParamValue> records;
        for (size_t id = first; id < std::min(values.size(), first + kListRecords); ++id)
            records.emplace_back(NB::ParamDescriptor(static_cast<int32_t>(id)), values[id]);
        lists.emplace_back();
        lists.back().SetFromArray(records.data(), static_cast<int32_t>(records.size()));
    }
    return lists;
}

// The baseline of the apply: every record decoded in place with the framework's record reader (the
// same checks of every length, format word and type code), and each value stored into its slot. No
// routing, no compare, no report.
size_t PlainApply(const std::vector<NB::ParamValues>& lists, std::vector<NB::Variant>& slots)
{
    size_t stored = 0;
    NB::Variant elements[3];
    for (const NB::ParamValues& list : lists)
    {
        uint32_t size = 0;
        const auto* data = static_cast<const uint8_t*>(list.GetDataPtr(size));
        uint32_t offset = 0;
        while (offset + NB::Variant::kRecordHeaderSize <= size)
        {
            uint32_t length = 0;
            std::memcpy(&length, data + offset, 4);
            if (length < NB::Variant::kRecordHeaderSize || length > size - offset)
                break;
            uint32_t inner = offset + NB::Variant::kRecordHeaderSize;
            bool whole = true;
            for (NB::Variant& element : elements)
            {
                if (inner >= offset + length ||
                    FAILED(NB::Variant::ReadRecord(element, data + inner, offset + length - inner)))
                {
                    whole = false;
                    break;
                }
                uint32_t elementLength = 0;
                std::memcpy(&elementLength, data + inner, 4);
                inner += elementLength;
            }
            offset += length;
            const uint32_t id = elements[1].ToUInt32();
            if (!whole || id >= slots.size())
                continue;
            slots[id] = elements[0];
            ++stored;
        }
    }
    return stored;
}

// Part of the apply: every record decoded in place, and, given a cache, each value compared and stored
// into it as the root stores it. Its time in ms.
double DecodeAndStore(const std::vector<NB::ParamValues>& lists, LParamCache* cache)
{
    NB::Variant value;
    NB::Variant qualifier;
    int32_t id = -1;
    const int64_t start = Ticks();
    for (const NB::ParamValues& list : lists)
    {
        NB::ParamValuesReader reader(list);
        while (reader.Next(value, id, qualifier))
        {
            if (cache != nullptr)
                cache->SetValue(NB::ParamDescriptor(id, qualifier), value, true);
        }
    }
    return TicksToMs(Ticks() - start);
}

// Returns once the module has nothing more to hand over and the link has handed every list it got to
// its receiver, so that nothing of one run reaches the next; false after the patience.
bool WaitQuiet(Bench::SimulatorControls& module, LDeviceCommunicationInterface& link)
{
    if (module.mWaitIdle(60000) != 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!link.IsIncomingEmpty())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        SwitchToThread();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int edits = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    Bench::PrintHeader("Device link and model figures (stand-in Pomarch.dll, this process)");

    NB::RCPtr<LDeviceCommunicationInterface> link(new LDeviceCommunicationInterface);
    Bench::SimulatorControls module;
    if (link->Initialize() != 0 || !module.Bind())
    {
        std::printf(
            "the device link could not be made, or Pomarch.dll beside this program is not the stand-in\n");
        return 1;
    }
    // The stand-in builds its own defaults from the model on first use: apart from every figure.
    const int64_t moduleStart = Ticks();
    module.mReset();
    std::printf("  stand-in module made (its defaults built), apart: %.3f ms\n",
                TicksToMs(Ticks() - moduleStart));

    Reports reports;
    NB::RCPtr<LParamCache> cache(new LParamCache(kParamSpaceSize));
    NB::RCPtr<LRootModule> root = LRootModule::Create(false);
    const int64_t initStart = Ticks();
    root->Initialize(&Reports::OnChange, &reports, cache, link, 0);
    std::printf("  root initialise (tree placed, 35,310 defaults), apart: %.3f ms\n",
                TicksToMs(Ticks() - initStart));

    // --- The apply, on this thread: two value sets that differ in every value, applied in turn.
    std::vector<NB::Variant> defaults(kParamSpaceSize);
    std::vector<NB::Variant> others(kParamSpaceSize);
    for (uint32_t id = 0; id < kParamSpaceSize; ++id)
    {
        cache->GetValue(NB::ParamDescriptor(static_cast<int32_t>(id)), defaults[id]);
        others[id] = Bench::OtherValue(defaults[id]);
    }
    const std::vector<NB::ParamValues> sets[2] = {ListsOf(others), ListsOf(defaults)};
    std::printf("\nApply of the whole space, every value changed: %zu lists of up to %d records\n",
                sets[0].size(), kListRecords);
    std::vector<double> applies;
    std::vector<double> plainApplies;
    // Where the apply's time goes: the in-place decode alone, then with the cache's compare and store.
    std::vector<double> decodes;
    std::vector<double> decodeAndStores;
    NB::RCPtr<LParamCache> scratchCache(new LParamCache(kParamSpaceSize));
    std::vector<NB::Variant> slots(kParamSpaceSize);
    int64_t changesPerApply = 0;
    for (int run = 0; run < 2 * runs; ++run)
    {
        const std::vector<NB::ParamValues>& lists = sets[run % 2];
        reports.Watch(-1);
        const int64_t start = Ticks();
        for (const NB::ParamValues& list : lists)
            root->OnParamValues(list);
        applies.push_back(TicksToMs(Ticks() - start));
        changesPerApply = reports.mChanges;

        const int64_t plainStart = Ticks();
        const size_t stored = PlainApply(lists, slots);
        plainApplies.push_back(TicksToMs(Ticks() - plainStart));
        if (stored != kParamSpaceSize)
            std::printf("  the plain loop stored %zu values\n", stored);

        decodes.push_back(DecodeAndStore(lists, nullptr));
        decodeAndStores.push_back(DecodeAndStore(lists, scratchCache.Get()));
    }
    std::printf("  changes reported per apply: %lld (in %lld reports)\n",
                static_cast<long long>(changesPerApply), static_cast<long long>(reports.mCalls));
    const Bench::Figures apply =
        Bench::PrintFigures("root OnParamValues, 35,310 changed values", applies, "ms");
    const Bench::Figures plain =
        Bench::PrintFigures("baseline: plain decode + store into an array", plainApplies, "ms");
    Bench::PrintRatio("apply against the plain loop", apply, plain);
    std::printf("  where the apply goes (same lists, this thread):\n");
    Bench::PrintFigures("  records decoded in place (ParamValuesReader)", decodes, "ms");
    Bench::PrintFigures("  + the cache's compare and store of each value", decodeAndStores, "ms");
    std::printf("  the rest of the apply: routing through the owners, descriptors, collecting, report\n");

    // --- The first full load through the library and the link, every value different from the cache.
    LTimedReceiver timed(*root);
    link->SetReceiver(&timed);
    std::printf(
        "\nFirst full load through the stand-in and the link, every value turned on the module first\n");
    std::vector<double> connectToReport;
    std::vector<double> deliveryToReport;
    std::vector<double> workerApply;
    std::vector<double> moduleSpan;
    std::vector<double> floorLoads;
    for (int run = 0; run < 2 * runs; ++run)
    {
        const bool floorRun = run % 2 == 1;
        link->DisconnectDevice();
        if (!WaitQuiet(module, *link))
        {
            std::printf("  the link's incoming queue did not empty\n");
            return 1;
        }
        if (!floorRun && Bench::TurnEveryValue(module) != static_cast<int32_t>(kParamSpaceSize))
            std::printf("  not every value could be turned\n");
        timed.mDrop = floorRun;
        timed.mApplyTicks = 0;
        timed.mLastListTicks = 0;
        reports.Watch(LRootModule::kIDParamBlock);
        const int64_t start = Ticks();
        if (root->ConnectDevice(NB::Variant()) < 0)
        {
            std::printf("  the connect failed\n");
            return 1;
        }
        if (floorRun)
        {
            // The module's answer ends with the ready flag, then the block's own list.
            if (module.mWaitIdle(60000) != 0)
                return 1;
            floorLoads.push_back(module.GetDeliveryTimes().SpanMs());
            continue;
        }
        if (!reports.WaitFor(1))
        {
            std::printf("  the load did not complete\n");
            return 1;
        }
        const int64_t end = reports.mWatchedTicks;
        if (!WaitQuiet(module, *link))
        {
            std::printf("  the link's incoming queue did not empty\n");
            return 1;
        }
        const Bench::SimulatorControls::DeliveryTimes times = module.GetDeliveryTimes();
        if (end < times.mFirstBegan)
        {
            std::printf("  the block was reported before this run's first delivery: a previous run's\n");
            return 1;
        }
        connectToReport.push_back(TicksToMs(end - start));
        deliveryToReport.push_back(TicksToMs(end - times.mFirstBegan));
        workerApply.push_back(TicksToMs(timed.mApplyTicks));
        moduleSpan.push_back(times.SpanMs());
        if (reports.mChanges != static_cast<int64_t>(kParamSpaceSize) + 2)
            std::printf("  %lld changes reported (expected 35,312 with -2 and -8)\n",
                        static_cast<long long>(reports.mChanges));
    }
    Bench::PrintFigures("connect -> block (-8) reported", connectToReport, "ms");
    const Bench::Figures load =
        Bench::PrintFigures("first delivery -> block (-8) reported", deliveryToReport, "ms");
    Bench::PrintFigures("  of which the root applying (link worker)", workerApply, "ms");
    Bench::PrintFigures("  module: first delivery -> last delivery ended", moduleSpan, "ms");
    const Bench::Figures floor =
        Bench::PrintFigures("baseline: same load, receiver drops every list", floorLoads, "ms");
    Bench::PrintRatio("load against the transport floor", load, floor);
    link->SetReceiver(root.Get());
    link->DisconnectDevice();
    root->ConnectDevice(NB::Variant());
    module.mWaitIdle(60000);

    // --- Edits through the root, each returning once the module holds the value.
    std::printf("\nSingle values\n");
    std::vector<double> sets_;
    reports.Watch(kAmplifierLevel);
    for (int i = 0; i < edits; ++i)
    {
        const NB::Variant value(static_cast<uint8_t>(i & 0x7F));
        const int64_t start = Ticks();
        root->SetParamValue(NB::ParamDescriptor(kAmplifierLevel), value);
        sets_.push_back(TicksToMs(Ticks() - start) * 1000.0);
    }
    NB::Variant held;
    module.mPeek(kAmplifierLevel, held.GetAbiView());
    if (held.ToUInt32() != static_cast<uint32_t>((edits - 1) & 0x7F))
        std::printf("  the module holds %u after the edits\n", held.ToUInt32());
    Bench::PrintFigures("edit: root set -> cache -> report -> module", sets_, "us");

    // --- Values turned on the module until the root has stored and reported them.
    std::vector<double> turns;
    reports.Watch(kTurnedID);
    for (int i = 0; i < edits; ++i)
    {
        const NB::Variant value(static_cast<uint8_t>((i & 0x7F) + 1));
        const int64_t start = Ticks();
        module.mTurn(kTurnedID, value.GetAbiView());
        if (!reports.WaitFor(i + 1))
        {
            std::printf("  a turned value did not arrive\n");
            return 1;
        }
        turns.push_back(TicksToMs(Ticks() - start) * 1000.0);
    }
    Bench::PrintFigures("turn on module -> callback -> worker -> root", turns, "us");
    std::printf("  load at end: %s\n", Bench::LoadAverage().c_str());

    root->StopReceiving();
    root.Reset();
    link.Reset();
    return 0;
}
