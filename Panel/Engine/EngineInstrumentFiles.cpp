// Instrument files (.kin): saving the model's instrument, loading an instrument file into the model
// or into one layer of a pad, and listing the sample files an instrument file names.

#include "Panel/Engine/EngineInstrumentFiles.h"

#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/EngineFolders.h"
#include "Panel/Engine/EngineParamSource.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/Engine/ThreadSuppressFlag.h"

#include <exception>
#include <vector>

using namespace InstrumentFile;

namespace
{

const wchar_t kLoadingStatusText[] = L"Loading Instrument File...";

HRESULT ReadInstrumentFile(const NB::String& path, InstrumentFileContent& content)
{
    std::vector<uint8_t> bytes;
    const HRESULT result = ReadChunkFile(path, bytes);
    if (FAILED(result))
        return result;
    return ParseInstrumentFile(bytes.data(), bytes.size(), content);
}

// The file read, parsed and planned: everything that can fail on the file's account, so that a
// failure is known before anything in the model changes.
HRESULT PrepareInstrumentLoad(const NB::String& path, InstrumentLoadPlan& plan)
{
    InstrumentFileContent content;
    const HRESULT result = ReadInstrumentFile(path, content);
    if (FAILED(result))
        return result;
    return PlanInstrumentLoad(content, path, plan);
}

NB::ParamDescriptors MakeDescriptors(const std::vector<NB::ParamDescriptor>& items)
{
    NB::ParamDescriptors descriptors;
    descriptors.Set(items.data(), static_cast<int32_t>(items.size()));
    return descriptors;
}

// The engine's layout, root-relative.
constexpr int32_t kDisplayedParamCount = LRootModuleEngine::kDisplayedParamCount;
constexpr int32_t kSampleSlotOwnCount = LRootModuleEngine::kSampleSlotOwnCount;
constexpr int32_t kInstrumentLayerCount = LRootModuleEngine::kInstrumentLayerCount;
constexpr uint32_t kSampleSlotCount = LRootModuleEngine::kSampleSlotCount;
constexpr uint32_t kPadCount = LRootModuleEngine::kPadCount;

} // namespace

LEngineInstrumentFiles::LEngineInstrumentFiles(LRootModuleEngine& engine, const LEngineFolders& folders,
                                               LThreadSuppressFlag& suppress)
    : mEngine(engine), mFolders(folders), mSuppress(suppress)
{
}

HRESULT LEngineInstrumentFiles::Save(const NB::String& path)
{
    if (path.IsEmpty())
        return E_INVALIDARG;
    LEngineParamSource model(mEngine);
    LChunkWriter writer;
    ParamSetList updates;
    HRESULT result = BuildInstrumentFile(model, path, writer, updates);
    if (FAILED(result))
        return result;
    result = mEngine.WriteSavedFile(path, writer.GetBytes());
    if (FAILED(result))
        return result;
    // Once the file is in place: the instrument's path and each zone's code, as the module is to
    // know them. Like every write, only while connected; the file holds the codes either way.
    if (mEngine.GetConnection().IsConnected())
        model.SetAll(updates);
    return S_OK;
}

HRESULT LEngineInstrumentFiles::Load(const NB::String& path)
{
    InstrumentLoadPlan plan;
    const HRESULT result = PrepareInstrumentLoad(path, plan);
    if (FAILED(result))
        return result;
    return ApplyLoad(plan);
}

HRESULT LEngineInstrumentFiles::Check(const NB::String& path)
{
    InstrumentLoadPlan plan;
    const HRESULT result = PrepareInstrumentLoad(path, plan);
    if (FAILED(result))
        return result;
    return mEngine.GetConnection().IsConnected() ? S_OK : kChunkFileNotConnected;
}

HRESULT LEngineInstrumentFiles::ApplyLoad(const InstrumentLoadPlan& plan)
{
    if (!mEngine.GetConnection().IsConnected())
        return kChunkFileNotConnected;
    LEngineParamSource model(mEngine);
    bool complete = false;
    {
        LSuppressScope quiet(mSuppress);
        complete = model.SetAll(plan.mSets);
    }

    // Bring the screen up to date: the kit and the instrument's own values, then every multi-sample
    // in use with its zones in use, the queues drained after each zone so the screen follows.
    const int32_t first = mEngine.GetFirstParamID();
    mEngine.RequestParamValues(NB::ParamDescriptors(NB::ParamRange{first, kDisplayedParamCount}));
    const uint32_t samples = plan.mMSamplesInUse < kMSampleCount ? plan.mMSamplesInUse : kMSampleCount;
    std::vector<NB::ParamDescriptor> zone(InstrumentFile::kZoneParamCount);
    for (uint32_t m = 0; m < samples; ++m)
    {
        const int32_t sample = first + static_cast<int32_t>(GetMSampleFirstID(m));
        mEngine.RequestParamValues(NB::ParamDescriptors(NB::ParamRange{sample, kSampleSlotOwnCount}));
        const uint32_t inUse = model.GetParamValue(GetMSampleFirstID(m) + kNumberOfZones).ToUInt8();
        uint32_t met = 0;
        for (uint32_t z = 0; z < kZoneCount && met < inUse; ++z)
        {
            const uint32_t position = GetZoneFirstID(m, z);
            if (!IsNonEmptyText(model.GetParamValue(position + kZonePath)))
                continue;
            ++met;
            // Values 1-18 first, the path last, as the panels expect a zone to appear.
            for (uint32_t offset = 1; offset < InstrumentFile::kZoneParamCount; ++offset)
                zone[offset - 1] = NB::ParamDescriptor(first + static_cast<int32_t>(position + offset));
            zone[InstrumentFile::kZoneParamCount - 1] =
                NB::ParamDescriptor(first + static_cast<int32_t>(position));
            mEngine.RequestParamValues(MakeDescriptors(zone));
            NB::DrainNotificationQueues(true);
        }
    }
    return complete ? S_OK : kChunkFileNotConnected;
}

HRESULT LEngineInstrumentFiles::LoadIntoKitLayer(const NB::String& relativePath, uint32_t pad, uint32_t layer)
{
    if (pad >= kPadCount || layer >= KitFile::kLayerCount)
        return E_FAIL;
    const int32_t first = mEngine.GetFirstParamID();
    const NB::ParamRange layerRange{first + static_cast<int32_t>(kPathID), kInstrumentLayerCount};
    std::vector<NB::Variant> values;
    HRESULT result = S_OK;

    if (!relativePath.IsEmpty())
    {
        NB::String fullPath;
        if (!ResolveStoredPath(mFolders.GetFolderPath(KestroFolderPath::RootAInstruments),
                               mFolders.GetFolderPath(KestroFolderPath::RootBInstruments), relativePath,
                               fullPath))
            return kChunkFilePathOutsideContent;
        // Everything that can fail on the file's account is known before the instrument is cleared,
        // so a bad file leaves the edited instrument as it was.
        InstrumentLoadPlan plan;
        result = PrepareInstrumentLoad(fullPath, plan);
        if (FAILED(result))
            return result;
        if (!mEngine.GetConnection().IsConnected())
            return kChunkFileNotConnected;
        NB::ParamValues loaded;
        {
            NB::CAutoWaitCursor wait(kLoadingStatusText);
            for (uint32_t slot = 0; slot < kSampleSlotCount; ++slot)
                mEngine.ClearSampleSlot(slot);
            result = ApplyLoad(plan);
            mEngine.GetParamValues(layerRange, loaded, -1);
        }
        NB::Variant value;
        NB::Variant qualifier;
        int32_t id = 0;
        for (int32_t i = 0; i < loaded.GetCount(); ++i)
        {
            loaded.GetAt(i, value, id, qualifier);
            values.push_back(value);
        }
    }
    else
    {
        if (!mEngine.GetConnection().IsConnected())
            return kChunkFileNotConnected;
        NB::Array<NB::ParamValue> defaults;
        mEngine.GetDefaultParamValues(layerRange, defaults, -1);
        for (const NB::ParamValue& item : defaults)
            values.push_back(item.mValue);
    }
    if (FAILED(result))
        return result;

    const int32_t target = first + static_cast<int32_t>(KitFile::GetLayerFirstID(pad, layer));
    for (size_t i = 0; i < values.size(); ++i)
        mEngine.SetParamValue(NB::ParamDescriptor(target + static_cast<int32_t>(i)), values[i]);
    mEngine.SetParamValue(NB::ParamDescriptor(target), MakeTextValue(relativePath));
    return result;
}

HRESULT LEngineInstrumentFiles::GetSampleFiles(const NB::String& path, NB::StringArray& files)
{
    files.SetCount(0);
    InstrumentFileContent content;
    const HRESULT result = ReadInstrumentFile(path, content);
    if (FAILED(result))
        return result;
    ListInstrumentSampleFiles(content, mFolders.GetFolderPath(KestroFolderPath::RootASamples),
                              mFolders.GetFolderPath(KestroFolderPath::RootBSamples), files);
    return S_OK;
}

HRESULT LEngineInstrumentFiles::GetSamplesSize(const NB::String& path, uint64_t& size)
{
    size = 0;
    NB::StringArray files;
    // An instrument file that cannot be read is a failure of its own, not an instrument of no samples.
    const HRESULT result = GetSampleFiles(path, files);
    if (FAILED(result))
        return result;
    int32_t missing = 0;
    for (const NB::String& file : files)
    {
        try
        {
            NB::File sample;
            if (sample.Open(file, NB::String(), NB::File::kRead) != S_OK)
            {
                ++missing;
                continue;
            }
            size += sample.GetLength();
        }
        catch (const std::exception&)
        {
            ++missing;
        }
    }
    return -missing;
}

HRESULT LEngineInstrumentFiles::GetFirstSamplePath(const NB::String& path, NB::String& samplePath)
{
    NB::StringArray files;
    const HRESULT result = GetSampleFiles(path, files);
    if (FAILED(result))
        return result;
    if (files.GetCount() == 0)
        return E_FAIL;
    samplePath = files[0];
    return S_OK;
}
