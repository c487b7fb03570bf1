// Measures edits through the engine against the stand-in Pomarch.dll beside this program, the way the
// editor makes them, and checks that nothing grows while they run:
//   - an edit: LRootModuleEngine::SetParamValue (the guarded write: stored, announced and sent to the
//     module), then a drain of the application centre on this thread (the UI thread's part) until
//     the edit's NID_PARAM_MODULE_STATE_CHANGE has been delivered; the module must then hold the value;
//   - a change on the module: a value turned on the module, through the link's worker and the root,
//     until its NID_PARAM_MODULE_STATE_CHANGE has been delivered here.
// Before and after the runs it prints the process's private bytes, handle and thread counts, the
// application queue's length and ring size and the notification pool.
// Run by hand: tools/wine-run <build>/bin/EngineBench.exe [edits]

#define PSAPI_VERSION 2

#include "Panel/Engine/RootModuleEngine.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Notification/NotificationClient.h"
#include "Simulator/Pomarch/SimulatorControl.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int32_t kEditedID = 40; // an unsigned byte of the first pad's layer: edited, then turned
constexpr DWORD kPatienceMs = 10000;

// Remembers the last value announced for the watched id.
class LWatcher : public NB::LNotificationClient
{
public:
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        const auto pair = NB::ConstRCPtr<ParamChangePair>::CastFrom(notification->GetParam());
        if (pair && pair->GetKey().mID == mWatchedID)
        {
            mLastValue = pair->GetValue();
            ++mHeard;
        }
        return 0;
    }
    int32_t mWatchedID = -1;
    NB::Variant mLastValue;
    int64_t mHeard = 0;
};

// Drains the application centre until the watcher has heard value; false after the patience.
bool DrainUntilHeard(LWatcher& watcher, const NB::Variant& value)
{
    const auto center = NB::GetApplicationNotificationCenter();
    const ULONGLONG end = GetTickCount64() + kPatienceMs;
    for (;;)
    {
        center->ProcessQueue(false);
        if (watcher.mLastValue == value)
            return true;
        if (GetTickCount64() > end)
            return false;
        SwitchToThread();
    }
}

struct Usage
{
    size_t privateBytes = 0;
    // The value of a new handle: handle tables hand out the lowest free slot, so a value that creeps
    // up shows handles that are not closed (Wine does not count a process's handles).
    uintptr_t nextHandle = 0;
    DWORD threads = 0;
    uint32_t queueCount = 0;
    uint32_t queueSlots = 0;
    int32_t freeNotifications = 0;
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
    const auto center = NB::GetApplicationNotificationCenter();
    usage.queueCount = center->GetCount();
    usage.queueSlots = center->GetSlotCount();
    usage.freeNotifications = NB::LNotification::GetFreePoolCount();
    return usage;
}

void PrintUsage(const char* when, const Usage& usage)
{
    std::printf("%-22s private %8.1f KB  next handle %#6llx  threads %3lu  queue %u of %u slots  pooled "
                "notifications %d\n",
                when, usage.privateBytes / 1024.0, static_cast<unsigned long long>(usage.nextHandle),
                static_cast<unsigned long>(usage.threads), usage.queueCount, usage.queueSlots,
                usage.freeNotifications);
}

void PrintFigures(const char* what, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double sample : samples)
        sum += sample;
    std::printf("%-36s n=%-6u min %8.3f  median %8.3f  p99 %8.3f  max %8.3f  mean %8.3f ms\n", what,
                static_cast<unsigned>(samples.size()), samples.front(), samples[samples.size() / 2],
                samples[samples.size() * 99 / 100], samples.back(), sum / samples.size());
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

template <class Fn>
Fn Control(const char* name)
{
    HMODULE library = GetModuleHandleW(L"Pomarch.dll");
    return library != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                              : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const int edits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    // "edit" or "turn" runs only that half (to tell where a growth comes from).
    const std::string only = argc > 2 ? argv[2] : "";
    const bool doEdits = only != "turn";
    const bool doTurns = only != "edit";
    // As the application object does at start-up: the centre on this (the UI) thread, pooled notifications.
    NB::GetApplicationNotificationCenter();
    NB::LNotification::EnableRecycling(true);

    NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::Create();
    const HRESULT started = engine->Initialize(0);
    if (FAILED(started) || !engine->IsConnected())
    {
        std::printf("start-up failed (%08lx) or the module is not connected\n",
                    static_cast<unsigned long>(started));
        return 1;
    }
    const auto getValue = Control<KSIM_GetValueFn>("KSIM_GetValue");
    const auto turnValue = Control<KSIM_TurnValueFn>("KSIM_TurnValue");
    if (getValue == nullptr || turnValue == nullptr)
    {
        std::printf("Pomarch.dll beside the program is not the stand-in\n");
        return 1;
    }

    NB::RCPtr<LWatcher> watcher(new LWatcher());
    watcher->Subscribe(NB::GetApplicationNotificationCenter(), NID_PARAM_MODULE_STATE_CHANGE);

    // Let the initial load settle: every value, then the parameter block.
    watcher->mWatchedID = LRootModule::kIDParamBlock;
    {
        const auto center = NB::GetApplicationNotificationCenter();
        const ULONGLONG end = GetTickCount64() + 60000;
        while (watcher->mHeard == 0 && GetTickCount64() < end)
        {
            center->ProcessQueue(false);
            Sleep(1);
        }
    }

    // Sized and written before the first measure, so that their pages count from the start.
    std::vector<double> editTimes(doEdits ? edits : 0, 0.0);
    std::vector<double> turnTimes(doTurns ? edits : 0, 0.0);
    int failures = 0;

    // One edit through the engine, until its announcement has been drained here; its time.
    auto edit = [&](int i)
    {
        const NB::Variant value(static_cast<uint8_t>(i % 200));
        watcher->mWatchedID = kEditedID;
        const Clock::time_point start = Clock::now();
        const int32_t set = engine->SetParamValue(NB::ParamDescriptor(kEditedID), value);
        const bool heard = set >= 0 && DrainUntilHeard(*watcher, value);
        const double time = Milliseconds(Clock::now() - start);
        NB::Variant held;
        getValue(kEditedID, held.GetAbiView());
        if (!heard || held != value)
        {
            if (failures == 0)
                std::printf("first failed edit: set %ld, heard %d, module holds %u\n", long(set), int(heard),
                            unsigned(held.ToUInt8()));
            ++failures;
        }
        return time;
    };
    // One value turned on the module, until its announcement has been drained here; its time.
    auto turn = [&](int i)
    {
        const NB::Variant value(static_cast<uint8_t>((i % 200) ^ 0x40));
        watcher->mWatchedID = kEditedID;
        const Clock::time_point start = Clock::now();
        const bool heard = turnValue(kEditedID, value.GetAbiView()) == 0 && DrainUntilHeard(*watcher, value);
        const double time = Milliseconds(Clock::now() - start);
        if (!heard)
            ++failures;
        return time;
    };

    // Warm-up: a tenth of the runs, so that pools, rings and caches have grown to what they need.
    const int warmUp = std::max(1, edits / 10);
    for (int i = 0; i < warmUp; ++i)
    {
        if (doEdits)
            edit(i);
        if (doTurns)
            turn(i);
    }
    const Usage before = Measure();
    for (int i = 0; i < edits; ++i)
    {
        if (doEdits)
            editTimes[i] = edit(i);
        if (doTurns)
            turnTimes[i] = turn(i);
    }
    const Usage after = Measure();

    std::printf("Engine round trips against the stand-in module (%d runs after %d warm-up runs)\n", edits,
                warmUp);
    PrintFigures("edit: engine -> module -> UI drain", editTimes);
    PrintFigures("turn: module -> engine -> UI drain", turnTimes);
    PrintUsage("before the runs", before);
    PrintUsage("after the runs", after);
    std::printf(
        "growth: private %+.1f KB, next handle %+lld, threads %+ld, queue ring %+ld slots; failures %d\n",
        (double(after.privateBytes) - double(before.privateBytes)) / 1024.0,
        static_cast<long long>(after.nextHandle) - static_cast<long long>(before.nextHandle),
        long(after.threads) - long(before.threads), long(after.queueSlots) - long(before.queueSlots),
        failures);

    watcher->UnsubscribeAll();
    engine->Shutdown();
    engine.Reset();
    return failures == 0 ? 0 : 2;
}
