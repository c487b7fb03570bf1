/*
 * Checks which files a collector picks for a user-content archive, in which order and under which
 * archive names. A fake reference reader answers from two in-memory tables what a kit or an
 * instrument names, so the kits and instruments in these tests need no file on disk. A test fills
 * the tables first, then passes the chosen paths to Collect, which runs a new collector over them
 * and returns pairs of source path and archive name. Most tests compare that whole list, so an
 * extra, missing or misplaced entry fails them. The last test calls the folder-and-extension check
 * directly.
 */
#include "Panel/Engine/UserContentCollector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Kit and instrument files as lists of the files they name; a file not listed cannot be opened.
class FakeReferences : public IContentReferences
{
public:
    HRESULT GetKitInstrumentFiles(const NB::String& kitPath, NB::StringArray& files) override
    {
        return List(mKits, kitPath, files);
    }
    HRESULT GetInstrumentSampleFiles(const NB::String& instrumentPath, NB::StringArray& files) override
    {
        return List(mInstruments, instrumentPath, files);
    }

    std::map<std::wstring, std::vector<std::wstring>> mKits;
    std::map<std::wstring, std::vector<std::wstring>> mInstruments;

private:
    // Looks the path up exactly as spelled, case included, so a table key must be the path the
    // collector asks for after its own clean-up. The output is cleared before the lookup, so a
    // failed call leaves an empty list and no names from an earlier one.
    static HRESULT List(const std::map<std::wstring, std::vector<std::wstring>>& table,
                        const NB::String& path, NB::StringArray& files)
    {
        files.Clear();
        auto found = table.find(path.GetData());
        if (found == table.end())
            return E_FAIL;
        for (const std::wstring& file : found->second)
            files.Append(NB::String(file.c_str()));
        return S_OK;
    }
};

const wchar_t kRootA[] = L"E:\\";
const wchar_t kRootB[] = L"F:\\";

class UserContentCollectorTest : public ::testing::Test
{
protected:
    // Each call builds its own collector, so a file collected in one call does not count as a
    // duplicate in the next. The tables in mReferences are shared by the calls within one test.
    std::vector<std::pair<std::wstring, std::wstring>> Collect(const std::vector<std::wstring>& chosen,
                                                               const wchar_t* rootB = kRootB)
    {
        const NB::String root(rootB);
        LUserContentCollector collector(root, root + NB::String(L"KITS\\"),
                                        root + NB::String(L"INSTRUMENTS\\"), root + NB::String(L"SAMPLES\\"),
                                        mReferences);
        for (const std::wstring& path : chosen)
            collector.AddChosenFile(NB::String(path.c_str()));
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        for (const ZipEntry& entry : collector.GetEntries())
            entries.emplace_back(entry.mFirst.GetData(), entry.mSecond.GetData());
        return entries;
    }

    FakeReferences mReferences;
};

} // namespace

TEST_F(UserContentCollectorTest, CollectsKitThenEachInstrumentWithItsSamplesStoringASharedSampleOnce)
{
    mReferences.mKits[L"F:\\KITS\\Rock.kkt"] = {L"F:\\INSTRUMENTS\\Snare.kin", L"F:\\INSTRUMENTS\\Tom.kin"};
    mReferences.mInstruments[L"F:\\INSTRUMENTS\\Snare.kin"] = {L"F:\\SAMPLES\\Drums\\Shared.wav"};
    mReferences.mInstruments[L"F:\\INSTRUMENTS\\Tom.kin"] = {L"F:\\SAMPLES\\Drums\\Shared.wav"};

    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"F:\\KITS\\Rock.kkt", L"KITS\\Rock.kkt"},
        {L"F:\\INSTRUMENTS\\Snare.kin", L"INSTRUMENTS\\Snare.kin"},
        {L"F:\\SAMPLES\\Drums\\Shared.wav", L"SAMPLES\\Drums\\Shared.wav"},
        {L"F:\\INSTRUMENTS\\Tom.kin", L"INSTRUMENTS\\Tom.kin"},
    };
    EXPECT_EQ(Collect({L"F:\\KITS\\Rock.kkt"}), expected);
    // The repeated kit adds nothing, and neither does Tom.kin, which was already collected through
    // the kit.
    EXPECT_EQ(Collect({L"F:\\KITS\\Rock.kkt", L"F:\\KITS\\Rock.kkt", L"F:\\INSTRUMENTS\\Tom.kin"}), expected);
}

TEST_F(UserContentCollectorTest, CollectsAChosenInstrumentWithItsUserSamplesOnly)
{
    // Only the first of the three lies in root B's sample folder: the second is on root A, the
    // third in root B's kit folder.
    mReferences.mInstruments[L"F:\\INSTRUMENTS\\Kick.kin"] = {
        L"F:\\SAMPLES\\Kick.wav", L"E:\\SAMPLES\\Factory.wav", L"F:\\KITS\\NotASample.wav"};
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"F:\\INSTRUMENTS\\Kick.kin", L"INSTRUMENTS\\Kick.kin"},
        {L"F:\\SAMPLES\\Kick.wav", L"SAMPLES\\Kick.wav"},
    };
    EXPECT_EQ(Collect({L"F:\\INSTRUMENTS\\Kick.kin"}), expected);
}

TEST_F(UserContentCollectorTest, IgnoresSamplesRootAFilesAndOtherFiles)
{
    // The factory kit names a user instrument, so the empty result also shows that a refused kit
    // is not followed to its instruments.
    mReferences.mKits[L"E:\\KITS\\Factory.kkt"] = {L"F:\\INSTRUMENTS\\Snare.kin"};
    EXPECT_TRUE(Collect({L"F:\\SAMPLES\\Kick.wav", L"E:\\KITS\\Factory.kkt", L"E:\\INSTRUMENTS\\Factory.kin",
                         L"F:\\KITS\\Notes.txt", L"F:\\Rock.kkt", L"C:\\KITS\\Rock.kkt"})
                    .empty());
}

TEST_F(UserContentCollectorTest, SkipsRootAInstrumentsWithTheirSamples)
{
    mReferences.mKits[L"F:\\KITS\\Mixed.kkt"] = {L"E:\\INSTRUMENTS\\Factory.kin"};
    // The sample itself would qualify. It stays out because the only instrument naming it is
    // skipped.
    mReferences.mInstruments[L"E:\\INSTRUMENTS\\Factory.kin"] = {L"F:\\SAMPLES\\Kick.wav"};
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"F:\\KITS\\Mixed.kkt", L"KITS\\Mixed.kkt"}};
    EXPECT_EQ(Collect({L"F:\\KITS\\Mixed.kkt"}), expected);
}

TEST_F(UserContentCollectorTest, AKitThatCannotBeReadStillGetsItsOwnEntry)
{
    // No table entry is made for this kit, so reading its references returns E_FAIL.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"F:\\KITS\\Broken.kkt", L"KITS\\Broken.kkt"}};
    EXPECT_EQ(Collect({L"F:\\KITS\\Broken.kkt"}), expected);
}

TEST_F(UserContentCollectorTest, RefusesPathsThatOnlySeemToLieInRootB)
{
    // The first path climbs above the drive's root and is dropped. The second folds to
    // F:\INSTRUMENTS\Good.kin, the key used below and the path expected in the entry.
    mReferences.mKits[L"F:\\KITS\\Rock.kkt"] = {L"F:\\INSTRUMENTS\\..\\..\\Windows\\evil.kin",
                                                L"F:\\INSTRUMENTS\\Sub\\..\\Good.kin"};
    // The second sample folds to F:\KITS\moved.wav, still in root B but outside SAMPLES, and the
    // third has a colon inside its file name. Only the last is taken, as F:\SAMPLES\Fine.wav.
    mReferences.mInstruments[L"F:\\INSTRUMENTS\\Good.kin"] = {
        L"F:\\SAMPLES\\..\\..\\secret.wav", L"F:\\SAMPLES\\..\\KITS\\moved.wav",
        L"F:\\SAMPLES\\a.wav:stream.wav", L"F:\\SAMPLES\\.\\Fine.wav"};
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"F:\\KITS\\Rock.kkt", L"KITS\\Rock.kkt"},
        {L"F:\\INSTRUMENTS\\Good.kin", L"INSTRUMENTS\\Good.kin"},
        {L"F:\\SAMPLES\\Fine.wav", L"SAMPLES\\Fine.wav"},
    };
    // F:\KITS\..\x.kkt folds to F:\x.kkt, which is in root B but no longer in KITS.
    EXPECT_EQ(Collect({L"F:\\KITS\\Rock.kkt", L"F:\\KITS\\..\\..\\Other\\x.kkt", L"F:\\KITS\\..\\x.kkt"}),
              expected);
}

TEST_F(UserContentCollectorTest, MatchesFoldersAndExtensionsWithoutRegardToCase)
{
    // Case is ignored for matching only: the source path and the archive name both keep the
    // spelling that was chosen.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"f:\\kits\\Rock.KkT", L"kits\\Rock.KkT"}};
    EXPECT_EQ(Collect({L"f:\\kits\\Rock.KkT"}), expected);
}

TEST_F(UserContentCollectorTest, CollectsNothingWhileRootBIsUnknown)
{
    // With an empty root the kit folder is just KITS\, and the first path does begin with that. A
    // prefix test alone would accept it, so the unknown root has to be refused as such.
    EXPECT_TRUE(Collect({L"KITS\\Rock.kkt", L"F:\\KITS\\Rock.kkt"}, L"").empty());
}

TEST(IsContentFileOfTest, TestsFolderAndExtensionOnUpperCasedText)
{
    // The folder and the extension are handed over in upper case, and only the path varies in
    // case. F:\KITS fails because it lacks the folder's closing separator.
    struct Case
    {
        const wchar_t* path;
        bool expected;
    };
    // clang-format off
    const Case cases[] = {
        {L"F:\\KITS\\a.kkt", true},  {L"f:\\Kits\\A.KKT", true}, {L"F:\\KITS\\a.kin", false},
        {L"F:\\KIT\\a.kkt", false},   {L"F:\\KITS", false},        {L"E:\\KITS\\a.kkt", false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(IsContentFileOf(NB::String(c.path), NB::String(L"F:\\KITS\\"), L".KKT"), c.expected)
            << c.path;
}
