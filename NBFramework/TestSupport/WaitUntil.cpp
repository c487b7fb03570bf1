#include "NBFramework/TestSupport/WaitUntil.h"

namespace NBTest
{

namespace
{
// Short beside any wait a test makes, long enough not to take a core from the threads it waits for.
constexpr DWORD kLookAgainMs = 2;
} // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, HANDLE wake)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;)
    {
        if (condition())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        const DWORD left = static_cast<DWORD>(deadline - now);
        if (wake != nullptr)
            WaitForSingleObject(wake, left);
        else
            Sleep(left < kLookAgainMs ? left : kLookAgainMs);
    }
}

} // namespace NBTest
