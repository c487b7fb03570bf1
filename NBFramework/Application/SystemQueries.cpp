/*
 * Asks Win32 about the desktop and turns each answer into a type the framework uses: a cursor
 * handle, a FontDescription, a RectT or a String. Nothing is cached, so each call sees the
 * system's settings of that moment. The functions are independent except that ReadSystemFont
 * leaves the conversion of its LOGFONTW to DescribeFont. On a refusal the font query returns
 * E_FAIL, while the work area and folder queries give an empty value.
 */
#include "NBFramework/Application/SystemQueries.h"

#include "NBFramework/System/CursorNames.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <cstdlib>

#include <shlobj.h>

namespace NB
{

namespace
{

struct SystemCursor
{
    // The address of the name, so its text is read at lookup and not while this table is being
    // initialized.
    const String* mName;
    const wchar_t* mId;
};

const SystemCursor kSystemCursors[] = {
    {&UI_CURSOR_ARROW, IDC_ARROW},
    {&UI_CURSOR_IBEAM, IDC_IBEAM},
    {&UI_CURSOR_WAIT, IDC_WAIT},
    {&UI_CURSOR_CROSS, IDC_CROSS},
    {&UI_CURSOR_UP_ARROW, IDC_UPARROW},
    {&UI_CURSOR_SIZE_ALL, IDC_SIZEALL},
    {&UI_CURSOR_SIZE_NWSE, IDC_SIZENWSE},
    {&UI_CURSOR_SIZE_NESW, IDC_SIZENESW},
    {&UI_CURSOR_SIZE_WE, IDC_SIZEWE},
    {&UI_CURSOR_SIZE_NS, IDC_SIZENS},
    {&UI_CURSOR_NO_DROP, IDC_NO},
    {&UI_CURSOR_HAND, IDC_HAND},
    {&UI_CURSOR_APP_STARTING, IDC_APPSTARTING},
    {&UI_CURSOR_HELP, IDC_HELP},
};

// Font heights are given in pixels at 96 dots per inch; sizes are in points.
constexpr int kPointsPerInch = 72;
constexpr int kPixelsPerInch = 96;
constexpr LONG kBoldWeight = FW_BOLD;

} // namespace

HCURSOR LoadSystemCursorByName(const String& name)
{
    for (const SystemCursor& cursor : kSystemCursors)
    {
        if (name == *cursor.mName)
            return LoadCursorW(nullptr, cursor.mId);
    }
    return LoadCursorW(nullptr, IDC_ARROW);
}

FontDescription DescribeFont(const LOGFONTW& logFont)
{
    FontDescription font;
    font.face = logFont.lfFaceName;
    // The sign of lfHeight only tells character height from cell height, so it is dropped. The
    // float comes first to keep fractions: -12 gives 12 * 72 / 96 = 9 points, -11 gives 8.25.
    font.size = static_cast<float>(std::abs(static_cast<int>(logFont.lfHeight))) * kPointsPerInch / kPixelsPerInch;
    font.style = (logFont.lfWeight >= kBoldWeight ? 1 : 0) | (logFont.lfItalic ? 2 : 0) |
                 (logFont.lfUnderline ? 4 : 0) | (logFont.lfStrikeOut ? 8 : 0);
    return font;
}

HRESULT ReadSystemFont(FontDescription& font)
{
    font = FontDescription();
    LOGFONTW logFont = {};
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(logFont), &logFont, 0))
        return E_FAIL;
    font = DescribeFont(logFont);
    return 0;
}

RectT<long> ReadWorkArea()
{
    RECT area = {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        return {};
    // RECT holds edges, RectT sizes: top 40 and bottom 1080 give a height of 1040.
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

String GetShellFolder(int csidl, const String& company, const String& product)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
        return String();
    String folder(path);
    for (const String* part : {&company, &product})
    {
        // An empty company ends the path here, so a product is never appended without its company.
        if (part->IsEmpty())
            break;
        folder = folder + String(L"\\") + MakeValidFileName(*part);
        CreateFolderPath(folder);
    }
    return folder;
}

HRESULT ReadSystemTime(SYSTEMTIME& time)
{
    ::GetSystemTime(&time);
    return 0;
}

HRESULT ReadKeyState(int virtualKey, bool& down, bool& toggled)
{
    const SHORT state = ::GetKeyState(virtualKey);
    down = (state & 0x8000) != 0;
    toggled = (state & 1) != 0;
    return 0;
}

} // namespace NB
