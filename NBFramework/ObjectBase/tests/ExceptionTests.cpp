/*
 * Checks the text that the NB_THROW macros and the naming helpers produce. LThrower raises each
 * kind of error and records where it did so, TextOf catches the error by its standard type and
 * returns its text, and the tables compare the pieces of that text with what is expected. The
 * recorded position is shared static state, so LineSuffix has to be read after the throw it
 * describes and before the next one. The later tests call the helpers directly with fixed inputs.
 */
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace NBTest
{

class LThing
{
};

// Raises each kind from a named function, so the texts carry a known qualified name.
struct LThrower
{
    // Holds the position of the latest throw only. Each function sets it before throwing, since
    // nothing after the throw runs, and inserting a line between the two statements would make the
    // recorded number wrong.
    static int sLine;
    static void Logic()
    {
        sLine = __LINE__ + 1; // the throw stands on the next line
        NB_THROW_LOGIC("Invalid id");
    }
    static void Runtime()
    {
        sLine = __LINE__ + 1; // the throw stands on the next line
        NB_THROW_RUNTIME();
    }
    static void OutOfRange()
    {
        sLine = __LINE__ + 1; // the throw stands on the next line
        NB_THROW_OUT_OF_RANGE(std::string("index 7"));
    }
    static void InvalidArgument()
    {
        sLine = __LINE__ + 1; // the throw stands on the next line
        NB_THROW_INVALID_ARGUMENT(L"Invalid ResizeType passed to DrawBitmap.");
    }
    static void Domain()
    {
        sLine = __LINE__ + 1; // the throw stands on the next line
        NB_THROW_DOMAIN("Wide \xE2\x82\xAC detail");
    }
    // Returns its argument when the macro lets it pass, so the same function serves the failing
    // and the succeeding codes.
    static HRESULT Checked(HRESULT hr)
    {
        sLine = __LINE__ + 1; // the throw stands on the next line
        NB_THROW_IF_FAILED(hr);
        return hr;
    }
};
int LThrower::sLine = 0;

// Each instantiation has its own __PRETTY_FUNCTION__, so this feeds the helper real compiler text
// with a bracketed list of template arguments.
template <class T>
struct LBox
{
    static std::string Name() { return NB::QualifiedFunctionName(__PRETTY_FUNCTION__); }
};

static std::string LineSuffix() { return " : Line " + std::to_string(LThrower::sLine); }

// Runs the thrower and returns the text, checking that both sides of the object agree.
template <class Standard>
std::string TextOf(const std::function<void()>& thrower)
{
    // An exception that is not a Standard passes through this handler and fails the test in the
    // framework, so returning normally also proves the standard base class.
    try
    {
        thrower();
    }
    catch (const Standard& error)
    {
        // This is a cast across the object, from the standard base to the framework base, which
        // works because the thrown type derives from both. A null result is reported and not
        // dereferenced.
        const NB::ExceptionBase* framework = dynamic_cast<const NB::ExceptionBase*>(&error);
        EXPECT_NE(framework, nullptr);
        if (framework != nullptr)
        {
            EXPECT_STREQ(framework->GetMessage(), error.what());
        }
        // The text is copied into a std::string here because the pointer from what() may die with
        // the exception when the handler ends.
        return error.what();
    }
    // Records a failure without stopping, and the empty text then fails the caller's comparisons
    // too.
    ADD_FAILURE() << "nothing was thrown";
    return std::string();
}

static bool StartsWith(const std::string& text, const std::string& start)
{
    // A text shorter than start is compared by what it has and comes out unequal, so no length
    // check is needed.
    return text.compare(0, start.size(), start) == 0;
}

static bool EndsWith(const std::string& text, const std::string& end)
{
    // The length check must come first: the sizes are unsigned, so a shorter text would wrap the
    // subtraction and make compare throw std::out_of_range.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ExceptionTest, TextsNameKindDetailFunctionFileAndLine)
{
    // The case stores a function and not a finished text, so each throw happens inside the loop.
    // Texts built with the array would all be checked against the position of the last throw.
    struct Case
    {
        std::function<std::string()> text;
        std::string start;
    };
    const Case cases[] = {
        {[] { return TextOf<std::logic_error>(LThrower::Logic); },
         "Logic Error : Invalid id : NBTest::LThrower::Logic : "},
        {[] { return TextOf<std::runtime_error>(LThrower::Runtime); },
         "Runtime Error : NBTest::LThrower::Runtime : "},
        {[] { return TextOf<std::out_of_range>(LThrower::OutOfRange); },
         "Out of Range : index 7 : NBTest::LThrower::OutOfRange : "},
        {[] { return TextOf<std::invalid_argument>(LThrower::InvalidArgument); },
         "Invalid Argument : Invalid ResizeType passed to DrawBitmap. : NBTest::LThrower::InvalidArgument "
         ": "},
        {[] { return TextOf<std::domain_error>(LThrower::Domain); },
         "Domain Error : Wide \xE2\x82\xAC detail : NBTest::LThrower::Domain : "},
    };
    for (const Case& c : cases)
    {
        const std::string text = c.text();
        SCOPED_TRACE(text);
        EXPECT_TRUE(StartsWith(text, c.start));
        EXPECT_NE(text.find(" : ObjectBase\\tests\\ExceptionTests : Line "), std::string::npos);
        EXPECT_TRUE(EndsWith(text, LineSuffix()));
    }
}

TEST(ExceptionTest, SourceFilesAreNamedRelativeToTheirAreaWithoutTheBuildMachinesFolders)
{
    // A path is cut after its NBFramework folder, whichever slash it uses, then loses its
    // extension and gets backslashes: "/home/builder/src/NBFramework/Renderer/Renderer.cpp"
    // becomes "Renderer\Renderer". Paths without that folder keep all their parts, and null gives
    // an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"ControlBase/ControlFactory.cpp", "ControlBase\\ControlFactory"},
        {"Utilities/Storage/ArrayUtils.h", "Utilities\\Storage\\ArrayUtils"},
        {"Engine/Src/Amplifier.cpp", "Engine\\Src\\Amplifier"},
        {"UI\\KitEditorView", "UI\\KitEditorView"},
        {"/home/builder/src/NBFramework/Renderer/Renderer.cpp", "Renderer\\Renderer"},
        {"C:\\work\\NBFramework\\Renderer\\Renderer.cpp", "Renderer\\Renderer"},
        {"Font.cpp", "Font"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(NB::ModuleRelativeSourceName(file), expected) << (file != nullptr ? file : "null");
}

TEST(ExceptionTest, TextWithoutDetailHasFourParts)
{
    const std::string text = TextOf<std::runtime_error>(LThrower::Runtime);
    size_t separators = 0;
    // Stepping by 3 moves past the separator just found. The "::" inside the function name has no
    // spaces around it and is not counted, so kind, function, file and line give 3 separators.
    for (size_t at = text.find(" : "); at != std::string::npos; at = text.find(" : ", at + 3))
        ++separators;
    EXPECT_EQ(separators, 3u) << text;
}

TEST(ExceptionTest, FailedResultsCarryTheirCodeInHexadecimal)
{
    const struct
    {
        HRESULT code;
        const char* start;
    } cases[] = {
        {E_FAIL, "Failed Result : NBRESULT = 80004005 : NBTest::LThrower::Checked : "},
        {E_INVALIDARG, "Failed Result : NBRESULT = 80070057 : NBTest::LThrower::Checked : "},
    };
    for (const auto& c : cases)
    {
        const std::string text = TextOf<NB::FailedResultException>([&] { LThrower::Checked(c.code); });
        EXPECT_TRUE(StartsWith(text, c.start)) << text;
        EXPECT_TRUE(EndsWith(text, LineSuffix())) << text;
    }
    EXPECT_EQ(NB::ResultToString(E_NOTIMPL), "NBRESULT = 80004001");
    // Small values are written without leading zeros.
    EXPECT_EQ(NB::ResultToString(0x1F), "NBRESULT = 1F");
}

TEST(ExceptionTest, SuccessCodesDoNotThrow)
{
    // Success depends on the sign and not on being zero: S_FALSE is 1, and 0x7FFFFFFF is the
    // largest value that is not negative.
    for (HRESULT code : {S_OK, S_FALSE, HRESULT(0x7FFFFFFF)})
        EXPECT_EQ(LThrower::Checked(code), code);
}

TEST(ExceptionTest, CopiesKeepTheText)
{
    // The constructor takes a finished text and keeps it as given, adding no kind or position.
    const NB::Exception<std::runtime_error> original("Runtime Error : x : F : f.cpp : Line 1");
    const NB::Exception<std::runtime_error> copy(original);
    EXPECT_STREQ(copy.what(), original.what());
    EXPECT_STREQ(copy.GetMessage(), copy.what());

    const NB::Exception<NB::FailedResultException> failed(std::string("Failed Result : y"));
    const NB::Exception<NB::FailedResultException> failedCopy = failed;
    EXPECT_STREQ(failedCopy.what(), "Failed Result : y");
    EXPECT_STREQ(failedCopy.GetMessage(), "Failed Result : y");
}

TEST(ExceptionTest, AllocationFailureReadsBadAllocation)
{
    try
    {
        // The detail is dropped for this kind; both sides of the object must give the fixed text.
        NB_THROW_BAD_ALLOC("ignored");
    }
    catch (const std::bad_alloc& error)
    {
        EXPECT_STREQ(error.what(), "bad allocation");
        // Casting to a reference throws std::bad_cast if the framework base is absent, which also
        // fails the test.
        EXPECT_STREQ(dynamic_cast<const NB::ExceptionBase&>(error).GetMessage(), "bad allocation");
        return;
    }
    FAIL() << "nothing was thrown";
}

TEST(ExceptionTest, QualifiedNamesDropReturnTypeArgumentsAndWriteOutTemplates)
{
    // Return type and parameters go, and template parameters are replaced by their values, with
    // "class" before class types and no space after commas. The operator rows guard against taking
    // the "<", the space or the "()" of an operator name for a template list, a return type or
    // parameters. In the LPair row the comma inside StringT<wchar_t, char> must not split the
    // value of K.
    const struct
    {
        const char* pretty;
        const char* name;
    } cases[] = {
        {"void NB::ConstRCPtr<T>::Unshare() [with T = NB::LBitmap]",
         "NB::ConstRCPtr<class NB::LBitmap>::Unshare"},
        {"C* NB::StringT<C, O>::Lock(int) [with C = wchar_t; O = char]", "NB::StringT<wchar_t,char>::Lock"},
        {"int NB::ConstRCPtrArray<T, G, S>::RemoveItem(int, NB::ConstRCPtr<T>&) [with T = NB::LIBuffer; int "
         "G = 1; int S = 0]",
         "NB::ConstRCPtrArray<class NB::LIBuffer,1,0>::RemoveItem"},
        {"virtual NB::StringT<wchar_t, char> NB::LRefCountedObject::ToString() const",
         "NB::LRefCountedObject::ToString"},
        {"HRESULT LInstrumentPanel::Initialize()", "LInstrumentPanel::Initialize"},
        {"NB::LFoo::LFoo(int)", "NB::LFoo::LFoo"},
        {"bool NB::LFoo::operator<(const NB::LFoo&) const", "NB::LFoo::operator<"},
        {"NB::LFoo::operator bool() const", "NB::LFoo::operator bool"},
        {"void NB::LFoo::operator()(int)", "NB::LFoo::operator()"},
        {"static void NB::LPair<K, V>::Set(const K&) [with K = NB::StringT<wchar_t, char>; V = int]",
         "NB::LPair<class NB::StringT<wchar_t,char>,int>::Set"},
        {"NB::ArrayUtils::Sort", "NB::ArrayUtils::Sort"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NB::QualifiedFunctionName(c.pretty), c.name) << c.pretty;

    // The compiler's own text for a member of a class template.
    EXPECT_EQ(LBox<LThing>::Name(), "NBTest::LBox<class NBTest::LThing>::Name");
    EXPECT_EQ(LBox<int>::Name(), "NBTest::LBox<int>::Name");
}

TEST(ExceptionTest, TypeNamesReadAsTheRunTimeSpellsThem)
{
    EXPECT_EQ(NB::TypeNameOf(typeid(int)), "int");
    EXPECT_EQ(NB::TypeNameOf(typeid(LThing)), "class NBTest::LThing");
    // NB::String is an alias, so the name shown is that of the template behind it.
    EXPECT_EQ(NB::TypeNameOf(typeid(NB::String)), "class NB::StringT<wchar_t,char>");
}

} // namespace NBTest
