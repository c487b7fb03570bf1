#pragma once
// The keys of the sample control panel's two lists. The lists handle Up and Down themselves; Left,
// Right and Delete they pass on to the panel, which moves the focus between them and removes the
// focused list's selection.
//
// Threads: any (constants and a pure function).

#include "NBFramework/System/KeyCode.h"

#include <cstdint>

constexpr uint32_t kVirtualKeyDelete = 0x2E;
constexpr uint32_t kVirtualKeyLeft = 0x25;
constexpr uint32_t kVirtualKeyUp = 0x26;
constexpr uint32_t kVirtualKeyRight = 0x27;
constexpr uint32_t kVirtualKeyDown = 0x28;

// The virtual key of a key press; 0 for anything else (a release, a character).
inline uint32_t PressedVirtualKey(uint32_t code)
{
    return NB::KeyCode::IsKeyDown(code) ? (code & NB::KeyCode::VirtualKeyMask) >> NB::KeyCode::VirtualKeyShift
                                        : 0;
}

// Whether a list leaves the key to the panel.
inline bool PassesKeyOn(uint32_t code)
{
    const uint32_t key = PressedVirtualKey(code);
    return key == kVirtualKeyLeft || key == kVirtualKeyRight || key == kVirtualKeyDelete;
}
