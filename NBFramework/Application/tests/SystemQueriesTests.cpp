// The system answers of the application base that are more than a single call: the font
// description, the shell folders with their company and product parts, and the cursor table.

#include "NBFramework/Application/SystemQueries.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/System/CursorNames.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <gtest/gtest.h>

#include <shlobj.h>

using namespace NB;
using NBTest::Text;

// Checks conversions and lookups that rest on Windows data: a LOGFONTW turned into points and
// style bits, folders made below local application data, and cursor names resolved to system
// cursors. The first test feeds fixed font records, so the desktop's font settings play no part,
// while the second asks the system for its real font. The folder test works in the user's own
// profile and deletes its folder before and after the checks.
TEST(SystemQueriesTest, DescribesAFontInPointsWithItsStyleBits)
{
    struct Case
    {
        LONG mHeight;
        LONG mWeight;
        BYTE mItalic;
        BYTE mUnderline;
        BYTE mStrikeOut;
        float mSize;
        int mStyle;
    };
    // Points are pixels * 72 / 96: a height of 16, with either sign, gives 12, and 11 gives 8.25
    // with the fraction kept. Bold is bit 1 and italic bit 2; semibold (600) does not count as
    // bold, so that row expects 2. All four attributes together make 15.
    const Case cases[] = {
        {-16, FW_NORMAL, 0, 0, 0, 12, 0}, {16, FW_NORMAL, 0, 0, 0, 12, 0},   {-11, FW_NORMAL, 0, 0, 0, 8.25f, 0},
        {-12, FW_BOLD, 0, 0, 0, 9, 1},    {-12, FW_SEMIBOLD, 1, 0, 0, 9, 2}, {-12, FW_HEAVY, 1, 1, 1, 9, 15},
    };
    for (const Case& entry : cases)
    {
        LOGFONTW logFont = {};
        logFont.lfHeight = entry.mHeight;
        logFont.lfWeight = entry.mWeight;
        logFont.lfItalic = entry.mItalic;
        logFont.lfUnderline = entry.mUnderline;
        logFont.lfStrikeOut = entry.mStrikeOut;
        wcscpy(logFont.lfFaceName, L"DejaVu Sans");
        const FontDescription font = DescribeFont(logFont);
        EXPECT_EQ(L"DejaVu Sans", Text(font.face));
        EXPECT_EQ(entry.mSize, font.size) << entry.mHeight;
        EXPECT_EQ(entry.mStyle, font.style) << entry.mWeight;
    }
}

TEST(SystemQueriesTest, TheSystemFontHasAFaceAndASize)
{
    FontDescription font;
    // 99 lies outside the range of the four style bits, so the upper limit of 15 below fails if
    // the call leaves the field untouched.
    font.style = 99;
    ASSERT_EQ(0, ReadSystemFont(font));
    EXPECT_FALSE(font.face.IsEmpty());
    EXPECT_LT(0, font.size);
    EXPECT_GE(15, font.style);
}

TEST(SystemQueriesTest, ShellFoldersGetTheirCompanyAndProductFoldersMade)
{
    const String base = GetShellFolder(CSIDL_LOCAL_APPDATA, String(), String());
    ASSERT_FALSE(base.IsEmpty());
    EXPECT_NE(L'\\', Text(base).back());
    const String company = base + String(L"\\Queries_Co");
    // Clears what an interrupted run may have left; otherwise the later existence check could pass
    // on an old folder.
    DeletePathRecursive(company, true);
    ASSERT_FALSE(FolderExists(company));

    // The slash and the colon each become an underscore and the space stays, so each name remains
    // a single path level.
    const String folder = GetShellFolder(CSIDL_LOCAL_APPDATA, L"Queries/Co", L"Probe: One");
    EXPECT_EQ(Text(company + String(L"\\Probe_ One")), Text(folder));
    EXPECT_TRUE(FolderExists(folder));
    DeletePathRecursive(company, true);
}

TEST(SystemQueriesTest, CursorNamesMapToSystemCursorsAndTheArrowOtherwise)
{
    // With a null instance LoadCursorW returns shared handles, so equal handles mean the same
    // cursor and none has to be destroyed.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), LoadSystemCursorByName(UI_CURSOR_WAIT));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_APPSTARTING), LoadSystemCursorByName(UI_CURSOR_APP_STARTING));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_SIZENESW), LoadSystemCursorByName(UI_CURSOR_SIZE_NESW));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), LoadSystemCursorByName(UI_CURSOR_DEFAULT));
    // The editor's own names are not the system's.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), LoadSystemCursorByName(UI_CURSOR_DROP_COPY));
}
