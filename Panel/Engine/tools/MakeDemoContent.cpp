// MakeDemoContent: writes a demo kit and a few instruments onto the simulated module's two drives,
// in the engine's own file formats, so that the editor has something to open on a machine without a
// module. tools/run-editor runs it under Wine when it makes the drives; the samples the files name
// are made by that script (SAMPLES\Factory\ on drive A, SAMPLES\My Samples\ on drive B, the same
// five names on both).
//
// Usage: MakeDemoContent <drive A folder> <drive B folder>
// Writes <drive>\INSTRUMENTS\*.kin and <drive>\KITS\*.kkt (the folders must exist). Exit code 0, or
// 1 with a line on standard error naming the file that could not be written.

#include "Panel/Engine/ChunkFile.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/KitFileFormat.h"
// An offline model over the real parameter layout, the one the file tests build files from.
#include "Panel/Engine/tests/FileTestModel.h"

#include <cstdio>
#include <cwchar>
#include <vector>

using namespace InstrumentFile;

namespace
{

// One zone of an instrument's single multi-sample. A sample path is below the drive's "SAMPLES\"
// folder; a leading ":" names drive B's.
struct DemoZone
{
    const wchar_t* mSample;
    int mVelocityLow;
    int mVelocityHigh;
};

struct DemoInstrument
{
    int mDrive; // 0 drive A, 1 drive B
    const wchar_t* mFileName;
    std::vector<DemoZone> mZones;
};

// A kit: the instrument of each of the first pads' first layer, as the kit file stores it (below
// "INSTRUMENTS\", a leading ":" for drive B's).
struct DemoKit
{
    int mDrive;
    const wchar_t* mFileName;
    std::vector<const wchar_t*> mPadInstruments;
};

constexpr int kVelocityMax = 127;

const DemoInstrument kInstruments[] = {
    {0, L"Kick.kin", {{L"Factory\\Kick.wav", 0, kVelocityMax}}},
    {0, L"Snare.kin", {{L"Factory\\Snare.wav", 0, kVelocityMax}}},
    {0,
     L"HiHat.kin",
     {{L"Factory\\HiHat Closed.wav", 0, 63}, {L"Factory\\HiHat Open.wav", 64, kVelocityMax}}},
    {1, L"My Kick.kin", {{L":My Samples\\Kick.wav", 0, kVelocityMax}}},
    {1, L"My Snare.kin", {{L":My Samples\\Snare.wav", 0, kVelocityMax}}},
    {1, L"My Crash.kin", {{L":My Samples\\Crash.wav", 0, kVelocityMax}}},
};

const DemoKit kKits[] = {
    {0, L"Demo Kit.kkt", {L"Kick.kin", L"Snare.kin", L"HiHat.kin"}},
    {1, L"My Kit.kkt", {L":My Kick.kin", L":My Snare.kin", L"HiHat.kin", L":My Crash.kin"}},
};

const wchar_t* const kInstrumentsFolder = L"\\INSTRUMENTS\\";
const wchar_t* const kKitsFolder = L"\\KITS\\";

bool Write(const NB::String& path, const LChunkWriter& writer)
{
    if (SUCCEEDED(WriteChunkFile(path, writer.GetBytes())))
        return true;
    std::fwprintf(stderr, L"MakeDemoContent: cannot write %ls\n", path.GetData());
    return false;
}

bool WriteInstrument(const DemoInstrument& instrument, const NB::String& path)
{
    LFileTestModel model;
    model.Set(kMSampleCountID, NB::Variant(static_cast<uint8_t>(1)));
    for (uint32_t z = 0; z < instrument.mZones.size(); ++z)
    {
        const DemoZone& zone = instrument.mZones[z];
        const uint32_t first = GetZoneFirstID(0, z);
        model.SetText(first + kZonePath, zone.mSample);
        model.Set(first + kZoneVelocityRange, MakeInt8Array({zone.mVelocityLow, zone.mVelocityHigh}));
    }
    model.Set(GetMSampleFirstID(0) + kNumberOfZones,
              NB::Variant(static_cast<uint8_t>(instrument.mZones.size())));
    LChunkWriter writer;
    ParamSetList updates;
    if (FAILED(BuildInstrumentFile(model, path, writer, updates)))
    {
        std::fwprintf(stderr, L"MakeDemoContent: cannot build %ls\n", path.GetData());
        return false;
    }
    return Write(path, writer);
}

bool WriteKit(const DemoKit& kit, const NB::String& path)
{
    LFileTestModel model;
    for (uint32_t pad = 0; pad < kit.mPadInstruments.size(); ++pad)
        model.SetText(KitFile::GetLayerFirstID(pad, 0), kit.mPadInstruments[pad]);
    LChunkWriter writer;
    BuildKitFile(model, writer);
    return Write(path, writer);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        std::fwprintf(stderr, L"usage: MakeDemoContent <drive A folder> <drive B folder>\n");
        return 1;
    }
    const NB::String drives[] = {argv[1], argv[2]};
    bool written = true;
    for (const DemoInstrument& instrument : kInstruments)
        written = WriteInstrument(instrument,
                                  drives[instrument.mDrive] + kInstrumentsFolder + instrument.mFileName) &&
                  written;
    for (const DemoKit& kit : kKits)
        written = WriteKit(kit, drives[kit.mDrive] + kKitsFolder + kit.mFileName) && written;
    return written ? 0 : 1;
}
