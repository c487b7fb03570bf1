#pragma once
// What the device-link and engine benchmarks share: the figures they print (min, median, p99 and max
// of several runs), the machine's load and Wine's start-up, reported apart from every figure, the
// stand-in module's "KSIM_" controls, and values that differ from what the module holds, turned in by
// hand as a person at the hardware would.
//
// Threads: the benchmark's main thread.

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"
#include "NBFramework/Application/MessageLoop.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/Variant.h"
#include "Simulator/Pomarch/SimulatorControl.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace Bench
{

// --- Time --------------------------------------------------------------------------------------------

inline int64_t Ticks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline double TicksToMs(int64_t ticks)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// --- Reporting ---------------------------------------------------------------------------------------

struct Figures
{
    double mMin = 0;
    double mMedian = 0;
    double mP99 = 0;
    double mMax = 0;
};

inline Figures Summarise(std::vector<double> samples)
{
    Figures figures;
    if (samples.empty())
        return figures;
    std::sort(samples.begin(), samples.end());
    figures.mMin = samples.front();
    figures.mMedian = samples[samples.size() / 2];
    figures.mP99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    figures.mMax = samples.back();
    return figures;
}

inline Figures PrintFigures(const char* what, const std::vector<double>& samples, const char* unit)
{
    const Figures figures = Summarise(samples);
    std::printf("  %-50s n=%-7u min %9.3f  median %9.3f  p99 %9.3f  max %9.3f %s\n", what,
                static_cast<unsigned>(samples.size()), figures.mMin, figures.mMedian, figures.mP99,
                figures.mMax, unit);
    return figures;
}

// Ours against the baseline, by medians.
inline void PrintRatio(const char* what, const Figures& ours, const Figures& baseline)
{
    std::printf("  %-50s ratio of medians %.2f (ours %.3f / baseline %.3f)\n", what,
                baseline.mMedian > 0 ? ours.mMedian / baseline.mMedian : 0.0, ours.mMedian, baseline.mMedian);
}

// A latency's goal, a median and a p99 under the given figures, and whether the figures meet it.
inline void PrintGoal(const char* what, const Figures& figures, double medianMs, double p99Ms)
{
    const bool met = figures.mMedian < medianMs && figures.mP99 < p99Ms;
    std::printf("  goal: %s, median under %.1f ms and p99 under %.1f ms: %s (median %.3f, p99 %.3f)\n", what,
                medianMs, p99Ms, met ? "met" : "NOT met", figures.mMedian, figures.mP99);
}

// The machine's load average as Linux reports it (Wine maps the root at Z:).
inline std::string LoadAverage()
{
    char line[128] = {};
    if (FILE* file = std::fopen("Z:\\proc\\loadavg", "r"))
    {
        if (std::fgets(line, sizeof(line), file) == nullptr)
            line[0] = '\0';
        std::fclose(file);
    }
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text.empty() ? "unknown" : text;
}

// From the process's creation to now: Wine's start-up and the program's own, before any figure.
inline double MsSinceProcessStart()
{
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const auto value = [](const FILETIME& time)
    { return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
    return static_cast<double>(value(now) - value(created)) / 10000.0;
}

inline void PrintHeader(const char* title)
{
    std::printf(
        "%s\n  process start to main (Wine start-up, not in any figure): %.1f ms\n  load at start: %s\n",
        title, MsSinceProcessStart(), LoadAverage().c_str());
}

// --- The UI thread's loop ----------------------------------------------------------------------------

// Stands for the main window's repaint timer, whose WM_TIMER wakes the editor's loop: one thread
// timer of the same period (a loop timer), started on first use and kept for the program's life, so
// that a value arrives at any moment of its period as it does in the editor.
inline void StartRepaintTimerOnce()
{
    static const UINT_PTR timer = NB::StartLoopTimer(nullptr, 0, NB::IdleWakeMilliseconds);
    (void)timer;
}

// Pauses a pseudo-random part of the loop's period (the same sequence in every run), so that the timed
// step that follows falls at any moment of the repaint timer's period, as a person's turn or click
// does, instead of right after the tick that ended the previous step.
inline void PauseRandomPartOfPeriod()
{
    static uint32_t seed = 12345;
    seed = seed * 1664525u + 1013904223u;
    Sleep((seed >> 16) % NB::IdleWakeMilliseconds);
}

// Runs this thread as the editor's message loop runs the UI thread: dispatches the thread's messages,
// lets drain() stand for the idle passes, and then waits as the editor waits, until the next message:
// input, the repaint timer's tick or the wake the engine's workers send after a post, which reaches
// this thread when drain() goes through the centre manager as the editor's idle pass does. Returns
// true once done() holds after a drain; false once patienceMs has passed.
template <class Drain, class Done>
bool LoopLikeTheEditorUntil(Drain drain, Done done, DWORD patienceMs)
{
    StartRepaintTimerOnce();
    NB::LNotificationCenterManager::SetDrainingThread(GetCurrentThreadId());
    const ULONGLONG end = GetTickCount64() + patienceMs;
    for (;;)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        drain();
        if (done())
            return true;
        if (GetTickCount64() > end)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, NB::GetIdleWaitMilliseconds(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// LoopLikeTheEditorUntil draining as the application's idle pass does, through the centre manager:
// that is the thread the engine's workers wake when they post.
template <class Done>
bool LoopLikeTheEditorUntil(Done done, DWORD patienceMs)
{
    const auto manager = NB::LNotificationCenterManager::GetInstance();
    return LoopLikeTheEditorUntil([&] { manager->ProcessQueues(false); }, done, patienceMs);
}

// --- The stand-in module -----------------------------------------------------------------------------

struct SimulatorControls
{
    KSIM_ResetFn mReset = nullptr;
    KSIM_TurnValueFn mTurn = nullptr;
    KSIM_GetValueFn mPeek = nullptr;
    KSIM_UnplugFn mUnplug = nullptr;
    KSIM_PlugFn mPlug = nullptr;
    KSIM_WaitIdleFn mWaitIdle = nullptr;
    KSIM_SetEchoEditsFn mSetEchoEdits = nullptr;
    KSIM_GetDeliveryTimesFn mGetDeliveryTimes = nullptr;

    // From the Pomarch.dll the program has loaded; false when it is not the stand-in.
    bool Bind()
    {
        HMODULE library = GetModuleHandleW(L"Pomarch.dll");
        if (library == nullptr)
            return false;
        const auto find = [library](auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void*>(GetProcAddress(library, name)));
            return function != nullptr;
        };
        return find(mReset, "KSIM_Reset") && find(mTurn, "KSIM_TurnValue") && find(mPeek, "KSIM_GetValue") &&
               find(mUnplug, "KSIM_Unplug") && find(mPlug, "KSIM_Plug") && find(mWaitIdle, "KSIM_WaitIdle") &&
               find(mSetEchoEdits, "KSIM_SetEchoEdits") && find(mGetDeliveryTimes, "KSIM_GetDeliveryTimes");
    }

    // When the module's first delivery since the connect began, its latest began and its latest
    // ended; 0 for none.
    struct DeliveryTimes
    {
        int64_t mFirstBegan = 0;
        int64_t mLastBegan = 0;
        int64_t mLastEnded = 0;

        // The first delivery begun to the latest ended.
        double SpanMs() const { return TicksToMs(mLastEnded - mFirstBegan); }
    };
    DeliveryTimes GetDeliveryTimes() const
    {
        DeliveryTimes times;
        mGetDeliveryTimes(&times.mFirstBegan, &times.mLastBegan, &times.mLastEnded);
        return times;
    }
};

// A value of the same type that differs from value: a scalar with its lowest bit flipped, a text with
// a mark added or taken off, a block with its first byte flipped, a list with its first element so
// changed. Empty for an empty value (which the model never stores).
inline NB::Variant OtherValue(const NB::Variant& value)
{
    const uint32_t code = value.GetTypeCode();
    NB::Variant other;
    uint32_t size = 0;
    const auto* data = static_cast<const uint8_t*>(value.GetDataPtr(size));
    if (code == NB::VariantTypeBool)
        return NB::Variant(!value.ToBool());
    if (code > NB::VariantTypeBool && code < NB::VariantTypePointer && data != nullptr)
    {
        uint8_t bytes[8] = {};
        std::memcpy(bytes, data, std::min<uint32_t>(size, 8));
        bytes[0] ^= 1;
        other.SetValue(code, bytes, size);
        return other;
    }
    if (code == NB::VariantTypeString)
    {
        std::string text = value.GetString() != nullptr ? value.GetString() : "";
        if (!text.empty() && text.back() == '~')
            text.pop_back();
        else
            text.push_back('~');
        other.SetString(text.c_str());
        return other;
    }
    if (code == NB::VariantTypeArray)
    {
        std::vector<NB::Variant> elements(static_cast<size_t>(std::max(1, value.GetArrayCount())));
        for (size_t i = 0; i < elements.size(); ++i)
            value.GetArrayElement(static_cast<int32_t>(i), elements[i]);
        elements[0] = elements[0].IsEmpty() ? NB::Variant(uint8_t(1)) : OtherValue(elements[0]);
        other.SetArray(elements.data(), static_cast<uint32_t>(elements.size()));
        return other;
    }
    if (code == NB::VariantTypeBlob)
    {
        std::vector<uint8_t> bytes(data, data + (data != nullptr ? size : 0));
        if (bytes.empty())
            bytes.push_back(0);
        bytes[0] ^= 1;
        other.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return other;
    }
    return other;
}

// Turns every parameter on the module to a value that differs from the one it holds, as a person
// turning every knob would (outside every timed part: the connection must be down, or each turn is
// reported at once). The number of values turned.
inline int32_t TurnEveryValue(const SimulatorControls& controls)
{
    int32_t turned = 0;
    for (int32_t id = 0; id < static_cast<int32_t>(kParamSpaceSize); ++id)
    {
        NB::Variant held;
        if (controls.mPeek(id, held.GetAbiView()) != 0)
            continue;
        const NB::Variant other = OtherValue(held);
        if (!other.IsEmpty() && controls.mTurn(id, other.GetAbiView()) == 0)
            ++turned;
    }
    return turned;
}

} // namespace Bench
