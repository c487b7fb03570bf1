#pragma once
// LSampleImporter: copies WAV files the user chose into a folder below the user samples folder of the
// module's drive, so that the sample browser lists them (the browser follows the folder's monitor;
// the import adds no zones).
//
// What it guarantees beyond a plain copy:
//   - a file lands only inside the chosen folder, and that folder only inside the samples folder: a
//     name that could climb out ("..", a drive, a separator) is refused before anything is written;
//   - a copy is written beside its target and moved into place only when it is complete, so a copy
//     that fails (full or write-protected drive) leaves no half-written file and never damages the
//     file it would have replaced; the failure is reported and ends the import;
//   - a file that is not a usable WAV file is left out, and the user is told which.
// An existing file is replaced only when the user agrees; Cancel ends the import and keeps the files
// copied before it.
//
// The prompts are protected hooks, so the import runs without a window in the tests; the defaults
// are the application's message boxes.
//
// Threads: UI thread (the prompts are modal).

#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

class LSampleImporter
{
public:
    // How an import ended, beside the files it copied.
    enum class Outcome
    {
        Done,       // every file was copied, skipped by the user or left out as no WAV file
        Cancelled,  // the user cancelled at an overwrite question
        CopyFailed, // a copy failed (reported); the files before it stay
        RefusedPath // the destination or a file name would leave the samples folder; nothing copied
    };

    // samplesFolder: the user samples folder (with or without its trailing "\").
    explicit LSampleImporter(const NB::String& samplesFolder);
    virtual ~LSampleImporter() = default;

    // Copies each source into destination, a folder below the samples folder (made when missing).
    Outcome Import(const NB::Array<NB::String>& sources, const NB::String& destination);
    // The targets written by the last Import, in order.
    const NB::Array<NB::String>& GetCopied() const { return mCopied; }

    // True for a name that stays one entry of its folder: not empty, not made of dots alone, without
    // separators, drive colons, wildcards or control characters, and not ending in a blank or a dot
    // (which the system drops, so the file would get another name).
    static bool IsSafeName(const NB::String& name);
    // True when folder is the samples folder or below it, each step a safe name.
    bool IsInsideSamplesFolder(const NB::String& folder) const;
    const NB::String& GetSamplesFolder() const { return mSamplesFolder; }

protected:
    // The target exists: IDYES replaces it, IDNO skips this file, IDCANCEL ends the import.
    virtual int AskOverwrite(const NB::String& target);
    // The copy of source failed; the import ends.
    virtual void ReportCopyFailure(const NB::String& source);
    // The files left out because they are no usable WAV files (or their names are unsafe).
    virtual void ReportLeftOut(const NB::Array<NB::String>& sources);
    // The destination lies outside the samples folder.
    virtual void ReportRefusedDestination(const NB::String& destination);

private:
    // Copies source over target through a staged file: 0 or E_FAIL (target as it was).
    static HRESULT CopyStaged(const NB::String& source, const NB::String& target);
    static bool IsUsableWave(const NB::String& path);

    NB::String mSamplesFolder; // without a trailing "\"
    NB::Array<NB::String> mCopied;
};
