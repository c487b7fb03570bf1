#pragma once
// NB::LControlFactory: the one object through which every control comes into being. It keeps the
// registry from control type name (a SubControl's Class) to create function, and what it read at
// start-up: the string tables by table ID, the skins as one root descriptor per top-level Skin with
// the name maps of colorizers, parts, looks and look lists. The documents' rules live in
// LStringTableDocumentReader and LSkinDocumentReader; this class chooses the sources, the language
// and the passes, keeps what a load produced, and creates controls from the current skin.
//
// A skin load either succeeds as a whole or leaves the factory as it was: a document that fails
// part-way (malformed, or a template the rules refuse) adds nothing.
//
// Every lookup in the current skin (templates by name, the skin font, re-applying a skin) finds
// nothing before a skin is loaded or while the skin index is outside the loaded skins.
//
// Threads: UI thread only; no lock.

#include "NBFramework/Application/IControlFactory.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/SkinCatalog.h"
#include "NBFramework/ControlBase/StringTableDocumentReader.h"

#include <cstddef>
#include <map>

namespace NB
{

class LControlFactory : public IControlFactory
{
public:
    static constexpr const wchar_t* kFrameworkTableId = L"Framework";
    static constexpr const wchar_t* kTableIdSeparator = L"|";
    static constexpr int32_t kEnglish = 0x0009;

    // Empty maps, no skins, skin index 0; null when the allocation fails.
    static RCPtr<LControlFactory> Create(const String& applicationName);

    // --- Loading (start-up) ---
    // From the resources when path is exactly "::" (APP_STRINGS, FRAMEWORK_STRINGS, APP_SKINS),
    // else from StringTables.xml, FrameworkStrings.xml and Skins.xml in the folder path. The
    // string tables' failure, else the skin load's result.
    HRESULT LoadStringTablesAndSkins(const String& path, int32_t languageId);
    // One skin document (a "::" resource reference or a file). 0; E_FAIL for a missing or empty
    // resource, an unreadable file, malformed XML or a template the rules refuse (then nothing
    // changes); E_OUTOFMEMORY when the file's buffer cannot be allocated. The skin index is 0 after
    // a load that succeeded.
    HRESULT LoadSkins(const String& path);
    // The same for a document held in memory (length 0: NUL-terminated).
    HRESULT LoadSkinsFromMemory(const char* data, size_t length);
    // Both string-table documents, the application's in the first language that it has of
    // languageId, its primary language (0x7C04 for the Chinese 0x0404, 0x0C04, 0x1404) and English,
    // then the framework's in that language or English. A missing or empty resource is skipped; a
    // file that cannot be read gives E_FAIL, a buffer that cannot be allocated E_OUTOFMEMORY (the
    // rest unread); else 0, even when a document is malformed (what it read before the error stays).
    HRESULT LoadStringTables(const String& applicationPath, const String& frameworkPath, int32_t languageId);

    // The expat message (or the refused rule's text) and line of the last document that failed.
    const String& GetLastErrorText() const { return mLastErrorText; }
    int32_t GetLastErrorLine() const { return mLastErrorLine; }

    // --- Control types and creation ---
    // Adds the pair; a name already registered keeps its first function. A null function names a
    // type this build cannot create yet. Always 0.
    HRESULT RegisterControlCreateFunction(const wchar_t* typeName, ControlCreateFunction creator) override;
    // The function registered for the type; throws the runtime error naming this operation when the
    // type is unknown or has no function.
    ControlCreateFunction GetControlCreateFunction(const String& typeName) const;
    // Builds a control from a template under parent (null for a top-level control) with the
    // function registered for its class, found once and cached in the template. out is left empty
    // when the function makes nothing; an unknown class throws (see GetControlCreateFunction).
    RCPtr<LControl>& CreateControl(RCPtr<LControl>& out, const RCPtr<LControlDescriptor>& descriptor,
                                   LControl* parent);
    // A top-level control of the current skin, created visible and attached to rootWindow (when
    // given); out stays empty when the skin has no template of that name.
    RCPtr<LControl>& CreateControlByName(RCPtr<LControl>& out, const String& name, IRootWindow* rootWindow);
    // The current skin's top-level template of that name (the last one in document order), or a
    // shared empty pointer.
    const RCPtr<LControlDescriptor>& FindSkinSubControl(const String& name) const;
    // A copy of the template under a new name with its own layout record; the rest is shared.
    RCPtr<LControlDescriptor> CloneControlDescriptor(const RCPtr<LControlDescriptor>& source,
                                                     const RCPtr<LLayoutDescriptor>& layout,
                                                     const String& newName) const;
    // E_FAIL without a control or without a top-level template of its name in the current skin;
    // else the control's BuildFromSkin with that template.
    HRESULT ReapplySkin(LControl* control) override;

    // --- String tables: a new copy per call, null when the factory has no table of that ID ---
    RCPtr<LStringTable> GetFrameworkStringTable() const;
    // "|" and the application name.
    RCPtr<IStringTable> GetApplicationStringTable() const override;
    // The table of a control: the parent's class (the application name for a top-level control),
    // "|" and the control's name.
    RCPtr<LStringTable> GetControlStringTable(LControl* parent, const String& controlName) const;
    RCPtr<LStringTable> GetStringTable(const String& tableId) const;

    // --- Skins ---
    const String& GetApplicationName() const { return mApplicationName; }
    // The locale the string tables settled on.
    int32_t GetLanguageId() const { return mLanguageId; }
    // "::" for resources, else the folder and "\"; prefixes the skin's image names.
    const String& GetBasePath() const { return mBasePath; }
    int GetSkinCount() const override { return static_cast<int>(mCatalog.skinRoots.size()); }
    int GetCurrentSkinIndex() const override { return mCurrentSkinIndex; }
    // Written by the application's skin choice; an index outside the skins makes every skin lookup
    // find nothing.
    void SetCurrentSkinIndex(int index) override { mCurrentSkinIndex = index; }
    // The current skin's font: the name when not empty, the size when at least 1, the style when
    // not -1; outputs not written keep their values. 0 when one was written, else 1.
    HRESULT GetSkinFont(String& name, float& size, int32_t& style) const;
    // The same into a font description (the size rounded to whole points).
    void GetSkinFont(FontDescription& font) const override;
    // The root of the current skin; null before any skin is loaded or for an index outside them.
    RCPtr<LControlDescriptor> GetCurrentSkinRoot() const;
    const SkinCatalog& GetCatalog() const { return mCatalog; }

private:
    explicit LControlFactory(const String& applicationName) : mApplicationName(applicationName) {}

    // Reads one string-table document with a pass per locale until one finds a string; leaves
    // mLanguageId at the locale of the last pass.
    HRESULT ReadStringTableDocument(const String& path, std::initializer_list<int32_t> locales);

    std::map<String, ControlCreateFunction> mCreateFunctions;
    String mApplicationName;
    int32_t mLanguageId = kEnglish;
    String mBasePath;
    SkinCatalog mCatalog;
    int32_t mCurrentSkinIndex = 0;
    LStringTableDocumentReader::TableMap mStringTables;
    String mLastErrorText;
    int32_t mLastErrorLine = 0;
};

} // namespace NB
