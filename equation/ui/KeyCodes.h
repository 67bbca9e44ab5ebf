// Keyboard input as the editor's handlers read it: the virtual-key code of a key (8 Backspace,
// 17 Ctrl, 33 Page Up, 37 Left, 46 Delete, 65 'A', ...) and the character a key types.
//
// Qt's key numbers for several characters equal virtual-key codes of other keys ('%' is 37 like
// Left, '.' is 46 like Delete, '!' '"' '$' are 33, 34, 36 like Page Up, Page Down and Home), so
// the code is always decided from what the key is, never from its bare number.
#pragma once

#include <Qt>
#include <QString>

#include <cstdint>
#include <optional>

namespace equation {

// The virtual-key code of a Qt key; 0 for keys the editor has no code for. Printable keys give
// the code of the key that types them on a US keyboard ('%' -> '5', '.' -> 190), keypad keys
// their keypad codes.
int32_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The character a key press types, as the model stores it (Windows-1252): Tab (9), Enter (13)
// and the printable codes 32..126. Anything else (Escape, Backspace, control characters,
// characters beyond 126, more than one character) types nothing.
std::optional<uint8_t> TypedCharacter(const QString& text);

}  // namespace equation
