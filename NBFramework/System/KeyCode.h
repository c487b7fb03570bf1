#pragma once
// NB::KeyCode: the one key record of key events, characters and shortcuts.
//
// The code word holds either a character (bits 0-15: character events and character shortcuts) or
// a virtual key (bits 16-23: key presses and releases, "VKEY_" shortcuts), with the modifier bits
// above them. The side mask says which physical modifier keys were down; the repeat flag is 1 for
// an auto-repeated press and for every release, 0 for characters and for key codes made from text.
//
// Matching compares code words only (see MatchesCodeWord): for a character, Ctrl and Shift are
// ignored, because the character already carries their effect (Ctrl+A arrives as character 1,
// Shift+a as "A").
//
// Threads: a plain value; any thread.

#include <cstdint>

namespace NB
{

// Modifier sets: what the operating-system window read from the key states. Key messages fill the
// side bits; character messages give only Ctrl, Shift and Alt.
constexpr uint32_t ModifierCtrl = 0x1;
constexpr uint32_t ModifierLeftCtrl = 0x2;
constexpr uint32_t ModifierRightCtrl = 0x4;
constexpr uint32_t ModifierShift = 0x8;
constexpr uint32_t ModifierLeftShift = 0x10;
constexpr uint32_t ModifierRightShift = 0x20;
constexpr uint32_t ModifierAlt = 0x40;
constexpr uint32_t ModifierLeftAlt = 0x80;
constexpr uint32_t ModifierRightAlt = 0x100;
constexpr uint32_t ModifierCmd = 0x200;
constexpr uint32_t ModifierLeftCmd = 0x400;
constexpr uint32_t ModifierRightCmd = 0x800;
// A modifier of the set that nothing in this program produces; it still has its code-word bit.
constexpr uint32_t ModifierExtra = 0x1000;

// The side mask of a modifier set: one bit per modifier and side that are both in the set.
uint32_t GetModifierPairMask(uint32_t modifiers);

struct KeyCode
{
    // Code-word fields.
    static constexpr uint32_t CharacterMask = 0x0000FFFF;
    static constexpr uint32_t VirtualKeyMask = 0x00FF0000;
    static constexpr int VirtualKeyShift = 16;
    static constexpr uint32_t CtrlBit = 0x01000000;
    static constexpr uint32_t ShiftBit = 0x02000000;
    static constexpr uint32_t AltBit = 0x04000000;
    static constexpr uint32_t CmdBit = 0x08000000;
    static constexpr uint32_t ExtraBit = 0x10000000;
    // Set for a press, clear for a release; "VKEY_" shortcuts carry it.
    static constexpr uint32_t KeyDownBit = 0x20000000;
    // The word of "no key": what a command without a shortcut reports.
    static constexpr uint32_t NoKeyBit = 0x80000000;

    // Code 0, no sides, no repeat.
    KeyCode() = default;
    // A character with modifiers: the low 16 bits of character, the set's modifier bits, its side
    // mask, repeat 0.
    KeyCode(uint32_t character, uint32_t modifiers);

    // A key message: the virtual key (8 bits) in bits 16-23, the key-down bit when down, the set's
    // modifier bits and side mask, and the repeat flag (the window passes 1 for every release).
    static KeyCode FromKeyMessage(uint32_t virtualKey, bool down, bool repeat, uint32_t modifiers);
    // A bare code word: no sides, no repeat.
    static KeyCode FromCodeWord(uint32_t code);

    // The rule every shortcut look-up uses, on code words alone: when either word holds a virtual
    // key or the no-key bit, the words must be equal; two characters must be equal apart from Ctrl
    // and Shift.
    static bool MatchesCodeWord(uint32_t a, uint32_t b);
    // MatchesCodeWord of the two code words; sides and repeat are never compared.
    static bool Matches(const KeyCode& a, const KeyCode& b);
    // True for the word of a key press: a virtual key, no no-key bit, and the key-down bit.
    static bool IsKeyDown(uint32_t code);

    uint32_t mCode = 0;
    uint32_t mSideMask = 0;
    uint8_t mRepeat = 0;
};

} // namespace NB
