/*
 * Drives the program as a scripted user whenever the log variable names a file, and does nothing
 * otherwise. TestAnswer fills a shared queue of button names. A 20 ms timer answers whichever
 * message box is modal by taking the front of that queue, falling back to the box's Escape or
 * default button. The link members it adds act on the editor through zero-delay timers, so each
 * request returns before any dialog it opens runs its own event loop. Start needs the application
 * object, because the timer is parented to it.
 */
#include "AutomatedUser.h"

#include "Automation.h"
#include "FontEngine.h"
#include "SlowCallWindow.h"
#include "cBinaryFile.h"
#include "fPage.h"
#include "mGlobals.h"

#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>

namespace graph::AutomatedUser {

namespace {

// A function-local static, so the queue is built on first use. TestAnswer pushes to the back and
// Answer pops the front, one name per box shown.
std::deque<QString>& Answers() {
    static std::deque<QString> answers;
    return answers;
}

// Matching is exact and case-sensitive: "Yes" gives Yes, but "yes" or "Save" gives NoButton, which
// no box holds, so Answer falls back below.
QMessageBox::StandardButton ButtonNamed(const QString& name) {
    static const std::pair<const char*, QMessageBox::StandardButton> kButtons[] = {
        {"OK", QMessageBox::Ok},   {"Cancel", QMessageBox::Cancel}, {"Yes", QMessageBox::Yes},
        {"No", QMessageBox::No},   {"Abort", QMessageBox::Abort},   {"Retry", QMessageBox::Retry},
        {"Ignore", QMessageBox::Ignore},
    };
    for (const auto& [text, button] : kButtons)
        if (name == QLatin1String(text)) return button;
    return QMessageBox::NoButton;
}

void Answer(QMessageBox* box) {
    Log("Message " + box->windowTitle().trimmed().toStdString() + "|" + box->text().toStdString());
    QAbstractButton* button = nullptr;
    // A queued name is used up even when the box lacks that button. With "Retry" queued and a
    // Yes/No box, Retry is dropped and the fallback answers.
    if (!Answers().empty()) {
        button = box->button(ButtonNamed(Answers().front()));
        Answers().pop_front();
    }
    // Fallback order is Escape button, then default button, then a plain reject when the box has
    // neither.
    if (!button) button = box->escapeButton();
    if (!button) button = box->defaultButton();
    if (button)
        button->click();
    else
        box->reject();
}

}  // namespace

bool Active() {
    const char* log = std::getenv(kLogVariable);
    // An empty value counts as unset, so the variable must name a file for any of this to run.
    return log != nullptr && *log != '\0';
}

void Log(const std::string& line) {
    if (!Active()) return;
    // Reopened for every line and appended in binary mode, so each line is written with a bare
    // '\n'.
    std::ofstream out(std::getenv(kLogVariable), std::ios::app | std::ios::binary);
    out << line << '\n';
}

void Start() {
    if (!Active()) return;
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    // Only the modal widget is inspected, so a box that is not modal is left alone.
    QObject::connect(poll, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // A modal box is answered only once it is shown.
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

// Space-separated key=value pairs. Set names are joined by commas: sets A and B give "sets=A,B",
// and current is empty when there is no current set.
std::string State(fPage& editor) {
    std::ostringstream state;
    cProject& project = editor.Project();
    std::string sets;
    for (const auto& set : project.GraphSets) sets += (sets.empty() ? "" : ",") + set->Name;
    state << "visible=" << (editor.isVisible() ? 1 : 0)
          << " caption=" << editor.windowTitle().toStdString() << " scale=" << Scale << " sets=" << sets
          << " current=" << (project.CurrentSet ? project.CurrentSet->Name : std::string())
          << " items=" << editor.ListView->count() << " update=" << (editor.mnuUpdate->isEnabled() ? 1 : 0)
          << " item=" << editor.ObjName << " sender=" << editor.SenderName;
    return state.str();
}

void AddMembers(plat::ServedObject& link, std::function<fPage&()> editor) {
    using Args = std::vector<plat::Variant>;
    // Buttons are searched before actions, so a name held by both clicks the button. The click
    // runs on the next event-loop pass, and the button as context object drops it if the button is
    // destroyed first.
    link.AddMethod("TestCommand", [editor](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        const QString name = QString::fromStdString(plat::ServedObject::ArgBytes(a, 0));
        fPage& window = editor();
        if (auto* button = window.findChild<QPushButton*>(name)) {
            QTimer::singleShot(0, button, [button] { button->click(); });
            return plat::Variant(true);
        }
        if (auto* action = window.findChild<QAction*>(name)) {
            QTimer::singleShot(0, action, [action] { action->trigger(); });
            return plat::Variant(true);
        }
        return plat::Variant(false);
    });
    link.AddMethod("TestTab", [editor](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        // The name is read as ANSI bytes and compared exactly with each tab's text; the first
        // matching tab wins, and no match returns false.
        const QString name = plat::AnsiToUnicode(plat::ServedObject::ArgBytes(a, 0));
        fPage& window = editor();
        for (int i = 0; i < window.TabStrip->count(); ++i)
            if (window.TabStrip->tabText(i) == name) {
                window.TabStrip->setCurrentIndex(i);
                return plat::Variant(true);
            }
        return plat::Variant(false);
    });
    link.AddMethod("TestAnswer", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        // Commas split the answers and empty parts are skipped, so "Yes,,No" queues Yes then No.
        for (const QString& answer :
             QString::fromStdString(plat::ServedObject::ArgBytes(a, 0)).split(QLatin1Char(','), Qt::SkipEmptyParts))
            Answers().push_back(answer.trimmed());
        return plat::Variant(true);
    });
    link.AddMethod("TestClose", [editor](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        const std::string how = plat::ServedObject::ArgBytes(a, 0);
        fPage& window = editor();
        // Only "menu" and "box" queue a close; any other text returns false with nothing queued.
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
        // Serialises the whole project into a fresh binary file and returns its bytes as a string.
        editor().Project().Save(data);
        return plat::Variant(data.SaveToString());
    });
}

}  // namespace graph::AutomatedUser
