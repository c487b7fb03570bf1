// The sample import's copy: one table of imports into a fresh samples folder (a new folder, overwrite
// answered yes, no and cancel, a file that is no WAV file, a broken WAV file, names that would climb
// out of the folder), the copy failure that leaves nothing half-written, and the path rules.

#include "NBFramework/MidiAndAudio/tests/WaveFixtures.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/StagedFile.h"
#include "Panel/UI/InstrumentPage/SampleImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <windows.h>

using NB::String;

namespace
{

// Answers the overwrite questions from a script and records every prompt.
class LScriptedImporter : public LSampleImporter
{
public:
    using LSampleImporter::LSampleImporter;

    std::deque<int> mAnswers;
    std::vector<std::wstring> mAsked;
    std::vector<std::wstring> mFailed;
    std::vector<std::wstring> mLeftOut;
    std::vector<std::wstring> mRefused;

protected:
    // The target is recorded before the answer is looked up, so mAsked also counts a question that
    // ends in a cancel.
    int AskOverwrite(const String& target) override
    {
        mAsked.push_back(target.GetData());
        // A question beyond the script counts as a cancel. front() and pop_front() on an empty
        // deque are undefined, and a question that a case did not plan for shows up as the outcome
        // Cancelled instead of passing unnoticed.
        if (mAnswers.empty())
            return IDCANCEL;
        const int answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }
    void ReportCopyFailure(const String& source) override { mFailed.push_back(source.GetData()); }
    // One report can name several sources. They are stored one by one, so the size of mLeftOut is
    // a number of files and not of calls.
    void ReportLeftOut(const NB::Array<String>& sources) override
    {
        for (int i = 0; i < sources.GetCount(); ++i)
            mLeftOut.push_back(sources[i].GetData());
    }
    void ReportRefusedDestination(const String& destination) override
    {
        mRefused.push_back(destination.GetData());
    }
};

// A mono 16-bit wave of 441 equal samples, 10 ms at 44100 Hz. Files of different peaks have the
// same length, so only a comparison of their bytes tells which one lies in a folder.
WaveFixtures::Bytes Hit(int32_t peak) { return WaveFixtures::Wave(1, 44100, 2, std::vector<int32_t>(441, peak)); }

class SampleImporterTest : public ::testing::Test
{
protected:
    // Runs once through the test framework and again by hand for each case of the import table, so
    // it has to wipe what the case before left. The deletions go unchecked because neither folder
    // exists the first time. The two creations are asserted, since an import into a missing
    // samples folder would test something else.
    void SetUp() override
    {
        NB::DeletePathRecursive(mFolder.PathOf(L"in"), true);
        NB::DeletePathRecursive(mFolder.PathOf(L"SAMPLES"), true);
        ASSERT_GE(NB::CreateFolderPath(mFolder.PathOf(L"in")), 0);
        ASSERT_GE(NB::CreateFolderPath(mFolder.PathOf(L"SAMPLES\\kicks")), 0);
    }

    String Source(const std::wstring& name, const WaveFixtures::Bytes& bytes)
    {
        return mFolder.Write((L"in\\" + name).c_str(), bytes);
    }
    String Samples(const std::wstring& relative) const
    {
        return mFolder.PathOf((L"SAMPLES\\" + relative).c_str());
    }
    WaveFixtures::Bytes Content(const std::wstring& relative) const
    {
        return WaveFixtures::ReadFileBytes(Samples(relative).GetData());
    }
    // The names in a folder below the samples folder, staged files included.
    std::vector<std::wstring> Listing(const std::wstring& relative) const
    {
        NB::Array<String> files;
        // The pattern takes files of any name, so a leftover staged file makes the comparison with
        // the expected names fail. Folders are not listed: the failed-copy test relies on that for
        // its folder called b.wav.
        NB::ListFiles(Samples(relative), L"*", files);
        std::vector<std::wstring> names;
        for (int i = 0; i < files.GetCount(); ++i)
            names.push_back(NB::GetFileName(files[i]).GetData());
        // The expected lists are written in alphabetical order, and the order in which a folder is
        // read should not decide a test.
        std::sort(names.begin(), names.end());
        return names;
    }

    WaveFixtures::TempFolder mFolder;
};

} // namespace

TEST_F(SampleImporterTest, ImportsAsTheUserAnswers)
{
    using Outcome = LSampleImporter::Outcome;
    const WaveFixtures::Bytes soft = Hit(1000);
    const WaveFixtures::Bytes loud = Hit(20000);
    // The peak differs from both sources, so comparing the bytes shows whether the target was
    // replaced.
    const WaveFixtures::Bytes old = Hit(5);
    struct Case
    {
        const char* what;
        std::vector<std::wstring> sources; // files of "in" (a.wav, b.wav loud; text.wav, broken.wav)
        std::wstring destination;          // below the samples folder
        std::vector<int> answers;          // to the overwrite questions, in order
        Outcome outcome;
        // Compared as the exact, sorted list, so a missing file fails a case just as an extra one
        // does.
        std::vector<std::wstring> present; // files of the destination afterwards
        size_t asked;
        size_t leftOut;
        // Looked at only where the destination is "kicks", the one folder that holds an a.wav
        // before the import.
        bool aKeepsOld; // the destination's a.wav still holds the old content
    };
    // Only kicks\a.wav exists beforehand, so b.wav never raises a question. In the cancel case
    // b.wav comes first and is copied, a.wav raises the question, and c.wav is no longer reached:
    // a.wav and b.wav are present, and a.wav is still the old one.
    const Case cases[] = {
        {"into a new folder",
         {L"a.wav", L"b.wav"},
         L"new",
         {},
         Outcome::Done,
         {L"a.wav", L"b.wav"},
         0,
         0,
         false},
        {"overwrite yes",
         {L"a.wav", L"b.wav"},
         L"kicks",
         {IDYES},
         Outcome::Done,
         {L"a.wav", L"b.wav"},
         1,
         0,
         false},
        {"overwrite no",
         {L"a.wav", L"b.wav"},
         L"kicks",
         {IDNO},
         Outcome::Done,
         {L"a.wav", L"b.wav"},
         1,
         0,
         true},
        {"cancel stops all",
         {L"b.wav", L"a.wav", L"c.wav"},
         L"kicks",
         {IDCANCEL},
         Outcome::Cancelled,
         {L"a.wav", L"b.wav"},
         1,
         0,
         true},
        {"no WAV file",
         {L"text.wav", L"b.wav"},
         L"kicks",
         {},
         Outcome::Done,
         {L"a.wav", L"b.wav"},
         0,
         1,
         true},
        {"broken WAV file",
         {L"broken.wav", L"b.wav"},
         L"kicks",
         {},
         Outcome::Done,
         {L"a.wav", L"b.wav"},
         0,
         1,
         true},
        {"a name that climbs out",
         {L"..", L"b.wav"},
         L"kicks",
         {},
         Outcome::Done,
         {L"a.wav", L"b.wav"},
         0,
         1,
         true},
        {"a destination that climbs out",
         {L"b.wav"},
         L"kicks\\..\\..",
         {},
         Outcome::RefusedPath,
         {L"a.wav"},
         0,
         0,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this reset the a.wav and b.wav of one case would still lie in "kicks" for the
        // next, and b.wav would raise a question that the table does not count.
        SetUp();
        Source(L"a.wav", soft);
        Source(L"b.wav", loud);
        Source(L"c.wav", loud);
        Source(L"text.wav", WaveFixtures::Bytes{'h', 'e', 'l', 'l', 'o'});
        // A RIFF header whose format chunk is cut off.
        WaveFixtures::Bytes broken = Hit(100);
        // The RIFF header takes 12 bytes and the chunk's own header 8, so 30 bytes leave 10 of the
        // 16 that a PCM format needs.
        broken.resize(30);
        Source(L"broken.wav", broken);
        mFolder.Write(L"SAMPLES\\kicks\\a.wav", old);

        LScriptedImporter importer(Samples(L""));
        importer.mAnswers.assign(c.answers.begin(), c.answers.end());
        NB::Array<String> sources;
        for (const std::wstring& name : c.sources)
            sources.Append(name == L".." ? mFolder.PathOf(L"in\\..")
                                         : mFolder.PathOf((L"in\\" + name).c_str()));
        EXPECT_EQ(importer.Import(sources, Samples(c.destination)), c.outcome);
        EXPECT_EQ(importer.mAsked.size(), c.asked);
        EXPECT_EQ(importer.mLeftOut.size(), c.leftOut);
        EXPECT_TRUE(importer.mFailed.empty());
        // A refused destination lies outside the samples folder, so "kicks" is listed instead, to
        // show that nothing was added there.
        const std::wstring folder = c.outcome == Outcome::RefusedPath ? L"kicks" : c.destination;
        EXPECT_EQ(Listing(folder), c.present);
        if (c.destination == L"kicks")
        {
            EXPECT_EQ(Content(L"kicks\\a.wav") == old, c.aKeepsOld);
            // Holds for each case that goes to "kicks", because b.wav is among its sources and is
            // copied whatever happens to the other file.
            EXPECT_EQ(Content(L"kicks\\b.wav"), loud);
        }
        if (c.outcome == Outcome::RefusedPath)
        {
            EXPECT_EQ(importer.mRefused.size(), 1u);
            // From SAMPLES, "kicks\..\.." leads to the folder above it, which is the root of the
            // test's folder. This is where b.wav would have landed.
            EXPECT_FALSE(NB::FileExists(mFolder.PathOf(L"b.wav")));
        }
        // aKeepsOld being false only says that the old bytes are gone. This checks that the new
        // ones took their place.
        if (std::string(c.what) == "overwrite yes")
            EXPECT_EQ(Content(L"kicks\\a.wav"), soft);
    }
}

// A target the copy cannot replace (a folder of that name) ends the import with the message, keeps
// the files copied before it, and leaves no staged file behind.
TEST_F(SampleImporterTest, AFailedCopyIsReportedAndLeavesNothingHalfWritten)
{
    const String a = Source(L"a.wav", Hit(1000));
    const String b = Source(L"b.wav", Hit(2000));
    const String c = Source(L"c.wav", Hit(3000));
    ASSERT_GE(NB::CreateFolderPath(Samples(L"kicks\\b.wav")), 0);
    LScriptedImporter importer(Samples(L""));
    NB::Array<String> sources;
    sources.Append(a);
    sources.Append(b);
    sources.Append(c);
    // The importer has no scripted answers, so a question about b.wav would have ended as
    // Cancelled. CopyFailed therefore also shows that a folder of the target's name is not offered
    // for overwriting.
    EXPECT_EQ(importer.Import(sources, Samples(L"kicks")), LSampleImporter::Outcome::CopyFailed);
    EXPECT_EQ(importer.mFailed, std::vector<std::wstring>{b.GetData()});
    // The missing c.wav shows that the import stopped at the failure instead of going on with the
    // next source.
    EXPECT_EQ(Listing(L"kicks"), std::vector<std::wstring>{L"a.wav"});
    EXPECT_TRUE(NB::FolderExists(Samples(L"kicks\\b.wav")));
}

TEST_F(SampleImporterTest, NamesAndFoldersMustStayInsideTheSamplesFolder)
{
    struct Case
    {
        const wchar_t* name;
        bool safe;
    };
    // A safe name is a single path component that Windows keeps as written. Separators, a colon,
    // wildcards and control characters are refused. So is a dot or blank at the end, which Windows
    // drops, so that "trail." would name the same file as "trail".
    const Case names[] = {{L"kick.wav", true}, {L"my kit", true}, {L"", false},       {L".", false},
                          {L"..", false},      {L"...", false},   {L"a\\b", false},   {L"..\\up", false},
                          {L"a/b", false},     {L"C:", false},    {L"x*.wav", false}, {L"trail.", false},
                          {L"trail ", false},  {L"tab\t", false}};
    for (const Case& c : names)
        EXPECT_EQ(LSampleImporter::IsSafeName(c.name), c.safe) << NB::String(c.name).ToUtf8().GetData();

    const LSampleImporter importer(L"D:\\SAMPLES\\");
    struct Folder
    {
        const wchar_t* path;
        bool inside;
    };
    // A plain comparison of the beginning would not do: "D:\SAMPLES2" and "D:\SAMPLES\.." both
    // begin with the root's text and are still outside. Case is ignored, a closing backslash is
    // allowed, and an empty component, as in "D:\SAMPLES\\x", is refused.
    const Folder folders[] = {
        {L"D:\\SAMPLES", true},
        {L"D:\\SAMPLES\\", true},
        {L"d:\\samples\\Kicks", true},
        {L"D:\\SAMPLES\\a\\b\\", true},
        {L"D:\\SAMPLES2", false},
        {L"D:\\SAMPLES\\..", false},
        {L"D:\\SAMPLES\\a\\..\\..", false},
        {L"D:\\KITS", false},
        {L"D:\\SAMPLES\\\\x", false},
    };
    for (const Folder& f : folders)
        EXPECT_EQ(importer.IsInsideSamplesFolder(f.path), f.inside) << NB::String(f.path).ToUtf8().GetData();
}
