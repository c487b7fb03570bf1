/*
 * Packs keys and characters into code words and compares those words. Two small tables drive the
 * packing: one turns a modifier set into code-word bits, the other into the side mask, and the
 * character constructor and the key-message factory both use them. Matching and the key-down test
 * work on the packed word alone.
 */
#include "NBFramework/System/KeyCode.h"

namespace NB
{

namespace
{

// A modifier of the set and the code-word bit it gives.
struct ModifierBit
{
    uint32_t modifier;
    uint32_t codeBit;
};

constexpr ModifierBit kModifierBits[] = {
    {ModifierCtrl, KeyCode::CtrlBit}, {ModifierShift, KeyCode::ShiftBit}, {ModifierAlt, KeyCode::AltBit},
    {ModifierCmd, KeyCode::CmdBit},   {ModifierExtra, KeyCode::ExtraBit},
};

// A bit of the side mask and the modifiers (the key and its side) that must both be in the set.
struct SideBit
{
    uint32_t sideBit;
    uint32_t modifiers;
};

constexpr SideBit kSideBits[] = {
    {0x01, ModifierShift | ModifierLeftShift}, {0x02, ModifierShift | ModifierRightShift},
    {0x04, ModifierCtrl | ModifierLeftCtrl},   {0x08, ModifierCtrl | ModifierRightCtrl},
    {0x10, ModifierAlt | ModifierLeftAlt},     {0x20, ModifierAlt | ModifierRightAlt},
    {0x40, ModifierCmd | ModifierLeftCmd},     {0x80, ModifierCmd | ModifierRightCmd},
};

uint32_t ModifierCodeBits(uint32_t modifiers)
{
    uint32_t bits = 0;
    for (const ModifierBit& entry : kModifierBits)
    {
        if ((modifiers & entry.modifier) != 0)
            bits |= entry.codeBit;
    }
    return bits;
}

} // namespace

uint32_t GetModifierPairMask(uint32_t modifiers)
{
    uint32_t mask = 0;
    for (const SideBit& entry : kSideBits)
    {
        // Both bits must be present: Ctrl with left Ctrl (0x3) gives 0x04, while left Ctrl alone
        // (0x2) gives nothing.
        if ((modifiers & entry.modifiers) == entry.modifiers)
            mask |= entry.sideBit;
    }
    return mask;
}

KeyCode::KeyCode(uint32_t character, uint32_t modifiers)
    : mCode((character & CharacterMask) | ModifierCodeBits(modifiers)),
      mSideMask(GetModifierPairMask(modifiers))
{
}

KeyCode KeyCode::FromKeyMessage(uint32_t virtualKey, bool down, bool repeat, uint32_t modifiers)
{
    KeyCode key;
    // The mask drops virtual-key bits above the low eight, which would otherwise land among the
    // modifier bits. Pressing C (0x43) with Ctrl gives 0x21430000.
    key.mCode = ((virtualKey << VirtualKeyShift) & VirtualKeyMask) | (down ? KeyDownBit : 0) |
                ModifierCodeBits(modifiers);
    key.mSideMask = GetModifierPairMask(modifiers);
    key.mRepeat = repeat ? 1 : 0;
    return key;
}

KeyCode KeyCode::FromCodeWord(uint32_t code)
{
    KeyCode key;
    key.mCode = code;
    return key;
}

bool KeyCode::MatchesCodeWord(uint32_t a, uint32_t b)
{
    constexpr uint32_t exactBits = NoKeyBit | VirtualKeyMask;
    // Testing both words together makes one virtual key enough to demand equality, so it can't
    // match a character word.
    if (((a | b) & exactBits) != 0)
        return a == b;
    constexpr uint32_t ignoredForCharacters = CtrlBit | ShiftBit;
    // Alt still counts: 0x01000001 matches 0x00000001, but 0x04000001 doesn't.
    return (a & ~ignoredForCharacters) == (b & ~ignoredForCharacters);
}

bool KeyCode::Matches(const KeyCode& a, const KeyCode& b) { return MatchesCodeWord(a.mCode, b.mCode); }

bool KeyCode::IsKeyDown(uint32_t code)
{
    return (code & VirtualKeyMask) != 0 && (code & NoKeyBit) == 0 && (code & KeyDownBit) != 0;
}

} // namespace NB
