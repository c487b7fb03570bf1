#include "NBFramework/System/ShortcutText.h"

#include "NBFramework/System/KeyNames.h"

namespace NB
{

namespace
{

// A modifier as shortcut texts write it: the code-word bit, the text written for it, and the word
// that asks for it when found anywhere in an upper-cased shortcut text.
struct ModifierText
{
    uint32_t codeBit;
    uint32_t modifier;
    const wchar_t* written;
    const wchar_t* asked;
};

constexpr wchar_t kCtrlWritten[] = L"Ctrl+";

// In the order texts are written.
constexpr ModifierText kModifierTexts[] = {
    {KeyCode::CtrlBit, ModifierCtrl, kCtrlWritten, L"CTRL"},
    {KeyCode::AltBit, ModifierAlt, L"Alt+", L"ALT"},
    {KeyCode::ShiftBit, ModifierShift, L"Shift+", L"SHIFT"},
    {KeyCode::CmdBit, ModifierCmd, L"Cmd+", L"COMMAND"},
};

constexpr wchar_t kVirtualKeyPrefix[] = L"VKEY_";

// Characters 1 to 26 are what Ctrl+A to Ctrl+Z type.
constexpr uint32_t kFirstControlLetter = 1;
constexpr uint32_t kLastControlLetter = 26;
constexpr uint32_t kControlToCapital = 'A' - 1;
// The printable characters shown as themselves; the blank is not among them.
constexpr uint32_t kFirstShownCharacter = '!';
constexpr uint32_t kLastShownCharacter = '~';

String CharacterText(uint32_t character)
{
    String text;
    if (character >= kFirstControlLetter && character <= kLastControlLetter)
    {
        text.Append(kCtrlWritten);
        text.AppendWChar(static_cast<wchar_t>(character + kControlToCapital));
    }
    else if (character >= kFirstShownCharacter && character <= kLastShownCharacter)
    {
        text.AppendWChar(static_cast<wchar_t>(character));
    }
    return text;
}

// The key-down word alone: the result for texts that name no key.
KeyCode UnnamedKey() { return KeyCode::FromCodeWord(KeyCode::KeyDownBit); }

KeyCode ParseBracketedCharacter(const String& upper, int open, uint32_t characterModifiers)
{
    const String afterOpen = upper.MidFrom(open + 1);
    const int close = afterOpen.Find(L"]");
    if (close < 0)
        return UnnamedKey();
    const uint32_t character = static_cast<uint32_t>(afterOpen.Left(close).ToInt());
    return KeyCode(character, characterModifiers);
}

} // namespace

String FormatShortcutText(uint32_t code)
{
    String text;
    for (const ModifierText& modifier : kModifierTexts)
    {
        if ((code & modifier.codeBit) != 0)
            text.Append(modifier.written);
    }
    if ((code & KeyCode::NoKeyBit) != 0)
        return text;
    const uint32_t virtualKey = (code & KeyCode::VirtualKeyMask) >> KeyCode::VirtualKeyShift;
    if (virtualKey != 0)
        text.Append(GetKeyDisplayName(virtualKey));
    else
        text.Append(CharacterText(code & KeyCode::CharacterMask));
    return text;
}

KeyCode ParseShortcutText(const String& text)
{
    const String upper = text.ToUpper();
    uint32_t modifiers = 0;
    for (const ModifierText& modifier : kModifierTexts)
    {
        if (upper.Find(modifier.asked) >= 0)
            modifiers |= modifier.modifier;
    }

    const int keyName = upper.Find(kVirtualKeyPrefix);
    if (keyName >= 0)
    {
        const uint32_t virtualKey = LookupVirtualKeyName(upper.MidFrom(keyName));
        // A shortcut names a press; no side is asked for, so the side mask stays 0.
        return KeyCode::FromKeyMessage(virtualKey, true, false, modifiers);
    }

    const uint32_t characterModifiers = modifiers & ModifierAlt;
    const int open = upper.Find(L"[");
    if (open >= 0)
        return ParseBracketedCharacter(upper, open, characterModifiers);
    // An empty text has no last character; reading one would read before the text.
    if (text.IsEmpty())
        return UnnamedKey();
    return KeyCode(static_cast<uint32_t>(text[text.GetLength() - 1]), characterModifiers);
}

} // namespace NB
