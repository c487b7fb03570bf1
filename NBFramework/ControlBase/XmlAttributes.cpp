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

void LXmlAttributes::AssignUtf8(const char** pairs)
{
    mEntries.clear();
    for (const char** p = pairs; p != nullptr && p[0] != nullptr && p[1] != nullptr; p += 2)
    {
        mEntries.emplace_back();
        mEntries.back().first.AssignUtf8(p[0]);
        mEntries.back().second.AssignUtf8(p[1]);
    }
}

const String* LXmlAttributes::Find(const wchar_t* name) const
{
    for (const auto& entry : mEntries)
        if (entry.first == name)
            return &entry.second;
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
