#pragma once
// LUserContentCollector: the entries of a user-content archive. For each chosen file it collects
// the user kit, the user instruments it names and their user samples (or a user instrument and its
// samples), in that order, each once, as (full path, entry name) pairs; the entry name is the path
// below root B ("KITS\Rock.kkt"), with "\" separators.
//
// The paths come from the user's choice and from kit and instrument files, which anyone can write:
// each is normalised first ("." and ".." resolved), so a path that only seems to lie in one of root
// B's folders ("F:\KITS\..\..\secret.kkt") is not exported.
//
// Threads: one object is used by one thread at a time.

#include "NBFramework/Utilities/Storage/StringArray.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "Panel/Engine/ZipArchive.h"

// The files that kit and instrument files refer to, as the engine reads them.
class IContentReferences
{
public:
    virtual ~IContentReferences() = default;
    // The full paths of the instrument files that the kit file names; files left empty on failure.
    virtual HRESULT GetKitInstrumentFiles(const NB::String& kitPath, NB::StringArray& files) = 0;
    // The full paths of the sample files that the instrument file names.
    virtual HRESULT GetInstrumentSampleFiles(const NB::String& instrumentPath, NB::StringArray& files) = 0;
};

// The extensions of kit, instrument and sample files, upper-cased as the tests compare them.
constexpr wchar_t kKitFileExtension[] = L".KKT";
constexpr wchar_t kInstrumentFileExtension[] = L".KIN";
constexpr wchar_t kSampleFileExtension[] = L".WAV";

// True when path, upper-cased, begins with folder upper-cased and ends with extension (given in
// upper case, with its dot: L".KKT").
bool IsContentFileOf(const NB::String& path, const NB::String& folder, const wchar_t* extension);

class LUserContentCollector
{
public:
    // rootB: root B as the engine holds it; the three folders are root B's kits, instruments and
    // samples folders, each with its final "\". With an empty root B nothing is collected.
    LUserContentCollector(const NB::String& rootB, const NB::String& kitsFolder,
                          const NB::String& instrumentsFolder, const NB::String& samplesFolder,
                          IContentReferences& references);

    // Adds the entries of one chosen file: a user kit with its user instruments and their user
    // samples, or a user instrument with its user samples. Any other file adds nothing.
    void AddChosenFile(const NB::String& path);
    // The entries in the order of collection, without two equal pairs.
    const ZipEntryList& GetEntries() const { return mEntries; }

private:
    void AddInstrumentWithSamples(const NB::String& normalizedPath);
    // Appends (path, entry name) unless the list holds it already, or the path leaves root B.
    void AddEntry(const NB::String& normalizedPath);

    NB::String mRootB;
    NB::String mKitsFolder;
    NB::String mInstrumentsFolder;
    NB::String mSamplesFolder;
    IContentReferences& mReferences;
    ZipEntryList mEntries;
};
