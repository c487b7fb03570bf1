// The user's own content on root B: chosen kits and instruments, with every root-B file they depend
// on, exported into one zip archive; such an archive unpacked into root B.

#include "Panel/Engine/EngineUserContent.h"

#include "Panel/Engine/EngineFolders.h"
#include "Panel/Engine/EngineInstrumentFiles.h"
#include "Panel/Engine/EngineKitFiles.h"
#include "Panel/Engine/UserContentCollector.h"
#include "Panel/Engine/ZipArchive.h"

namespace
{

// The files that kit and instrument files name, read by the engine's own file readers.
class LEngineContentReferences : public IContentReferences
{
public:
    LEngineContentReferences(LEngineKitFiles& kitFiles, LEngineInstrumentFiles& instrumentFiles)
        : mKitFiles(kitFiles), mInstrumentFiles(instrumentFiles)
    {
    }

    HRESULT GetKitInstrumentFiles(const NB::String& kitPath, NB::StringArray& files) override
    {
        return mKitFiles.GetInstrumentFiles(kitPath, files);
    }
    HRESULT GetInstrumentSampleFiles(const NB::String& instrumentPath, NB::StringArray& files) override
    {
        return mInstrumentFiles.GetSampleFiles(instrumentPath, files);
    }

private:
    LEngineKitFiles& mKitFiles;
    LEngineInstrumentFiles& mInstrumentFiles;
};

} // namespace

LEngineUserContent::LEngineUserContent(const LEngineFolders& folders, LEngineKitFiles& kitFiles,
                                       LEngineInstrumentFiles& instrumentFiles)
    : mFolders(folders), mKitFiles(kitFiles), mInstrumentFiles(instrumentFiles)
{
}

HRESULT LEngineUserContent::Export(const NB::String& archivePath, const NB::StringArray& files,
                                   bool alternativeMode)
{
    LEngineContentReferences references(mKitFiles, mInstrumentFiles);
    LUserContentCollector collector(mFolders.GetRootB(), mFolders.GetFolderPath(KestroFolderPath::RootBKits),
                                    mFolders.GetFolderPath(KestroFolderPath::RootBInstruments),
                                    mFolders.GetFolderPath(KestroFolderPath::RootBSamples), references);
    for (int i = 0; i < files.GetCount(); ++i)
        collector.AddChosenFile(files[i]);
    if (collector.GetEntries().GetCount() == 0)
        return 1; // nothing of the user's: no archive is made
    if (alternativeMode)
        return E_NOTIMPL;
    return ZipFiles(archivePath, collector.GetEntries());
}

HRESULT LEngineUserContent::Import(const NB::String& archivePath)
{
    return UnzipArchive(archivePath, mFolders.GetRootB());
}

bool LEngineUserContent::IsUserKitFile(const NB::String& path) const
{
    // While root B is unknown its folders are bare names, which no user file can begin with.
    return !mFolders.GetRootB().IsEmpty() &&
           IsContentFileOf(path, mFolders.GetFolderPath(KestroFolderPath::RootBKits), kKitFileExtension);
}

bool LEngineUserContent::IsUserInstrumentFile(const NB::String& path) const
{
    return !mFolders.GetRootB().IsEmpty() &&
           IsContentFileOf(path, mFolders.GetFolderPath(KestroFolderPath::RootBInstruments),
                           kInstrumentFileExtension);
}

bool LEngineUserContent::IsUserSampleFile(const NB::String& path) const
{
    return !mFolders.GetRootB().IsEmpty() &&
           IsContentFileOf(path, mFolders.GetFolderPath(KestroFolderPath::RootBSamples),
                           kSampleFileExtension);
}
