/*
 * Checks the cursor name constants in two ways: by their text, and by the identity of the buffer
 * behind it. A table pairs each constant with its expected text for the first test; the others
 * compare single names to show that equal text does not imply a shared buffer.
 */
#include "NBFramework/System/CursorNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace NB;

namespace
{

// The std::string copies the bytes before the temporary UTF-8 text is destroyed.
std::string Narrow(const String& text) { return std::string(text.ToUtf8().GetData()); }

struct CursorCase
{
    // Holding an address rather than a String means the table does not need the constants to be
    // constructed before it.
    const String* name;
    const wchar_t* text;
};

// clang-format off
const CursorCase kCursorNames[] = {
    {&UI_CURSOR_APP_STARTING, L"UI_CURSOR_APP_STARTING"},
    {&UI_CURSOR_ARROW, L"UI_CURSOR_ARROW"},
    {&UI_CURSOR_CROSS, L"UI_CURSOR_CROSS"},
    {&UI_CURSOR_DEFAULT, L"UI_CURSOR_ARROW"},
    {&UI_CURSOR_DROP_COPY, L"UI_CURSOR_DROP_COPY"},
    {&UI_CURSOR_DROP_MOVE, L"UI_CURSOR_DROP_MOVE"},
    {&UI_CURSOR_HAND, L"UI_CURSOR_HAND"},
    {&UI_CURSOR_HELP, L"UI_CURSOR_HELP"},
    {&UI_CURSOR_IBEAM, L"UI_CURSOR_IBEAM"},
    {&UI_CURSOR_MAG, L"UI_CURSOR_MAG"},
    {&UI_CURSOR_MAG_MINUS, L"UI_CURSOR_MAG_MINUS"},
    {&UI_CURSOR_MAG_PLUS, L"UI_CURSOR_MAG_PLUS"},
    {&UI_CURSOR_NO_DROP, L"UI_CURSOR_NO_DROP"},
    {&UI_CURSOR_ROTATE, L"UI_CURSOR_ROTATE"},
    {&UI_CURSOR_SIZE_ALL, L"UI_CURSOR_SIZE_ALL"},
    {&UI_CURSOR_SIZE_NESW, L"UI_CURSOR_SIZE_NESW"},
    {&UI_CURSOR_SIZE_NS, L"UI_CURSOR_SIZE_NS"},
    {&UI_CURSOR_SIZE_NWSE, L"UI_CURSOR_SIZE_NWSE"},
    {&UI_CURSOR_SIZE_WE, L"UI_CURSOR_SIZE_WE"},
    {&UI_CURSOR_SPLIT_H, L"UI_CURSOR_SPLIT_H"},
    {&UI_CURSOR_SPLIT_V, L"UI_CURSOR_SPLIT_V"},
    {&UI_CURSOR_UP_ARROW, L"UI_CURSOR_UP_ARROW"},
    {&UI_CURSOR_WAIT, L"UI_CURSOR_WAIT"},
};
// clang-format on

// Whether two names are one object's text: copies share the buffer.
bool SameBuffer(const String& a, const String& b) { return a.GetBuffer().Get() == b.GetBuffer().Get(); }

} // namespace

TEST(CursorNames, TwentyThreeDistinctNamesHoldTheirTexts)
{
    // A constant added to the table changes this count and the two set sizes below.
    EXPECT_EQ(std::size(kCursorNames), 23u);
    std::set<const void*> buffers;
    std::set<std::string> texts;
    for (const CursorCase& c : kCursorNames)
    {
        EXPECT_EQ(Narrow(*c.name), Narrow(c.text));
        buffers.insert(c.name->GetBuffer().Get());
        texts.insert(Narrow(*c.name));
    }
    // Every name has a buffer of its own; only the arrow's text is held twice.
    EXPECT_EQ(buffers.size(), 23u);
    EXPECT_EQ(texts.size(), 22u);
}

TEST(CursorNames, ArrowAndDefaultAreOneNameByTextButTwoByBuffer)
{
    // Equality compares the characters, so it cannot tell these two constants apart; only the
    // buffer can.
    EXPECT_TRUE(UI_CURSOR_ARROW == UI_CURSOR_DEFAULT);
    EXPECT_FALSE(SameBuffer(UI_CURSOR_ARROW, UI_CURSOR_DEFAULT));
}

TEST(CursorNames, ACopyIsRecognisedByBufferAndAnEqualTextOnlyByText)
{
    const String copy = UI_CURSOR_WAIT;
    EXPECT_TRUE(copy == UI_CURSOR_WAIT);
    EXPECT_TRUE(SameBuffer(copy, UI_CURSOR_WAIT));

    // Built from a literal instead of copied from the constant, so it gets its own buffer with the
    // same characters.
    const String madeElsewhere(L"UI_CURSOR_WAIT");
    EXPECT_TRUE(madeElsewhere == UI_CURSOR_WAIT);
    EXPECT_FALSE(SameBuffer(madeElsewhere, UI_CURSOR_WAIT));
}
