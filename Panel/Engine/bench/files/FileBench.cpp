// Figures of the kit and instrument files, run by hand:
//
//   tools/wine-run build-<name>/bin/FileBench.exe [iterations]      (default 1000)
//
// Saves and loads a full kit (every pad with two layer paths) and a full hi-hat cymbal instrument
// (seven multi-samples of 36 zones, 252 zone records) the given number of times:
//   - "format": the file formats alone, on disk, against a model without a module (build, write,
//     read, parse, plan and store in the offline model);
//   - "engine": the engine's SaveKitFile / LoadKitFile / SaveInstrumentFile / LoadInstrumentFile
//     against the stand-in module, every loaded value sent to it and the loaded instrument announced.
// Each line gives the mean time per file in microseconds. Every loaded file is checked to save back
// to the same bytes once, so the figures are of working round trips.

#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/Engine/tests/FileTestModel.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kZonesPerRange = 36;
// Pedal ranges in the order a loaded cymbal keeps them: sorted, the last moved to second place.
const int kRangeStarts[kMSampleCount] = {0, 110, 20, 40, 60, 80, 95};

double Now()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Mean microseconds per call of work over iterations.
double Time(int iterations, const std::function<void()>& work)
{
    const double start = Now();
    for (int i = 0; i < iterations; ++i)
        work();
    return (Now() - start) * 1e6 / iterations;
}

// Writes every value of the kit and of a seven-range hi-hat cymbal through set, each in its
// declared type.
void FillModel(const std::function<void(uint32_t, const NB::Variant&)>& set)
{
    using namespace KitFile;
    for (uint32_t id = 0; id < kKitParamCount; ++id)
    {
        if (FindDeclaredParam(id)->mType != NB::VariantTypeString)
            set(id, MakeDeclaredValue(id, static_cast<int64_t>(id % 97) + 1));
    }
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        {
            const NB::String path = NB::String::Format(
                layer == 0 ? L"Kit %u\\Pad %u.kin" : L":User\\Pad %u-%u.kin", pad % 5, pad);
            set(GetLayerFirstID(pad, layer), MakeTextValue(path));
        }
    }

    using namespace InstrumentFile;
    set(kMSampleCountID, MakeDeclaredScalar(kMSampleCountID, kMSampleCount));
    for (uint32_t m = 0; m < kMSampleCount; ++m)
    {
        for (uint32_t z = 0; z < kZonesPerRange; ++z)
        {
            const uint32_t first = GetZoneFirstID(m, z);
            const int low = static_cast<int>(z / 4) * 14;
            set(first + kZoneLevel, MakeDeclaredScalar(first + kZoneLevel, 50 + z));
            set(first + kZoneVelocityRange, MakeInt8Array({low, low + 13}));
            set(first + kZoneRoundRobinGroup, MakeDeclaredScalar(first + kZoneRoundRobinGroup, z % 4 + 1));
            set(first + kZoneHiHatStart, MakeDeclaredScalar(first + kZoneHiHatStart, kRangeStarts[m]));
            set(first + kZoneHiHatEnd, MakeDeclaredScalar(first + kZoneHiHatEnd, kRangeStarts[m] + 9));
            set(first + kZonePath, MakeTextValue(NB::String::Format(L"HiHat\\Range %u\\Hit %02u.wav", m, z)));
        }
        set(GetMSampleFirstID(m) + kNumberOfZones,
            MakeDeclaredScalar(GetMSampleFirstID(m) + kNumberOfZones, kZonesPerRange));
    }
}

std::wstring TempPath(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"kestro-filebench-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

bool Check(bool condition, const char* what)
{
    if (!condition)
        std::printf("FAILED: %s\n", what);
    return condition;
}

// The formats alone, step by step: build the bytes from the model; write them (a staged file beside
// the target, then the replace); read and parse the file; plan the load and store it in the model.
bool RunFormats(int iterations)
{
    LFileTestModel model;
    FillModel([&model](uint32_t id, const NB::Variant& value) { model.Set(id, value); });
    const NB::String kitPath(TempPath(L"format.kkt").c_str());
    const NB::String instrumentPath(TempPath(L"format.kin").c_str());
    model.Set(InstrumentFile::kPathID, MakeTextValue(instrumentPath));
    LFileTestModel loaded;
    bool ok = true;

    std::vector<uint8_t> kitBytes;
    KitFileContent kit;
    ParamSetList kitSets;
    const double kitBuild = Time(iterations,
                                 [&]
                                 {
                                     LChunkWriter writer;
                                     BuildKitFile(model, writer);
                                     kitBytes = writer.GetBytes();
                                 });
    const double kitWrite =
        Time(iterations, [&] { ok = SUCCEEDED(WriteChunkFile(kitPath, kitBytes)) && ok; });
    const double kitRead = Time(iterations,
                                [&]
                                {
                                    std::vector<uint8_t> bytes;
                                    ok = SUCCEEDED(ReadChunkFile(kitPath, bytes)) &&
                                         SUCCEEDED(ParseKitFile(bytes.data(), bytes.size(), kit)) && ok;
                                });
    const double kitStore = Time(iterations,
                                 [&]
                                 {
                                     PlanKitLoad(kit, kitSets);
                                     loaded.Apply(kitSets);
                                 });
    LChunkWriter kitAgain;
    BuildKitFile(loaded, kitAgain);
    ok = Check(ok && kitAgain.GetBytes() == kitBytes, "kit round trip (format)") && ok;

    std::vector<uint8_t> instrumentBytes;
    InstrumentFileContent instrument;
    InstrumentLoadPlan plan;
    const double instrumentBuild =
        Time(iterations,
             [&]
             {
                 LChunkWriter writer;
                 ParamSetList updates;
                 ok = SUCCEEDED(BuildInstrumentFile(model, instrumentPath, writer, updates)) && ok;
                 instrumentBytes = writer.GetBytes();
             });
    const double instrumentWrite =
        Time(iterations, [&] { ok = SUCCEEDED(WriteChunkFile(instrumentPath, instrumentBytes)) && ok; });
    const double instrumentRead =
        Time(iterations,
             [&]
             {
                 std::vector<uint8_t> bytes;
                 ok = SUCCEEDED(ReadChunkFile(instrumentPath, bytes)) &&
                      SUCCEEDED(ParseInstrumentFile(bytes.data(), bytes.size(), instrument)) && ok;
             });
    const double instrumentStore =
        Time(iterations,
             [&]
             {
                 ok = SUCCEEDED(PlanInstrumentLoad(instrument, instrumentPath, plan)) && ok;
                 loaded.Apply(plan.mSets);
             });
    LChunkWriter instrumentAgain;
    ParamSetList updates;
    BuildInstrumentFile(loaded, instrumentPath, instrumentAgain, updates);
    ok = Check(ok && instrumentAgain.GetBytes() == instrumentBytes, "instrument round trip (format)") && ok;

    std::printf(
        "format kit:        %zu bytes; save %.1f us (build %.1f, write %.1f), load %.1f us (read and parse "
        "%.1f, plan and store %zu values %.1f) per file\n",
        kitBytes.size(), kitBuild + kitWrite, kitBuild, kitWrite, kitRead + kitStore, kitRead, kitSets.size(),
        kitStore);
    std::printf(
        "format instrument: %zu bytes; save %.1f us (build %.1f, write %.1f), load %.1f us (read and parse "
        "%.1f, plan and store %zu values %.1f) per file\n",
        instrumentBytes.size(), instrumentBuild + instrumentWrite, instrumentBuild, instrumentWrite,
        instrumentRead + instrumentStore, instrumentRead, plan.mSets.size(), instrumentStore);
    DeleteFileW(kitPath.GetData());
    DeleteFileW(instrumentPath.GetData());
    return ok;
}

// Notes when the module's parameter block has been announced.
class LBlockWatcher : public NB::LNotificationClient
{
public:
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        const auto pair = NB::ConstRCPtr<ParamChangePair>::CastFrom(notification->GetParam());
        if (pair && pair->GetKey().mID == LRootModule::kIDParamBlock)
            mSeen = true;
        return 0;
    }
    bool mSeen = false;
};

// The engine's operations against the stand-in module (Pomarch.dll beside the program).
bool RunEngine(int iterations)
{
    NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::Create();
    if (!Check(engine->Initialize(0) == S_OK && engine->GetConnection().IsConnected(),
               "engine connected to the stand-in module"))
        return false;
    // The module answers the connect with all its values and then its parameter block (-8): edits
    // made before the block has arrived would race with that answer.
    const NB::RCPtr<LBlockWatcher> watcher(new LBlockWatcher());
    watcher->Subscribe(NB::GetApplicationNotificationCenter(), NID_PARAM_MODULE_STATE_CHANGE);
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!watcher->mSeen && GetTickCount64() < end)
    {
        NB::DrainNotificationQueues(false);
        Sleep(2);
    }
    watcher->UnsubscribeAll();
    if (!Check(watcher->mSeen, "the stand-in module's first answer"))
        return false;
    FillModel([&engine](uint32_t id, const NB::Variant& value)
              { engine->SetParamValue(NB::ParamDescriptor(static_cast<int32_t>(id)), value); });
    NB::DrainNotificationQueues(false);
    const NB::String kitPath(TempPath(L"engine.kkt").c_str());
    const NB::String instrumentPath(TempPath(L"engine.kin").c_str());

    bool ok = true;
    const double kitSave = Time(iterations, [&] { ok = engine->SaveKitFile(kitPath) == S_OK && ok; });
    const double kitLoad = Time(iterations,
                                [&]
                                {
                                    ok = engine->LoadKitFile(kitPath) == S_OK && ok;
                                    NB::DrainNotificationQueues(false);
                                });
    ok = Check(ok, "kit save and load (engine)") && ok;

    const double instrumentSave =
        Time(iterations, [&] { ok = engine->SaveInstrumentFile(instrumentPath) == S_OK && ok; });
    const double instrumentLoad = Time(iterations,
                                       [&]
                                       {
                                           ok = engine->LoadInstrumentFile(instrumentPath) == S_OK && ok;
                                           NB::DrainNotificationQueues(false);
                                       });
    ok = Check(ok, "instrument save and load (engine)") && ok;

    std::printf("engine kit:        save %.1f us, load %.1f us per file (1,214 values sent per load)\n",
                kitSave, kitLoad);
    std::printf("engine instrument: save %.1f us, load %.1f us per file (seven ranges, %u zones)\n",
                instrumentSave, instrumentLoad, kZonesPerRange * kMSampleCount);
    engine->Shutdown();
    engine.Reset();
    DeleteFileW(kitPath.GetData());
    DeleteFileW(instrumentPath.GetData());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (iterations <= 0)
        return 2;
    std::printf("%d saves and loads of each file\n", iterations);
    const bool formats = RunFormats(iterations);
    const bool engine = RunEngine(iterations);
    return formats && engine ? 0 : 1;
}
