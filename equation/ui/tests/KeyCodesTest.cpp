// Keys as the editor reads them: the virtual-key code is decided from the key, never from Qt's
// bare number, which for several characters equals the code of a navigation key.
#include "equation/ui/KeyCodes.h"

#include <gtest/gtest.h>

namespace equation {
namespace {

struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int32_t code;
};

TEST(KeyCodes, CharactersWhoseQtNumberIsANavigationCodeGetTheirOwnKeysCode) {
    const KeyCase cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 37},      {Qt::Key_Percent, Qt::ShiftModifier, '5'},
        {Qt::Key_Right, Qt::NoModifier, 39},     {Qt::Key_Apostrophe, Qt::NoModifier, 222},
        {Qt::Key_Delete, Qt::NoModifier, 46},    {Qt::Key_Period, Qt::NoModifier, 190},
        {Qt::Key_PageUp, Qt::NoModifier, 33},    {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_PageDown, Qt::NoModifier, 34},  {Qt::Key_QuoteDbl, Qt::ShiftModifier, 222},
        {Qt::Key_Home, Qt::NoModifier, 36},      {Qt::Key_Dollar, Qt::ShiftModifier, '4'},
        {Qt::Key_Backspace, Qt::NoModifier, 8},  {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Return, Qt::NoModifier, 13},    {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_A, Qt::NoModifier, 'A'},        {Qt::Key_Z, Qt::ControlModifier, 'Z'},
        {Qt::Key_7, Qt::NoModifier, '7'},        {Qt::Key_F1, Qt::NoModifier, 112},
        // The keypad: with Num Lock off its keys are the navigation keys.
        {Qt::Key_Delete, Qt::KeypadModifier, 46}, {Qt::Key_Left, Qt::KeypadModifier, 37},
        {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyCode(c.qtKey, c.modifiers), c.code) << std::hex << c.qtKey;
}

TEST(KeyCodes, OnlyTabEnterAndPrintableAsciiAreTyped) {
    const std::pair<QString, std::optional<uint8_t>> cases[] = {
        {QStringLiteral("x"), 'x'},        {QStringLiteral("%"), '%'},
        {QStringLiteral("~"), '~'},        {QStringLiteral(" "), ' '},
        {QStringLiteral("\t"), 9},         {QStringLiteral("\r"), 13},
        {QStringLiteral("\x1b"), std::nullopt},  // Escape
        {QStringLiteral("\b"), std::nullopt},    // Backspace
        {QStringLiteral("\x7f"), std::nullopt},  // Delete
        {QStringLiteral("\x01"), std::nullopt},  // Ctrl+A
        {QStringLiteral("\n"), std::nullopt},
        {QString(QChar(0xE9)), std::nullopt},    // beyond 126
        {QString(QChar(0x0159)), std::nullopt},  // not even Windows-1252
        {QString(), std::nullopt},
        {QStringLiteral("ab"), std::nullopt},
    };
    for (const auto& [text, typed] : cases) EXPECT_EQ(TypedCharacter(text), typed) << text.toStdString();
}

}  // namespace
}  // namespace equation
