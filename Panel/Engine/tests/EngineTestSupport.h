#pragma once
// Fixtures of the engine tests: an engine with injectable polling waits and device link, a recorder
// of what the engine posts to the application centre (drained on the test thread, which plays the UI
// thread), a host that records message boxes, and drive letters mapped to temporary folders.

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/DeviceLink/tests/SimulatorHandle.h"
#include "Panel/DeviceLink/tests/TempDrive.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/EngineContentImport.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/RootModuleEngine.h"

#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/TestSupport/WaitUntil.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The engine's private parts the tests reach.
class LRootModuleEngineTestAccess
{
public:
    static void SetSuppress(LRootModuleEngine& engine, bool on) { engine.mSuppressStateChange = on; }
    static NB::RetriggerableThreader& ImportThreader(LRootModuleEngine& engine)
    {
        return engine.mContentImport->GetThreader();
    }
    static NB::RetriggerableThreader& PollingThreader(LRootModuleEngine& engine)
    {
        return engine.GetConnection().GetPollingThreader();
    }
    // Replaces the module's MIDI device before Initialize (a device over other MIDI services).
    static void SetKestroDevice(LRootModuleEngine& engine, const NB::RCPtr<LKestroDevice>& device)
    {
        engine.mKestroDevice = device;
    }
};

namespace EngineTest
{

using NB::ConstRCPtr;
using NB::RCPtr;

// An engine whose polling pause and device link the test chooses, and that says when it is gone.
class LTestEngine : public LRootModuleEngine
{
public:
    using LinkFactory = std::function<RCPtr<LDeviceCommunicationInterface>()>;
    using PauseHook = std::function<void(DWORD)>;

    static RCPtr<LTestEngine> Make() { return RCPtr<LTestEngine>(new LTestEngine()); }
    ~LTestEngine() override
    {
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }

    // Every pass's pause is this long instead of 1500 ms (the loop's own wake still ends it early).
    DWORD mPauseMs = 20;
    // Called instead of the pause when set.
    PauseHook mPauseHook;
    LinkFactory mLinkFactory;
    std::atomic<bool>* mDestroyed = nullptr;
    // The content import's remount steps, on the import thread, when set: the pause for the drive to
    // come back (nothing is waited for without one), and the search for root A.
    std::function<void()> mRemountPause;
    std::function<HRESULT(NB::String& rootA)> mDriveSearch;
    // Writes a saved kit or instrument file in place of the drive, when set.
    std::function<HRESULT(const NB::String& path, const std::vector<uint8_t>& bytes)> mSavedFileWriter;

    void WaitPollingPauseBase(DWORD ms) { LRootModuleEngine::WaitPollingPause(ms); }

protected:
    RCPtr<LDeviceCommunicationInterface> CreateDeviceLink() override
    {
        return mLinkFactory ? mLinkFactory() : LRootModuleEngine::CreateDeviceLink();
    }
    void WaitPollingPause(DWORD ms) override
    {
        if (mPauseHook)
            mPauseHook(ms);
        else
            LRootModuleEngine::WaitPollingPause(ms < mPauseMs ? ms : mPauseMs);
    }
    void WaitForDriveRemount(DWORD ms) override
    {
        if (mRemountPause)
            mRemountPause();
        else if (!mDriveSearch)
            LRootModuleEngine::WaitForDriveRemount(ms);
    }
    HRESULT FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs) override
    {
        if (!mDriveSearch)
            return LRootModuleEngine::FindModuleDrives(rootA, rootB, timeoutMs);
        rootB = NB::String();
        return mDriveSearch(rootA);
    }
    HRESULT WriteSavedFile(const NB::String& path, const std::vector<uint8_t>& bytes) override
    {
        return mSavedFileWriter ? mSavedFileWriter(path, bytes)
                                : LRootModuleEngine::WriteSavedFile(path, bytes);
    }

private:
    LTestEngine() = default;
};

// One notification as the recorder heard it.
struct Heard
{
    std::wstring id;
    ConstRCPtr<NB::LRefCountedObject> payload;
};

// Subscribes to ids at the application centre and keeps what arrives, in order. Everything runs on
// the test thread: the recorder drains the centre's queue itself.
class LApplicationRecorder : public NB::LNotificationClient
{
public:
    static RCPtr<LApplicationRecorder> Create(std::initializer_list<const wchar_t*> ids)
    {
        RCPtr<LApplicationRecorder> recorder(new LApplicationRecorder());
        const RCPtr<NB::LNotificationDistributor> center = NB::GetApplicationNotificationCenter();
        for (const wchar_t* id : ids)
            recorder->Subscribe(center, id);
        return recorder;
    }

    HRESULT ProcessNotification(const RCPtr<NB::LNotificationDistributor>&,
                                const ConstRCPtr<NB::LNotification>& notification) override
    {
        mHeard.push_back({notification->GetID(), notification->GetParam()});
        return 0;
    }

    // Drains the centre once.
    void Drain() { NB::GetApplicationNotificationCenter()->ProcessQueue(false); }

    // Drains until condition holds or timeoutMs has passed; the condition's last answer. The queue
    // is filled from other threads and wakes nobody, so it is looked at again every few milliseconds.
    bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = NBTest::kWaitMs)
    {
        return NBTest::WaitUntil(
            [&]
            {
                Drain();
                return condition();
            },
            timeoutMs);
    }

    int Count(const wchar_t* id) const
    {
        int count = 0;
        for (const Heard& heard : mHeard)
            count += heard.id == id ? 1 : 0;
        return count;
    }

    // The payloads of id, in order.
    template <class T>
    std::vector<ConstRCPtr<T>> Payloads(const wchar_t* id) const
    {
        std::vector<ConstRCPtr<T>> found;
        for (const Heard& heard : mHeard)
        {
            if (heard.id == id)
                found.push_back(ConstRCPtr<T>::CastFrom(heard.payload));
        }
        return found;
    }

    // The number of notifications of id whose payload is a T.
    template <class T>
    int CountPayloads(const wchar_t* id) const
    {
        int count = 0;
        for (const auto& payload : Payloads<T>(id))
            count += payload ? 1 : 0;
        return count;
    }

    // The connection states announced, in order.
    std::vector<LRootModuleEngine::DeviceConnectionState> States() const
    {
        std::vector<LRootModuleEngine::DeviceConnectionState> states;
        for (const auto& holder : Payloads<NB::LHolder<LRootModuleEngine::DeviceConnectionState>>(
                 NID_DEVICE_CONNECTION_STATE_CHANGE))
            states.push_back(holder ? holder->GetValue() : LRootModuleEngine::DeviceConnectionState(-1));
        return states;
    }

    // True when a NID_PARAM_MODULE_STATE_CHANGE (pair or list) announced value for id.
    bool Announced(int32_t id, const NB::Variant& value) const
    {
        for (const Heard& heard : mHeard)
        {
            if (heard.id != NID_PARAM_MODULE_STATE_CHANGE)
                continue;
            if (const auto pair = ConstRCPtr<ParamChangePair>::CastFrom(heard.payload))
            {
                if (pair->GetKey().mID == id && pair->GetValue() == value)
                    return true;
            }
            else if (const auto list = ConstRCPtr<NB::LWrapper<NB::ParamValues>>::CastFrom(heard.payload))
            {
                for (int32_t i = 0; i < list->GetCount(); ++i)
                {
                    NB::Variant itemValue;
                    NB::Variant qualifier;
                    int32_t itemID = -1;
                    list->GetAt(i, itemValue, itemID, qualifier);
                    if (itemID == id && itemValue == value)
                        return true;
                }
            }
        }
        return false;
    }

    void Clear() { mHeard.clear(); }

    std::vector<Heard> mHeard;

private:
    LApplicationRecorder() = default;
};

// The application object's part, recording message boxes and handing out one engine.
class LRecordingHost : public IEngineHost
{
public:
    struct Box
    {
        std::wstring text;
        std::wstring caption;
        UINT flags = 0;
    };

    RCPtr<LRootModuleEngine> GetEngine() override { return mEngine; }
    NB::String GetLocalizedString(const NB::String& key) override
    {
        mKeys.push_back(key.GetData());
        SetEngineHost(nullptr);
        NB::String text = NB::GetLocalizedString(key); // the engine's English defaults
        SetEngineHost(this);
        return text;
    }
    int ShowMessageBox(const NB::String& text, const NB::String& caption, UINT flags) override
    {
        mBoxes.push_back({text.GetData(), caption.GetData(), flags});
        return IDOK;
    }

    RCPtr<LRootModuleEngine> mEngine;
    std::vector<std::wstring> mKeys;
    std::vector<Box> mBoxes;
};

// Registers a host for the length of a scope.
class CHostScope
{
public:
    explicit CHostScope(IEngineHost* host) { SetEngineHost(host); }
    ~CHostScope() { SetEngineHost(nullptr); }
};

// Writes a file of a few bytes under root (relative path with "\\"), making its folders.
inline bool WriteSmallFile(const std::wstring& root, const std::wstring& relative)
{
    const std::wstring path = root + relative;
    NB::CreateFolderPath(NB::GetParentFolder(NB::String(path.c_str())));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, "data", 4, &written, nullptr);
    CloseHandle(file);
    return written == 4;
}

// The fixture of the engine tests: the simulated module reset, a recorder of the application centre,
// and the engine the test starts.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSimulator.Reset();
        NB::GetApplicationNotificationCenter()->Clear();
        mRecorder = LApplicationRecorder::Create(
            {NID_PARAM_MODULE_STATE_CHANGE, NID_DEVICE_CONNECTION_STATE_CHANGE, NID_REMOTE_DEVICE_LIST_CHANGE,
             NID_DEVICE_DISKS_NOT_FOUND, NID_TOTAL_SCANNED_DISK_COUNT_CHANGE, NID_WAV_FILE_PLAYBACK_STOPPED});
    }
    void TearDown() override
    {
        if (mEngine)
        {
            mEngine->Shutdown();
            mEngine.Reset();
        }
        mRecorder->UnsubscribeAll();
        mRecorder.Reset();
        NB::GetApplicationNotificationCenter()->Clear();
        mSimulator.Reset();
    }

    // A started engine; the test fails when start-up does not give expected.
    void Start(HRESULT expected = S_OK)
    {
        mEngine = LTestEngine::Make();
        mEngine->mDestroyed = &mDestroyed;
        ASSERT_EQ(expected, mEngine->Initialize(0));
        if (mEngine->GetConnection().IsConnected())
            WaitForInitialLoad();
    }

    // The module answers a connect with every value and then its parameter block (-8): edits made
    // before that has arrived would race with the module's own answer.
    void WaitForInitialLoad()
    {
        ASSERT_TRUE(mRecorder->WaitUntil(
            [&]
            {
                for (const auto& pair : mRecorder->Payloads<ParamChangePair>(NID_PARAM_MODULE_STATE_CHANGE))
                    if (pair && pair->GetKey().mID == LRootModule::kIDParamBlock)
                        return true;
                return false;
            }));
    }

    bool WaitForState(LRootModuleEngine::DeviceConnectionState state)
    {
        return mRecorder->WaitUntil(
            [&]
            {
                const auto states = mRecorder->States();
                return !states.empty() && states.back() == state;
            });
    }

    NB::Variant Read(int32_t id)
    {
        NB::Variant value;
        mEngine->GetParamValue(NB::ParamDescriptor(id), value);
        return value;
    }

    LSimulatorHandle mSimulator;
    RCPtr<LApplicationRecorder> mRecorder;
    RCPtr<LTestEngine> mEngine;
    std::atomic<bool> mDestroyed{false};
};

} // namespace EngineTest
