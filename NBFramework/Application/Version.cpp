#include "NBFramework/Application/Version.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <cstdio>
#include <new>

namespace NB
{

namespace
{

// Error codes of the steps, as the start-up error box shows them.
constexpr int kNoTranslationTable = 900;
constexpr int kBlockUnreadable = 901;
constexpr int kNoVersionBlock = 902;
constexpr int kNoModuleFileName = 903;

// English is the fallback language of the translation choice.
constexpr WORD kEnglishPrimaryLanguage = LANG_ENGLISH;

WORD PrimaryLanguage(WORD language) { return PRIMARYLANGID(language); }

// The text of an error code: the framework table's, once the application has it, else the fixed
// start-up text (the box may come before any table is loaded).
String ErrorText(int code)
{
    String format;
    if (LFrameworkApp* app = LFrameworkApp::GetApplication())
        format = LookupText(app->GetFrameworkStringTable(), L"EXCEPTION_ID");
    if (format.IsEmpty())
        format =
            L"The application encountered problems during startup and will now close.  (Error code = %d)";
    // The table is outside text: only its one "%d" is filled in, nothing else is read as a format.
    const int at = format.Find(String(L"%d"));
    if (at < 0)
        return format;
    wchar_t number[16] = {};
    swprintf(number, 16, L"%d", code);
    return format.Left(at) + String(number) + format.MidToEnd(at + 2);
}

[[noreturn]] void Fail(int code, int line)
{
    ThrowException<std::runtime_error>(ExceptionDetail(ErrorText(code).GetData()), "NB::Version::Version",
                                       __FILE__, line);
}

} // namespace

Version::Version(HMODULE module)
{
    // The full path, so the block comes from this very file and never from a namesake that the
    // library search would find first.
    const String path = GetModuleFilePath(module);
    if (path.IsEmpty())
        Fail(kNoModuleFileName, __LINE__);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.GetData(), &ignored);
    if (size == 0)
        Fail(kNoVersionBlock, __LINE__);
    try
    {
        mData.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        NB_THROW_BAD_ALLOC();
    }
    if (!GetFileVersionInfoW(path.GetData(), 0, size, mData.data()))
        Fail(kBlockUnreadable, __LINE__);
    void* table = nullptr;
    UINT tableBytes = 0;
    if (!VerQueryValueW(mData.data(), L"\\VarFileInfo\\Translation", &table, &tableBytes) || table == nullptr)
        Fail(kNoTranslationTable, __LINE__);
    // Each entry is two little-endian words: language, code page.
    std::vector<Translation> translations;
    const auto* bytes = static_cast<const uint8_t*>(table);
    for (UINT at = 0; at + 4 <= tableBytes; at += 4)
    {
        translations.push_back({static_cast<WORD>(bytes[at] | bytes[at + 1] << 8),
                                static_cast<WORD>(bytes[at + 2] | bytes[at + 3] << 8)});
    }
    mTranslation = ChooseTranslation(translations, GetUserDefaultLangID(), GetSystemDefaultLangID());
}

Version::Translation Version::ChooseTranslation(const std::vector<Translation>& translations,
                                                LANGID userLanguage, LANGID systemLanguage)
{
    if (translations.empty())
        return Translation();
    const WORD preferred[] = {PrimaryLanguage(userLanguage), PrimaryLanguage(systemLanguage),
                              kEnglishPrimaryLanguage};
    for (WORD primary : preferred)
    {
        for (const Translation& translation : translations)
        {
            if (PrimaryLanguage(translation.mLanguage) == primary)
                return translation;
        }
    }
    return translations.front();
}

String Version::GetString(const wchar_t* key) const
{
    if (mData.empty())
        return String();
    wchar_t prefix[64] = {};
    swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", mTranslation.mLanguage, mTranslation.mCodePage);
    const String query = String(prefix) + String(key);
    void* value = nullptr;
    UINT length = 0;
    // The system query does not change the block; its prototype is not const.
    auto* data = const_cast<uint8_t*>(mData.data());
    if (!VerQueryValueW(data, query.GetData(), &value, &length) || value == nullptr)
        return String();
    const auto* text = static_cast<const wchar_t*>(value);
    // The length counts the terminating NUL when there is one.
    int count = static_cast<int>(length);
    while (count > 0 && text[count - 1] == L'\0')
        --count;
    return String(text, count);
}

} // namespace NB
