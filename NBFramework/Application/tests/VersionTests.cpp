// The version-block reader: the strings of this test program's own block (VersionTests.rc), the
// choice among translations, and the errors of a module without a block, with and without the
// framework's string table.

#include "NBFramework/Application/Version.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace NB;
using NBTest::Text;

namespace
{

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// A library of this build without a version block.
constexpr wchar_t kModuleWithoutBlock[] = L"Pellarnox.dll";

// The error text of reading the block of a module without one.
std::string ErrorOfModuleWithoutBlock()
{
    // The module stays loaded until the constructor has thrown, because the version lookup works
    // on this handle.
    HMODULE module = LoadLibraryW(kModuleWithoutBlock);
    EXPECT_NE(nullptr, module);
    std::string text;
    try
    {
        Version version(module);
        // ADD_FAILURE records the failure without leaving the function, so the library is still
        // freed and the caller gets an empty text.
        ADD_FAILURE() << "a module without a version block was read";
    }
    catch (const std::runtime_error& error)
    {
        // Copied into a string of its own, since the exception object ends with the catch block.
        text = error.what();
    }
    FreeLibrary(module);
    return text;
}

} // namespace

TEST(VersionTest, ReadsTheStringsOfTheProgramsOwnBlock)
{
    // A null module stands for the running program, which the last check confirms with the
    // program's explicit handle.
    const Version version(nullptr);
    EXPECT_EQ(L"Quorel Version Test", Text(version.GetCompanyName()));
    EXPECT_EQ(L"Version Probe", Text(version.GetProductName()));
    EXPECT_EQ(L"4.3.2.1", Text(version.GetProductVersion()));
    EXPECT_EQ(L"Copyright (C) 2026 Quorel Version Test", Text(version.GetLegalCopyright()));
    // An unknown key gives an empty string and does not throw.
    EXPECT_EQ(L"", Text(version.GetString(L"NoSuchKey")));
    // The module handle of the program names the same block.
    EXPECT_EQ(L"Version Probe", Text(Version(GetModuleHandleW(nullptr)).GetProductName()));
}

TEST(VersionTest, ChoosesTheUsersLanguageThenTheSystemsThenEnglishThenTheFirst)
{
    using T = Version::Translation;
    // MAKELANGID keeps the primary language in the low ten bits and the sub-language above them:
    // German is 0x0407 and Swiss German 0x0807, which share the primary value 7.
    const WORD german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    const WORD swissGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_SWISS);
    const WORD french = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
    const WORD britishEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);
    const WORD japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
    struct Case
    {
        const char* mName;
        std::vector<T> mTranslations;
        LANGID mUser;
        LANGID mSystem;
        WORD mExpectedLanguage;
    };
    // The order of each list matters. In the first case French comes first and is also the
    // system's language, yet German wins because the user's primary language is tried before both.
    // In the third, British English is second in the list but beats Japanese, as English is tried
    // before falling back to the first entry. The neutral block is the sole entry, so it is chosen
    // although its language 0 matches neither the user nor the system.
    const Case cases[] = {
        {"user's primary language, any sub-language",
         {{french, 1252}, {german, 1252}},
         swissGerman,
         french,
         german},
        {"system's when the user's is missing",
         {{britishEnglish, 1200}, {french, 1252}},
         japanese,
         french,
         french},
        {"English when neither is there",
         {{japanese, 932}, {britishEnglish, 1200}},
         german,
         french,
         britishEnglish},
        {"the first when nothing matches", {{japanese, 932}, {french, 1252}}, german, german, japanese},
        {"neutral block whatever the language", {{0x0000, 0x04b0}}, german, french, 0x0000},
    };
    for (const Case& entry : cases)
    {
        const T chosen = Version::ChooseTranslation(entry.mTranslations, entry.mUser, entry.mSystem);
        EXPECT_EQ(entry.mExpectedLanguage, chosen.mLanguage) << entry.mName;
    }
    // An empty list has no first entry to fall back on; the result is a zeroed translation.
    const T none = Version::ChooseTranslation({}, german, german);
    EXPECT_EQ(0, none.mLanguage);
    EXPECT_EQ(0, none.mCodePage);
}

TEST(VersionTest, AModuleWithoutABlockFailsWithTheStartUpTextBeforeTheApplicationExists)
{
    // No application is created in this test, so the message has to come from the built-in
    // start-up wording, with 902 as its code.
    const std::string text = ErrorOfModuleWithoutBlock();
    EXPECT_NE(
        std::string::npos,
        text.find(
            "The application encountered problems during startup and will now close.  (Error code = 902)"))
        << text;
    // The message also names the function that threw.
    EXPECT_NE(std::string::npos, text.find("NB::Version::Version")) << text;
}

TEST(VersionTest, AModuleWithoutABlockFailsWithTheFrameworkTablesTextOnceTheApplicationExists)
{
    // Declared before the application, which is given its address, so that the log is destroyed
    // after it.
    NBTest::CallLog log;
    // The %d in the table's text is where the error number goes; the check below expects 902
    // there.
    RCPtr<IStringTable> table(new NBTest::TableOf(Entries{
        {L"EXCEPTION_ID", L"The application has encountered Error ID %d.  Please contact Support."}}));
    RCPtr<NBTest::TestApplication> app(
        new NBTest::TestApplication(new NBTest::FakeControlFactory(&log, 1), &log, nullptr, table));
    // The application must still be alive here, because its table supplies the wording; the same
    // failure without it gives the start-up text.
    const std::string text = ErrorOfModuleWithoutBlock();
    EXPECT_NE(std::string::npos,
              text.find("The application has encountered Error ID 902.  Please contact Support."))
        << text;
    app->ReleaseInternalReferences();
}
