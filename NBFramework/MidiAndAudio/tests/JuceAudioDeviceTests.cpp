/*
 * Checks how the audio device type names driver kinds, rejects a bad capability and answers for
 * kinds that this system doesn't have. The tests share no state and expect empty results, so they
 * don't depend on the sound hardware present.
 */
#include "NBFramework/MidiAndAudio/Audio/JuceAudioDevice.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(JuceAudioDevice, NamesTheDriverKindsAsTheAudioLibraryDoes)
{
    const struct
    {
        int type;
        const wchar_t* name;
        // clang-format off
    } names[] = {
        {1, L"ASIO"},      {2, L"Windows Audio"}, {3, L"DirectSound"}, {4, L"CoreAudio"}, {5, L"iOS Audio"},
        {6, L"ALSA"},      {7, L"JACK"},          {8, L"Android Audio"}, {0, L""},         {9, L""},
        {-1, L""},
    };
    // clang-format on
    for (const auto& entry : names)
    {
        // Names the failing kind, since the expectation itself shows just true or false.
        SCOPED_TRACE(entry.type);
        EXPECT_TRUE(NB::GetAudioTypeName(NB::AudioType(entry.type)) == entry.name);
    }
}

TEST(JuceAudioDevice, RefusesAnUnknownCapabilityWithALogicError)
{
    NB::JuceAudioIODeviceType type;
    NB::Array<NB::AudioDeviceID> ids;
    // A leftover entry shows that the list is emptied even though the call ends in an exception.
    ids.Append(NB::AudioDeviceID{NB::String(L"stale"), NB::kAudioTypeDirectSound});
    try
    {
        type.GetDeviceIDs(NB::kAudioTypeDirectSound, ids, NB::IOCapability(4));
        FAIL() << "no exception";
    }
    catch (const std::logic_error& error)
    {
        // The text has to start with this message (position 0); anything may follow it.
        const std::string text = error.what();
        EXPECT_EQ(
            0u,
            text.find(
                "Logic Error : Unhandled IOCapability specified : NB::JuceAudioIODeviceType::GetDeviceIDs"))
            << text;
    }
    EXPECT_EQ(0, ids.GetCount());
}

TEST(JuceAudioDevice, ListsAndCreatesNothingForKindsThisSystemLacks)
{
    NB::JuceAudioIODeviceType type;
    EXPECT_TRUE(type.GetTypeName() == L"JuceAudio");
    for (NB::AudioType kind : {NB::kAudioTypeCoreAudio, NB::kAudioTypeALSA, NB::kAudioTypeNone})
    {
        SCOPED_TRACE(int(kind));
        NB::Array<NB::AudioDeviceID> ids;
        type.GetDeviceIDs(kind, ids, NB::kIOCapabilityOutput);
        EXPECT_EQ(0, ids.GetCount());
        // Asking for a plausible device name must still give no device, because the kind itself is
        // missing.
        EXPECT_EQ(nullptr, type.CreateDevice(NB::AudioDeviceID{NB::String(L"Speakers"), kind}));
    }
    EXPECT_EQ(0, type.GetDeviceNames(false).GetCount());
    // The overload that takes names must give nothing either.
    EXPECT_EQ(nullptr, type.CreateDevice(NB::String(L"Speakers"), NB::String(L"Speakers")));
    EXPECT_TRUE(type.HasSeparateInputsAndOutputs());
}
