/*
 * Drives the editor for automated tests, but only when the log environment variable names a file.
 * The methods added to a served object type keys, trigger actions, queue answers for message
 * boxes, close the window and report its state and saved data. Start runs a 20 ms timer that
 * answers each visible modal message box and gives up on each slow-call window, logging both to
 * the file. The answer queue is shared: TestAnswer appends to it, and the timer takes one answer
 * per box, in order.
 */
#include "AutomatedUser.h"

#include "Automation.h"
#include "FontEngine.h"
#include "SlowCallWindow.h"
#include "cBinaryFile.h"
#include "cLine.h"
#include "fPage.h"
#include "mFont.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>

namespace equation::AutomatedUser {

namespace {

// A function-local static, so the queue is created on first use; TestAnswer pushes to the back and
// Answer pops from the front.
std::deque<QString>& Answers() {
    static std::deque<QString> answers;
    return answers;
}

QMessageBox::StandardButton ButtonNamed(const QString& name) {
    static const std::pair<const char*, QMessageBox::StandardButton> kButtons[] = {
        {"OK", QMessageBox::Ok},   {"Cancel", QMessageBox::Cancel}, {"Yes", QMessageBox::Yes},
        {"No", QMessageBox::No},   {"Abort", QMessageBox::Abort},   {"Retry", QMessageBox::Retry},
        {"Ignore", QMessageBox::Ignore},
    };
    // Names must match exactly and are case-sensitive; an unknown name gives NoButton, which
    // box->button turns into null, so Answer falls back.
    for (const auto& [text, button] : kButtons)
        if (name == QLatin1String(text)) return button;
    return QMessageBox::NoButton;
}

void Answer(QMessageBox* box) {
    Log("Message " + box->windowTitle().trimmed().toStdString() + "|" + box->text().toStdString());
    QAbstractButton* button = nullptr;
    // A queued answer is used up even when the box has no such button; a "Yes" on an OK-only box
    // then falls through to the escape or default button.
    if (!Answers().empty()) {
        button = box->button(ButtonNamed(Answers().front()));
        Answers().pop_front();
    }
    // Fallback order: the escape button, then the default button, and reject only when the box has
    // neither.
    if (!button) button = box->escapeButton();
    if (!button) button = box->defaultButton();
    if (button)
        button->click();
    else
        box->reject();
}

// A key as a keyboard gives it: the key and the text it types.
void Type(QWidget& window, QChar c) {
    // Qt's letter keys use uppercase codes, so 'a' and 'A' both give Key_A; punctuation keeps its
    // own code, and only uppercase letters get Shift.
    int key = c.toUpper().unicode();
    QString text(c);
    // Carriage return and tab have their own Qt keys; every other character's key is its code.
    if (c == QLatin1Char('\r')) key = Qt::Key_Return;
    if (c == QLatin1Char('\t')) key = Qt::Key_Tab;
    const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers synchronously, so all of a TestKeys string is handled before the call
    // returns.
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&window, &release);
}

}  // namespace

// The variable is read on every call, so logging follows its current value; unset or empty means
// inactive.
bool Active() {
    const char* log = std::getenv(kLogVariable);
    return log != nullptr && *log != '\0';
}

void Log(const std::string& line) {
    if (!Active()) return;
    // The file is opened, appended to and closed for each line; binary mode keeps '\n' from being
    // translated.
    std::ofstream out(std::getenv(kLogVariable), std::ios::app | std::ios::binary);
    out << line << '\n';
}

void Start() {
    if (!Active()) return;
    // Parented to the application object, so it lives as long as the application; it is never
    // stopped.
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->isVisible()) Answer(box);
        } else if (auto* waiting = dynamic_cast<plat::SlowCallWindow*>(modal)) {
            // The user gives up on a host that does not answer.
            if (waiting->isVisible()) {
                Log("Not responding|" + waiting->Text().toStdString());
                waiting->StopWaitingButton()->click();
            }
        }
    });
    poll->start();
}

// One line of key=value pairs; items is -1 without a root line, and selection is 0 without an
// active line.
std::string State(fPage& editor) {
    std::ostringstream state;
    cLine* root = editor.Root();
    state << "visible=" << (editor.isVisible() ? 1 : 0)
          << " caption=" << editor.windowTitle().toStdString() << " scale=" << Scale
          << " items=" << (root ? root->ItemCount : -1)
          << " selection=" << (ActiveLine ? ActiveLine->SelectionStatus : 0)
          << " update=" << (editor.mnuUpdate->isEnabled() ? 1 : 0) << " item=" << editor.ObjName
          << " sender=" << editor.SenderName;
    return state.str();
}

void AddMembers(plat::ServedObject& link, std::function<fPage&()> editor) {
    using Args = std::vector<plat::Variant>;
    link.AddMethod("TestKeys", [editor](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        fPage& window = editor();
        // The argument bytes are converted from ANSI, and each character is typed as a press and
        // release, in order.
        for (const QChar c : plat::AnsiToUnicode(plat::ServedObject::ArgBytes(a, 0))) Type(window, c);
        return plat::Variant(true);
    });
    link.AddMethod("TestCommand", [editor](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        const QString name = QString::fromStdString(plat::ServedObject::ArgBytes(a, 0));
        fPage& window = editor();
        QAction* action = window.Button(name);
        // A toolbar button of that name is tried first, then any child action with that object
        // name; if neither exists, the result is false.
        if (!action) action = window.findChild<QAction*>(name);
        if (!action) return plat::Variant(false);
        // Deferred to the event loop, so the call returns true before the action runs, and any
        // message box it opens is left to the timer.
        QTimer::singleShot(0, action, [action] { action->trigger(); });
        return plat::Variant(true);
    });
    link.AddMethod("TestAnswer", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        // Comma-separated, with empty pieces skipped and each answer trimmed; answers from several
        // calls queue up in order.
        for (const QString& answer :
             QString::fromStdString(plat::ServedObject::ArgBytes(a, 0)).split(QLatin1Char(','), Qt::SkipEmptyParts))
            Answers().push_back(answer.trimmed());
        return plat::Variant(true);
    });
    link.AddMethod("TestClose", [editor](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        const std::string how = plat::ServedObject::ArgBytes(a, 0);
        fPage& window = editor();
        // "menu" closes through the menu handler and "box" through the window's close; any other
        // word returns false without closing.
        if (how == "menu")
            QTimer::singleShot(0, &window, [&window] { window.mnuClose_Click(); });
        else if (how == "box")
            QTimer::singleShot(0, &window, [&window] { window.close(); });
        else
            return plat::Variant(false);
        return plat::Variant(true);
    });
    link.AddMethod("TestState", [editor](const Args&) { return plat::Variant(State(editor())); });
    link.AddMethod("TestData", [editor](const Args&) {
        storage::cBinaryFile data;
        // The editor's content is saved into a binary file, and its bytes are returned as one
        // string.
        editor().Save(data);
        return plat::Variant(data.SaveToString());
    });
}

}  // namespace equation::AutomatedUser
