/*
 * Fills string tables with the text of one language while the XML parser reports elements.
 * StringTable and String elements set the current table and ID, which stay in force until the next
 * such element. A Locale of the wanted language empties that string and turns capturing on, and
 * the character data that follows is appended until an element ends.
 */
#include "NBFramework/ControlBase/StringTableDocumentReader.h"

namespace NB
{

LStringTableDocumentReader::LStringTableDocumentReader(TableMap& tables, String& applicationName,
                                                       int32_t languageId)
    : mTables(tables), mApplicationName(applicationName), mLanguageId(languageId)
{
}

void LStringTableDocumentReader::OnStartElement(const String& name, const LXmlAttributes& attributes)
{
    if (name == L"Application")
    {
        String applicationName;
        attributes.GetText(L"Name", applicationName);
        mApplicationName = applicationName;
    }
    else if (name == L"StringTable")
    {
        String id;
        attributes.GetText(L"ID", id);
        // The map lookup inserts a null pointer for a new ID, which is filled at once. An ID met
        // before resumes its existing table, so later strings join the earlier ones.
        RCPtr<LStringTable>& table = mTables[id];
        if (!table)
            table = LStringTable::Create();
        mCurrentTable = table;
    }
    else if (name == L"String")
    {
        attributes.GetText(L"ID", mCurrentId);
    }
    else if (name == L"Locale")
    {
        StartLocale(attributes);
    }
}

void LStringTableDocumentReader::StartLocale(const LXmlAttributes& attributes)
{
    int32_t locale = 0;
    if (!attributes.GetHexInt(L"LCID", locale) || locale != mLanguageId)
        return;
    // Counted before the table and ID are checked, so a matching Locale that stores nothing still
    // counts.
    ++mFoundCount;
    // A string given twice, or a document read again, gets the new text rather than both joined.
    if (!mCurrentTable || mCurrentTable->SetString(mCurrentId, String()) < 0)
        return;
    // Reached only with a table and a non-empty ID, so OnCharacterData needs to test neither.
    mCapturing = true;
}

void LStringTableDocumentReader::OnEndElement(const String&) { mCapturing = false; }

void LStringTableDocumentReader::OnCharacterData(const String& text)
{
    if (mCapturing)
        mCurrentTable->AppendString(mCurrentId, text);
}

} // namespace NB
