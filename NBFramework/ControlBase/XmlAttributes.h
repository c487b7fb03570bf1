#pragma once
// NB::LXmlAttributes: the attributes of one element of a skin or string-table document, by name, with
// the readers of the documents' value forms. An absent attribute is told apart from an empty one:
// each Get... writes its output only when the attribute is present and says whether it was.
//
// Value forms (the static readers, also used on their own):
//   bool    true only for the exact text "True"
//   int     leading decimal digits (_wtoi); 0 when there are none
//   real    _wtof, kept as a 32-bit float
//   hexint  "0x" (lower-case x) and at most four hexadecimal digits, else decimal like int
//   colour  NB::Color's hexadecimal text (2, 6 or 8 digits) on an all-zero colour
//
// Names given by the parser are compared in their UTF-8 form and values converted to UTF-16 only when
// read: converting every attribute cost more than parsing the document.
//
// Threads: none of its own; one reader uses it at a time.

#include "NBFramework/Utilities/Graphics/Color.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LXmlAttributes
{
public:
    // name, value, name, value, ... as the parser hands them over (UTF-8, null-terminated list). The
    // texts are not copied: they must outlive the lookups (the parser's element handler).
    void AssignUtf8(const char** pairs);
    void Add(const String& name, const String& value);

    // The value, or null when the attribute is absent. Names compare ordinally.
    const String* Find(const wchar_t* name) const;
    bool Has(const wchar_t* name) const { return Find(name) != nullptr; }

    bool GetText(const wchar_t* name, String& value) const;
    bool GetBool(const wchar_t* name, bool& value) const;
    bool GetInt(const wchar_t* name, int32_t& value) const;
    bool GetReal(const wchar_t* name, float& value) const;
    bool GetHexInt(const wchar_t* name, int32_t& value) const;
    bool GetColor(const wchar_t* name, Color& value) const;

    static bool ReadBool(const String& text);
    static int32_t ReadInt(const String& text);
    static float ReadReal(const String& text);
    static int32_t ReadHexInt(const String& text);
    static Color ReadColor(const String& text);

private:
    struct Entry
    {
        const char* utf8Name = nullptr; // null: the name is wideName
        const char* utf8Value = nullptr;
        String wideName;
        mutable String value;
        mutable bool converted = false;

        bool HasName(const wchar_t* name) const;
    };

    std::vector<Entry> mEntries;
};

} // namespace NB
