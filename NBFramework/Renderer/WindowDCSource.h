#pragma once
// Where a render context takes its window's device context from and gives it back to. The system's
// source calls GetDC and ReleaseDC; tests put a recording source in its place.
//
// Threads: the thread that owns the window (the UI thread).

#include <windows.h>

namespace NB
{

class IWindowDCSource
{
public:
    // The window's device context, or null when it cannot be had.
    virtual HDC TakeWindowDC(HWND window) = 0;
    // Gives back a context that TakeWindowDC returned for the same window.
    virtual void ReleaseWindowDC(HWND window, HDC dc) = 0;

protected:
    ~IWindowDCSource() = default;
};

// GetDC / ReleaseDC. Made on first use, never destroyed; it has no data.
IWindowDCSource& GetSystemWindowDCSource();

} // namespace NB
