// The symbol palette: sets of special characters (Greek, mathematical, set, arrow and other
// signs of the Symbol face, and the Times Roman text set), inserted at the editor's caret at
// the current size or half, one and a half or twice it. Modal; it stays open for further
// insertions until it is closed.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace equation {

class fSymbols : public QDialog {
public:
    // How the palette reaches the editor: AddSymbol (a Symbol-face code) and AddTextCharacter.
    using AddSymbolFn = std::function<void(int32_t)>;
    using AddTextFn = std::function<void(uint8_t)>;

    // Called after each insertion once the current size is back: whatever the editor measures
    // from the current format (the boxes of empty lines) is laid out again at that size.
    using InsertedFn = std::function<void()>;

    fSymbols(AddSymbolFn addSymbol, AddTextFn addText, QWidget* parent = nullptr,
             InsertedFn inserted = {});

    // Shows the current set's glyphs and the palette, modally.
    void Display();
    // Shows the named set ("Greek", "Math", "Set", "Arrow", "Other", "Times Roman") and selects
    // its entry; another name changes nothing.
    void ShowSet(const QString& name);
    // Inserts the selected glyph; nothing when none is selected.
    void cmdInsert_Click();
    void cmdClose_Click();

    // The set shown, and its kind: 2 for the Symbol face, 1 for the text set.
    QString CurrentSet() const { return currentSet_; }
    int32_t CurrentKind() const { return currentKind_; }

    QLabel* Label1 = nullptr;
    QListWidget* lstSets = nullptr;
    QListWidget* ListView = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboScale = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    AddSymbolFn addSymbol_;
    AddTextFn addText_;
    InsertedFn inserted_;
    QString currentSet_ = QStringLiteral("Greek");
    int32_t currentKind_ = 2;
};

}  // namespace equation
