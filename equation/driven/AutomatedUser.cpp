/*
 * Drives the equation editor from the cross-process tests. DrivenProgram hands the add-in
 * framework the program, the log variable, a state reporter and a member adder. AddMembers adds
 * the common editor members plus TestKeys, and every member reaches the window through the editor
 * callback at the moment it is called. State builds the one-line report that both the start log
 * and TestState use.
 */
#include "equation/driven/AutomatedUser.h"

#include "platform/addin/AddInUser.h"
#include "platform/automation/Automation.h"
#include "platform/FontEngine.h"
#include "equation/model/cLine.h"
#include "equation/ui/fPage.h"
#include "equation/model/mFont.h"
#include "equation/ui/mStartup.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <sstream>

namespace equation::AutomatedUser {

namespace {

// A key as a keyboard gives it: the key and the text it types.
void Type(QWidget& window, QChar c) {
    // The key code is the upper-case character, and an upper-case character adds Shift: 'a' sends
    // key A with text "a", while 'A' sends key A with Shift and text "A".
    int key = c.toUpper().unicode();
    QString text(c);
    // Carriage return and tab get their own key codes, so "\r" arrives as Enter; the event text
    // stays the character itself.
    if (c == QLatin1Char('\r')) key = Qt::Key_Return;
    if (c == QLatin1Char('\t')) key = Qt::Key_Tab;
    const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&window, &release);
}

}  // namespace

plat::AddInProgram DrivenProgram() {
    return plat::AddInUser::Driven(
        SumbrelProgram(), kLogVariable, [] { return State(Editor()); },
        [](plat::ServedObject& link) { AddMembers(link, &Editor); });
}

std::string State(fPage& editor) {
    std::ostringstream state;
    cLine* root = editor.Root();
    // With no root the item count reads -1, and with no active line the selection reads 0, so
    // neither pointer is dereferenced when null.
    state << "visible=" << (editor.isVisible() ? 1 : 0)
          << " caption=" << editor.windowTitle().toStdString() << " scale=" << Scale
          << " items=" << (root ? root->ItemCount : -1)
          << " selection=" << (ActiveLine ? ActiveLine->SelectionStatus : 0)
          << " update=" << (editor.mnuUpdate->isEnabled() ? 1 : 0) << " item=" << editor.ObjName()
          << " sender=" << editor.SenderName();
    return state.str();
}

void AddMembers(plat::ServedObject& link, std::function<fPage&()> editor) {
    plat::AddInUser::AddMembers(link, plat::AddInUser::Editor{
                                          .Window = [editor]() -> QWidget& { return editor(); },
                                          .CloseByMenu = [editor] { editor().mnuClose_Click(); },
                                          .State = [editor] { return State(editor()); },
                                          .Data = [editor] { return editor().Document().Data(); },
                                          .FindCommand = [editor](const QString& key) { return editor().Button(key); },
                                      });
    using Args = std::vector<plat::Variant>;
    link.AddMethod("TestKeys", [editor](const Args& a) {
        // Takes exactly one argument, the text as bytes, and converts it from ANSI to Unicode
        // before typing; answers true once every character has been sent.
        plat::ServedObject::ExpectCount(a, 1);
        fPage& window = editor();
        for (const QChar c : plat::AnsiToUnicode(plat::ServedObject::ArgBytes(a, 0))) Type(window, c);
        return plat::Variant(true);
    });
}

}  // namespace equation::AutomatedUser
