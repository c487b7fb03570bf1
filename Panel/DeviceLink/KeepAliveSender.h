#pragma once
// Repeats the module's keep-alive message while started: at once after Start (or one period later
// when the first run is skipped), then every period (5000 ms).
//
// The sender reaches the module's MIDI device through a device source that its owner gives (the
// engine gives its own LKestroDevice); without one, or while the source gives none, runs send nothing.
//
// Threads: Start and Stop are called from the engine's threads; runs happen on the sender's own
// gated threader. mRunLock is held by a run for as long as it sends, and by Start while it sets the
// run's parameters; the flags and the counter are atomic.

#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/DeviceLink/PeriodicThreadWorker.h"

#include "NBFramework/Utilities/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <functional>

class LKeepAliveSender : public LPeriodicThreadWorker
{
public:
    static constexpr int kDefaultPeriodMs = 5000;

    // Gives the device to send through, or null.
    using DeviceSource = std::function<NB::RCPtr<LKestroDevice>()>;

    // Stopped, its thread waiting. periodMs: time between keep-alives.
    explicit LKeepAliveSender(DeviceSource deviceSource = DeviceSource(), int periodMs = kDefaultPeriodMs);
    ~LKeepAliveSender() override;

    // Starts the periodic sending: 0; 1 when already started (nothing changes). With skipFirst, the
    // first run only counts and the first keep-alive goes out one period after the start.
    HRESULT Start(bool skipFirst);
    // Stops the sending: 0; 1 when not started. Returns once a keep-alive being sent has gone out;
    // none follows until the next Start.
    HRESULT Stop();

    bool IsStarted() const { return mStarted; }
    // Runs since the last Start (each timed or signalled pass of the thread).
    uint32_t GetRunCount() const { return mRunCount; }

    // One pass of the thread: sends the keep-alive unless stopping or skipping the first. Always 0.
    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override;

private:
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mStopping{false};
    std::atomic<uint32_t> mRunCount{0};
    std::atomic<bool> mSkipFirst{false};
    NB::Mutex mRunLock;
    DeviceSource mDeviceSource;
};
