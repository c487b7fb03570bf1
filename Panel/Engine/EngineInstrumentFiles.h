#pragma once
// LEngineInstrumentFiles: instrument files (.kin): saving the model's instrument, loading an
// instrument file into the model or into one layer of a pad, and listing the sample files an
// instrument file names. The byte format and the rebuild of an instrument from its zones are
// InstrumentFileFormat's; this class joins them to the engine's parameter access, its change
// notifications and the content folders.
//
// A load sets its values with the engine's change notifications suppressed for the calling thread,
// then announces what was loaded in the order the panels expect (the kit and the instrument's own
// values, then each multi-sample in use with its zones in use).
//
// Threads: the UI thread, as the engine's parameter access.

#include "NBFramework/Utilities/Storage/StringArray.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <cstdint>

class LRootModuleEngine;
class LEngineFolders;
class LThreadSuppressFlag;
struct InstrumentLoadPlan;

class LEngineInstrumentFiles
{
public:
    // All three are the engine's and outlive this object; suppress is its change-notification flag.
    LEngineInstrumentFiles(LRootModuleEngine& engine, const LEngineFolders& folders,
                           LThreadSuppressFlag& suppress);

    // Writes the model's instrument through a staged file, then (while connected) sets the
    // instrument's path and each zone's code as written. 0, E_INVALIDARG for an empty path, or the
    // build's or write's failure.
    HRESULT Save(const NB::String& path);
    // Reads, checks and plans the whole file before the model changes, then applies it: 0, the file's
    // failure, or kChunkFileNotConnected.
    HRESULT Load(const NB::String& path);
    // Load's checks alone, the model untouched: what Load would return before it changes anything.
    HRESULT Check(const NB::String& path);
    // Loads the instrument file at relativePath (stored form, under root A's or B's instruments
    // folder) into the edited instrument and copies its layer values into the pad's layer; an empty
    // path puts the layer's defaults there. E_FAIL for a pad above 23 or a layer above 1.
    HRESULT LoadIntoKitLayer(const NB::String& relativePath, uint32_t pad, uint32_t layer);
    // The absolute sample files the instrument file names.
    HRESULT GetSampleFiles(const NB::String& path, NB::StringArray& files);
    // The bytes of those files; the negated count of files that could not be opened.
    HRESULT GetSamplesSize(const NB::String& path, uint64_t& size);
    // The first of those files; E_FAIL when it names none.
    HRESULT GetFirstSamplePath(const NB::String& path, NB::String& samplePath);

private:
    // Sets what a load planned, notifications suppressed (restored on every way out), then announces
    // the loaded values.
    HRESULT ApplyLoad(const InstrumentLoadPlan& plan);

    LRootModuleEngine& mEngine;
    const LEngineFolders& mFolders;
    LThreadSuppressFlag& mSuppress;
};
