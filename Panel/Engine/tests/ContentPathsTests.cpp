// Relative content paths from outside the program (package records, archive entries): the forms that
// stay below their root, everything that could leave it or name a device, and the joins and
// normalised forms the import compares.

#include "Panel/Engine/ContentPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{

std::string Utf8(const NB::String& text) { return text.ToUtf8().GetData(); }

} // namespace

TEST(ContentPaths, AcceptsFilesAndFoldersBelowTheRootInBackslashForm)
{
    const struct
    {
        const wchar_t* path;
        ContentPathForm form;
        const wchar_t* relative;
    } cases[] = {
        {L"Rock.kkt", ContentPathForm::File, L"Rock.kkt"},
        {L"KITS/Rock.kkt", ContentPathForm::File, L"KITS\\Rock.kkt"},
        {L"SAMPLES\\Drums/Kick.wav", ContentPathForm::File, L"SAMPLES\\Drums\\Kick.wav"},
        {L"Sn\u00E4re \u65E5.wav", ContentPathForm::File, L"Sn\u00E4re \u65E5.wav"},
        {L".hidden", ContentPathForm::File, L".hidden"},
        {L"a.b c.wav", ContentPathForm::File, L"a.b c.wav"},
        // Names that only begin like a device.
        {L"CONSOLE.wav", ContentPathForm::File, L"CONSOLE.wav"},
        {L"COM10", ContentPathForm::File, L"COM10"},
        {L"LPT", ContentPathForm::File, L"LPT"},
        // One trailing separator marks a folder entry.
        {L"KITS/", ContentPathForm::Folder, L"KITS"},
        {L"SAMPLES\\Drums\\", ContentPathForm::Folder, L"SAMPLES\\Drums"},
    };
    for (const auto& c : cases)
    {
        NB::String relative(L"unchanged");
        EXPECT_EQ(c.form, MakeContentRelativePath(c.path, relative)) << Utf8(c.path);
        EXPECT_EQ(NB::String(c.relative), relative) << Utf8(c.path);
    }
}

TEST(ContentPaths, RefusesEveryPathThatCouldLeaveTheRootOrNamesNoFileOfItsOwn)
{
    const wchar_t* refused[] = {
        L"",
        L"/",
        L"\\",
        L"\\KITS\\Rock.kkt",            // rooted
        L"/KITS/Rock.kkt",              // rooted
        L"\\\\server\\share\\Rock.kkt", // a share
        L"C:\\Rock.kkt",                // a drive
        L"C:Rock.kkt",                  // a drive's current folder
        L"Rock.kkt:stream",             // a data stream
        L"KITS//Rock.kkt",              // an empty part
        L"KITS\\\\",                    // a folder with an empty last part
        L".",
        L"..",
        L"../Rock.kkt",
        L"KITS/../../Rock.kkt",
        L"KITS/./Rock.kkt",
        L"...",
        L".. ",            // Windows drops the blank: ".."
        L"KITS./Rock.kkt", // Windows drops the dot
        L"Rock.kkt ",
        L"Rock\x01.kkt", // a control character
        L"Rock<.kkt",
        L"Rock>.kkt",
        L"Rock\".kkt",
        L"Rock|.kkt",
        L"Rock?.kkt",
        L"Rock*.kkt",
        L"CON", // devices, with or without an extension, in any case
        L"con.txt",
        L"KITS/NUL.kkt",
        L"Aux",
        L"PRN .wav",
        L"COM1",
        L"LPT9.wav",
        L"CONIN$",
        L"clock$.kkt",
        L"COM\u00B9", // the superscript digits Windows reserves as well
        L"KITS/com\u00B2.kkt",
        L"COM\u00B3 .wav",
        L"LPT\u00B9.kkt",
        L"lpt\u00B2",
        L"LPT\u00B3/Rock.kkt",
    };
    for (const wchar_t* path : refused)
    {
        NB::String relative(L"unchanged");
        EXPECT_EQ(ContentPathForm::Refused, MakeContentRelativePath(path, relative)) << Utf8(path);
        EXPECT_EQ(NB::String(L"unchanged"), relative) << Utf8(path);
    }
}

TEST(ContentPaths, JoinsWithExactlyOneSeparator)
{
    const struct
    {
        const wchar_t* root;
        const wchar_t* relative;
        const wchar_t* joined;
    } cases[] = {
        {L"E:\\", L"KITS\\Rock.kkt", L"E:\\KITS\\Rock.kkt"},
        {L"E:\\Content", L"KITS\\Rock.kkt", L"E:\\Content\\KITS\\Rock.kkt"},
        {L"E:/Content/", L"Rock.kkt", L"E:/Content/Rock.kkt"},
        {L"", L"Rock.kkt", L"Rock.kkt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NB::String(c.joined), JoinContentPath(c.root, c.relative)) << Utf8(c.root);
}

TEST(ContentPaths, NormalisesDotsAndSlashesWithoutLookingAtTheDisk)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* normalized;
    } cases[] = {
        {L"", L""},
        {L"C:\\Content\\KITS\\..\\SAMPLES\\Kick.wav", L"C:\\Content\\SAMPLES\\Kick.wav"},
        {L"C:/Content/./KITS/Rock.kkt", L"C:\\Content\\KITS\\Rock.kkt"},
        {L"C:\\Content\\..\\..\\..\\Rock.kkt", L"C:\\Rock.kkt"},
        {L"Q:\\Nowhere\\Missing\\..\\Rock.kkt", L"Q:\\Nowhere\\Rock.kkt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NB::String(c.normalized), GetNormalizedPath(c.path)) << Utf8(c.path);

    // A relative path is taken from the current folder.
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, current));
    std::wstring expected = current;
    if (expected.back() != L'\\')
        expected += L'\\';
    EXPECT_EQ(NB::String((expected + L"Rock.kkt").c_str()), GetNormalizedPath(L"KITS\\..\\Rock.kkt"));

    // Longer than MAX_PATH: the whole path comes back.
    const std::wstring deep =
        L"C:\\" + std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b') + L"\\x.wav";
    EXPECT_EQ(NB::String(deep.c_str()),
              GetNormalizedPath((deep.substr(0, 154) + L"c\\..\\" + deep.substr(154)).c_str()));
}
