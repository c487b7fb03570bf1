// Measures the engine against the stand-in Pomarch.dll beside this program the way the editor meets the
// module, with this thread as the UI thread (it drains the application centre between the waits of the
// editor's own message loop, where a worker's post wakes no one), each figure beside its baseline in
// the same run:
//   - the first full load: every value turned on the module first, then a connect, until the parameter
//     block (-8) that follows the values has been delivered here, every announced value decoded as the
//     main control decodes it. Baseline: the module's own delivery of the same load (its first list
//     begun to its last ended), which nothing downstream can beat;
//   - the round trip: a value sent to the module as the root sends an edit, echoed by the module from
//     its delivery thread as it reports a change, until the echo has been delivered here. The root
//     stores an edit before it sends it and drops a report equal to what it holds, so the round trip
//     sends through the link, where the root's own send goes. Baseline: a value turned on the module,
//     the same way back without the way out;
//   - an edit through the engine (the guarded write) until its own announcement is delivered here.
// "soak" runs the soak instead: a million edits over ids of every value type (texts, lists and
// qualified values included), from the editor and on the module, an unplug and plug every 10,000, and
// prints the process's private bytes, handles and threads after every cycle.
// Run by hand: tools/wine-run <build>/bin/EngineBench.exe [runs] [round trips]
//              tools/wine-run <build>/bin/EngineBench.exe soak [edits]

#define PSAPI_VERSION 2

#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Notification/NotificationClient.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "Panel/DeviceLink/bench/BenchSupport.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

using Bench::Ticks;
using Bench::TicksToMs;

constexpr int32_t kEditedID = 40; // an unsigned byte of the first pad's layer
constexpr DWORD kPatienceMs = 60000;

// What this thread (the UI thread) hears of NID_PARAM_MODULE_STATE_CHANGE: every value of a list is
// decoded, as the main control decodes it for the panels.
class LWatcher : public NB::LNotificationClient
{
public:
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        ++mNotifications;
        if (const auto pair = NB::ConstRCPtr<ParamChangePair>::CastFrom(notification->GetParam()))
        {
            Heard(pair->GetKey().mID, pair->GetValue());
            return 0;
        }
        const auto list = NB::ConstRCPtr<NB::LWrapper<NB::ParamValues>>::CastFrom(notification->GetParam());
        if (!list)
            return 0;
        NB::ParamValuesReader reader(list->GetWrapped());
        while (reader.Next(mValue, mID, mQualifier))
            Heard(mID, mValue);
        return 0;
    }

    void Reset()
    {
        mNotifications = 0;
        mValues = 0;
        mBlockTicks = 0;
    }

    int32_t mWatchedID = -1;
    NB::Variant mLastValue;
    int64_t mHeardWatched = 0;
    int64_t mHeardWatchedTicks = 0;
    int64_t mNotifications = 0;
    int64_t mValues = 0;
    int64_t mBlockTicks = 0;

private:
    void Heard(int32_t id, const NB::Variant& value)
    {
        ++mValues;
        if (id == LRootModule::kIDParamBlock)
            mBlockTicks = Ticks();
        if (id != mWatchedID)
            return;
        mLastValue = value;
        ++mHeardWatched;
        mHeardWatchedTicks = Ticks();
    }

    NB::Variant mValue;
    NB::Variant mQualifier;
    int32_t mID = -1;
};

// The UI thread's loop, as the editor runs it: drains the application centre until done() holds;
// false after the patience.
template <class Done>
bool DrainUntil(Done done)
{
    return Bench::LoopLikeTheEditorUntil(done, kPatienceMs);
}

void DrainAll()
{
    const auto center = NB::GetApplicationNotificationCenter();
    while (center->ProcessQueue(false))
    {
    }
}

// --- Resources -----------------------------------------------------------------------------------------

struct Usage
{
    size_t privateBytes = 0;
    // The value of a new handle: handle tables hand out the lowest free slot, so a value that creeps
    // up shows handles that are not closed (Wine does not count a process's handles).
    uintptr_t nextHandle = 0;
    DWORD threads = 0;
    uint32_t queueSlots = 0;
};

DWORD CountThreads()
{
    const DWORD process = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    DWORD count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == process ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

Usage Measure()
{
    Usage usage;
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)))
        usage.privateBytes = memory.PagefileUsage;
    HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    usage.nextHandle = reinterpret_cast<uintptr_t>(probe);
    CloseHandle(probe);
    usage.threads = CountThreads();
    usage.queueSlots = NB::GetApplicationNotificationCenter()->GetSlotCount();
    return usage;
}

// --- The engine and the module ---------------------------------------------------------------------------

struct Setup
{
    NB::RCPtr<LRootModuleEngine> mEngine;
    NB::RCPtr<LWatcher> mWatcher;
    Bench::SimulatorControls mModule;

    bool Start()
    {
        // As the application object does at start-up: the centre on this (the UI) thread, pooled
        // notifications.
        NB::GetApplicationNotificationCenter();
        NB::LNotification::EnableRecycling(true);
        mEngine = LRootModuleEngine::Create();
        const HRESULT started = mEngine->Initialize(0);
        if (FAILED(started) || !mEngine->GetConnection().IsConnected() || !mModule.Bind())
        {
            std::printf(
                "start-up failed (%08lx), the module is not connected, or Pomarch.dll is not the stand-in\n",
                static_cast<unsigned long>(started));
            return false;
        }
        mWatcher = NB::RCPtr<LWatcher>(new LWatcher());
        mWatcher->Subscribe(NB::GetApplicationNotificationCenter(), NID_PARAM_MODULE_STATE_CHANGE);
        // The load of the start-up: every value, then the parameter block.
        return DrainUntil([&] { return mWatcher->mBlockTicks != 0; });
    }

    // A connect and its whole load, until the block has been delivered here; false when it did not come.
    bool Reconnect()
    {
        mWatcher->Reset();
        return mEngine->ConnectToDevice(NB::Variant()) >= 0 &&
               DrainUntil([&] { return mWatcher->mBlockTicks != 0; });
    }

    void Stop()
    {
        mWatcher->UnsubscribeAll();
        mEngine->Shutdown();
        mEngine.Reset();
    }
};

// --- Figures -------------------------------------------------------------------------------------------

bool RunLoads(Setup& setup, int runs)
{
    std::printf("\nFirst full load, every value turned on the module first (UI thread: this one)\n");
    std::vector<double> connectToUI;
    std::vector<double> deliveryToUI;
    std::vector<double> moduleSpan;
    std::vector<double> notifications;
    for (int run = 0; run < runs; ++run)
    {
        setup.mEngine->DisconnectFromDevice();
        // Nothing of the previous load may reach this one: the module idle, the link's queue empty
        // and the application centre drained.
        const NB::RCPtr<LDeviceCommunicationInterface> link = setup.mEngine->GetDeviceLink();
        const ULONGLONG quietBy = GetTickCount64() + kPatienceMs;
        setup.mModule.mWaitIdle(kPatienceMs);
        while (!link->IsIncomingEmpty() && GetTickCount64() < quietBy)
            SwitchToThread();
        DrainAll();
        if (Bench::TurnEveryValue(setup.mModule) != static_cast<int32_t>(kParamSpaceSize))
            std::printf("  not every value could be turned\n");
        setup.mWatcher->Reset();
        const int64_t start = Ticks();
        if (!setup.Reconnect())
        {
            std::printf("  the load did not reach this thread\n");
            return false;
        }
        const int64_t end = setup.mWatcher->mBlockTicks;
        setup.mModule.mWaitIdle(kPatienceMs);
        const auto times = setup.mModule.GetDeliveryTimes();
        if (end < times.mFirstBegan)
        {
            std::printf("  the block was delivered before this load's first delivery: a previous load's\n");
            return false;
        }
        connectToUI.push_back(TicksToMs(end - start));
        deliveryToUI.push_back(TicksToMs(end - times.mFirstBegan));
        moduleSpan.push_back(times.SpanMs());
        notifications.push_back(static_cast<double>(setup.mWatcher->mNotifications));
        if (setup.mWatcher->mValues < static_cast<int64_t>(kParamSpaceSize) + 2)
            std::printf("  only %lld values announced\n", static_cast<long long>(setup.mWatcher->mValues));
    }
    Bench::PrintFigures("connect -> block (-8) delivered on the UI thread", connectToUI, "ms");
    const auto ours =
        Bench::PrintFigures("first delivery -> block (-8) delivered on the UI", deliveryToUI, "ms");
    const auto module =
        Bench::PrintFigures("baseline: the module's delivery (first -> last)", moduleSpan, "ms");
    Bench::PrintFigures("notifications per load (35,310 values, -2, -8)", notifications, "");
    Bench::PrintRatio("load against the module's own delivery", ours, module);
    return true;
}

bool RunRoundTrips(Setup& setup, int count)
{
    std::printf("\nSingle values (UI thread: this one)\n");
    LWatcher& watcher = *setup.mWatcher;
    watcher.mWatchedID = kEditedID;
    setup.mModule.mSetEchoEdits(1);
    const NB::RCPtr<LDeviceCommunicationInterface> link = setup.mEngine->GetDeviceLink();
    std::vector<double> roundTrips;
    std::vector<double> turns;
    std::vector<double> edits;
    // Where a round trip's time goes: up to the moment the module's thread begins the echo's callback,
    // and from there to the UI thread. The send call's own return is not ordered with those (the
    // module's thread may run before it returns), so it is shown apart.
    std::vector<double> sendCalls;
    std::vector<double> outbound;
    std::vector<double> inbound;
    int failures = 0;
    for (int i = 0; i < count; ++i)
    {
        const NB::Variant sent(static_cast<uint8_t>(i % 200));
        Bench::PauseRandomPartOfPeriod();
        int64_t start = Ticks();
        const bool sentOut = link->SetParamValue(NB::ParamDescriptor(kEditedID), sent) >= 0;
        const int64_t returned = Ticks();
        const bool echoed = sentOut && DrainUntil([&] { return watcher.mLastValue == sent; });
        roundTrips.push_back(TicksToMs(watcher.mHeardWatchedTicks - start));
        const int64_t callbackBegan = setup.mModule.GetDeliveryTimes().mLastBegan;
        sendCalls.push_back(TicksToMs(returned - start));
        outbound.push_back(TicksToMs(callbackBegan - start));
        inbound.push_back(TicksToMs(watcher.mHeardWatchedTicks - callbackBegan));

        const NB::Variant turned(static_cast<uint8_t>((i % 200) ^ 0x40));
        Bench::PauseRandomPartOfPeriod();
        start = Ticks();
        const bool heard = setup.mModule.mTurn(kEditedID, turned.GetAbiView()) == 0 &&
                           DrainUntil([&] { return watcher.mLastValue == turned; });
        turns.push_back(TicksToMs(watcher.mHeardWatchedTicks - start));

        const NB::Variant edited(static_cast<uint8_t>((i % 200) ^ 0x20));
        Bench::PauseRandomPartOfPeriod();
        start = Ticks();
        const bool announced = setup.mEngine->SetParamValue(NB::ParamDescriptor(kEditedID), edited) >= 0 &&
                               DrainUntil([&] { return watcher.mLastValue == edited; });
        edits.push_back(TicksToMs(watcher.mHeardWatchedTicks - start));
        // The echo of the engine's edit equals what the root holds: nothing comes of it.
        setup.mModule.mWaitIdle(kPatienceMs);
        failures += (echoed ? 0 : 1) + (heard ? 0 : 1) + (announced ? 0 : 1);
    }
    setup.mModule.mSetEchoEdits(0);
    const auto ours = Bench::PrintFigures("round trip: send -> module echo -> UI thread", roundTrips, "ms");
    const auto turn = Bench::PrintFigures("baseline: turn on module -> UI thread", turns, "ms");
    Bench::PrintRatio("round trip against the way back alone", ours, turn);
    Bench::PrintGoal("a value turned on the module, on the UI thread", turn, 2.0, 16.0);
    std::printf("  where a round trip goes:\n");
    Bench::PrintFigures("  send -> module thread begins the echo callback", outbound, "ms");
    Bench::PrintFigures("  callback begun -> link worker, root, post, UI", inbound, "ms");
    Bench::PrintFigures("  (the send call itself, UI thread)", sendCalls, "ms");
    Bench::PrintFigures("edit: engine set -> its announcement on the UI", edits, "ms");
    std::printf("  failures: %d\n", failures);
    return failures == 0;
}

// --- Soak --------------------------------------------------------------------------------------------

// Ids of every value type the model holds, spread over the space: up to perType of each.
std::vector<int32_t> PickSoakIDs(LRootModuleEngine& engine, size_t perType,
                                 std::map<uint32_t, size_t>& byType)
{
    std::map<uint32_t, std::vector<int32_t>> all;
    for (int32_t id = 0; id < static_cast<int32_t>(kParamSpaceSize); ++id)
    {
        NB::Variant value;
        engine.GetParamValue(NB::ParamDescriptor(id), value);
        if (!value.IsEmpty())
            all[value.GetTypeCode()].push_back(id);
    }
    std::vector<int32_t> ids;
    for (const auto& [code, of] : all)
    {
        const size_t step = std::max<size_t>(1, of.size() / perType);
        for (size_t i = 0; i < of.size() && i / step < perType; i += step)
            ids.push_back(of[i]);
        byType[code] = std::min(perType, of.size());
    }
    return ids;
}

// A new value for id on edit n: scalars run through their bytes, texts through a hundred lengths, lists
// and blocks change their first element.
NB::Variant SoakValue(const NB::Variant& current, int64_t n)
{
    const uint32_t code = current.GetTypeCode();
    if (code > NB::VariantTypeBool && code < NB::VariantTypePointer)
    {
        uint32_t size = 0;
        const void* data = current.GetDataPtr(size);
        uint8_t bytes[8] = {};
        std::memcpy(bytes, data, std::min<uint32_t>(size, 8));
        bytes[0] = static_cast<uint8_t>(n * 7 + 1) == bytes[0] ? static_cast<uint8_t>(bytes[0] ^ 1)
                                                               : static_cast<uint8_t>(n * 7 + 1);
        NB::Variant value;
        value.SetValue(code, bytes, size);
        return value;
    }
    if (code == NB::VariantTypeString)
    {
        const std::string text = "soak " + std::string(static_cast<size_t>(n % 100), 'k');
        NB::Variant value;
        value.SetString(text == current.GetString() ? "soak" : text.c_str());
        return value;
    }
    return Bench::OtherValue(current);
}

int RunSoak(Setup& setup, int64_t total)
{
    constexpr int64_t kCycle = 10000;
    constexpr int64_t kWarmUpCycles = 10;
    constexpr uint32_t kQualifiers = 8;
    constexpr size_t kQualifiedIDs = 8;
    std::map<uint32_t, size_t> byType;
    std::vector<int32_t> ids = PickSoakIDs(*setup.mEngine, 64, byType);
    // A few unsigned bytes take only qualified values: the cache keeps a list of them per id, which
    // the module, holding plain values, cannot match.
    std::vector<int32_t> qualifiedIDs;
    for (size_t i = 0; i < ids.size() && qualifiedIDs.size() < kQualifiedIDs;)
    {
        NB::Variant value;
        setup.mEngine->GetParamValue(NB::ParamDescriptor(ids[i]), value);
        if (value.GetTypeCode() != NB::VariantTypeUInt8)
        {
            ++i;
            continue;
        }
        qualifiedIDs.push_back(ids[i]);
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::printf("\nSoak: %lld edits over %zu ids; values of type code (ids):", static_cast<long long>(total),
                ids.size() + qualifiedIDs.size());
    for (const auto& [code, count] : byType)
        std::printf(" %u (%zu)", code, count);
    std::printf("; %zu ids with %u qualified values each; an unplug and plug every %lld edits\n",
                qualifiedIDs.size(), kQualifiers, static_cast<long long>(kCycle));
    // The model holds what the module holds, for every plain id.
    const auto countMismatches = [&]
    {
        int64_t differ = 0;
        for (int32_t checked : ids)
        {
            NB::Variant model;
            NB::Variant held;
            setup.mEngine->GetParamValue(NB::ParamDescriptor(checked), model);
            setup.mModule.mPeek(checked, held.GetAbiView());
            differ += model == held ? 0 : 1;
        }
        return differ;
    };
    setup.mModule.mSetEchoEdits(1);
    LRootModuleEngine& engine = *setup.mEngine;
    std::vector<Usage> usage;
    int64_t refused = 0;
    int64_t mismatches = 0;
    int failedReconnects = 0;
    const int64_t start = Ticks();
    for (int64_t n = 0; n < total; ++n)
    {
        const bool qualified = n % 8 == 7;
        const std::vector<int32_t>& of = qualified ? qualifiedIDs : ids;
        const int32_t id = of[static_cast<size_t>((n * 7919) % static_cast<int64_t>(of.size()))];
        const NB::Variant qualifier =
            qualified ? NB::Variant(static_cast<uint32_t>(n % kQualifiers)) : NB::Variant();
        NB::Variant current;
        engine.GetParamValue(NB::ParamDescriptor(id, qualifier), current);
        const NB::Variant value = SoakValue(current.IsEmpty() ? NB::Variant(uint8_t(0)) : current, n);
        if (n % 8 == 5 || n % 8 == 6)
        {
            // Turned on the module.
            if (setup.mModule.mTurn(id, value.GetAbiView()) != 0)
                ++refused;
        }
        else if (engine.SetParamValue(NB::ParamDescriptor(id, qualifier), value) < 0 && !qualified)
        {
            // From the editor; the module takes no qualified value, the cache keeps it all the same.
            ++refused;
        }
        if (n % 64 == 63)
            DrainAll();
        if (n % kCycle != kCycle - 1)
            continue;
        // Quiet: once the module, the link and the UI have handed everything over, the model must hold
        // what the module holds.
        if (!DrainUntil([&] { return countMismatches() == 0; }))
            mismatches += countMismatches();
        // Unplugged and plugged back: the engine notices at its next write, then connects again.
        setup.mModule.mUnplug();
        engine.SetParamValue(NB::ParamDescriptor(kEditedID), NB::Variant(uint8_t(1)));
        setup.mModule.mPlug();
        if (!setup.Reconnect())
            ++failedReconnects;
        DrainAll();
        usage.push_back(Measure());
        const Usage& now = usage.back();
        std::printf(
            "  after %8lld edits: private %9.1f KB  next handle %#6llx  threads %3lu  queue slots %u\n",
            static_cast<long long>(n + 1), now.privateBytes / 1024.0,
            static_cast<unsigned long long>(now.nextHandle), static_cast<unsigned long>(now.threads),
            now.queueSlots);
    }
    const double seconds = TicksToMs(Ticks() - start) / 1000.0;
    setup.mModule.mSetEchoEdits(0);
    std::printf(
        "  %.1f s, %.0f edits/s; refused %lld; model and module differed %lld times; failed reconnects %d\n",
        seconds, total / seconds, static_cast<long long>(refused), static_cast<long long>(mismatches),
        failedReconnects);
    if (usage.size() > static_cast<size_t>(kWarmUpCycles))
    {
        const Usage& warm = usage[kWarmUpCycles - 1];
        size_t maxPrivate = 0;
        uintptr_t maxHandle = 0;
        DWORD maxThreads = 0;
        for (size_t i = kWarmUpCycles - 1; i < usage.size(); ++i)
        {
            maxPrivate = std::max(maxPrivate, usage[i].privateBytes);
            maxHandle = std::max(maxHandle, usage[i].nextHandle);
            maxThreads = std::max(maxThreads, usage[i].threads);
        }
        const Usage& last = usage.back();
        std::printf(
            "  after warm-up (%lld cycles): private %+.1f KB at the end, %+.1f KB at most; next handle %+lld "
            "(at most %+lld); threads %+ld (at most %+ld)\n",
            static_cast<long long>(kWarmUpCycles),
            (double(last.privateBytes) - double(warm.privateBytes)) / 1024.0,
            (double(maxPrivate) - double(warm.privateBytes)) / 1024.0,
            static_cast<long long>(last.nextHandle) - static_cast<long long>(warm.nextHandle),
            static_cast<long long>(maxHandle) - static_cast<long long>(warm.nextHandle),
            long(last.threads) - long(warm.threads), long(maxThreads) - long(warm.threads));
    }
    return mismatches == 0 && failedReconnects == 0 ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool soak = argc > 1 && std::string(argv[1]) == "soak";
    Bench::PrintHeader(soak ? "Engine soak (stand-in Pomarch.dll, this process)"
                            : "Engine figures (stand-in Pomarch.dll, this process)");
    Setup setup;
    if (!setup.Start())
        return 1;
    int result = 0;
    if (soak)
    {
        result = RunSoak(setup, argc > 2 ? std::max<int64_t>(1, std::atoll(argv[2])) : 1000000);
    }
    else
    {
        const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
        const int roundTrips = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5000;
        result = RunLoads(setup, runs) && RunRoundTrips(setup, roundTrips) ? 0 : 2;
    }
    std::printf("  load at end: %s\n", Bench::LoadAverage().c_str());
    setup.Stop();
    return result;
}
