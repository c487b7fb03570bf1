/*
 * Turns a chosen file into archive entries by following references downward: a kit leads to its
 * instruments, an instrument to its samples, and AddEntry alone appends to mEntries. Each path,
 * chosen or referred to, is normalised before IsContentFileOf tests it, since that test compares
 * text only. A reference that fails the test is skipped without an error, and entries add up over
 * several AddChosenFile calls.
 */
#include "Panel/Engine/UserContentCollector.h"

#include "Panel/Engine/ContentPaths.h"

#include <cwchar>

bool IsContentFileOf(const NB::String& path, const NB::String& folder, const wchar_t* extension)
{
    const NB::String upper = path.ToUpper();
    const NB::String upperFolder = folder.ToUpper();
    const int extensionLength = static_cast<int>(wcslen(extension));
    if (upper.GetLength() < upperFolder.GetLength() || upper.GetLength() < extensionLength)
        return false;
    // Only the path and folder were upper-cased, so an extension passed as L".kkt" would fail even
    // for "rock.kkt", which is compared as "ROCK.KKT".
    return upper.Left(upperFolder.GetLength()) == upperFolder && upper.Right(extensionLength) == extension;
}

LUserContentCollector::LUserContentCollector(const NB::String& rootB, const NB::String& kitsFolder,
                                             const NB::String& instrumentsFolder,
                                             const NB::String& samplesFolder, IContentReferences& references)
    : mRootB(rootB), mKitsFolder(kitsFolder), mInstrumentsFolder(instrumentsFolder),
      mSamplesFolder(samplesFolder), mReferences(references)
{
}

void LUserContentCollector::AddChosenFile(const NB::String& path)
{
    if (mRootB.IsEmpty())
        return;
    const NB::String normalized = GetNormalizedPath(path);
    if (IsContentFileOf(normalized, mKitsFolder, kKitFileExtension))
    {
        // Added before its references are read, so the kit is still collected when that reading
        // fails and leaves the list empty.
        AddEntry(normalized);
        NB::StringArray instruments;
        mReferences.GetKitInstrumentFiles(normalized, instruments);
        for (int i = 0; i < instruments.GetCount(); ++i)
        {
            const NB::String instrument = GetNormalizedPath(instruments[i]);
            if (IsContentFileOf(instrument, mInstrumentsFolder, kInstrumentFileExtension))
                AddInstrumentWithSamples(instrument);
        }
    }
    else if (IsContentFileOf(normalized, mInstrumentsFolder, kInstrumentFileExtension))
    {
        AddInstrumentWithSamples(normalized);
    }
}

void LUserContentCollector::AddInstrumentWithSamples(const NB::String& normalizedPath)
{
    AddEntry(normalizedPath);
    NB::StringArray samples;
    mReferences.GetInstrumentSampleFiles(normalizedPath, samples);
    for (int i = 0; i < samples.GetCount(); ++i)
    {
        const NB::String sample = GetNormalizedPath(samples[i]);
        if (IsContentFileOf(sample, mSamplesFolder, kSampleFileExtension))
            AddEntry(sample);
    }
}

void LUserContentCollector::AddEntry(const NB::String& normalizedPath)
{
    // The folder tests matched root B's folders, which begin with root B; the entry name must still
    // be a plain path below it, as the import will demand.
    const NB::String root = JoinContentPath(mRootB, NB::String());
    // A path no longer than the root would leave nothing for the entry name.
    if (normalizedPath.GetLength() <= root.GetLength() ||
        normalizedPath.Left(root.GetLength()).Compare(root, false) != 0)
        return;
    NB::String relative;
    // A remainder that reads as a folder, or is refused, adds nothing.
    if (MakeContentRelativePath(normalizedPath.MidFrom(root.GetLength()), relative) != ContentPathForm::File)
        return;
    const ZipEntry entry{normalizedPath, relative};
    // Two kits may name one instrument, and two instruments one sample; the first occurrence keeps
    // its place in the order.
    for (const ZipEntry& existing : mEntries)
    {
        if (existing == entry)
            return;
    }
    mEntries.Append(entry);
}
