/*
 * Checks how font files in a folder become a catalogue of families with four style slots, and how
 * a font is resolved to a file through it. Each test writes small generated fonts to a temporary
 * folder, or installs real ones, builds the catalogue, then asks for families, file ids and paths.
 * The catalogue and the system face source are static state of LFontFileInfo, so the fixture sets
 * them up and puts them back around each test.
 */
#include "NBFramework/Renderer/FontRenderer/FontFileInfo.h"

#include "FontTestSupport.h"
#include "NBFramework/Renderer/Font.h"

#include <gtest/gtest.h>

using NB::LFontFileInfo;
using NBTest::WindowsNames;

namespace
{

// Kept outside the fixture because GetSystemFace is a free function and has no fixture to read
// from. SetUp resets it, so a name set by one test does not reach the next.
NB::String sSystemFace;
NB::String GetSystemFace() { return sSystemFace; }

class FontFileInfoTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests share this one folder name; making it anew drops the fonts of the test before,
        // which would otherwise enter this catalogue.
        mFolder = NBTest::MakeTempFolder(L"catalogue");
        sSystemFace = NB::String();
        mPreviousSource = LFontFileInfo::SetSystemFaceSource(&GetSystemFace);
    }
    void TearDown() override
    {
        // Both calls undo static state, which would outlast the fixture and reach other tests in
        // the same process.
        LFontFileInfo::SetSystemFaceSource(mPreviousSource);
        LFontFileInfo::ClearCatalogue();
    }

    // The path is composed just as the catalogue is expected to report it, so tests compare the
    // result with mPath directly.
    NB::String Add(const wchar_t* name, const std::vector<uint8_t>& bytes)
    {
        const NB::String path = mFolder + NB::String(L"\\") + NB::String(name);
        NBTest::WriteWholeFile(path, bytes);
        return path;
    }

    static int32_t FileID(const wchar_t* face, int32_t style, float size = 9)
    {
        return LFontFileInfo::GetFileID(NB::LFont::FindOrCreate(face, size, style));
    }

    NB::String mFolder;
    LFontFileInfo::SystemFaceSource mPreviousSource = nullptr;
};

TEST_F(FontFileInfoTests, ScansFontFilesAndCollectionsIntoStyleSlots)
{
    const NB::String regular = Add(L"a-regular.ttf", NBTest::BuildFont(WindowsNames(L"Alpha", L"Regular")));
    const NB::String bold = Add(L"a-bold.ttf", NBTest::BuildFont(WindowsNames(L"Alpha", L"Bold")));
    const NB::String semibold = Add(L"b-semibold.ttf", NBTest::BuildFont(WindowsNames(L"Beta", L"Semibold")));
    const NB::String boldItalic = Add(L"b-bi.ttf", NBTest::BuildFont(WindowsNames(L"Beta", L"Bold Italic")));
    const NB::String collection =
        Add(L"c.ttc",
            NBTest::BuildCollection({WindowsNames(L"Gamma", L"Regular"), WindowsNames(L"Gamma", L"Italic"),
                                     WindowsNames(L"Delta", L"Regular")}));
    // Neither file may add a family or make the build fail: the first is too short to be a font,
    // the second holds a good font but has an extension the scan passes over.
    Add(L"junk.ttf", {1, 2, 3});
    Add(L"ignored.otf", NBTest::BuildFont(WindowsNames(L"Other", L"Regular")));
    ASSERT_EQ(S_OK, LFontFileInfo::BuildCatalogueFromFolder(mFolder));

    // Alpha, Beta, Gamma and Delta: files and faces of one family share an entry.
    ASSERT_EQ(4, LFontFileInfo::GetCount());
    const NB::RCPtr<LFontFileInfo> alpha = LFontFileInfo::Find(L"Alpha");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(regular, alpha->GetFace(LFontFileInfo::kRegular).mPath);
    EXPECT_EQ(bold, alpha->GetFace(LFontFileInfo::kBold).mPath);
    const NB::RCPtr<LFontFileInfo> beta = LFontFileInfo::Find(L"Beta");
    // Beta has no Regular face; its Semibold takes the regular slot.
    EXPECT_EQ(semibold, beta->GetFace(LFontFileInfo::kRegular).mPath);
    EXPECT_EQ(boldItalic, beta->GetFace(LFontFileInfo::kBoldItalic).mPath);
    // Each face of a collection keeps its own index in the file.
    const NB::RCPtr<LFontFileInfo> gamma = LFontFileInfo::Find(L"Gamma");
    EXPECT_EQ(collection, gamma->GetFace(LFontFileInfo::kItalic).mPath);
    EXPECT_EQ(0, gamma->GetFace(LFontFileInfo::kRegular).mFaceIndex);
    EXPECT_EQ(1, gamma->GetFace(LFontFileInfo::kItalic).mFaceIndex);
    // The index counts faces in the file, not in the family: Delta has one face, but it is the
    // third in the collection.
    EXPECT_EQ(2, LFontFileInfo::Find(L"Delta")->GetFace(LFontFileInfo::kRegular).mFaceIndex);
    EXPECT_FALSE(LFontFileInfo::Find(L"Other"));
}

TEST_F(FontFileInfoTests, MissingStylesFallBackInOrderAndKeepTheChoice)
{
    const NB::String regular = Add(L"r.ttf", NBTest::BuildFont(WindowsNames(L"Fallback", L"Regular")));
    const NB::String bold = Add(L"b.ttf", NBTest::BuildFont(WindowsNames(L"Fallback", L"Bold")));
    const NB::String italicOnly = Add(L"i.ttf", NBTest::BuildFont(WindowsNames(L"Slanted", L"Italic")));
    ASSERT_EQ(S_OK, LFontFileInfo::BuildCatalogueFromFolder(mFolder));
    // Styles 0 to 3 are regular, bold, italic and bold italic. Fallback has only the first two, so
    // italic goes to regular and bold italic to bold; Slanted has only an italic face, which
    // serves regular and bold too.
    struct Case
    {
        const wchar_t* mFace;
        int32_t mStyle;
        NB::String mPath;
    } cases[] = {
        {L"Fallback", 0, regular}, {L"Fallback", 1, bold},      {L"Fallback", 2, regular},
        {L"Fallback", 3, bold},    {L"Slanted", 0, italicOnly}, {L"Slanted", 1, italicOnly},
        {L"Fallback", 7, regular}, // styles without a slot use the regular one
    };
    // These look-ups also change the catalogue, which the checks after the loop depend on.
    for (const Case& c : cases)
    {
        const int32_t id = FileID(c.mFace, c.mStyle);
        EXPECT_EQ(c.mPath, LFontFileInfo::GetFilePath(id)) << c.mStyle;
    }
    // The italic look-up stored the regular file as the family's italic face.
    EXPECT_EQ(regular, LFontFileInfo::Find(L"Fallback")->GetFace(LFontFileInfo::kItalic).mPath);
    // A file id is family index * 4 + style slot. It keeps the slot asked for, so family 0 in
    // italic gives 2, although the path stored there is that of the regular file.
    EXPECT_EQ(LFontFileInfo::Find(L"Fallback")->GetIndex() * 4 + 2, FileID(L"Fallback", 2));
}

TEST_F(FontFileInfoTests, FamiliesMatchWithoutRegardToCase)
{
    // The two files spell the family differently, yet must end up as the regular and bold faces of
    // a single entry.
    const NB::String upper = Add(L"u.ttf", NBTest::BuildFont(WindowsNames(L"Case Face", L"Regular")));
    const NB::String lower = Add(L"v.ttf", NBTest::BuildFont(WindowsNames(L"case face", L"Bold")));
    ASSERT_EQ(S_OK, LFontFileInfo::BuildCatalogueFromFolder(mFolder));
    EXPECT_EQ(1, LFontFileInfo::GetCount());
    EXPECT_EQ(upper, LFontFileInfo::GetFilePath(FileID(L"CASE FACE", 0, 10)));
    EXPECT_EQ(lower, LFontFileInfo::GetFilePath(FileID(L"Case face", 1, 10)));
}

TEST_F(FontFileInfoTests, UnknownFamiliesUseTheSystemFontElseRaise)
{
    const NB::String system = Add(L"s.ttf", NBTest::BuildFont(WindowsNames(L"System Face", L"Regular")));
    ASSERT_EQ(S_OK, LFontFileInfo::BuildCatalogueFromFolder(mFolder));
    // The order matters: the same face is asked for again once a system face is set, so the
    // failure must not be remembered. The system face is also matched without regard to case.
    EXPECT_THROW(FileID(L"Not Installed", 0), NB::Exception<std::runtime_error>);
    sSystemFace = L"system face";
    EXPECT_EQ(system, LFontFileInfo::GetFilePath(FileID(L"Not Installed", 0)));
}

TEST_F(FontFileInfoTests, FileIdsOutsideTheCatalogueHaveNoPath)
{
    Add(L"one.ttf", NBTest::BuildFont(WindowsNames(L"One", L"Regular")));
    ASSERT_EQ(S_OK, LFontFileInfo::BuildCatalogueFromFolder(mFolder));
    EXPECT_FALSE(LFontFileInfo::GetFilePath(0).IsEmpty());
    // One family owns ids 0 to 3, so 4 is the first id past the end. -1 is a case of its own: -1 /
    // 4 is 0 in C++, so testing only the quotient would take it for family 0.
    for (int32_t id : {-1, -4, 4, 400, INT32_MAX})
        EXPECT_TRUE(LFontFileInfo::GetFilePath(id).IsEmpty()) << id;
}

TEST_F(FontFileInfoTests, SystemScanReadsTheWindowsFontsFolder)
{
    // Must come before the scan, which only finds files already in the folder.
    NBTest::InstallDejaVuFonts();
    ASSERT_EQ(S_OK, LFontFileInfo::BuildCatalogue());
    const NB::RCPtr<LFontFileInfo> dejaVu = LFontFileInfo::Find(L"DejaVu Sans");
    ASSERT_TRUE(dejaVu);
    const NB::String folder = NBTest::GetSystemFontsFolder();
    EXPECT_EQ(folder + L"\\DejaVuSans.ttf", dejaVu->GetFace(LFontFileInfo::kRegular).mPath);
    EXPECT_EQ(folder + L"\\DejaVuSans-Bold.ttf", dejaVu->GetFace(LFontFileInfo::kBold).mPath);
}

} // namespace
