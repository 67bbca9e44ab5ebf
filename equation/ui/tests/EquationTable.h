// Whole equations typed into the editor window as a person types them (Equation Mode, the
// structure and symbol buttons, the table dialog, a click to carry on in another line): the
// table the picture tests draw, covering every structure that stacks, fences or stretches
// Symbol-face glyphs, and plain text with signs.
#pragma once

#include "equation/ui/tests/EditorFixture.h"
#include "platform/qt/tests/ModalDriver.h"

#include "equation/model/EquationStructure.h"
#include "equation/ui/dialogs/fTable.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

namespace equation::test {

// The line `child` of the structure at item `item` of `line`.
inline cLine& LineOf(const cLine& line, int item, size_t child) {
    return line.Item(item).Structure->ChildLine(child);
}

// Carries on at the end of the line, as a click past its last item does.
inline void ContinueIn(cLine& line) { line.FindItem(line.Left + line.Width + 1000, line.Top + line.Height - 1, 1); }

// A table of the given size from the table dialog, its cells typed row by row.
inline void TypeTable(EditorTest& t, int rows, int cols, const std::vector<QString>& cells) {
    plat::test::ModalDriver<fTable> user([rows, cols](fTable* dialog) {
        dialog->txtRows->setText(QString::number(rows));
        dialog->txtCols->setText(QString::number(cols));
        dialog->cmdOK->click();
    });
    cLine& into = *ActiveLine;
    const int at = into.ItemCount + 1;
    t.Click("Table");
    for (size_t k = 0; k < cells.size(); ++k) {
        ContinueIn(LineOf(into, at, k));
        t.Type(cells[k]);
    }
}

inline void EquationMode(EditorTest& t) { t.page->mnuEquationMode->trigger(); }

struct TypedEquation {
    const char* name;
    std::function<void(EditorTest&)> type;
};

inline const std::vector<TypedEquation>& EquationTable() {
    static const std::vector<TypedEquation> table = {
        {"quadratic formula",
         [](EditorTest& t) {
             EquationMode(t);
             t.Type("x=");
             t.Click("Fraction");
             t.Type("-b");
             t.Click("S177");
             t.Click("Radical");
             t.Type("b");
             t.Click("Exponent");
             t.Type("2");
             cLine& fraction = *t.page->Root();
             cLine& numerator = LineOf(fraction, 3, 0);
             ContinueIn(LineOf(numerator, 4, 0));
             t.Type("-4ac");
             ContinueIn(LineOf(fraction, 3, 1));
             t.Type("2a");
         }},
        {"quadratic equation",
         [](EditorTest& t) {
             EquationMode(t);
             t.Type("2x");
             t.Click("Exponent");
             t.Type("2");
             ContinueIn(*t.page->Root());
             t.Type("-3x-5=0");
         }},
        {"sum with limits",
         [](EditorTest& t) {
             EquationMode(t);
             t.Click("OverBelow");
             t.page->AddSymbol(229);
             cLine& root = *t.page->Root();
             ContinueIn(LineOf(root, 1, 0));
             t.Type("n");
             ContinueIn(LineOf(root, 1, 2));
             t.Type("k=1");
             ContinueIn(root);
             t.Type("k");
             t.page->AddSymbol(185);
             t.Type("0");
         }},
        {"integral with limits",
         [](EditorTest& t) {
             EquationMode(t);
             t.page->AddSymbol(242);
             t.Click("Bothscript");
             cLine& root = *t.page->Root();
             ContinueIn(LineOf(root, 2, 0));
             t.Type("1");
             ContinueIn(LineOf(root, 2, 1));
             t.Type("0");
             ContinueIn(root);
             t.Type("f(x)dx");
         }},
        {"nested radicals",
         [](EditorTest& t) {
             EquationMode(t);
             t.Click("Radical");
             t.Type("1+");
             t.Click("Radical");
             t.Type("2+");
             t.Click("Radical");
             t.Type("x");
         }},
        {"3x3 matrix in brackets",
         [](EditorTest& t) {
             EquationMode(t);
             t.Type("A=");
             t.Click("Brackets");
             TypeTable(t, 3, 3, {"1", "0", "-2", "4", "a", "6", "7", "8", "9"});
         }},
        {"braced system",
         [](EditorTest& t) {
             EquationMode(t);
             t.Click("BracesL");
             TypeTable(t, 2, 1, {"x+y=3", "x-y=1"});
         }},
        {"determinant",
         [](EditorTest& t) {
             EquationMode(t);
             t.Click("Absolute");
             TypeTable(t, 2, 2, {"a", "b", "c", "d"});
         }},
        {"text with signs outside Equation Mode",
         [](EditorTest& t) { t.Type("a+b=c, 7-2<9 (x*y)/z"); }},
    };
    return table;
}

}  // namespace equation::test
