/*
 * Pins which path-like name a parameter position yields, with spot checks at the borders between
 * blocks and a sweep over positions 0 to 35309, and shows that positions past the end yield an
 * empty name.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ParamNames, NameIsThePathOfModulePartsAndTheParametersOwnName)
{
    struct Case
    {
        uint32_t mPosition;
        const char* mName;
    };
    // The borders matter most: 1213 is the last parameter of the kit, 1214 the first of the
    // instrument, and 35309 the last of the space.
    const Case cases[] = {
        {0, "DEVICE__KIT__KIT_LEVEL"},
        {1, "DEVICE__KIT__ICON_INDEX"},
        {5, "DEVICE__KIT__KIT_MIDI_SETTINGS__PROGRAM_LSB"},
        {22, "DEVICE__KIT__DELAY_2__TIME_LEFT"},
        {37, "DEVICE__KIT__COMPRESSOR__EQ_INDEX"},
        {38, "DEVICE__KIT__KIT_INSTRUMENT_1__INSTRUMENT_ID"},
        {40, "DEVICE__KIT__KIT_INSTRUMENT_1__LAYER_1__AMPLIFIER__LEVEL"},
        {72, "DEVICE__KIT__KIT_INSTRUMENT_1__LAYER_2__LOOPED__IS_LOOPED"},
        {1213, "DEVICE__KIT__KIT_INSTRUMENT_24__INSTRUMENT_SETTINGS__FX2_SEND_AMOUNT"},
        {1214, "DEVICE__INSTRUMENT__CATEGORY"},
        {1217, "DEVICE__INSTRUMENT__LAYER_DEFAULTS__INSTRUMENT_FILE_PATHNAME"},
        {1234, "DEVICE__INSTRUMENT__M_SAMPLE_1__IS_RANDOM"},
        {1238, "DEVICE__INSTRUMENT__M_SAMPLE_1__ZONE_1__WAV_FILE_PATHNAME"},
        {35309, "DEVICE__INSTRUMENT__M_SAMPLE_7__ZONE_256__SEQUENCE_POOL"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetParamName(c.mPosition).GetData(), c.mName) << c.mPosition;
}

TEST(ParamNames, EveryPositionHasItsOwnNameAndNoneOutsideTheSpace)
{
    std::set<std::string> names;
    for (uint32_t p = 0; p < 35310; ++p)
        names.insert(GetParamName(p).GetData());
    // A name shared by two positions would be stored once and leave fewer than 35310 entries.
    EXPECT_EQ(names.size(), 35310u);
    EXPECT_EQ(GetParamName(35310).GetLength(), 0);
    EXPECT_EQ(GetParamName(0xFFFFFFFFu).GetLength(), 0);
}
