#pragma once
// LEngineKitFiles: kit files (.kkt): saving the model's kit, loading a kit file into the model and
// listing the instrument files a kit file names. The byte format is KitFileFormat's; this class joins
// it to the engine's parameter access (read in every state, written only while connected) and to the
// content folders.
//
// Threads: the UI thread, as the engine's parameter access.

#include "NBFramework/Utilities/Storage/StringArray.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

class LRootModuleEngine;
class LEngineFolders;

class LEngineKitFiles
{
public:
    // Both are the engine's and outlive this object.
    LEngineKitFiles(LRootModuleEngine& engine, const LEngineFolders& folders);

    // Writes the model's kit through a staged file: 0, E_INVALIDARG for an empty path, or the write's
    // failure.
    HRESULT Save(const NB::String& path);
    // Reads and checks the whole file, then sets its values: 0; the file's failure with the model
    // untouched; kChunkFileNotConnected while not connected, or when the connection went on the way.
    HRESULT Load(const NB::String& path);
    // The absolute instrument files the kit file names (under root A's or B's instruments folder).
    HRESULT GetInstrumentFiles(const NB::String& path, NB::StringArray& files);

private:
    LRootModuleEngine& mEngine;
    const LEngineFolders& mFolders;
};
