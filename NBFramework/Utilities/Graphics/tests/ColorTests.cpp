/*
 * Checks how a colour of four float channels is read from hex text, set from a packed 0xAARRGGBB
 * value and packed back. The text and packing cases run from tables, while single tests cover null
 * text, the exact scale factor and a NaN channel. A round trip then joins SetARGB and ToARGB, so
 * that scaling and rounding must undo each other.
 */
#include "NBFramework/Utilities/Graphics/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace NBTest
{

namespace
{

constexpr float kByte = 1.0f / 255.0f;
// The colour every SetFromHexText case starts from, so untouched channels show.
const NB::Color kStart{0.25f, 0.5f, 0.75f, 0.125f};

} // namespace

TEST(ColorTest, SetFromHexTextChangesTheChannelsItsLengthNames)
{
    struct Case
    {
        const char* mText;
        NB::Color mExpected;
    };
    const Case cases[] = {
        {"0x80", {0.25f, 0.5f, 0.75f, 128 * kByte}},     // two digits: alpha only
        {"FF0000", {1.0f, 0.0f, 0.0f, 0.125f}},          // six digits: colour only
        {"0Xff8000", {1.0f, 128 * kByte, 0.0f, 0.125f}}, // upper-case prefix, lower-case digits
        {"FF00FF00", {0.0f, 1.0f, 0.0f, 1.0f}},          // eight digits: all four
        {"0x1234", kStart},                              // four digits: nothing
        {"", kStart},                                    // no digits: nothing
        {"0x123456789", kStart},                         // nine digits: nothing
        {"zz", {0.25f, 0.5f, 0.75f, 0.0f}},              // not hexadecimal: read as 0
    };
    for (const Case& c : cases)
    {
        NB::Color color = kStart;
        color.SetFromHexText(c.mText);
        EXPECT_FLOAT_EQ(color.r, c.mExpected.r) << c.mText;
        EXPECT_FLOAT_EQ(color.g, c.mExpected.g) << c.mText;
        EXPECT_FLOAT_EQ(color.b, c.mExpected.b) << c.mText;
        EXPECT_FLOAT_EQ(color.a, c.mExpected.a) << c.mText;
    }
}

TEST(ColorTest, NullTextLeavesTheColour)
{
    NB::Color color = kStart;
    color.SetFromHexText(nullptr);
    EXPECT_EQ(color.ToARGB(), kStart.ToARGB());
}

TEST(ColorTest, SetARGBScalesEachByteByTheSinglePrecisionReciprocal)
{
    NB::Color color;
    color.SetARGB(0x80FF4001);
    // 0x80FF4001 splits into alpha 0x80 = 128, red 0xFF = 255, green 0x40 = 64 and blue 1.
    // EXPECT_EQ allows no tolerance, so the results must match to the last bit.
    EXPECT_EQ(color.a, 128 * 0.003921568859368563f);
    EXPECT_EQ(color.r, 1.0f * 255 * 0.003921568859368563f);
    EXPECT_EQ(color.g, 64 * 0.003921568859368563f);
    EXPECT_EQ(color.b, 0.003921568859368563f);
}

TEST(ColorTest, ToARGBRoundsHalfAwayFromZeroAndLimitsEachChannel)
{
    struct Case
    {
        NB::Color mColor;
        uint32_t mExpected;
    };
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF8000},  // 127.5 rounds up to 128
        {{1.2f, -0.1f, 0.0f, 0.0f}, 0x00FF0000}, // limited to 0..255
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000},
        {{0.0f, 0.0f, 254.4f / 255.0f, 1.0f}, 0xFF0000FE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mColor.ToARGB(), c.mExpected);
}

TEST(ColorTest, EveryByteSurvivesTheRoundTrip)
{
    for (uint32_t value = 0; value < 256; ++value)
    {
        // Each channel takes all 256 byte values over the loop, as the XOR with a constant only
        // reorders them; value 1 gives 0x01FE015B.
        const uint32_t argb = value << 24 | (255 - value) << 16 | value << 8 | (value ^ 0x5A);
        NB::Color color;
        color.SetARGB(argb);
        EXPECT_EQ(color.ToARGB(), argb);
    }
}

TEST(ColorTest, ANaNChannelPacksAsZero)
{
    // Converting a NaN to an integer is undefined in C++, and ordered comparisons with it are
    // false, so a plain clamp may let it through; red must come out as 00.
    const NB::Color color{std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(color.ToARGB(), 0xFF00FFFFu);
}

} // namespace NBTest
