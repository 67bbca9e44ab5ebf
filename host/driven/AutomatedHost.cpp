/*
 * Implements the automated user, which is active only when the log variable names a non-empty
 * path. Start installs a dialog service that answers message boxes and file dialogs from two
 * process-wide queues, and a print dialog that confirms at once. It also registers an automation
 * class whose methods fill those queues, send mouse events to the page window, trigger commands
 * and report state. Methods that act in the interface are deferred through Later, so the caller
 * gets its reply before anything the action opens can call back. A polling timer logs the started
 * state once the main window shows a project.
 */
#include "host/driven/AutomatedHost.h"

#include "platform/automation/Automation.h"
#include "platform/DialogService.h"
#include "host/ui/dialogs/PrintDialog.h"
#include "host/model/cItem.h"
#include "storage/cMetaFile.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fMDI.h"
#include "host/ui/fPage.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>

namespace host::AutomatedHost {

namespace {

using Args = std::vector<plat::Variant>;

// Function-local static, so the queue exists on first use; TestAnswer pushes onto it and
// AnsweringDialogs::Message pops from it.
std::deque<plat::MsgResult>& MessageAnswers() {
    static std::deque<plat::MsgResult> answers;
    return answers;
}

// Filled by TestFile and emptied one path per dialog by AnsweringDialogs::File.
std::deque<QString>& FileAnswers() {
    static std::deque<QString> answers;
    return answers;
}

// Matches the exact, case-sensitive name: "Yes" gives Yes, while "yes" gives nullopt, which
// TestAnswer turns into an error.
std::optional<plat::MsgResult> ResultNamed(const QString& name) {
    static const std::pair<const char*, plat::MsgResult> kResults[] = {
        {"OK", plat::MsgResult::OK},       {"Cancel", plat::MsgResult::Cancel}, {"Yes", plat::MsgResult::Yes},
        {"No", plat::MsgResult::No},       {"Abort", plat::MsgResult::Abort},   {"Retry", plat::MsgResult::Retry},
        {"Ignore", plat::MsgResult::Ignore},
    };
    for (const auto& [text, result] : kResults)
        if (name == QLatin1String(text)) return result;
    return std::nullopt;
}

// The person in front of the host's boxes and file dialogs.
class AnsweringDialogs : public plat::DialogService {
public:
    // Takes one queued answer per box even when the box does not offer it; a queued Yes shown an
    // OK-only box is used up, and the box gets its dismiss answer instead.
    plat::MsgResult Message(const plat::MessageRequest& request) override {
        Log("Message " + request.title.trimmed().toStdString() + "|" + request.text.toStdString());
        const std::vector<plat::MsgResult> buttons = plat::ButtonsOf(request.buttons);
        if (!MessageAnswers().empty()) {
            const plat::MsgResult answer = MessageAnswers().front();
            MessageAnswers().pop_front();
            for (const plat::MsgResult button : buttons)
                if (button == answer) return answer;
        }
        return plat::DismissResult(request.buttons);
    }
    QString OpenFile(const plat::FileRequest& request) override { return File(request); }
    QString SaveFile(const plat::FileRequest& request) override { return File(request); }
    // The colour and font pickers always report a cancel.
    std::optional<plat::ColorRef> ChooseColor(plat::ColorRef) override { return std::nullopt; }
    std::optional<plat::FontChoice> ChooseFont(const plat::FontChoice&) override { return std::nullopt; }

private:
    // An empty queue gives an empty path, as a cancelled dialog does; a queued "" cancels in the
    // same way.
    static QString File(const plat::FileRequest& request) {
        Log("File " + request.title.toStdString());
        if (FileAnswers().empty()) return {};
        QString path = FileAnswers().front();
        FileAnswers().pop_front();
        return path;
    }
};

// The print dialog, confirmed at once with the printer and range the host offers.
class ConfirmingPrintDialog : public PrintDialogObject {
public:
    // Shows nothing and returns true, so printing goes ahead with the printer and range the host
    // filled in, such as the one TestPrinter installed.
    bool ShowPrinter(QWidget*) override {
        Log("Print " + std::to_string(FromPage) + "-" + std::to_string(ToPage) + " of " + std::to_string(Min) + "-" +
            std::to_string(Max) + " on " + DeviceName);
        return true;
    }
};

// Pages are numbered from 1 and searched in order, and the first item with the name wins;
// pageIndex is written only when an item is found.
cItem* ItemNamed(const std::string& name, int32_t* pageIndex = nullptr) {
    if (!CurrentProject) return nullptr;
    for (int32_t i = 1; i <= CurrentProject->PageCount(); ++i)
        if (cItem* item = CurrentProject->Page(i)->GetItemByName(name)) {
            if (pageIndex) *pageIndex = i;
            return item;
        }
    return nullptr;
}

// Takes exactly one argument and throws BadArguments when no page holds the item; used by
// TestItemData and TestItemPicture.
cItem& ExistingItem(const Args& a) {
    plat::ServedObject::ExpectCount(a, 1);
    cItem* item = ItemNamed(plat::ServedObject::ArgBytes(a, 0));
    if (!item) throw plat::AutomationError(plat::LinkErrc::BadArguments, "no such item");
    return *item;
}

// Gives an empty string for an unknown name; page is the 1-based page that holds the item.
std::string ItemLine(const std::string& name) {
    int32_t page = 0;
    const cItem* item = ItemNamed(name, &page);
    if (!item) return {};
    std::ostringstream line;
    line << item->ItemName << ' ' << item->ItemType << " page=" << page << " left=" << item->Left
         << " top=" << item->Top << " width=" << item->Width << " height=" << item->Height
         << " selected=" << (item->IsSelected ? 1 : 0);
    return line.str();
}

// Runs after the caller has its reply: commands may open an add-in, which calls back.
void Later(std::function<void()> action) {
    // A zero-delay single shot runs only after the current event handling returns, which is after
    // the automation reply has gone.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(action));
}

// Press and double-click events carry the left button and hold it; a release carries the left
// button with none held; a move carries no button with the left one still held, as during a drag.
void Mouse(fPage& page, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, page.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &event);
}

// Coordinates are in page pixels; nothing happens when there is no page window. A double click
// sends press, release, double-click, release.
void Click(int32_t x, int32_t y, bool twice) {
    fPage* page = PageForm();
    if (!page) return;
    const QPointF at(x, y);
    Mouse(*page, QEvent::MouseButtonPress, at);
    Mouse(*page, QEvent::MouseButtonRelease, at);
    if (!twice) return;
    Mouse(*page, QEvent::MouseButtonDblClick, at);
    Mouse(*page, QEvent::MouseButtonRelease, at);
}

// A drag with the left button, in a few moves, as a hand makes it.
void Drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    fPage* page = PageForm();
    if (!page) return;
    Mouse(*page, QEvent::MouseButtonPress, QPointF(x1, y1));
    // The moves use integer division: from (0,0) to (10,10) they go to 2, 5, 7 and 10, so the last
    // move lands exactly on the end point.
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
        Mouse(*page, QEvent::MouseMove, QPointF(x1 + (x2 - x1) * i / kSteps, y1 + (y2 - y1) * i / kSteps));
    Mouse(*page, QEvent::MouseButtonRelease, QPointF(x2, y2));
}

// Every method checks its argument count with ExpectCount before it reads any argument.
std::unique_ptr<plat::ServedObject> MakeTestObject() {
    auto object = std::make_unique<plat::ServedObject>();
    object->AddMethod("TestCommand", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        fMDI* main = MainForm();
        if (!main) return plat::Variant(false);
        const QString name = QString::fromStdString(plat::ServedObject::ArgBytes(a, 0));
        // Toolbar buttons are looked up before actions. The QPointer skips the click when the
        // button is destroyed before the deferred call runs.
        if (QToolButton* button = main->Button(name)) {
            QPointer<QToolButton> target(button);
            Later([target] {
                if (target) target->click();
            });
            return plat::Variant(true);
        }
        // Searches all of the main window's descendants for an action with that object name.
        QAction* action = main->findChild<QAction*>(name);
        if (!action) return plat::Variant(false);
        QPointer<QAction> target(action);
        Later([target] {
            if (target) target->trigger();
        });
        return plat::Variant(true);
    });
    // Registers TestClick and TestDoubleClick, which differ only in the captured twice flag.
    for (const bool twice : {false, true}) {
        object->AddMethod(twice ? "TestDoubleClick" : "TestClick", [twice](const Args& a) {
            plat::ServedObject::ExpectCount(a, 2);
            const int32_t x = plat::ServedObject::ArgInt32(a, 0);
            const int32_t y = plat::ServedObject::ArgInt32(a, 1);
            Later([x, y, twice] { Click(x, y, twice); });
            return plat::Variant(true);
        });
    }
    object->AddMethod("TestDrag", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 4);
        int32_t v[4];
        // All four coordinates are read first, so a bad argument throws before anything is queued.
        for (size_t i = 0; i < 4; ++i) v[i] = plat::ServedObject::ArgInt32(a, i);
        Later([v] { Drag(v[0], v[1], v[2], v[3]); });
        return plat::Variant(true);
    });
    object->AddMethod("TestAnswer", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        const QString answers = QString::fromStdString(plat::ServedObject::ArgBytes(a, 0));
        // Splits on commas, skips empty parts and trims each name; an unknown name throws, but the
        // answers before it stay queued.
        for (const QString& answer : answers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const std::optional<plat::MsgResult> result = ResultNamed(answer.trimmed());
            if (!result) throw plat::AutomationError(plat::LinkErrc::BadArguments, "no such answer");
            MessageAnswers().push_back(*result);
        }
        return plat::Variant(true);
    });
    object->AddMethod("TestFile", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        // An empty path queued here makes the next file dialog cancel.
        FileAnswers().push_back(QString::fromUtf8(plat::ServedObject::ArgBytes(a, 0)));
        return plat::Variant(true);
    });
    object->AddMethod("TestPrinter", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        // The PDF printer writing to the given path becomes the only installed printer and the
        // selected one.
        const InstalledPrinter pdf{kPdfPrinterName, kPdfDriver, plat::ServedObject::ArgBytes(a, 0)};
        CurrentPrinter printer;
        printer.Printers = {pdf};
        printer.Select(pdf);
        InstallPrinter(printer);
        return plat::Variant(true);
    });
    object->AddMethod("TestState", [](const Args&) { return plat::Variant(State()); });
    object->AddMethod("TestItem", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        return plat::Variant(ItemLine(plat::ServedObject::ArgBytes(a, 0)));
    });
    object->AddMethod("TestItemData", [](const Args& a) { return plat::Variant(ExistingItem(a).ItemData); });
    object->AddMethod("TestItemPicture",
                      [](const Args& a) { return plat::Variant(ExistingItem(a).Picture().SaveToString()); });
    object->AddMethod("TestPagePicture", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        // Throws BadArguments when there is no current project or no such page.
        cPage* page = CurrentProject ? CurrentProject->Page(plat::ServedObject::ArgInt32(a, 0)) : nullptr;
        if (!page) throw plat::AutomationError(plat::LinkErrc::BadArguments, "no such page");
        storage::cMetaFile picture;
        picture.hMF = page->PageMetaFile();
        // The bytes are serialized before Delete releases the handle that PageMetaFile gave.
        std::string bytes = picture.SaveToString();
        picture.Delete();
        return plat::Variant(std::move(bytes));
    });
    return object;
}

}  // namespace

// An unset or empty variable leaves everything inert.
bool Active() {
    const char* log = std::getenv(kLogVariable);
    return log != nullptr && *log != '\0';
}

void Log(const std::string& line) {
    if (!Active()) return;
    // Reopened in append mode for each line, so each line is written when the stream closes on
    // return; binary mode keeps '\n' as written.
    std::ofstream out(std::getenv(kLogVariable), std::ios::app | std::ios::binary);
    out << line << '\n';
}

std::string State() {
    std::ostringstream state;
    // Pages appear as index/count and updated as 0 or 1; items follow as name:type joined by
    // commas, with nothing after "items=" when there is no current page.
    state << "projects=" << Projects.size() << " current=" << CurrentProjectIndex;
    if (CurrentProject) {
        state << " name=" << CurrentProject->Name << " page=" << CurrentProject->PageIndex << '/'
              << CurrentProject->PageCount() << " updated=" << (CurrentProject->IsUpdated ? 1 : 0);
    }
    state << " items=";
    if (CurrentPage) {
        const char* comma = "";
        for (const auto& item : CurrentPage->Items) {
            state << comma << item->ItemName << ':' << item->ItemType;
            comma = ",";
        }
    }
    return state.str();
}

void Start() {
    if (!Active()) return;
    // Static, so the pointer given to SetDialogs stays valid for the whole process.
    static AnsweringDialogs dialogs;
    plat::SetDialogs(&dialogs);
    SetPrintDialogFactory([] { return std::make_unique<ConfirmingPrintDialog>(); });

    // A second host (the single-instance check) finds the name taken and serves nothing.
    auto* server = new plat::AutomationServer();
    // The server is deleted on quit; a failed registration is only logged, and the dialogs stay
    // answered.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [server] { delete server; });
    try {
        server->RegisterClass(kProgId, [] { return MakeTestObject(); });
    } catch (const plat::AutomationError& error) {
        Log(std::string("Not serving|") + error.what());
    }

    // Start-up is done once the main window shows a project.
    auto* poll = new QTimer(QCoreApplication::instance());
    // Checks every 20 ms, then stops and deletes itself after the first success, so "Started" is
    // logged once.
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        fMDI* main = MainForm();
        if (!main || !main->isVisible() || !CurrentProject) return;
        Log("Started " + State());
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}

}  // namespace host::AutomatedHost
