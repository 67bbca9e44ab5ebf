/*
 * Drives the add-in for tests as an automated user, active only while the environment variable
 * named by SetLogVariable holds a non-empty path. Each log line is appended to that file. A 20 ms
 * poll answers every shown message box from a queue of button names and gives up on a host that
 * keeps a send-back waiting. Each new link object gains test methods that run commands, queue
 * answers, close the window and read state. Driven fits all this into an AddInProgram through its
 * start-up hooks and link calls.
 */
#include "platform/addin/AddInUser.h"

#include "platform/automation/Automation.h"
#include "platform/qt/SlowCallWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <fstream>

namespace plat::AddInUser {

namespace {

// Null until SetLogVariable runs, which keeps Active false.
const char*& LogVariable() {
    static const char* name = nullptr;
    return name;
}

std::deque<QString>& Answers() {
    static std::deque<QString> answers;
    return answers;
}

// Names match exactly, letter case included; anything else gives NoButton, which no box has, so
// Answer falls back.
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
    // Logged as "Message title|text" before it is answered.
    Log("Message " + box->windowTitle().trimmed().toStdString() + "|" + box->text().toStdString());
    QAbstractButton* button = nullptr;
    // Each box uses up one queued answer, even a name the box lacks.
    if (!Answers().empty()) {
        button = box->button(ButtonNamed(Answers().front()));
        Answers().pop_front();
    }
    // With no usable answer: the escape button, then the default one, else the box is rejected.
    if (!button) button = box->escapeButton();
    if (!button) button = box->defaultButton();
    if (button)
        button->click();
    else
        box->reject();
}

}  // namespace

void SetLogVariable(const char* name) { LogVariable() = name; }

bool Active() {
    if (!LogVariable()) return false;
    const char* log = std::getenv(LogVariable());
    // Read on every call, so emptying the variable stops logging and answering at once.
    return log != nullptr && *log != '\0';
}

void Log(const std::string& line) {
    if (!Active()) return;
    // Opened and closed for each line, so lines are on disk as soon as they are logged.
    std::ofstream out(std::getenv(LogVariable()), std::ios::app | std::ios::binary);
    out << line << '\n';
}

void Start() {
    if (!Active()) return;
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // A box that is not yet visible is left for a later tick.
            if (box->isVisible()) Answer(box);
        } else if (auto* waiting = dynamic_cast<SlowCallWindow*>(modal)) {
            // The user gives up on a host that does not answer.
            if (waiting->isVisible()) {
                Log("Not responding|" + waiting->Text().toStdString());
                waiting->StopWaitingButton()->click();
            }
        }
    });
    poll->start();
}

void AddMembers(ServedObject& link, Editor editor) {
    using Args = std::vector<Variant>;
    link.AddMethod("TestCommand", [editor](const Args& a) {
        ServedObject::ExpectCount(a, 1);
        const QString name = QString::fromStdString(ServedObject::ArgBytes(a, 0));
        QWidget& window = editor.Window();
        // Looked up in order: the editor's FindCommand, an action with that object name, then a
        // button; none gives false.
        QAction* action = editor.FindCommand ? editor.FindCommand(name) : nullptr;
        if (!action) action = window.findChild<QAction*>(name);
        if (action) {
            // Queued, so the host's call returns before the command runs, which may open a dialog.
            QTimer::singleShot(0, action, [action] { action->trigger(); });
            return Variant(true);
        }
        if (auto* button = window.findChild<QAbstractButton*>(name)) {
            QTimer::singleShot(0, button, [button] { button->click(); });
            return Variant(true);
        }
        return Variant(false);
    });
    link.AddMethod("TestAnswer", [](const Args& a) {
        ServedObject::ExpectCount(a, 1);
        // Comma-separated, empties skipped and trimmed: "Yes, No" queues Yes then No.
        for (const QString& answer :
             QString::fromStdString(ServedObject::ArgBytes(a, 0)).split(QLatin1Char(','), Qt::SkipEmptyParts))
            Answers().push_back(answer.trimmed());
        return Variant(true);
    });
    link.AddMethod("TestClose", [editor](const Args& a) {
        ServedObject::ExpectCount(a, 1);
        const std::string how = ServedObject::ArgBytes(a, 0);
        QWidget& window = editor.Window();
        // "menu" runs CloseByMenu; "box" closes the window, going through its closeEvent; any
        // other text, or "menu" without CloseByMenu, gives false.
        if (how == "menu" && editor.CloseByMenu)
            QTimer::singleShot(0, &window, [close = editor.CloseByMenu] { close(); });
        else if (how == "box")
            QTimer::singleShot(0, &window, [&window] { window.close(); });
        else
            return Variant(false);
        return Variant(true);
    });
    // Empty when the editor gives no such callback.
    link.AddMethod("TestState", [editor](const Args&) { return Variant(editor.State ? editor.State() : std::string()); });
    link.AddMethod("TestData", [editor](const Args&) { return Variant(editor.Data ? editor.Data() : std::string()); });
}

AddInProgram Driven(AddInProgram Program, const char* LogVariable,
                    std::function<std::string()> State, std::function<void(ServedObject&)> Members) {
    // The log variable is set before Start, which reads it.
    Program.BeforeStart = [LogVariable] {
        SetLogVariable(LogVariable);
        Start();
    };
    Program.AfterStandAloneStart = [State] {
        if (Active()) Log("Started " + State());
    };
    // Wraps the program's own link calls, adding a logged UpdateIgnored and the test members.
    Program.LinkCalls = [Calls = Program.LinkCalls, Members] {
        AddInLinkCalls calls = Calls();
        calls.UpdateIgnored = [] { Log("Update ignored"); };
        calls.AddMembers = [Members](ServedObject& link) {
            // Checked as each object is made, not once at start.
            if (Active()) Members(link);
        };
        return calls;
    };
    return Program;
}

}  // namespace plat::AddInUser
