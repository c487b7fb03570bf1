/*
 * Keeps one element's attributes as a flat list and turns their text into typed values on request.
 * Entries arrive either as borrowed UTF-8 pairs from the parser or as owned wide strings, and Find
 * hides the difference by converting a borrowed value on its first lookup. Each typed getter goes
 * through GetValue, which joins Find to one of the static readers.
 */
#include "NBFramework/ControlBase/XmlAttributes.h"

#include <cstdlib>
#include <cwchar>

namespace NB
{

namespace
{

// "0x7c04" and "0x0009" are locale ids; longer numbers are cut to their first four digits because
// the documents never need more and the fields they fill are 16-bit in spirit.
constexpr int kMaxHexDigits = 4;

// The -1 for a character that is no digit is what ends the loop in ReadHexInt.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An absent attribute leaves value untouched, so a caller can preset its default. One that is
// present but malformed still overwrites it with whatever the reader makes of the text.
template <class T, class Reader>
bool GetValue(const LXmlAttributes& attributes, const wchar_t* name, T& value, Reader read)
{
    const String* text = attributes.Find(name);
    if (text == nullptr)
        return false;
    value = read(*text);
    return true;
}

} // namespace

bool LXmlAttributes::Entry::HasName(const wchar_t* name) const
{
    if (utf8Name == nullptr)
        return wideName == name;
    // The vocabulary's names are ASCII, where a UTF-8 byte and a UTF-16 unit are the same number.
    const char* p = utf8Name;
    // The high-bit test comes first because char may be signed, and widening such a byte would
    // give an unrelated number.
    for (; *p != 0 && *name != 0; ++p, ++name)
        if (static_cast<unsigned char>(*p) >= 0x80 || static_cast<wchar_t>(*p) != *name)
            return false;
    // Both must end together, or a name would match its own prefix.
    return *p == 0 && *name == 0;
}

void LXmlAttributes::AssignUtf8(const char** pairs)
{
    // Drops entries made by Add as well, and ends the life of pointers Find returned earlier.
    mEntries.clear();
    for (const char** p = pairs; p != nullptr && p[0] != nullptr && p[1] != nullptr; p += 2)
    {
        mEntries.emplace_back();
        mEntries.back().utf8Name = p[0];
        mEntries.back().utf8Value = p[1];
    }
}

void LXmlAttributes::Add(const String& name, const String& value)
{
    mEntries.emplace_back();
    mEntries.back().wideName = name;
    mEntries.back().value = value;
    // There is no UTF-8 value behind this entry, so Find must not try to convert one.
    mEntries.back().converted = true;
}

const String* LXmlAttributes::Find(const wchar_t* name) const
{
    // With duplicate names the first entry wins.
    for (const Entry& entry : mEntries)
    {
        if (!entry.HasName(name))
            continue;
        if (!entry.converted)
        {
            // Writes to mutable fields, so even const lookups change the object and must not run
            // concurrently.
            entry.value.AssignUtf8(entry.utf8Value);
            entry.converted = true;
        }
        return &entry.value;
    }
    return nullptr;
}

bool LXmlAttributes::GetText(const wchar_t* name, String& value) const
{
    return GetValue(*this, name, value, [](const String& text) { return text; });
}

bool LXmlAttributes::GetBool(const wchar_t* name, bool& value) const
{
    return GetValue(*this, name, value, ReadBool);
}

bool LXmlAttributes::GetInt(const wchar_t* name, int32_t& value) const
{
    return GetValue(*this, name, value, ReadInt);
}

bool LXmlAttributes::GetReal(const wchar_t* name, float& value) const
{
    return GetValue(*this, name, value, ReadReal);
}

bool LXmlAttributes::GetHexInt(const wchar_t* name, int32_t& value) const
{
    return GetValue(*this, name, value, ReadHexInt);
}

bool LXmlAttributes::GetColor(const wchar_t* name, Color& value) const
{
    return GetValue(*this, name, value, ReadColor);
}

bool LXmlAttributes::ReadBool(const String& text) { return text == L"True"; }

int32_t LXmlAttributes::ReadInt(const String& text) { return _wtoi(text.GetData()); }

float LXmlAttributes::ReadReal(const String& text) { return static_cast<float>(_wtof(text.GetData())); }

int32_t LXmlAttributes::ReadHexInt(const String& text)
{
    const auto utf8 = text.ToUtf8();
    const char* p = utf8.GetData();
    if (p[0] != '0' || p[1] != 'x')
        return std::atoi(p);
    int32_t value = 0;
    p += 2;
    // "0x7c04" gives 31748; "0x12345" stops after four digits and gives 4660; "0x" alone gives 0.
    for (int i = 0; i < kMaxHexDigits && HexDigitValue(p[i]) >= 0; ++i)
        value = value * 16 + HexDigitValue(p[i]);
    return value;
}

Color LXmlAttributes::ReadColor(const String& text)
{
    Color color;
    color.SetFromHexText(text.ToUtf8().GetData());
    return color;
}

} // namespace NB
