/*
 * Writes string-table documents to a scratch folder, has a control factory load them, and compares
 * the texts and the language it settled on with what is expected. The helpers build the XML, the
 * fixture puts it on disk as an application and a framework document and loads both in one call,
 * and lookups then read the factory's tables back as UTF-8. A load must come before any lookup,
 * since the tables are filled by it. The last test loads through LoadStringTablesAndSkins instead
 * and checks the framework texts word for word.
 */
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace NB;
using NBTest::Narrow;
using NBTest::ScratchFolder;

namespace
{

// A string-table document around the given content, inside an Application named Tessery.
std::string StringDocument(const std::string& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Nimbrel_StringTable_Definitions>\r\n"
           "<Application Name=\"Tessery\">\r\n" +
           content + "\r\n</Application>\r\n</Nimbrel_StringTable_Definitions>\r\n";
}

// Builds one String element with a Locale child for each pair of locale id and text, in the order
// given. Nothing is escaped, so a caller can pass entity references or an empty text and have them
// reach the parser as they are.
std::string LabelString(const std::string& id,
                        std::initializer_list<std::pair<const char*, const char*>> locales)
{
    std::string text = "<String ID=\"" + id + "\">";
    for (const auto& locale : locales)
        text += std::string("<Locale LCID=\"") + locale.first + "\">" + locale.second + "</Locale>";
    return text + "</String>";
}

// Loads an application document (and an empty framework document) from a scratch folder.
class StringTableLoading : public ::testing::Test
{
protected:
    // Both files are overwritten on each call, so one test can load several times from the same
    // folder. Without a framework argument the second document is still complete XML, but holds no
    // table.
    HRESULT LoadApplication(const std::string& content, int32_t languageId, const std::string& framework = "")
    {
        mFolder.WriteUtf16(L"StringTables.xml", StringDocument(content));
        mFolder.WriteUtf16(L"FrameworkStrings.xml", StringDocument(framework));
        return mFactory->LoadStringTables(mFolder.File(L"StringTables.xml"),
                                          mFolder.File(L"FrameworkStrings.xml"), languageId);
    }
    // Asks the factory for the table on each call, so the answer shows the factory's present state
    // and not an earlier copy.
    std::string Text(const wchar_t* table, const wchar_t* id)
    {
        const RCPtr<LStringTable> strings = mFactory->GetStringTable(table);
        // Lookup leaves its output alone when the id is absent, so this marker survives both a
        // missing table and a missing id. A string that is present but empty gives an empty text
        // instead, which keeps the two cases apart.
        String text = L"(absent)";
        if (strings)
            strings->Lookup(id, text);
        return Narrow(text);
    }

    // Declared before the factory and therefore destroyed after it: the folder is removed only
    // once the fixture has let go of the factory.
    ScratchFolder mFolder;
    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tessery");
};

} // namespace

TEST_F(StringTableLoading, FallsBackToThePrimaryLanguageThenEnglish)
{
    // Only 0x0411 is a full locale id here; the other entries are there to be reached by fallback.
    const std::string content = "<StringTable ID=\"|Tessery\">" +
                                LabelString("LABEL", {{"0x0009", "Kit"},
                                                      {"0x0007", "Bausatz"},
                                                      {"0x7c04", "traditional"},
                                                      {"0x0004", "simplified"},
                                                      {"0x0411", "exact"}}) +
                                "</StringTable>";
    // The framework has every language but Japanese: it follows the application where it can.
    const std::string framework = "<StringTable ID=\"Framework\">" +
                                  LabelString("EDIT_CUT", {{"0x0009", "Cut"},
                                                           {"0x0007", "Ausschneiden"},
                                                           {"0x7c04", "cut-traditional"},
                                                           {"0x0004", "cut-simplified"},
                                                           {"0x0011", "cut-japanese"}}) +
                                  "</StringTable>";
    // One requested language with the language id and the two texts it must lead to.
    struct Case
    {
        int32_t languageId;
        // The id can differ from the one the application text was taken from, because the
        // framework document may settle on another.
        int32_t settled; // after both documents
        const char* text;
        const char* frameworkText;
    };
    // The low ten bits of a language id are the primary language: 0x0407 gives 0x0007. Chinese
    // needs more than that mask, as 0x0C04, 0x0404, 0x1404 and 0x0804 all give 0x0004, yet the
    // first three must reach 0x7C04. For 0x0411 the application matches exactly, while the
    // framework, which has 0x0011 but not 0x0411, goes to English, and 0x0009 is what remains.
    // 0x040C has no entry in either document and ends at English.
    const Case cases[] = {
        {0x0409, 0x0009, "Kit", "Cut"},
        {0x0407, 0x0007, "Bausatz", "Ausschneiden"},
        {0x0C04, 0x7C04, "traditional", "cut-traditional"},
        {0x0404, 0x7C04, "traditional", "cut-traditional"},
        {0x1404, 0x7C04, "traditional", "cut-traditional"},
        {0x0804, 0x0004, "simplified", "cut-simplified"},
        {0x0411, 0x0009, "exact", "Cut"},
        {0x040C, 0x0009, "Kit", "Cut"},
    };
    for (const Case& c : cases)
    {
        // Puts the requested id, in decimal, into each failure message of this round.
        SCOPED_TRACE(c.languageId);
        // A new factory for each case, so that no text or language left from the previous one can
        // satisfy the checks.
        mFactory = LControlFactory::Create(L"Tessery");
        ASSERT_EQ(LoadApplication(content, c.languageId, framework), 0);
        EXPECT_EQ(mFactory->GetLanguageId(), c.settled);
        EXPECT_EQ(Text(L"|Tessery", L"LABEL"), c.text);
        EXPECT_EQ(Text(L"Framework", L"EDIT_CUT"), c.frameworkText);
    }
}

TEST_F(StringTableLoading, TheLanguageIsDecidedForTheWholeDocument)
{
    // ONE has the requested 0x0407, which settles the language for the document. TWO offers only
    // 0x0009 and is therefore left out, although English would be the fallback if the document had
    // no German at all.
    ASSERT_EQ(LoadApplication("<StringTable ID=\"|Tessery\">" +
                                  LabelString("ONE", {{"0x0009", "one"}, {"0x0407", "eins"}}) +
                                  LabelString("TWO", {{"0x0009", "two"}}) + "</StringTable>",
                              0x0407),
              0);
    EXPECT_EQ(Text(L"|Tessery", L"ONE"), "eins");
    EXPECT_EQ(Text(L"|Tessery", L"TWO"), "(absent)") << "no string-by-string fallback";
}

TEST_F(StringTableLoading, LocaleIdsMatchInHexOrDecimal)
{
    // The ids are compared as numbers: "0x0009" and "9" both match the requested 9.
    ASSERT_EQ(LoadApplication("<StringTable ID=\"|Tessery\">" + LabelString("HEX", {{"0x0009", "hex"}}) +
                                  LabelString("DECIMAL", {{"9", "decimal"}}) + "</StringTable>",
                              9),
              0);
    EXPECT_EQ(Text(L"|Tessery", L"HEX"), "hex");
    EXPECT_EQ(Text(L"|Tessery", L"DECIMAL"), "decimal");
}

TEST_F(StringTableLoading, KeepsEveryPieceOfTextAndReplacesRepeatedIds)
{
    // SPLIT mixes an entity, a line break and a character reference, places where an XML parser
    // may hand over the text in several pieces; they must be joined, not overwritten.
    const std::string content =
        "<StringTable ID=\"|Tessery\">" + LabelString("SPLIT", {{"9", "Save &amp; quit\r\n  now&#x21;"}}) +
        LabelString("TWICE", {{"9", "first"}}) + LabelString("TWICE", {{"9", "second"}}) +
        LabelString("EMPTY", {{"9", ""}}) + "</StringTable>";
    ASSERT_EQ(LoadApplication(content, 9), 0);
    // XML turns the CR LF of the document into a single LF, and the two spaces after it are kept.
    // The reference 0x21 is the exclamation mark.
    EXPECT_EQ(Text(L"|Tessery", L"SPLIT"), "Save & quit\n  now!");
    EXPECT_EQ(Text(L"|Tessery", L"TWICE"), "second");
    // An empty Locale still makes an entry; were it skipped, the marker "(absent)" would come
    // back.
    EXPECT_EQ(Text(L"|Tessery", L"EMPTY"), "");

    // The same document again changes nothing.
    ASSERT_EQ(LoadApplication(content, 9), 0);
    // Had the second load appended to the existing entry, the text would now appear twice.
    EXPECT_EQ(Text(L"|Tessery", L"SPLIT"), "Save & quit\n  now!");
    EXPECT_EQ(Text(L"|Tessery", L"TWICE"), "second");
}

TEST_F(StringTableLoading, TablesGrowAcrossElementsAndCopiesAreIndependent)
{
    // Two elements with the same table ID feed one table. The stray Locale outside a table and the
    // String without an ID must neither add an entry nor make the load fail.
    ASSERT_EQ(LoadApplication("<StringTable ID=\"Framework.NumericUpDown|textBox\">" +
                                  LabelString("A", {{"9", "a"}}) +
                                  "</StringTable><StringTable ID=\"Framework.NumericUpDown|textBox\">" +
                                  LabelString("B", {{"9", "b"}}) + "</StringTable>" +
                                  "<Locale LCID=\"9\">before any table</Locale><String><Locale LCID=\"9\">no "
                                  "id</Locale></String>",
                              9),
              0);
    RCPtr<LStringTable> copy = mFactory->GetStringTable(L"Framework.NumericUpDown|textBox");
    ASSERT_TRUE(copy);
    // A and B, one from each element; the stray elements added nothing.
    EXPECT_EQ(copy->GetEntryCount(), 2);
    // Changes the caller's copy only; the next line reads the factory's table afresh and must
    // still find the old text.
    copy->SetString(L"A", L"changed");
    EXPECT_EQ(Text(L"Framework.NumericUpDown|textBox", L"A"), "a");
    EXPECT_FALSE(mFactory->GetStringTable(L"Nowhere|nothing"));
    EXPECT_FALSE(mFactory->GetFrameworkStringTable()) << "the framework document here has no table";
    EXPECT_TRUE(mFactory->GetApplicationName() == L"Tessery");
}

TEST_F(StringTableLoading, AMalformedDocumentKeepsWhatCameBeforeTheError)
{
    const std::string content = "<StringTable ID=\"|Tessery\">" + LabelString("FIRST", {{"9", "kept"}}) +
                                "\r\n<String ID=\"BROKEN\"></Strin>";
    // A parse error does not make the load fail. It shows only in the last error text and line,
    // which must still be there after the well-formed framework document of the same call.
    ASSERT_EQ(LoadApplication(content, 9), 0);
    EXPECT_EQ(Text(L"|Tessery", L"FIRST"), "kept");
    EXPECT_EQ(Narrow(mFactory->GetLastErrorText()), "mismatched tag");
    EXPECT_EQ(mFactory->GetLastErrorLine(), 5);
}

TEST(FrameworkStrings, TheShippedTableHoldsTheThirtyFiveTexts)
{
    // The texts are compared literally, including the format specifiers, the double space in
    // EXCEPTION_ID and the backslashes before the quotes in the wglGetProcAddress message.
    const std::pair<const wchar_t*, const char*> expected[] = {
        {L"UNDO_IN_PROGRESS", "Undo in progress..."},
        {L"REDO_IN_PROGRESS", "Redo in progress..."},
        {L"EXCEPTION_ID",
         "The application has encountered Error ID %d.  Please contact Nimbrel Technical Support."},
        {L"EDIT_CUT", "Cut"},
        {L"EDIT_COPY", "Copy"},
        {L"EDIT_PASTE", "Paste"},
        {L"EDIT_DELETE", "Delete"},
        {L"STARTUP_ERROR", "The application encountered problems during startup and will now close."},
        {L"STARTUP_ERROR_CAPTION", "Error"},
        {L"ERRORPNG_OPEN", "[read_png_file] File %s could not be opened for reading"},
        {L"ERRORPNG_NOT_PNG", "[read_png_file] File %s is not recognized as a PNG file"},
        {L"ERRORPNG_READ_STRUCT", "[read_png_file] png_create_read_struct failed"},
        {L"ERRORPNG_INFO_STRUCT_READ", "[read_png_file] png_create_info_struct failed"},
        {L"ERRORPNG_INIT_IO", "[read_png_file] Error during init_io"},
        {L"ERRORPNG_READ_IMAGE", "[read_png_file] Error during read_image"},
        {L"ERRORPNG_OPEN_FOR_WRITING", "[write_png_file] File %s could not be opened for writing"},
        {L"ERRORPNG_WRITE_STRUCT", "[write_png_file] png_create_write_struct failed"},
        {L"ERRORPNG_INFO_STRUCT_WRITE", "[write_png_file] png_create_info_struct failed"},
        {L"ERRORPNG_WRITE_HEADER", "[write_png_file] Error during writing header"},
        {L"ERRORPNG_WRITE_BYTES", "[write_png_file] Error during writing bytes"},
        {L"ERRORPNG_END_OF_WRITE", "[write_png_file] Error during end of write"},
        {L"GL_ERROR_CAPTION", "OpenGL Error"},
        {L"GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
         "wglGetProcAddress(\\\"wglGetExtensionsStringARB\\\") failed with error %d: %s."},
        {L"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT", "wglMakeCurrent failed with error %d: %s."},
        {L"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", "SetPixelFormat failed."},
        {L"GL_ERROR_MESSAGE_CREATE_CONTEXT", "wglCreateContext failed."},
        {L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", "ChoosePixelFormat failed."},
        {L"GL_ERROR_UPDATE_DRIVER",
         "Updating your video card driver, with the latest driver from the manufacturer "
         "of your video card, may solve this issue."},
        {L"HOURS_SINGULAR", "Hour"},
        {L"HOURS_PLURAL", "Hours"},
        {L"MINUTES_SINGULAR", "Minute"},
        {L"MINUTES_PLURAL", "Minutes"},
        {L"SECONDS_SINGULAR", "Second"},
        {L"SECONDS_PLURAL", "Seconds"},
        {L"REMAINING", "Remaining"},
    };
    // German asked for: the application document has English only, so the framework follows it.
    const RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
    ASSERT_EQ(factory->LoadStringTablesAndSkins(L"::", 0x0407), 0);
    EXPECT_EQ(factory->GetLanguageId(), 9);
    const RCPtr<LStringTable> framework = factory->GetFrameworkStringTable();
    ASSERT_TRUE(framework);
    // Together with the lookups of 35 different ids below, this count proves that the table has no
    // further entry.
    EXPECT_EQ(framework->GetEntryCount(), 35);
    for (const auto& entry : expected)
    {
        String text;
        EXPECT_TRUE(framework->Lookup(entry.first, text)) << Narrow(entry.first);
        EXPECT_EQ(Narrow(text), entry.second);
    }
    const RCPtr<IStringTable> application = factory->GetApplicationStringTable();
    ASSERT_TRUE(application);
    String key, shortcut;
    // Entry 0 is read by position, so an id that comes to stand before this one changes the
    // result.
    ASSERT_EQ(application->GetEntry(0, key, shortcut), 0);
    EXPECT_EQ(Narrow(key), "GHK.NID_EDIT_COPY_REQ");
    EXPECT_EQ(Narrow(shortcut), "Ctrl+VKEY_C");
}
