/*
 * Copies chosen WAV files into a folder at or below the samples folder, one after another. Import
 * first checks the destination, then passes each source through a name check, a parse, an
 * overwrite question if the target exists, and a staged copy. Unusable sources are collected and
 * reported together at the end, while a cancel or a failed copy stops the loop. The prompts go
 * through virtual methods, so a derived class can answer them without a window.
 */
#include "Panel/UI/InstrumentPage/SampleImporter.h"

#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/StagedFile.h"

#include <exception>
#include <vector>

#include <windows.h>

using namespace NB;

namespace
{

const wchar_t kOverwriteText[] = L"File %s exists. Overwrite File ?";
const wchar_t kOverwriteCaption[] = L"File Copy";
const wchar_t kCopyFailedText[] = L"Error Copying file %s.\nVerify the disk is not full or write-protected.";
const wchar_t kCopyFailedCaption[] = L"Copy File Error";
const wchar_t kLeftOutText[] = L"These files are not valid .wav files and were not imported:\n%s";
const wchar_t kImportCaption[] = L"Import Samples Error";
const wchar_t kRefusedText[] = L"Samples can only be imported into a folder of the user samples folder:\n%s";
// Characters no entry name may hold: separators, the drive colon and the wildcards.
const wchar_t kUnsafeCharacters[] = L"\\/:*?\"<>|";
// Bytes copied per read.
constexpr int32_t kCopyBlock = 65536;

// Strips as many separators as there are, so "D:\Kits\\" becomes "D:\Kits" and a path of
// separators alone becomes empty. Both the root and the folders compared with it pass through
// here, so their lengths can be compared directly.
String WithoutTrailingSeparator(const String& path)
{
    String trimmed = path;
    while (trimmed.GetLength() > 0 && (trimmed.Right(1) == L"\\" || trimmed.Right(1) == L"/"))
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    return trimmed;
}

} // namespace

LSampleImporter::LSampleImporter(const String& samplesFolder)
    : mSamplesFolder(WithoutTrailingSeparator(samplesFolder))
{
}

bool LSampleImporter::IsSafeName(const String& name)
{
    const int length = name.GetLength();
    if (length == 0)
        return false;
    const wchar_t* text = name.GetData();
    bool onlyDots = true;
    for (int i = 0; i < length; ++i)
    {
        if (text[i] < L' ' || wcschr(kUnsafeCharacters, text[i]) != nullptr)
            return false;
        // Stays true only while each character so far is a dot: ".." keeps it true, "a.wav" clears
        // it at the first letter.
        onlyDots = onlyDots && text[i] == L'.';
    }
    // Reading the last character is valid because the empty name has returned already.
    return !onlyDots && text[length - 1] != L' ' && text[length - 1] != L'.';
}

bool LSampleImporter::IsInsideSamplesFolder(const String& folder) const
{
    // An empty root would be a prefix of every path and let any destination through.
    if (mSamplesFolder.IsEmpty())
        return false;
    const String path = WithoutTrailingSeparator(folder);
    const int rootLength = mSamplesFolder.GetLength();
    if (path.GetLength() < rootLength || path.Left(rootLength).Compare(mSamplesFolder, false) != 0)
        return false;
    if (path.GetLength() == rootLength)
        return true;
    // The index is in range, as the path is longer than the root here.
    if (path.GetData()[rootLength] != L'\\')
        return false; // "SAMPLES2" is no folder of "SAMPLES"
    // With the root "D:\SAMPLES", the folder "D:\SAMPLES\Kit\.." gives the steps "Kit" and "..",
    // and the second is refused. A forward slash does not split, so it stays inside its step and
    // IsSafeName refuses it there.
    const String::ArrayType steps = path.MidToEnd(rootLength + 1).Split(L"\\");
    for (int i = 0; i < steps.GetCount(); ++i)
    {
        if (!IsSafeName(steps[i]))
            return false;
    }
    return true;
}

LSampleImporter::Outcome LSampleImporter::Import(const Array<String>& sources, const String& destination)
{
    // Cleared before the destination check, so GetCopied is empty after a refused import instead
    // of showing the previous one.
    mCopied.SetCount(0);
    const String folder = WithoutTrailingSeparator(destination);
    if (!IsInsideSamplesFolder(folder))
    {
        ReportRefusedDestination(destination);
        return Outcome::RefusedPath;
    }
    // Must follow the check above, or folders could be made outside the samples folder.
    CreateFolderPath(folder);
    Array<String> leftOut;
    Outcome outcome = Outcome::Done;
    for (int i = 0; i < sources.GetCount() && outcome == Outcome::Done; ++i)
    {
        const String& source = sources[i];
        const String name = GetFileName(source);
        // The name is tested first, so a source with an unsafe name is not even opened. Only the
        // last part of the source path matters here; the source itself may lie anywhere.
        if (!IsSafeName(name) || !IsUsableWave(source))
        {
            leftOut.Append(source);
            continue;
        }
        const String target = folder + L"\\" + name;
        if (FileExists(target))
        {
            const int answer = AskOverwrite(target);
            if (answer == IDCANCEL)
            {
                outcome = Outcome::Cancelled;
                break;
            }
            // Any answer but Yes or Cancel skips the file. It is not added to leftOut, since the
            // user chose this and needs no report.
            if (answer != IDYES)
                continue;
        }
        if (FAILED(CopyStaged(source, target)))
        {
            ReportCopyFailure(source);
            outcome = Outcome::CopyFailed;
            break;
        }
        // Reached only after a successful commit, so mCopied lists complete files.
        mCopied.Append(target);
    }
    // Cancel and copy failure break out of the loop instead of returning, so files left out before
    // them are still reported.
    if (leftOut.GetCount() > 0)
        ReportLeftOut(leftOut);
    return outcome;
}

bool LSampleImporter::IsUsableWave(const String& path)
{
    try
    {
        const RCPtr<LWaveFile> file = LWaveFile::Create(path);
        // Relies on the order of the parse results: kMalformedButUsable and everything above it
        // pass. A null file or an exception counts as unusable, so one bad source does not end the
        // import.
        return file && file->Parse() >= LWaveFile::kMalformedButUsable;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Reads the source in blocks into a staged file and commits it at the end. Each early return
// leaves the commit out, which keeps the target as it was.
HRESULT LSampleImporter::CopyStaged(const String& source, const String& target)
{
    try
    {
        File input;
        if (input.Open(source, String(), File::kRead) != S_OK)
            return E_FAIL;
        LStagedFile staged(target);
        if (FAILED(staged.Create()))
            return E_FAIL;
        std::vector<uint8_t> block(kCopyBlock);
        const uint32_t length = input.GetLength();
        uint32_t done = 0;
        // The length is taken once before the loop. With full reads, 150000 bytes arrive as 65536,
        // 65536 and 18928; shorter reads just take more rounds.
        while (done < length)
        {
            const int32_t read = input.Read(block.data(), kCopyBlock);
            // Also ends the loop when the source yields fewer bytes than its length promised;
            // otherwise done would never reach length.
            if (read <= 0)
                return E_FAIL; // the staged file goes with its destructor
            // A short write counts as a failure, as a full drive may take only part of the block.
            if (staged.GetFile().Write(block.data(), read) != read)
                return E_FAIL;
            done += static_cast<uint32_t>(read);
        }
        return staged.Commit();
    }
    catch (const std::exception&)
    {
        // Turns exceptions, such as a failed allocation of the block, into the result that Import
        // reports as a copy failure.
        return E_FAIL;
    }
}

int LSampleImporter::AskOverwrite(const String& target)
{
    return ShowMessageBox(String::Format(kOverwriteText, target.GetData()), String(kOverwriteCaption),
                          MB_YESNOCANCEL);
}

void LSampleImporter::ReportCopyFailure(const String& source)
{
    ShowMessageBox(String::Format(kCopyFailedText, source.GetData()), String(kCopyFailedCaption),
                   MB_ICONWARNING);
}

void LSampleImporter::ReportLeftOut(const Array<String>& sources)
{
    String names;
    for (int i = 0; i < sources.GetCount(); ++i)
        names += (i > 0 ? String(L"\n") : String()) + sources[i];
    // The names go in as an argument and not as part of the format, so a percent sign in a file
    // name is shown as it is.
    ShowMessageBox(String::Format(kLeftOutText, names.GetData()), String(kImportCaption), MB_ICONWARNING);
}

void LSampleImporter::ReportRefusedDestination(const String& destination)
{
    ShowMessageBox(String::Format(kRefusedText, destination.GetData()), String(kImportCaption), MB_ICONERROR);
}
