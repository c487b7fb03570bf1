#pragma once
// GDI+ running for the whole test program, as the application runs it around its windows.

#include "NBFramework/Utilities/Graphics/GdiPlus.h"

#include <gtest/gtest.h>

namespace NBTest
{

class GdiplusSession : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&mToken, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(mToken); }

private:
    ULONG_PTR mToken = 0;
};

} // namespace NBTest
