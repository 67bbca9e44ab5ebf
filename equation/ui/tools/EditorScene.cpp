// Opens the equation editor with a sample equation typed into it the way a person types it
// (keys, toolbar buttons, clicks into the parts of structures, the table dialog filled in), for
// the reviewers' screenshot script. Not installed with the programs.
//   equation_scene out.png     saves a picture of the window and ends
//   equation_scene             leaves the window open (for a screen grab)
#include "platform/DialogService.h"
#include "platform/tests/ScriptedDialogs.h"
#include "equation/ui/EditorCanvas.h"
#include "equation/model/cFraction.h"
#include "equation/model/cLine.h"
#include "equation/model/cRadical.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "equation/ui/fPage.h"
#include "equation/ui/dialogs/fTable.h"
#include "equation/model/mFont.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

using namespace equation;

void Type(fPage& page, const QString& text) {
    for (const QChar c : text) {
        const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&page, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&page, &release);
    }
}

void Button(fPage& page, const char* key) {
    if (QAction* action = page.Button(QString::fromLatin1(key))) action->trigger();
}

void Click(fPage& page, int x, int y) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, page.Canvas()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page.Canvas(), &event);
    }
}

// The middle of a line's first row, and the left edge of its item i (1-based).
int Middle(const cLine& line) { return line.Top + line.Row(1).Height / 2; }
int ItemLeft(const cLine& line, int i) {
    int x = line.Left;
    for (int k = 1; k < i; ++k) x += line.Item(k).Width;
    return x;
}

// A click into an empty line makes it the one typed into.
void ClickInto(fPage& page, const cLine& line) { Click(page, line.Left + line.Width / 2, line.Top + line.Height / 2); }

// Selects items first..last of a line by dragging across them.
void Select(fPage& page, const cLine& line, int first, int last) {
    const int y = Middle(line);
    const int from = ItemLeft(line, first) + 1;
    const int to = ItemLeft(line, last) + line.Item(last).Width - 1;
    auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, page.Canvas()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(page.Canvas(), &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

template <typename S>
S& StructureAt(const cLine& line, int i) {
    return dynamic_cast<S&>(*line.Item(i).Structure);
}

// x sub 1,2 = (-b +- sqrt(b^2 - 4ac)) / 2a,   A = [table 1 0; 0 1]
void TypeTheEquation(fPage& page) {
    // Large enough to judge: 24 points, chosen in the font dialog.
    plat::ScriptedDialogs fontChoice;
    fontChoice.AnswerFont(plat::FontChoice{"Times New Roman", 24, false, false, false, false, 0});
    plat::DialogService* previous = plat::SetDialogs(&fontChoice);
    Button(page, "Font");
    plat::SetDialogs(previous);
    page.mnuEquationMode->trigger();
    const cLine& root = *page.Root();
    // Right of everything: the caret goes to the end of the equation.
    auto toEnd = [&] { Click(page, root.Left + root.Width + 6, Middle(root)); };

    // A structure made from a selection holds it and leaves the caret after itself.
    Type(page, "x=");
    Select(page, root, 1, 1);
    Button(page, "Subscript");
    ClickInto(page, StructureAt<cScript>(root, 1).Subscript());
    Type(page, "1,2");
    toEnd();

    Button(page, "Fraction");
    auto& fraction = StructureAt<cFraction>(root, root.ItemCount);
    Type(page, "-b");
    Button(page, "S177");
    Button(page, "Radical");
    auto& radical = StructureAt<cRadical>(fraction.Numerator(), fraction.Numerator().ItemCount);
    Type(page, "b-4ac");
    Select(page, radical.Radicand(), 1, 1);
    Button(page, "Exponent");
    ClickInto(page, StructureAt<cScript>(radical.Radicand(), 1).Superscript());
    Type(page, "2");
    ClickInto(page, fraction.Denominator());
    Type(page, "2a");
    toEnd();
    Type(page, ",  A=");

    // The table dialog is filled in as a person would: two rows, two columns.
    QTimer fill;
    fill.setInterval(10);
    QObject::connect(&fill, &QTimer::timeout, [&fill] {
        if (auto* dialog = dynamic_cast<fTable*>(QApplication::activeModalWidget())) {
            fill.stop();
            dialog->txtRows->setText("2");
            dialog->txtCols->setText("2");
            dialog->cmdOK->click();
        }
    });
    fill.start();
    Button(page, "Brackets");
    const cLine& inside = *ActiveLine;
    Button(page, "Table");
    auto& table = StructureAt<cTable>(inside, inside.ItemCount);
    const char* cells[2][2] = {{"1", "0"}, {"0", "1"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            ClickInto(page, *table.Cell(r, c));
            Type(page, cells[r][c]);
        }
    toEnd();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fPage page;
    page.resize(760, 340);
    page.Display();
    page.NewPage();
    TypeTheEquation(page);
    if (argc < 2) return app.exec();
    QApplication::processEvents();
    if (!page.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "equation_scene: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
