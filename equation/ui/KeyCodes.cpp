/*
 * Turns Qt key events into the editor's virtual-key codes and typed characters. VirtualKeyCode
 * tries keypad codes first, but only when the keypad modifier is set. It then tries the letter,
 * digit and function-key ranges, and finally scans the table. TypedCharacter works from the event
 * text alone.
 */
#include "equation/ui/KeyCodes.h"

#include <array>

namespace equation {

namespace {

// One pair of Qt key and code; several Qt keys may share a code.
struct KeyCode {
    int qtKey;
    int32_t code;
};

// Keys that type no character, and the punctuation keys of a US keyboard.
constexpr std::array<KeyCode, 64> kKeys{{
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},      {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},        {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},
    {Qt::Key_Home, 36},        {Qt::Key_Left, 37},       {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},       {Qt::Key_Down, 40},       {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},     {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Menu, 93},
    // Shifted and unshifted characters of one key share its code.
    {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},        {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},   {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},  {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'}, {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},      {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},       {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},   {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},  {Qt::Key_Meta, 91},
    {Qt::Key_Clear, 12},       {Qt::Key_Select, 41},     {Qt::Key_Execute, 43},
    {Qt::Key_Help, 47},
}};

// The keypad's own codes for the keys it types.
int32_t KeypadCode(int qtKey) {
    // Keypad digits run from 96 to 105; Key_5 gives 96 + 5 = 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    // Period and comma are both the keypad's decimal key.
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    // 0 means no keypad code, and VirtualKeyCode then treats the key as an ordinary one.
    default: return 0;
    }
}

}  // namespace

int32_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        // Keypad '+' gives 107 here; without the keypad modifier it would give 187 from the table.
        if (const int32_t code = KeypadCode(qtKey)) return code;
    }
    // Qt's letter keys are contiguous: Key_C gives 'A' + 2 = 67.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    // F1 gives 112 and F24 gives 112 + 23 = 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    // A linear scan of the 64 entries, where the first match wins; unlisted keys give 0.
    for (const KeyCode& key : kKeys)
        if (key.qtKey == qtKey) return key.code;
    return 0;
}

std::optional<uint8_t> TypedCharacter(const QString& text) {
    // An empty text, or one of more than one character, types nothing.
    if (text.size() != 1) return std::nullopt;
    // These codes are the same in Unicode and Windows-1252.
    const char16_t code = text[0].unicode();
    // Only Tab, carriage return and 32..126 pass, so line feed (10) and DEL (127) give nothing.
    if (code == 9 || code == 13 || (code >= 32 && code <= 126)) return static_cast<uint8_t>(code);
    return std::nullopt;
}

}  // namespace equation
