#pragma once
// An engine for the content import and export tests: its drive remount neither waits nor searches
// for the module's drives; the test says what the search finds, and sees the module's drive mode at
// each search. Also a stand-in for the application's status bar that records the import's texts.

#include "NBFramework/Notification/ApplicationServices.h"
#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/Engine/RootModuleEngine.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ContentTest
{

class LContentTestEngine : public LRootModuleEngine
{
public:
    // rootA found by the search, and its result; called once per search (on the import thread).
    using DriveSearch = std::function<HRESULT(int search, NB::String& rootA)>;

    static NB::RCPtr<LContentTestEngine> Make()
    {
        return NB::RCPtr<LContentTestEngine>(new LContentTestEngine());
    }

    DriveSearch mDriveSearch;
    // Called in place of the remount's pause (on the import thread) when set.
    std::function<void()> mPause;

    // Flag 3 (the drive mode) at each search, in order.
    std::vector<bool> Modes()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mModes;
    }
    int Pauses()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mPauses;
    }

protected:
    void WaitForDriveRemount(DWORD) override
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            ++mPauses;
        }
        if (mPause)
            mPause();
    }
    HRESULT FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD) override
    {
        int search = 0;
        {
            std::lock_guard<std::mutex> lock(mLock);
            const NB::RCPtr<LKestroDevice> device = GetKestroDevice();
            mModes.push_back(device && device->GetStateFlag(3));
            search = static_cast<int>(mModes.size()) - 1;
        }
        rootB = NB::String();
        return mDriveSearch ? mDriveSearch(search, rootA) : E_FAIL;
    }

private:
    LContentTestEngine() = default;

    std::mutex mLock;
    std::vector<bool> mModes;
    int mPauses = 0;
};

// The application's status bar as the import reaches it.
class LRecordingStatusBar : public NB::IApplicationServices
{
public:
    LRecordingStatusBar() { NB::SetApplicationServices(this); }
    ~LRecordingStatusBar() override { NB::SetApplicationServices(nullptr); }

    HCURSOR LoadCursorByName(const NB::String&) override { return nullptr; }
    HRESULT SetStatusText(const NB::String& text, bool immediately) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mTexts.push_back(std::wstring(immediately ? L"now: " : L"") + text.GetData());
        return S_OK;
    }
    HRESULT RestoreStatusText(bool immediately) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mTexts.push_back(immediately ? L"now: <restored>" : L"<restored>");
        return S_OK;
    }
    bool DrainNotificationQueues(bool) override { return false; }
    NB::RCPtr<NB::ICursorWindow> GetBusyCursorWindow() override { return NB::RCPtr<NB::ICursorWindow>(); }

    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mTexts;
    }

private:
    std::mutex mLock;
    std::vector<std::wstring> mTexts;
};

} // namespace ContentTest
