#pragma once
// NB::LControlFactory: reads the string tables and the skins at start-up and keeps them: the
// string tables by table ID, the skins as one root descriptor per top-level Skin with the name
// maps of colorizers, parts, looks and look lists. The documents' rules live in
// LStringTableDocumentReader and LSkinDocumentReader; this class chooses the sources, the language
// and the passes, and keeps what a load produced.
//
// A skin load either succeeds as a whole or leaves the factory as it was: a document that fails
// part-way (malformed, or a template the rules refuse) adds nothing.
//
// Threads: UI thread only; no lock.

#include "NBFramework/ControlBase/SkinCatalog.h"
#include "NBFramework/ControlBase/StringTableDocumentReader.h"

#include <cstddef>
#include <map>

namespace NB
{

class LControlFactory : public virtual LRefCountedObject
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

    // --- String tables: a new copy per call, null when the factory has no table of that ID ---
    RCPtr<LStringTable> GetFrameworkStringTable() const;
    // "|" and the application name.
    RCPtr<LStringTable> GetApplicationStringTable() const;
    RCPtr<LStringTable> GetStringTable(const String& tableId) const;

    // --- Skins ---
    const String& GetApplicationName() const { return mApplicationName; }
    // The locale the string tables settled on.
    int32_t GetLanguageId() const { return mLanguageId; }
    // "::" for resources, else the folder and "\"; prefixes the skin's image names.
    const String& GetBasePath() const { return mBasePath; }
    int GetSkinCount() const { return static_cast<int>(mCatalog.skinRoots.size()); }
    int32_t GetCurrentSkinIndex() const { return mCurrentSkinIndex; }
    // Written by the application's skin choice; an index outside the skins makes every skin lookup
    // find nothing.
    void SetCurrentSkinIndex(int32_t index) { mCurrentSkinIndex = index; }
    // The root of the current skin; null before any skin is loaded or for an index outside them.
    RCPtr<LControlDescriptor> GetCurrentSkinRoot() const;
    const SkinCatalog& GetCatalog() const { return mCatalog; }

private:
    explicit LControlFactory(const String& applicationName) : mApplicationName(applicationName) {}

    // Reads one string-table document with a pass per locale until one finds a string; leaves
    // mLanguageId at the locale of the last pass.
    HRESULT ReadStringTableDocument(const String& path, std::initializer_list<int32_t> locales);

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
