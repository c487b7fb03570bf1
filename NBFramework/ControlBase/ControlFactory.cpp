#include "NBFramework/ControlBase/ControlFactory.h"

#include "NBFramework/ControlBase/SkinDocumentReader.h"
#include "NBFramework/ControlBase/XmlSource.h"

#include <new>

namespace NB
{

namespace
{

constexpr const wchar_t* kApplicationStringsResource = L"::APP_STRINGS";
constexpr const wchar_t* kFrameworkStringsResource = L"::FRAMEWORK_STRINGS";
constexpr const wchar_t* kSkinsResource = L"::APP_SKINS";
constexpr const wchar_t* kApplicationStringsFile = L"StringTables.xml";
constexpr const wchar_t* kFrameworkStringsFile = L"FrameworkStrings.xml";
constexpr const wchar_t* kSkinsFile = L"Skins.xml";

constexpr int32_t kChineseTraditional = 0x7C04;
constexpr int32_t kPrimaryLanguageMask = 0xFF;

// The language a locale falls back to: its primary language, except that the Chinese variants
// written in traditional characters share one table.
int32_t FallbackLanguage(int32_t languageId)
{
    switch (languageId)
    {
    case 0x0404: // Taiwan
    case 0x0C04: // Hong Kong
    case 0x1404: // Macao
        return kChineseTraditional;
    default:
        return languageId & kPrimaryLanguageMask;
    }
}

} // namespace

RCPtr<LControlFactory> LControlFactory::Create(const String& applicationName)
{
    return RCPtr<LControlFactory>(new (std::nothrow) LControlFactory(applicationName));
}

HRESULT LControlFactory::LoadStringTablesAndSkins(const String& path, int32_t languageId)
{
    const bool fromResources = path == LXmlSource::kResourcePrefix;
    mBasePath = fromResources ? path : path + L"\\";
    const HRESULT tables =
        fromResources ? LoadStringTables(kApplicationStringsResource, kFrameworkStringsResource, languageId)
                      : LoadStringTables(mBasePath + kApplicationStringsFile,
                                         mBasePath + kFrameworkStringsFile, languageId);
    if (FAILED(tables))
        return tables;
    return LoadSkins(fromResources ? String(kSkinsResource) : mBasePath + kSkinsFile);
}

HRESULT LControlFactory::LoadSkins(const String& path)
{
    LXmlSource source;
    const HRESULT read = source.Read(path);
    if (read != 0)
        return FAILED(read) ? read : E_FAIL;
    return LoadSkinsFromMemory(source.GetData(), source.GetSize());
}

HRESULT LControlFactory::LoadSkinsFromMemory(const char* data, size_t length)
{
    // The document is read into a copy, so a failure part-way leaves the skins in use untouched.
    SkinCatalog loaded = mCatalog;
    loaded.applicationName = mApplicationName;
    LSkinDocumentReader rules(loaded, mBasePath, mLanguageId);
    LXmlReader reader;
    const HRESULT result = reader.Parse(data, length, rules);
    if (FAILED(result))
    {
        mLastErrorText = reader.GetLastErrorText();
        mLastErrorLine = reader.GetLastErrorLine();
        return result;
    }
    mCatalog = std::move(loaded);
    mApplicationName = mCatalog.applicationName;
    mCurrentSkinIndex = 0;
    return 0;
}

HRESULT LControlFactory::LoadStringTables(const String& applicationPath, const String& frameworkPath,
                                          int32_t languageId)
{
    const HRESULT application =
        ReadStringTableDocument(applicationPath, {languageId, FallbackLanguage(languageId), kEnglish});
    if (FAILED(application))
        return application;
    // The framework follows the application's language, so one screen never mixes two.
    const HRESULT framework = ReadStringTableDocument(frameworkPath, {mLanguageId, kEnglish});
    return FAILED(framework) ? framework : 0;
}

HRESULT LControlFactory::ReadStringTableDocument(const String& path, std::initializer_list<int32_t> locales)
{
    mLanguageId = *locales.begin();
    LXmlSource source;
    const HRESULT read = source.Read(path);
    if (read != 0)
        return FAILED(read) ? read : 0;
    for (int32_t locale : locales)
    {
        mLanguageId = locale;
        LStringTableDocumentReader rules(mStringTables, mApplicationName, locale);
        LXmlReader reader;
        if (FAILED(reader.Parse(source.GetData(), source.GetSize(), rules)))
        {
            mLastErrorText = reader.GetLastErrorText();
            mLastErrorLine = reader.GetLastErrorLine();
        }
        if (rules.GetFoundCount() > 0)
            break;
    }
    return 0;
}

RCPtr<LStringTable> LControlFactory::GetStringTable(const String& tableId) const
{
    const auto found = mStringTables.find(tableId);
    if (found == mStringTables.end())
        return nullptr;
    return LStringTable::Create(found->second->GetEntries());
}

RCPtr<LStringTable> LControlFactory::GetFrameworkStringTable() const
{
    return GetStringTable(kFrameworkTableId);
}

RCPtr<LStringTable> LControlFactory::GetApplicationStringTable() const
{
    return GetStringTable(String(kTableIdSeparator) + mApplicationName);
}

RCPtr<LControlDescriptor> LControlFactory::GetCurrentSkinRoot() const
{
    if (mCurrentSkinIndex < 0 || mCurrentSkinIndex >= GetSkinCount())
        return nullptr;
    return mCatalog.skinRoots[mCurrentSkinIndex];
}

} // namespace NB
