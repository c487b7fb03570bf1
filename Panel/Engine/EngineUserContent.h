#pragma once
// LEngineUserContent: the user's own content on root B. Chosen kits and instruments, with every
// root-B file they depend on, are exported into one zip archive; such an archive is unpacked into
// root B.
//
// Threads: the UI thread.

#include "NBFramework/Utilities/Storage/StringArray.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

class LEngineFolders;
class LEngineKitFiles;
class LEngineInstrumentFiles;

class LEngineUserContent
{
public:
    // The engine's folders and file readers (what kit and instrument files name); they outlive this
    // object.
    LEngineUserContent(const LEngineFolders& folders, LEngineKitFiles& kitFiles,
                       LEngineInstrumentFiles& instrumentFiles);

    // Writes the chosen files and what they depend on into the archive: the zip's result; 1 when none
    // of them is the user's (no archive is made); E_NOTIMPL for the alternative mode.
    HRESULT Export(const NB::String& archivePath, const NB::StringArray& files, bool alternativeMode);
    // Unpacks the archive into root B: the unzip's result.
    HRESULT Import(const NB::String& archivePath);
    // True for a kit (instrument, sample) file in root B's folder of that kind. False while root B is
    // unknown.
    bool IsUserKitFile(const NB::String& path) const;
    bool IsUserInstrumentFile(const NB::String& path) const;
    bool IsUserSampleFile(const NB::String& path) const;

private:
    const LEngineFolders& mFolders;
    LEngineKitFiles& mKitFiles;
    LEngineInstrumentFiles& mInstrumentFiles;
};
