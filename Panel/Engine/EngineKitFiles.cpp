// Kit files (.kkt): saving the model's kit, loading a kit file into the model and listing the
// instrument files a kit file names. The byte format is KitFileFormat's; this file only joins it to
// the engine's model, folders and connection.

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

HRESULT LRootModuleEngine::SaveKitFile(const NB::String& path)
{
    if (path.IsEmpty())
        return E_INVALIDARG;
    LEngineParamSource model(*this);
    LChunkWriter writer;
    BuildKitFile(model, writer);
    return WriteChunkFile(path, writer.GetBytes());
}

HRESULT LRootModuleEngine::LoadKitFile(const NB::String& path)
{
    KitFileContent content;
    const HRESULT result = ReadKitFile(path, content);
    if (FAILED(result))
        return result;
    // Values are applied only while connected: refuse rather than report a load that set nothing.
    if (!IsConnected())
        return kChunkFileNotConnected;
    ParamSetList sets;
    PlanKitLoad(content, sets);
    LEngineParamSource model(*this);
    return model.SetAll(sets) ? S_OK : kChunkFileNotConnected;
}

HRESULT LRootModuleEngine::GetKitInstrumentFiles(const NB::String& path, NB::StringArray& files)
{
    files.SetCount(0);
    KitFileContent content;
    const HRESULT result = ReadKitFile(path, content);
    if (FAILED(result))
        return result;
    ListKitInstrumentFiles(content, GetFolderPath(KestroFolderPath::RootAInstruments),
                           GetFolderPath(KestroFolderPath::RootBInstruments), files);
    return S_OK;
}
