/*
 * Loads string tables and skins from XML, either from resources or from a directory, and builds
 * controls from the loaded templates. String tables come first, because reading them settles the
 * language that the skin reader is then given. Creating a control by name looks up a template in
 * the current skin, finds the create function registered for its class and calls it with the
 * template. The create functions must therefore be registered before the first control of their
 * class is made, and a skin must be loaded before lookups by name can succeed.
 */
#include "NBFramework/ControlBase/ControlFactory.h"

#include "NBFramework/ControlBase/SkinDocumentReader.h"
#include "NBFramework/ControlBase/XmlSource.h"

#include <cmath>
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
        // Keeps the low byte: 0x0407 becomes 0x07. The traditional Chinese locales above would all
        // become 0x04 here, the same as 0x0804, which is why they have their own case.
        return languageId & kPrimaryLanguageMask;
    }
}

} // namespace

RCPtr<LControlFactory> LControlFactory::Create(const String& applicationName)
{
    // When memory runs out this returns a null pointer instead of throwing.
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
    // Skins are required, so a positive result from the read also turns into a failure;
    // ReadStringTableDocument lets the same result pass as success.
    if (read != 0)
        return FAILED(read) ? read : E_FAIL;
    return LoadSkinsFromMemory(source.GetData(), source.GetSize());
}

HRESULT LControlFactory::LoadSkinsFromMemory(const char* data, size_t length)
{
    // The document is read into a copy, so a failure part-way leaves the skins in use untouched.
    SkinCatalog loaded = mCatalog;
    loaded.applicationName = mApplicationName;
    // The reader fills the copy and uses the language left by the string tables, so loading skins
    // before them would use another language.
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
    // The name is taken back from the catalog because the reader works on the catalog's copy of
    // it. The index returns to the first skin, as the old one may not fit the new list.
    mApplicationName = mCatalog.applicationName;
    mCurrentSkinIndex = 0;
    return 0;
}

HRESULT LControlFactory::LoadStringTables(const String& applicationPath, const String& frameworkPath,
                                          int32_t languageId)
{
    // Locales are tried from most to least specific: for 0x0407 these are 0x0407, 0x07 and then
    // English.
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
    // Set before reading, so that the requested language stands even if the document cannot be
    // read. The list must not be empty.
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
        // A parse failure is recorded but does not end the search; whether the next locale is
        // tried depends only on the count below.
        if (FAILED(reader.Parse(source.GetData(), source.GetSize(), rules)))
        {
            mLastErrorText = reader.GetLastErrorText();
            mLastErrorLine = reader.GetLastErrorLine();
        }
        // The first locale with a match wins and stays in mLanguageId. If none matches, the last
        // one tried stays there.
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
    // Callers get a new table object built from the stored entries, not the stored table itself;
    // an unknown id gives null.
    return LStringTable::Create(found->second->GetEntries());
}

RCPtr<LStringTable> LControlFactory::GetFrameworkStringTable() const
{
    return GetStringTable(kFrameworkTableId);
}

RCPtr<IStringTable> LControlFactory::GetApplicationStringTable() const
{
    // The application's own table has an empty owner part before the separator, unlike the
    // owner-and-name ids built in GetControlStringTable.
    return GetStringTable(String(kTableIdSeparator) + mApplicationName);
}

HRESULT LControlFactory::RegisterControlCreateFunction(const wchar_t* typeName, ControlCreateFunction creator)
{
    // A second registration of the same type name is ignored and still returns 0, because emplace
    // keeps the existing entry.
    mCreateFunctions.emplace(String(typeName), creator);
    return 0;
}

ControlCreateFunction LControlFactory::GetControlCreateFunction(const String& typeName) const
{
    const auto found = mCreateFunctions.find(typeName);
    // An unknown class throws rather than returning null, so CreateControl can call the result
    // without a check.
    if (found == mCreateFunctions.end() || found->second == nullptr)
        ThrowException<std::runtime_error>(ExceptionDetail(), "NB::LControlFactory::GetControlCreateFunction",
                                           __FILE__, __LINE__);
    return found->second;
}

RCPtr<LControl>& LControlFactory::CreateControl(RCPtr<LControl>& out,
                                                const RCPtr<LControlDescriptor>& descriptor, LControl* parent)
{
    if (!descriptor)
        return out;
    // The map is searched once per template; later controls from it, and from clones made
    // afterwards, use the cached function.
    if (descriptor->GetCreateFunction() == nullptr)
        descriptor->SetCreateFunction(GetControlCreateFunction(descriptor->GetClass()));
    return descriptor->GetCreateFunction()(out, parent, descriptor);
}

RCPtr<LControl>& LControlFactory::CreateControlByName(RCPtr<LControl>& out, const String& name,
                                                      IRootWindow* rootWindow)
{
    const RCPtr<LControlDescriptor>& descriptor = FindSkinSubControl(name);
    if (!descriptor)
        return out;
    // A window's top control always shows, whatever its template says.
    descriptor->GetLayout()->SetVisible(true);
    // Follows SetVisible because the control copies the template's layout record; a later change
    // to the template would not reach that copy.
    CreateControl(out, descriptor, nullptr);
    if (out && rootWindow != nullptr)
        out->SetRootWindow(rootWindow);
    return out;
}

const RCPtr<LControlDescriptor>& LControlFactory::FindSkinSubControl(const String& name) const
{
    // Gives the reference return something lasting to refer to when nothing is found. A hit refers
    // into the skin's own array, so it must not be kept across a reload of the skins.
    static const RCPtr<LControlDescriptor> kNone;
    const RCPtr<LControlDescriptor> root = GetCurrentSkinRoot();
    if (!root)
        return kNone;
    const RCPtrArray<LControlDescriptor>& templates = root->GetSubControls();
    // The last of a name wins, so a later template overrides an earlier one.
    for (int i = templates.GetCount() - 1; i >= 0; --i)
        if (templates[i]->GetName() == name)
            return templates[i];
    return kNone;
}

RCPtr<LControlDescriptor> LControlFactory::CloneControlDescriptor(const RCPtr<LControlDescriptor>& source,
                                                                  const RCPtr<LLayoutDescriptor>& layout,
                                                                  const String& newName) const
{
    // The empty string only makes CloneWithName keep the old name for a moment. SetName then
    // applies newName as given, so here an empty newName really leaves the clone unnamed.
    RCPtr<LControlDescriptor> clone = source->CloneWithName(String());
    clone->SetName(newName);
    clone->SetLayout(layout);
    return clone;
}

HRESULT LControlFactory::ReapplySkin(LControl* control)
{
    if (control == nullptr)
        return E_FAIL;
    // Looks the template up again by name instead of using the control's own descriptor, so the
    // control is rebuilt from the current skin.
    const RCPtr<LControlDescriptor>& descriptor = FindSkinSubControl(control->GetName());
    if (!descriptor)
        return E_FAIL;
    return control->BuildFromSkin(descriptor);
}

HRESULT LControlFactory::GetSkinFont(String& name, float& size, int32_t& style) const
{
    const RCPtr<LControlDescriptor> root = GetCurrentSkinRoot();
    if (!root || !root->GetSkin())
        return 1;
    const LSkinDescriptor& skin = *root->GetSkin();
    // The result becomes 0 as soon as one attribute is set. Those the skin leaves out keep the
    // caller's values, so the caller should fill in defaults first.
    HRESULT result = 1;
    if (!skin.GetFontName().IsEmpty())
    {
        name = skin.GetFontName();
        result = 0;
    }
    // A size below 1 counts as not set.
    if (skin.GetFontSize() >= 1.0f)
    {
        size = skin.GetFontSize();
        result = 0;
    }
    if (skin.GetFontStyle() != LSkinDescriptor::kNoFontStyle)
    {
        style = skin.GetFontStyle();
        result = 0;
    }
    return result;
}

void LControlFactory::GetSkinFont(FontDescription& font) const
{
    // The local gives the other overload the int32_t it needs to refer to. With no skin font, the
    // description comes back unchanged.
    int32_t style = font.style;
    GetSkinFont(font.face, font.size, style);
    font.style = style;
}

RCPtr<LStringTable> LControlFactory::GetControlStringTable(LControl* parent, const String& controlName) const
{
    RCPtr<LControlDescriptor> parentDescriptor = parent != nullptr ? parent->GetDescriptor() : nullptr;
    // Without a parent, or with one that has no descriptor, the application owns the table. The id
    // is owner, separator, control name, with the parent's class as owner, not its name.
    const String owner = parentDescriptor ? parentDescriptor->GetClass() : mApplicationName;
    return GetStringTable(owner + kTableIdSeparator + controlName);
}

RCPtr<LControlDescriptor> LControlFactory::GetCurrentSkinRoot() const
{
    // Also covers the time before skins are loaded: with no roots, index 0 is already out of range
    // and the result is null.
    if (mCurrentSkinIndex < 0 || mCurrentSkinIndex >= GetSkinCount())
        return nullptr;
    return mCatalog.skinRoots[mCurrentSkinIndex];
}

} // namespace NB
