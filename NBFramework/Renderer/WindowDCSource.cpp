/*
 * Supplies the window device context source backed by the system calls; callers share one instance
 * through the interface, which cannot delete it.
 */
#include "NBFramework/Renderer/WindowDCSource.h"

namespace NB
{

namespace
{

class SystemWindowDCSource final : public IWindowDCSource
{
public:
    HDC TakeWindowDC(HWND window) override { return GetDC(window); }
    void ReleaseWindowDC(HWND window, HDC dc) override { ReleaseDC(window, dc); }
};

} // namespace

IWindowDCSource& GetSystemWindowDCSource()
{
    static SystemWindowDCSource* source = new SystemWindowDCSource;
    return *source;
}

} // namespace NB
