// The user's own content on root B: chosen kits and instruments, with every root-B file they depend
// on, exported into one zip archive; such an archive unpacked into root B.

#include "Panel/Engine/RootModuleEngine.h"

#include "Panel/Engine/UserContentCollector.h"
#include "Panel/Engine/ZipArchive.h"

namespace
{

// The files that kit and instrument files name, read by the engine's own file readers.
class LEngineContentReferences : public IContentReferences
{
public:
    explicit LEngineContentReferences(LRootModuleEngine& engine) : mEngine(engine) {}

    HRESULT GetKitInstrumentFiles(const NB::String& kitPath, NB::StringArray& files) override
    {
        return mEngine.GetKitInstrumentFiles(kitPath, files);
    }
    HRESULT GetInstrumentSampleFiles(const NB::String& instrumentPath, NB::StringArray& files) override
    {
        return mEngine.GetInstrumentSampleFiles(instrumentPath, files);
    }

private:
    LRootModuleEngine& mEngine;
};

} // namespace

HRESULT LRootModuleEngine::ExportUserContent(const NB::String& archivePath, const NB::StringArray& files,
                                             bool alternativeMode)
{
    LEngineContentReferences references(*this);
    LUserContentCollector collector(GetRootB(), GetFolderPath(KestroFolderPath::RootBKits),
                                    GetFolderPath(KestroFolderPath::RootBInstruments),
                                    GetFolderPath(KestroFolderPath::RootBSamples), references);
    for (int i = 0; i < files.GetCount(); ++i)
        collector.AddChosenFile(files[i]);
    if (collector.GetEntries().GetCount() == 0)
        return 1; // nothing of the user's: no archive is made
    if (alternativeMode)
        return E_NOTIMPL;
    return ZipFiles(archivePath, collector.GetEntries());
}

HRESULT LRootModuleEngine::ImportUserContent(const NB::String& archivePath)
{
    return UnzipArchive(archivePath, GetRootB());
}

bool LRootModuleEngine::IsUserKitFile(const NB::String& path) const
{
    // While root B is unknown its folders are bare names, which no user file can begin with.
    return !GetRootB().IsEmpty() &&
           IsContentFileOf(path, GetFolderPath(KestroFolderPath::RootBKits), kKitFileExtension);
}

bool LRootModuleEngine::IsUserInstrumentFile(const NB::String& path) const
{
    return !GetRootB().IsEmpty() &&
           IsContentFileOf(path, GetFolderPath(KestroFolderPath::RootBInstruments), kInstrumentFileExtension);
}

bool LRootModuleEngine::IsUserSampleFile(const NB::String& path) const
{
    return !GetRootB().IsEmpty() &&
           IsContentFileOf(path, GetFolderPath(KestroFolderPath::RootBSamples), kSampleFileExtension);
}
