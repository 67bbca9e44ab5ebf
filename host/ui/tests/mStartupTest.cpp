// Start-up and the project list: the command line, a second instance, a document that cannot
// be loaded, untitled names, the project bar and caption, closing and switching, the splash.
#include "platform/automation/Automation.h"
#include "platform/qt/DialogsTesting.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/qt/SlowCallWindow.h"
#include "platform/tests/CountingClipboard.h"
#include "host/model/cItem.h"
#include "host/model/cLink.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fMDI.h"
#include "host/ui/fPage.h"
#include "host/ui/dialogs/fAbout.h"
#include "host/ui/fSplash.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdlib>
#include <optional>
#include <string>

namespace host {
namespace {

// Each test gets its own temporary directory holding a runtime folder and an empty add-in list.
// The start options turn off the splash, the link server, the clipboard and showing windows, and a
// test turns on only what it checks. TearDown shuts the host down and puts the runtime variable
// back.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything else in SetUp depends on dir_, so a failed temporary directory stops the test
        // here.
        ASSERT_TRUE(dir_.isValid());
        // A private runtime directory: no host running elsewhere on the machine interferes.
        const QString run = dir_.filePath("run");
        ASSERT_TRUE(QDir().mkpath(run));
        // The runtime folder is owner-only because the link test further down shows that a folder
        // others can open is refused.
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // An absent variable leaves oldRuntime_ empty, so TearDown unsets the variable instead of
        // setting it to an empty string.
        if (const char* old = std::getenv(plat::kRuntimeDirVariable)) oldRuntime_ = old;
        setenv(plat::kRuntimeDirVariable, run.toLocal8Bit().constData(), 1);
        // Opening the file for writing creates it empty, and AddInListPath below names that file.
        QFile list(dir_.filePath("addin.ini"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // These are the defaults each test starts from. Tests change them before StartUp, as with
        // ServeLink, ShowWindows and SplashMilliseconds further down.
        options_.SplashMilliseconds = 0;
        options_.ServeLink = false;
        options_.InstallClipboard = false;
        options_.ShowWindows = false;
        options_.AddInListPath = dir_.filePath("addin.ini").toStdString();
    }
    void TearDown() override {
        // Tests that already called ShutDown themselves reach this second call too.
        ShutDown();
        if (oldRuntime_)
            setenv(plat::kRuntimeDirVariable, oldRuntime_->c_str(), 1);
        else
            unsetenv(plat::kRuntimeDirVariable);
    }

    // MainForm() is dereferenced, so call this only after a StartUp that returned Running.
    std::string Caption() const { return MainForm()->windowTitle().toStdString(); }

    QTemporaryDir dir_;
    std::optional<std::string> oldRuntime_;
    StartOptions options_;
};

// DocumentPath removes every double quote, not only a surrounding pair. Two quoted names become
// one string with the space between them kept, so "a.ovd" "b.ovd" gives a.ovd b.ovd, and empty
// input stays empty.
TEST(DocumentPath, EveryQuoteIsRemoved) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"\"/home/a/My Doc.ovd\"", "/home/a/My Doc.ovd"},
        {"\"a.ovd\" \"b.ovd\"", "a.ovd b.ovd"},
        {"plain.ovd", "plain.ovd"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(DocumentPath(in), out) << in;
}

// An empty command line gives one project, numbered 1 and named Untitled1. Its page window is the
// installed window and its drawing context, and the page rectangle takes the project's width in
// pixels.
TEST_F(StartUpTest, WithoutADocumentStartsWithUntitled1) {
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    ASSERT_EQ(Projects.size(), 1u);
    EXPECT_EQ(CurrentProject->Name, "Untitled1");
    EXPECT_EQ(CurrentProject->FilePath, "Untitled1.ovd");
    ASSERT_NE(CurrentPage, nullptr);
    EXPECT_EQ(CurrentProjectIndex, 1);
    EXPECT_EQ(Caption(), "Orvanel [Untitled1]");
    EXPECT_EQ(DrawDC, PageForm()->PageDC());
    EXPECT_EQ(InstalledWindow(), PageForm());
    // A clipboard format is registered even though the options turn InstallClipboard off.
    EXPECT_NE(ClipboardFormat, 0u);
    EXPECT_EQ(PageRect.right, CurrentProject->WidthPixels);
}

// Another program holds the clipboard: start-up, clicks and menu updates take Paste's state from
// the offer as last learnt and ask that program nothing. Only Paste asks, and says so when the
// program does not answer.
TEST_F(StartUpTest, OnlyPasteAsksTheProgramHoldingTheClipboard) {
    // The fake clipboard counts each request made of the owning program. With answering false,
    // that owner stays silent.
    plat::test::CountingClipboard clipboard;
    clipboard.OfferFromElsewhere(plat::kCfBitmap, "png bytes");
    clipboard.answering = false;
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    EXPECT_EQ(clipboard.requests, 0) << "start-up asked the clipboard";
    QAction* paste = MainForm()->findChild<QAction*>("mnuPaste");
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isEnabled()) << "Paste follows the offer";

    // A press and then a release at (200, 300). The release reports no buttons held, as a real one
    // would.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF at(200, 300);
        QMouseEvent event(type, at, PageForm()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(PageForm(), &event);
    }
    MainForm()->UpdateMenu();
    EXPECT_EQ(clipboard.requests, 0) << "a click or a menu update asked the clipboard";

    {
        // The script answers the one expected message box with OK and records every box shown, so
        // the silent-owner message can be checked.
        plat::ScopedDialogScript script;
        script.AnswerMessage(plat::MsgResult::OK);
        paste->trigger();
        ASSERT_EQ(script.Calls().size(), 1u) << "Paste said nothing of the silent owner";
        EXPECT_EQ(script.Calls()[0].message.text, QString(plat::kClipboardOwnerSilent));
    }
    EXPECT_TRUE(CurrentPage->Items.empty());
    // The single request came from this Paste, since the count was still zero after the click and
    // the menu update.
    EXPECT_EQ(clipboard.requests, 1) << "Paste asks once and gives up";

    // Once the owner answers, Paste reads what it offers.
    clipboard.answering = true;
    // Real PNG bytes built in memory, so the second Paste has an image it can decode and the page
    // gains exactly one item.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    clipboard.OfferFromElsewhere(plat::kCfBitmap, png.toStdString());
    paste->trigger();
    EXPECT_EQ(CurrentPage->Items.size(), 1u);
}

// Saves a project with one item at a path containing a space and shuts down. It then starts again
// with the path quoted the way a command line passes it, exercising DocumentPath.
TEST_F(StartUpTest, ADocumentOnTheCommandLineIsOpened) {
    const std::string path = dir_.filePath("My Doc.ovd").toStdString();
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    CurrentPage->AddItem(kPictureType);
    CurrentProject->FilePath = path;
    ASSERT_TRUE(CurrentProject->SaveProject(true));
    ShutDown();

    ASSERT_EQ(StartUp("\"" + path + "\"", options_), StartResult::Running);
    ASSERT_EQ(Projects.size(), 1u);
    // The project name is the file name without its folder or the .ovd ending.
    EXPECT_EQ(CurrentProject->Name, "My Doc");
    EXPECT_EQ(CurrentProject->FilePath, path);
    ASSERT_NE(CurrentPage, nullptr);
    EXPECT_EQ(CurrentPage->Items.size(), 1u);
    // Opening a document uses up no untitled number.
    EXPECT_EQ(UntitledCount, 0);
    EXPECT_EQ(Caption(), "Orvanel [My Doc]");
}

// A missing file gives one OK box naming the full path in parentheses. Start-up then falls back to
// Untitled1 with one page, and that page is the current one.
TEST_F(StartUpTest, ADocumentThatCannotBeLoadedEndsInAUsableUntitled1) {
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    ASSERT_EQ(StartUp(dir_.filePath("missing.ovd").toStdString(), options_), StartResult::Running);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "Unable to open file. File not found (" + dir_.filePath("missing.ovd") + ").");
    ASSERT_EQ(Projects.size(), 1u);
    EXPECT_EQ(CurrentProject->Name, "Untitled1");
    EXPECT_EQ(CurrentProject->PageCount(), 1);
    ASSERT_NE(CurrentPage, nullptr);
    EXPECT_EQ(CurrentPage, CurrentProject->Page(1));
    EXPECT_EQ(Caption(), "Orvanel [Untitled1]");
}

// With kHostProgId registered in this process, StartUp finds a host already running. It shows an
// exclamation box with an OK button and returns AlreadyRunning without making a main window or any
// project.
TEST_F(StartUpTest, ASecondInstanceSaysSoAndEnds) {
    plat::AutomationServer running;
    running.RegisterClass(kHostProgId, [] { return std::make_unique<plat::ServedObject>(); });
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_EQ(StartUp("", options_), StartResult::AlreadyRunning);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const plat::MessageRequest& box = dialogs.Calls()[0].message;
    EXPECT_EQ(box.text, "Orvanel is already open.");
    EXPECT_EQ(box.title, "Orvanel");
    EXPECT_EQ(box.icon, plat::MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, plat::MsgButtons::OK);
    EXPECT_EQ(MainForm(), nullptr);
    EXPECT_TRUE(Projects.empty());
}

// The runtime folder here can be read and searched by others. The link is refused with one
// message, and no server listens, but start-up still returns Running with a current page.
TEST_F(StartUpTest, ALinkFolderOthersCanOpenIsRefusedAndSaidButTheHostStillOpens) {
    const QString run = dir_.filePath("open");
    ASSERT_TRUE(QDir().mkpath(run));
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadOther | QFileDevice::ExeOther);
    setenv(plat::kRuntimeDirVariable, run.toLocal8Bit().constData(), 1);
    options_.ServeLink = true;
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    ASSERT_EQ(dialogs.Calls().size(), 1u) << "said once, not again when the link cannot listen";
    const plat::MessageRequest& box = dialogs.Calls()[0].message;
    EXPECT_TRUE(box.text.startsWith("The link between the programs cannot start: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("is open to other users")) << box.text.toStdString();
    EXPECT_EQ(box.title, "Orvanel");
    EXPECT_FALSE(plat::IsServerListening(kHostProgId));
    EXPECT_NE(CurrentPage, nullptr) << "the host still opens a project";
}

// The link listens only between StartUp and ShutDown.
TEST_F(StartUpTest, TheHostServesItsLinkWhileItRuns) {
    options_.ServeLink = true;
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    EXPECT_TRUE(plat::IsServerListening(kHostProgId));
    ShutDown();
    EXPECT_FALSE(plat::IsServerListening(kHostProgId));
}

// StartUp installs a slow-call handler. The modal driver records the window's title and presses
// Stop waiting once the window opens, so AskWhetherToWait returns StopWaiting. The handler current
// before StartUp is put back at the end.
TEST_F(StartUpTest, AnAddInKeepingACallWaitingIsAskedAboutInAWindowTitledOrvanel) {
    plat::SlowCallHandler* previous = plat::CurrentSlowCallHandler();
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    plat::SlowCallHandler* handler = plat::CurrentSlowCallHandler();
    ASSERT_NE(handler, nullptr);
    plat::SlowCall call("OvSumbrel1.cLink", "Update");
    QString title;
    plat::test::ModalDriver<plat::SlowCallWindow> driver([&](plat::SlowCallWindow* window) {
        title = window->windowTitle();
        window->StopWaitingButton()->click();
    });
    EXPECT_EQ(handler->AskWhetherToWait(call), plat::SlowCallHandler::Choice::StopWaiting);
    EXPECT_EQ(title, "Orvanel");
    plat::SetSlowCallHandler(previous);
}

// Untitled numbers only grow. Closing Untitled2 does not free its number, so the next new project
// is Untitled3.
TEST_F(StartUpTest, UntitledProjectsAreNumberedForTheLifeOfTheProcess) {
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    MainForm()->NewProject();
    EXPECT_EQ(CurrentProject->Name, "Untitled2");
    EXPECT_EQ(CurrentProject->FilePath, "Untitled2.ovd");
    EXPECT_EQ(Caption(), "Orvanel [Untitled2]");
    const QList<QAction*> buttons = MainForm()->ProjectBar()->actions();
    // The project bar holds one action per project, and only the current project's action is
    // checked.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Untitled1");
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_TRUE(buttons[1]->isChecked());

    // Project indices run from 1. Closing the current project 2 makes project 1 current, and the
    // caption follows.
    ASSERT_TRUE(CloseProjectAt(2));
    EXPECT_EQ(Caption(), "Orvanel [Untitled1]");
    MainForm()->NewProject();
    EXPECT_EQ(CurrentProject->Name, "Untitled3");
}

// The only project cannot be closed, and index 4 of three is out of range. Both calls return false
// and nothing changes.
TEST_F(StartUpTest, ClosingKeepsTheLastProjectAndShowsTheOneBefore) {
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    EXPECT_FALSE(CloseProjectAt(1));
    EXPECT_EQ(Projects.size(), 1u);
    MainForm()->NewProject();
    MainForm()->NewProject();
    ASSERT_EQ(CurrentProjectIndex, 3);
    EXPECT_FALSE(CloseProjectAt(4));
    // Closing the current last project moves to the one before it, and CurrentPage becomes that
    // project's own current page.
    ASSERT_TRUE(CloseProjectAt(3));
    EXPECT_EQ(Projects.size(), 2u);
    EXPECT_EQ(CurrentProjectIndex, 2);
    EXPECT_EQ(CurrentProject->Name, "Untitled2");
    EXPECT_EQ(CurrentPage, CurrentProject->Page(CurrentProject->PageIndex));
    // After the close only two projects are left, so index 3 is out of range and gives nullptr.
    EXPECT_EQ(SwitchToProject(3), nullptr);
    EXPECT_EQ(SwitchToProject(1)->Name, "Untitled1");
    EXPECT_EQ(Caption(), "Orvanel [Untitled1]");
    // Every project here is unchanged, so closing them all asks nothing and succeeds.
    EXPECT_TRUE(CloseAllProjects());
}

TEST_F(StartUpTest, SwitchingFollowsTheProjectsPageSize) {
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    MainForm()->NewProject();
    // The width is larger than the height. Switching away and back must leave the page rectangle
    // and the page window at this project's size, not the first project's.
    CurrentProject->SetPageSize(27940, 21590);  // landscape
    SwitchToProject(1);
    SwitchToProject(2);
    EXPECT_EQ(PageRect.right, CurrentProject->WidthPixels);
    EXPECT_EQ(PageRect.bottom, CurrentProject->HeightPixels);
    EXPECT_EQ(PageForm()->width(), CurrentProject->WidthPixels);
    EXPECT_GT(PageForm()->width(), PageForm()->height());
}

TEST_F(StartUpTest, RightPressOnThePagePopsUpTheEditMenu) {
    // Windows are shown in this test so that the popped-up menu can become visible.
    options_.ShowWindows = true;
    ASSERT_EQ(StartUp("", options_), StartResult::Running);
    const QPointF at(200, 300);
    QMouseEvent press(QEvent::MouseButtonPress, at, PageForm()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(PageForm(), &press);
    QMenu* menu = MainForm()->EditMenu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(CurrentPage->CurrentX, 200);
    EXPECT_EQ(CurrentPage->CurrentY, 300);
    // The menu is hidden so it is not left open after the test.
    menu->hide();
}

// Each case saves a project with its page size and starts with that file. The main window's frame
// must fit inside the screen's available area.
TEST_F(StartUpTest, TheFirstWindowShowsTheWholePageWhereTheScreenAllows) {
    // A letter page taller than the test screen, and a small page that fits on it.
    struct Case {
        int32_t widthHiM, heightHiM;
    };
    const Case cases[] = {{21590, 27940}, {7800, 10400}};
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heightHiM);
        std::string path;
        {
            auto project = std::make_shared<cProject>();
            project->SetPageSize(c.widthHiM, c.heightHiM);
            project->AddPage();
            project->FilePath = path = dir_.filePath(QString("page%1.ovd").arg(c.heightHiM)).toStdString();
            ASSERT_TRUE(project->SaveProject(true));
        }
        ASSERT_EQ(StartUp(path, options_), StartResult::Running);
        fMDI* window = MainForm();
        EXPECT_TRUE(available.contains(window->frameGeometry())) << window->frameGeometry().width() << "x"
                                                                 << window->frameGeometry().height();
        const QSize view = qobject_cast<QScrollArea*>(window->centralWidget())->maximumViewportSize();
        const QSize page = PageForm()->size();
        // When the page height plus 16 plus 100 is less than the available height, the viewport
        // must hold the whole page width and the page height plus 16. Otherwise the frame takes
        // the full available height.
        if (page.height() + 16 + 100 < available.height()) {
            // All of the page and its margins in view.
            EXPECT_GE(view.width(), page.width());
            EXPECT_GE(view.height(), page.height() + 16);
        } else {
            // As much of the page as the screen's height holds.
            EXPECT_EQ(window->frameGeometry().height(), available.height());
        }
        // Shutting down inside the loop lets the next case start afresh. TearDown shuts down after
        // the last case.
        ShutDown();
    }
}

// The UTF-8 name is encoded into the local file system form for the path. The caption, the project
// bar button and the save prompt must all show the decoded name.
TEST_F(StartUpTest, NonLatinFileNamesShowAsTheFileSystemNamesThem) {
    const QString name = QString::fromUtf8("Дом 幾何");
    const std::string path = QFile::encodeName(dir_.filePath(name + ".ovd")).toStdString();
    {
        auto project = std::make_shared<cProject>();
        project->SetPageSize(21590, 27940);
        project->AddPage();
        project->FilePath = path;
        ASSERT_TRUE(project->SaveProject(true));
    }
    ASSERT_EQ(StartUp(path, options_), StartResult::Running);
    EXPECT_EQ(MainForm()->windowTitle(), "Orvanel [" + name + "]");
    const QList<QAction*> buttons = MainForm()->ProjectBar()->actions();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), name);
    // Asked on closing, the name reads the same.
    CurrentProject->IsUpdated = true;
    plat::ScopedDialogScript dialogs;
    // Cancel on the save prompt makes CloseAllProjects return false. The prompt is shown exactly
    // once and quotes the name.
    dialogs.AnswerMessage(plat::MsgResult::Cancel);
    EXPECT_FALSE(CloseAllProjects());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "Do you want to save the changes to " + name + "?");
    CurrentProject->IsUpdated = false;
}

// Display(10) returns with the splash already hidden, so it closes itself once its time is up. Its
// rights notice matches the About box.
TEST_F(StartUpTest, TheSplashShowsItsTextsAndClosesItself) {
    fSplash splash;
    splash.Display(10);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.lbl1->text(), QString("Orvanel") + QChar(0x2122));
    EXPECT_EQ(splash.lbl2->text(), "Version 1.1.5");
    EXPECT_FALSE(splash.lbl5->text().isEmpty());
    // The same rights notice as the About box.
    fAbout about;
    about.Fill();
    EXPECT_EQ(splash.lbl5->text(), about.lbl6->text());
    // Shifting by 3 and then by -3 gives the original text back.
    EXPECT_EQ(fSplash::ShiftText(fSplash::ShiftText("Orvanel", 3), -3), "Orvanel");

    // A 10 ms splash during StartUp still ends in Running.
    options_.SplashMilliseconds = 10;
    EXPECT_EQ(StartUp("", options_), StartResult::Running);
}

TEST_F(StartUpTest, TheSplashStaysUpItsWholeTimeAndRunsItsWorkOnceWhileShown) {
    // A timer allowed to fire a few percent early would cut the window's time short.
    for (int run = 0; run < 3; ++run) {
        fSplash splash;
        int ran = 0;
        bool shownThen = false;
        QElapsedTimer clock;
        clock.start();
        // Display blocks for its whole time and calls the work exactly once. The work checks that
        // the splash is visible while it runs.
        splash.Display(300, [&] {
            ++ran;
            shownThen = splash.isVisible();
        });
        // The clock is measured around the blocking call, so any early close shows up as less than
        // 300 ms.
        EXPECT_GE(clock.elapsed(), 300);
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(shownThen);
    }
}

}  // namespace
}  // namespace host
