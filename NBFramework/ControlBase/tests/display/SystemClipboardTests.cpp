// The clipboard service over the system's own clipboard (Wine's, which needs a display): text goes
// there and comes back, text another program put there through the raw calls is read, and an object
// is announced by the private format alone.

#include "NBFramework/ControlBase/Clipboard.h"
#include "NBFramework/System/Win32ClipboardSystem.h"
#include "NBFramework/Utilities/Storage/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace NB;

namespace
{

std::wstring TextOf(const ConstRCPtr<LRefCountedObject>& content)
{
    const ConstRCPtr<ClipboardText> text = ConstRCPtr<ClipboardText>::CastFrom(content);
    if (!text)
        return L"<not text>";
    return text->GetString().GetData();
}

// Puts the text on the clipboard as another program does: UTF-16 only, through the raw calls.
bool PutUnicodeTextAsAnotherProgram(const std::wstring& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    HGLOBAL block = CopyToMovableBlock(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    const bool put =
        block != nullptr && EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!put && block != nullptr)
        GlobalFree(block);
    CloseClipboard();
    return put;
}

// The 8-bit text on the clipboard as a program that knows no Unicode reads it, NUL excluded.
std::string ReadEightBitText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "<not opened>";
    HANDLE block = GetClipboardData(CF_TEXT);
    const char* bytes = block != nullptr ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (bytes != nullptr)
    {
        text.assign(bytes, strnlen(bytes, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

} // namespace

TEST(SystemClipboardTest, TextGoesToTheSystemClipboardAndComesBack)
{
    const RCPtr<LClipboard> writer(new LClipboard(LWin32ClipboardSystem::Create()));
    const wchar_t* texts[] = {L"plain", L"Gr\u00fc\u00dfe \u20ac \u0416\u4e2d", L"two\r\nlines"};
    for (const wchar_t* text : texts)
    {
        SCOPED_TRACE(testing::Message() << "code page " << GetACP());
        ASSERT_EQ(writer->SetData(ClipboardText::Create(text)), 0);
        // A service that kept nothing has to read the clipboard itself.
        const RCPtr<LClipboard> reader(new LClipboard(LWin32ClipboardSystem::Create()));
        EXPECT_EQ(TextOf(reader->GetData()), text);
    }
}

TEST(SystemClipboardTest, EightBitTextIsInTheSystemCodePage)
{
    const wchar_t text[] = L"caf\u00e9 \u20ac";
    char expected[16] = {};
    BOOL lossy = FALSE;
    const int count = WideCharToMultiByte(CP_ACP, 0, text, -1, expected, sizeof expected, nullptr, &lossy);
    if (count == 0 || lossy)
        GTEST_SKIP() << "the system code page " << GetACP() << " lacks the test's characters";

    const RCPtr<LClipboard> writer(new LClipboard(LWin32ClipboardSystem::Create()));
    ASSERT_EQ(writer->SetData(ClipboardText::Create(text)), 0);
    EXPECT_EQ(ReadEightBitText(), std::string(expected)) << "code page " << GetACP();
    EXPECT_NE(ReadEightBitText(), std::string("caf\xC3\xA9 \xE2\x82\xAC")) << "not UTF-8";
}

TEST(SystemClipboardTest, TextAnotherProgramPutThereIsRead)
{
    const RCPtr<LClipboard> clipboard(new LClipboard(LWin32ClipboardSystem::Create()));
    ASSERT_EQ(clipboard->SetData(ClipboardText::Create(L"ours")), 0);
    ASSERT_EQ(TextOf(clipboard->GetData()), L"ours");

    const std::wstring theirs = L"theirs: \u00e9\u20ac\u0416";
    ASSERT_TRUE(PutUnicodeTextAsAnotherProgram(theirs));
    EXPECT_EQ(TextOf(clipboard->GetData()), theirs);
}

TEST(SystemClipboardTest, AnObjectIsKeptForItsWriterAndIsNothingToAnyOtherReader)
{
    const RCPtr<LClipboard> writer(new LClipboard(LWin32ClipboardSystem::Create()));
    const ConstRCPtr<LRefCountedObject> selection(new LTaggableObject);
    ASSERT_EQ(writer->SetData(selection), 0);
    EXPECT_TRUE(IsClipboardFormatAvailable(PrivateClipboardFormat));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(writer->GetData(), selection);

    const RCPtr<LClipboard> reader(new LClipboard(LWin32ClipboardSystem::Create()));
    EXPECT_EQ(reader->GetData(), nullptr);
}
