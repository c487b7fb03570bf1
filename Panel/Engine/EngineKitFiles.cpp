// Kit files (.kkt): saving the model's kit, loading a kit file into the model and listing the
// instrument files a kit file names.

#include "Panel/Engine/EngineKitFiles.h"

#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/EngineFolders.h"
#include "Panel/Engine/EngineParamSource.h"
#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"

#include <vector>

namespace
{

// The whole file read and parsed; the file's own failure otherwise.
HRESULT ReadKitFile(const NB::String& path, KitFileContent& content)
{
    std::vector<uint8_t> bytes;
    const HRESULT result = ReadChunkFile(path, bytes);
    if (FAILED(result))
        return result;
    return ParseKitFile(bytes.data(), bytes.size(), content);
}

} // namespace

LEngineKitFiles::LEngineKitFiles(LRootModuleEngine& engine, const LEngineFolders& folders)
    : mEngine(engine), mFolders(folders)
{
}

HRESULT LEngineKitFiles::Save(const NB::String& path)
{
    if (path.IsEmpty())
        return E_INVALIDARG;
    LEngineParamSource model(mEngine);
    LChunkWriter writer;
    BuildKitFile(model, writer);
    return mEngine.WriteSavedFile(path, writer.GetBytes());
}

HRESULT LEngineKitFiles::Load(const NB::String& path)
{
    KitFileContent content;
    const HRESULT result = ReadKitFile(path, content);
    if (FAILED(result))
        return result;
    // Values are applied only while connected: refuse rather than report a load that set nothing.
    if (!mEngine.GetConnection().IsConnected())
        return kChunkFileNotConnected;
    ParamSetList sets;
    PlanKitLoad(content, sets);
    LEngineParamSource model(mEngine);
    return model.SetAll(sets) ? S_OK : kChunkFileNotConnected;
}

HRESULT LEngineKitFiles::GetInstrumentFiles(const NB::String& path, NB::StringArray& files)
{
    files.SetCount(0);
    KitFileContent content;
    const HRESULT result = ReadKitFile(path, content);
    if (FAILED(result))
        return result;
    ListKitInstrumentFiles(content, mFolders.GetFolderPath(KestroFolderPath::RootAInstruments),
                           mFolders.GetFolderPath(KestroFolderPath::RootBInstruments), files);
    return S_OK;
}
