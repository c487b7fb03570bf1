#pragma once
// NB::LStringTableDocumentReader: the rules that read one pass of a string-table document in one
// locale: Application (the application name), StringTable (the current table, created when new),
// String (the current string ID) and Locale (one translation). The text of a Locale whose LCID is
// the pass' locale becomes the string's text, replacing what the table held for that ID; other
// locales are skipped. Every other element is ignored.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/ControlBase/XmlReader.h"

#include <map>

namespace NB
{

class LStringTableDocumentReader : public IXmlContentHandler
{
public:
    using TableMap = std::map<String, RCPtr<LStringTable>>;

    // Reads into tables; an Application element writes applicationName.
    LStringTableDocumentReader(TableMap& tables, String& applicationName, int32_t languageId);

    // Locales of the pass' language found so far.
    int GetFoundCount() const { return mFoundCount; }

    void OnStartElement(const String& name, const LXmlAttributes& attributes) override;
    void OnEndElement(const String& name) override;
    void OnCharacterData(const String& text) override;

private:
    void StartLocale(const LXmlAttributes& attributes);

    TableMap& mTables;
    String& mApplicationName;
    const int32_t mLanguageId;
    int mFoundCount = 0;
    // Null until a StringTable element (a Locale before any is skipped).
    RCPtr<LStringTable> mCurrentTable;
    String mCurrentId;
    bool mCapturing = false;
};

} // namespace NB
