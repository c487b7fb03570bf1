#include "NBFramework/MidiAndAudio/Audio/AudioIODevice.h"

namespace NB
{

namespace
{

// The audio library's names of the driver kinds, by AudioType value.
// clang-format off
const wchar_t* const kAudioTypeNames[] = {
    L"",              // none
    L"ASIO",          // 1
    L"Windows Audio", // 2
    L"DirectSound",   // 3
    L"CoreAudio",     // 4
    L"iOS Audio",     // 5
    L"ALSA",          // 6
    L"JACK",          // 7
    L"Android Audio", // 8
};
// clang-format on

} // namespace

String GetAudioTypeName(AudioType type)
{
    const size_t count = sizeof kAudioTypeNames / sizeof kAudioTypeNames[0];
    if (type <= 0 || size_t(type) >= count)
    {
        return String();
    }
    return String(kAudioTypeNames[type]);
}

std::unique_ptr<AudioIODevice> AudioIODeviceType::CreateDevice(const AudioDeviceID& id)
{
    ScanForDevices();
    return CreateDevice(id.mName, id.mName);
}

} // namespace NB
