#pragma once
// What the editor's window probes share for finding and reporting controls, for sizing the window
// to the editor's main control and for giving the simulated module its drives.
//   rect NAME X Y W H       a control, in screen coordinates (the client area must be set first)
//   missing NAME            that control is not in the window
//   missing drives          the module's drives could not be given folders
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/ControlBase/tests/window/ProbeHost.h"
#include "Panel/DeviceLink/tests/TempDrive.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Simulator/Pomarch/SimulatedPorts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace EditorTest
{

// The control at path below control ("name/name/..."); null when a step is missing.
inline NB::RCPtr<NB::LControl> FindPath(NB::RCPtr<NB::LControl> control, const std::wstring& path)
{
    size_t start = 0;
    while (control && start <= path.size())
    {
        const size_t end = std::min(path.find(L'/', start), path.size());
        control = control->GetSubControl(path.substr(start, end - start).c_str());
        start = end + 1;
    }
    return control;
}

// The row control of the browser's item whose text is text, the folders before it opened as their
// expand boxes do when it has none; null while the item is not in the browser or not shown.
inline NB::RCPtr<NB::LListBoxItem> ShowBrowserItem(LFileSystemTreeView& browser, const NB::String& text)
{
    const int32_t item = browser.FindItemByText(text, true);
    if (item < 0)
        return nullptr;
    if (!browser.GetItemControl(browser.GetRowOfItem(item)))
    {
        for (uint32_t folder = 0; folder < static_cast<uint32_t>(item); ++folder)
        {
            if (browser.GetDescendantCount(folder) > 0)
            {
                browser.SetItemChecked(folder, true);
                browser.UpdateDescendantVisibility(folder);
            }
        }
        browser.RefreshItemControls(0);
        browser.LayoutItemControls();
    }
    return browser.GetItemControl(browser.GetRowOfItem(item));
}

// Sizes the window so that its client area holds the editor's main control at its skin size (a
// probe's window starts smaller).
inline void PlaceAtMainControlSize(NB::OSWindow& window)
{
    constexpr int kClientWidth = 1024;
    constexpr int kClientHeight = 700;
    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(window.GetHandle(), nullptr, 20, 20, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER);
}

// Reports controls' rectangles in screen coordinates, from the window's client area.
class RectReporter
{
public:
    void SetClient(const NB::RectT<long>& client) { mClient = client; }

    void Report(const char* name, const NB::LControl* control) const
    {
        if (control == nullptr)
        {
            NBTest::Report("missing %s", name);
            return;
        }
        const NB::PointT<double> at = control->GetRectInRoot();
        NBTest::Report("rect %s %ld %ld %ld %ld", name, mClient.x + std::lround(at.x),
                       mClient.y + std::lround(at.y), std::lround(control->GetFrame().width),
                       std::lround(control->GetFrame().height));
    }

private:
    NB::RectT<long> mClient;
};

// Reports a browser item's row ("rect NAME ...") each time it shows at another place: a rebuild of
// the browser closes or moves it, and it is shown (ShowBrowserItem) and reported again.
class BrowserRowReporter
{
public:
    void Step(const char* name, LFileSystemTreeView* browser, const NB::String& text,
              const RectReporter& rects)
    {
        const NB::RCPtr<NB::LListBoxItem> row =
            browser != nullptr ? ShowBrowserItem(*browser, text) : nullptr;
        if (!row)
            return;
        const NB::PointT<double> at = row->GetRectInRoot();
        if (at.x == mShownAt.x && at.y == mShownAt.y)
            return;
        mShownAt = at;
        rects.Report(name, row.Get());
    }
    // The next row shown is reported wherever it is.
    void Forget() { mShownAt = {-1.0, -1.0}; }

private:
    NB::PointT<double> mShownAt{-1.0, -1.0};
};

// The simulated module's two drives on temporary folders of the probe's own, each with the given
// folders; given before the engine starts, so that it finds them.
class ProbeDrives
{
public:
    ProbeDrives(const wchar_t* tagA, const wchar_t* tagB) : mDriveA(tagA), mDriveB(tagB) {}

    // False (after reporting "missing drives") when a drive could not be mapped or handed over.
    bool Give(std::initializer_list<const wchar_t*> folders)
    {
        if (!mDriveA.IsMapped() || !mDriveB.IsMapped())
        {
            NBTest::Report("missing drives");
            return false;
        }
        for (const std::wstring& root : {mDriveA.Root(), mDriveB.Root()})
        {
            for (const wchar_t* folder : folders)
                CreateDirectoryW((root + folder).c_str(), nullptr);
        }
        const auto setRoots = reinterpret_cast<KSIM_SetDriveRootsFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"Pomarch.dll"), "KSIM_SetDriveRoots")));
        if (setRoots == nullptr || setRoots(mDriveA.Root().c_str(), mDriveB.Root().c_str()) < 0)
        {
            NBTest::Report("missing drives");
            return false;
        }
        return true;
    }

    // "X:\" of the module's first (internal) and second (user) drive.
    const TempDrive& DriveA() const { return mDriveA; }
    const TempDrive& DriveB() const { return mDriveB; }

private:
    TempDrive mDriveA;
    TempDrive mDriveB;
};

} // namespace EditorTest
