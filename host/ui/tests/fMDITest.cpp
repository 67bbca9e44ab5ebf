#include "host/ui/fMDI.h"

#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/DialogsTesting.h"
#include "platform/qt/tests/MenuUser.h"
#include "platform/qt/Shell.h"
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"
#include "host/model/cAddIn.h"
#include "host/model/cItem.h"
#include "host/model/cLink.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/HostImages.h"
#include "platform/qt/StoredPictures.h"
#include "host/ui/fPage.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"

#include "platform/automation/Automation.h"
#include "platform/Clipboard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QFontMetrics>
#include <QStyle>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QShortcut>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace host {
namespace {

// A main window and a page window as start-up makes them, with Untitled1 open.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ClipboardFormat = plat::RegisterClipboardFormat(kClipboardFormatName);
        plat::Clipboard().Open();
        plat::Clipboard().Empty();
        plat::Clipboard().Close();
        CreateGdiObjects();
        mdi_ = std::make_unique<fMDI>();
        page_ = std::make_unique<fPage>();
        mdi_->SetPageWindow(page_.get());
        InstallForms(mdi_.get(), page_.get());
        NewUntitledProject();
        SwitchToProject(1);
    }
    void TearDown() override {
        ShutDown();
        page_.reset();
        mdi_.reset();
    }

    QAction* Menu(const char* name) const {
        QAction* action = mdi_->findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    bool Enabled(const char* name) const { return Menu(name) && Menu(name)->isEnabled(); }
    bool ButtonEnabled(const char* key) const {
        QToolButton* button = mdi_->Button(key);
        EXPECT_NE(button, nullptr) << key;
        return button && button->isEnabled();
    }
    QString PageBox() const { return mdi_->findChild<QLineEdit*>("txtPageNumber")->text(); }
    cItem* AddItem(const char* type, int32_t x, int32_t y, int32_t w, int32_t h) {
        CurrentPage->CurrentX = x;
        CurrentPage->CurrentY = y;
        cItem* item = CurrentPage->AddItem(type);
        item->Width = w;
        item->Height = h;
        return item;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    std::unique_ptr<fMDI> mdi_;
    std::unique_ptr<fPage> page_;
};

TEST_F(MainWindowTest, MenuStatesFollowTheSelection) {
    CurrentPage->ClearSelectedItems();
    mdi_->UpdateMenu();
    for (const char* name : {"mnuCut", "mnuCopy", "mnuDelete", "mnuMoveFront", "mnuMoveBack", "mnuRestore",
                             "mnuEditItem", "mnuOpaque", "mnuResizable", "mnuAligned", "mnuPaste"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(ButtonEnabled("Cut"));
    EXPECT_FALSE(ButtonEnabled("Copy"));
    EXPECT_FALSE(ButtonEnabled("Paste"));

    // One picture: the check items follow it, but a picture has no add-in to edit it in.
    cItem* picture = AddItem(kPictureType, 10, 10, 50, 40);
    picture->IsOpaque = true;
    picture->IsResizable = false;
    picture->IsAligned = true;
    mdi_->UpdateMenu();
    EXPECT_TRUE(Enabled("mnuCut"));
    EXPECT_TRUE(ButtonEnabled("Copy"));
    EXPECT_FALSE(Enabled("mnuEditItem"));
    for (const char* name : {"mnuOpaque", "mnuResizable", "mnuAligned"}) EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_TRUE(Menu("mnuOpaque")->isChecked());
    EXPECT_FALSE(Menu("mnuResizable")->isChecked());
    EXPECT_TRUE(Menu("mnuAligned")->isChecked());

    // One add-in item can be edited.
    AddItem("Equation", 100, 10, 50, 40);
    mdi_->UpdateMenu();
    EXPECT_TRUE(Enabled("mnuEditItem"));

    // Two items: cut and copy, but nothing that acts on one item.
    CurrentPage->AddSelectedItem(picture);
    mdi_->UpdateMenu();
    EXPECT_TRUE(Enabled("mnuCut"));
    EXPECT_TRUE(ButtonEnabled("Cut"));
    EXPECT_TRUE(Enabled("mnuDelete"));
    for (const char* name : {"mnuEditItem", "mnuOpaque", "mnuResizable", "mnuAligned"})
        EXPECT_FALSE(Enabled(name)) << name;

    // Copy puts the items on the clipboard: Paste becomes possible.
    mdi_->CopyItems();
    EXPECT_TRUE(Enabled("mnuPaste"));
    EXPECT_TRUE(ButtonEnabled("Paste"));
}

TEST_F(MainWindowTest, PageButtonsAndPageBox) {
    mdi_->UpdateMenu();
    EXPECT_EQ(PageBox(), "1/1");
    EXPECT_FALSE(Enabled("mnuDeletePage"));
    EXPECT_FALSE(ButtonEnabled("PageDown"));
    EXPECT_FALSE(ButtonEnabled("PageUp"));

    mdi_->AddPage();
    mdi_->AddPage();
    EXPECT_EQ(PageBox(), "3/3");
    EXPECT_TRUE(Enabled("mnuDeletePage"));
    EXPECT_TRUE(ButtonEnabled("PageDown"));
    EXPECT_FALSE(ButtonEnabled("PageUp"));
    EXPECT_TRUE(CurrentProject->IsUpdated);

    mdi_->Button("PageDown")->click();
    EXPECT_EQ(PageBox(), "2/3");
    EXPECT_TRUE(ButtonEnabled("PageDown"));
    EXPECT_TRUE(ButtonEnabled("PageUp"));
    EXPECT_EQ(CurrentPage, CurrentProject->Page(2));

    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::Yes);
        mdi_->DeletePage();
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].message.text, "Delete Page?");
        EXPECT_EQ(dialogs.Calls()[0].message.title, "Page");
    }
    EXPECT_EQ(PageBox(), "1/2");
    EXPECT_EQ(CurrentPage, CurrentProject->Page(1));
}

TEST_F(MainWindowTest, PageBoxIsWideEnoughForItsWholeText) {
    auto* box = mdi_->findChild<QLineEdit*>("txtPageNumber");
    while (CurrentProject->PageCount() < 200) CurrentProject->AddPage();
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    for (int32_t page : {1, 22, 200}) {
        CurrentPage = CurrentProject->GotoPage(page);
        mdi_->UpdateMenu();
        const QString text = QString("%1/200").arg(page);
        ASSERT_EQ(PageBox(), text);
        // The room inside the frame and QLineEdit's own margins holds the text and the cursor.
        const int inside = box->width() - 2 * frame - 2 * 2 - box->textMargins().left() - box->textMargins().right();
        EXPECT_GE(inside, QFontMetrics(box->font()).horizontalAdvance(text) + 1) << text.toStdString();
    }
    // A short text keeps the designed width.
    mdi_->NewProject();
    EXPECT_EQ(PageBox(), "1/1");
    EXPECT_EQ(box->width(), 40);
}

TEST_F(MainWindowTest, ToolbarShowsTheProgramsOwnImages) {
    const char* keys[] = {"New", "Open", "Save", "Print", "Cut", "Copy", "Paste", "PageDown", "PageUp", "Picture"};
    std::vector<QImage> drawn;
    auto sameImage = [](const QIcon& icon, const QImage& expected) {
        return icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
               expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        QToolButton* button = mdi_->Button(key);
        ASSERT_NE(button, nullptr);
        // Not the desktop theme's picture, whatever theme there is.
        EXPECT_TRUE(sameImage(button->icon(), HostImage(key, 16)));
        EXPECT_TRUE(button->icon().availableSizes().contains(QSize(32, 32)));
        drawn.push_back(HostImage(key, 16));
    }
    // Each is drawn (ink on a good part of the square) and no two are alike.
    for (size_t i = 0; i < drawn.size(); ++i) {
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ink += qAlpha(drawn[i].pixel(x, y)) > 128;
        EXPECT_GE(ink, 30) << keys[i];
        for (size_t j = 0; j < i; ++j) EXPECT_NE(drawn[i], drawn[j]) << keys[i] << " " << keys[j];
    }
    // The project bar shows the logo.
    const QList<QAction*> projects = mdi_->ProjectBar()->actions();
    ASSERT_FALSE(projects.isEmpty());
    EXPECT_TRUE(sameImage(projects.front()->icon(), HostImage("Logo", 16)));
}

// The buttons show the pictures the build drew: every key's, at both sizes, the very pixels
// the drawing gives.
TEST(HostImages, ThePicturesStoredAtBuildTimeAreTheDrawnOnes) {
    if (qGuiApp->devicePixelRatio() > 1) GTEST_SKIP() << "scaled screens draw their pictures";
    if (!StoredPictureTable().FacesAsStored()) GTEST_SKIP() << "the text faces draw otherwise than where the pictures were stored";
    const QStringList keys = HostImageKeys();
    ASSERT_EQ(StoredPictureTable().Count(), size_t(keys.size()) * 2);
    for (const QString& key : keys)
        for (const int side : {kHostImageSide, 2 * kHostImageSide}) {
            const QImage stored = StoredHostImage(key, side);
            EXPECT_EQ(stored.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(stored, HostImage(key, side)) << key.toStdString() << " at " << side;
        }
    EXPECT_TRUE(StoredHostImage(QStringLiteral("Nothing"), kHostImageSide).isNull());
    EXPECT_TRUE(StoredHostImage(QStringLiteral("Logo"), 24).isNull());
    // An icon of a key without a picture is still a transparent square at both sizes.
    const QIcon none = HostIcon(QStringLiteral("Nothing"));
    EXPECT_EQ(none.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

TEST_F(MainWindowTest, AltKeysOpenTheMenusAndF10GoesToTheMenuBar) {
    // The titles read as designed; the Alt key is their first letter.
    const std::pair<const char*, const char*> titles[] = {
        {"mnuFileAction", "File"}, {"mnuEditAction", "Edit"}, {"mnuPageAction", "Page"}, {"mnuTitleHelpAction", "Help"}};
    for (auto [name, caption] : titles) {
        QAction* title = Menu(name);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(QString(title->text()).remove('&'), caption);
        EXPECT_EQ(QKeySequence::mnemonic(title->text()), QKeySequence(Qt::ALT | Qt::Key(caption[0])));
    }

    mdi_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi_.get()));
    auto* file = mdi_->findChild<QMenu*>("mnuFile");
    // A title is highlighted when most of its box is in the highlight colour.
    QMenuBar* bar = mdi_->menuBar();
    auto highlighted = [bar](QAction* title) {
        const QRect box = bar->actionGeometry(title);
        const QImage shot = bar->grab(box).toImage();
        const QColor mark = bar->palette().color(QPalette::Highlight);
        int marked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                marked += std::abs(c.red() - mark.red()) + std::abs(c.green() - mark.green()) +
                              std::abs(c.blue() - mark.blue()) < 40;
            }
        return marked * 3 > shot.width() * shot.height();
    };
    EXPECT_FALSE(highlighted(Menu("mnuFileAction")));
    QTest::keyClick(mdi_.get(), Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), Menu("mnuFileAction"));
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_FALSE(file->isVisible());
    // The person sees where the keyboard went.
    EXPECT_TRUE(highlighted(Menu("mnuFileAction")));
    EXPECT_FALSE(highlighted(Menu("mnuEditAction")));
    // From there the arrow keys walk the titles, the highlight with them.
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), Menu("mnuEditAction"));
    EXPECT_TRUE(highlighted(Menu("mnuEditAction")));
    EXPECT_FALSE(highlighted(Menu("mnuFileAction")));
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(highlighted(Menu("mnuEditAction")));

    QTest::keyClick(mdi_.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(mdi_->menuBar(), Qt::Key_Escape);
}

TEST_F(MainWindowTest, NewProjectIsShownAsSwitchingShowsIt) {
    mdi_->AddPage();
    mdi_->NewProject();
    ASSERT_EQ(Projects.size(), 2u);
    EXPECT_EQ(CurrentProject->Name, "Untitled2");
    EXPECT_EQ(CurrentProject->FilePath, "Untitled2.ovd");
    ASSERT_NE(CurrentPage, nullptr);
    EXPECT_EQ(CurrentPage, CurrentProject->Page(1));
    EXPECT_EQ(PageBox(), "1/1");
    EXPECT_FALSE(Enabled("mnuDeletePage"));
    EXPECT_FALSE(ButtonEnabled("PageUp"));
    EXPECT_TRUE(Enabled("mnuClose"));
    EXPECT_EQ(mdi_->windowTitle(), "Orvanel [Untitled2]");
    EXPECT_EQ(PageRect, (plat::Rect{0, 0, CurrentProject->WidthPixels, CurrentProject->HeightPixels}));
    // Delete Page cannot leave the new project without a current page.
    mdi_->DeletePage();
    EXPECT_EQ(CurrentPage, CurrentProject->Page(1));
}

TEST_F(MainWindowTest, OpenLoadsAProjectAndABadFileIsClosedAgain) {
    mdi_->AddPage();
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("two.ovd"));
        ASSERT_TRUE(mdi_->SaveProjectAs());
    }
    // The file is opened below while it is not open.
    mdi_->NewProject();
    ASSERT_TRUE(CloseProjectAt(1));
    {
        QFile junk(Path("junk.ovd"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("no project");
    }
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("absent.ovd")).AnswerMessage(plat::MsgResult::OK);
        dialogs.AnswerFile(Path("two.ovd"));
        mdi_->OpenProject();
        EXPECT_EQ(Projects.size(), 1u);
        // A name that names no file is said to be missing, not to be of an invalid format.
        ASSERT_EQ(dialogs.Calls().size(), 2u);
        EXPECT_EQ(dialogs.Calls()[1].message.text, "Unable to open file. File not found (" + Path("absent.ovd") + ").");
        EXPECT_EQ(dialogs.Calls()[1].message.title, "Open");
        EXPECT_EQ(dialogs.Calls()[1].message.icon, plat::MsgIcon::Critical);
        mdi_->OpenProject();
        EXPECT_EQ(dialogs.Calls()[0].file.title, "Open Project File");
        EXPECT_EQ(dialogs.Calls()[0].file.filter, "Project Files (*.ovd)|*.ovd;*.tqe|All Files(*.*)|*.*");
    }
    ASSERT_EQ(Projects.size(), 2u);
    EXPECT_EQ(CurrentProjectIndex, 2);
    EXPECT_EQ(CurrentProject->Name, "two");
    EXPECT_EQ(CurrentProject->PageCount(), 2);
    EXPECT_EQ(CurrentPage, CurrentProject->Page(1));
    EXPECT_EQ(PageBox(), "1/2");
    EXPECT_EQ(mdi_->windowTitle(), "Orvanel [two]");

    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::OK);
        EXPECT_FALSE(mdi_->Load(Path("junk.ovd").toStdString()));
    }
    EXPECT_EQ(Projects.size(), 2u);
    EXPECT_EQ(CurrentProject->Name, "two");
    EXPECT_TRUE(mdi_->ProjectBar()->isEnabled());
    EXPECT_TRUE(mdi_->Button("New")->isEnabled());
}

// Works the program's own dialogs from a timer: the file dialog gets `typed` once (selected
// again until the dialog reports it, then accepted; shown again, it is cancelled); every
// message box is noted and closed.
class DialogHand {
public:
    explicit DialogHand(QString typed) : typed_(std::move(typed)) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Act(); });
        poll_.start();
    }
    QStringList boxes;

private:
    void Act() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            static_cast<QDialog*>(box)->reject();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            QDialog* dialog = files;
            if (accepted_ || ++tries_ > 200) {
                dialog->reject();
            } else if (plat::test::SelectUntilReported(files, typed_, typed_)) {
                accepted_ = true;
                // Queued: a box the dialog brings up must find this timer free to close it.
                plat::test::AcceptLater(dialog);
            }
        }
    }
    QString typed_;
    QTimer poll_;
    bool accepted_ = false;
    int tries_ = 0;
};

TEST_F(MainWindowTest, ATypedNameThatNamesNoFileIsSaidOnceInTheProgramsWords) {
    struct Case {
        void (fMDI::*command)();
        const char* typed;
        QString said;
    };
    const Case cases[] = {
        {&fMDI::OpenProject, "absent.ovd", "Unable to open file. File not found (" + Path("absent.ovd") + ")."},
        {&fMDI::InsertPicture, "absent.png", "Unable to insert the picture absent.png. The file cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DialogHand hand(Path(c.typed));
        (mdi_.get()->*c.command)();
        EXPECT_EQ(hand.boxes.join(" | ").toStdString(), c.said.toStdString());
        EXPECT_EQ(Projects.size(), 1u);
        EXPECT_TRUE(CurrentPage->Items.empty());
    }
}

TEST_F(MainWindowTest, OpeningAnOpenFileAgainSelectsItsProject) {
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("shared.ovd"));
        ASSERT_TRUE(mdi_->SaveProjectAs());
    }
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(Path("shared.ovd"), Path("link.ovd")));
    // Every spelling of the same file: the path itself, a symbolic link, a detour through
    // another folder, a path relative to the working folder.
    struct Folder {
        QString before = QDir::currentPath();
        ~Folder() { QDir::setCurrent(before); }
    } folder;
    ASSERT_TRUE(QDir::setCurrent(Path("sub")));
    const QString spellings[] = {Path("shared.ovd"), Path("link.ovd"), Path("sub/../shared.ovd"), "../shared.ovd"};
    for (const QString& spelling : spellings) {
        mdi_->NewProject();
        const size_t open = Projects.size();
        EXPECT_TRUE(mdi_->Load(spelling.toStdString())) << spelling.toStdString();
        EXPECT_EQ(Projects.size(), open) << spelling.toStdString();
        EXPECT_EQ(CurrentProjectIndex, 1) << spelling.toStdString();
        EXPECT_EQ(CurrentProject->Name, "shared");
        EXPECT_EQ(mdi_->windowTitle(), "Orvanel [shared]");
    }
    // The Open command goes the same way.
    mdi_->NewProject();
    const size_t open = Projects.size();
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("link.ovd"));
        mdi_->OpenProject();
    }
    EXPECT_EQ(Projects.size(), open);
    EXPECT_EQ(CurrentProjectIndex, 1);
    // A file beside it is another file.
    ASSERT_TRUE(QFile::copy(Path("shared.ovd"), Path("copy.ovd")));
    EXPECT_TRUE(mdi_->Load(Path("copy.ovd").toStdString()));
    EXPECT_EQ(Projects.size(), open + 1);
    EXPECT_EQ(CurrentProject->Name, "copy");

    // Nor does Save As put a second project on an open file.
    const QByteArray before = [&] {
        QFile file(Path("shared.ovd"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    mdi_->AddPage();
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("link.ovd")).AnswerMessage(plat::MsgResult::OK);
        EXPECT_FALSE(mdi_->SaveProjectAs());
        ASSERT_EQ(dialogs.Calls().size(), 2u);
        EXPECT_EQ(dialogs.Calls()[1].message.text,
                  "link.ovd is open in another project. Close it first or choose another name.");
    }
    EXPECT_EQ(CurrentProject->Name, "copy");
    QFile shared(Path("shared.ovd"));
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    EXPECT_EQ(shared.readAll(), before);
    // Its own file is no other project's.
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("copy.ovd")).AnswerMessage(plat::MsgResult::Yes);
        EXPECT_TRUE(mdi_->SaveProjectAs());
    }
}

TEST_F(MainWindowTest, OpeningAFileTwiceAndSavingBothLosesNoPage) {
    const std::string path = Path("twice.ovd").toStdString();
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("twice.ovd"));
        ASSERT_TRUE(mdi_->SaveProjectAs());
    }
    const int32_t first = CurrentProjectIndex;

    // Opened again: a page is added there and saved.
    ASSERT_TRUE(mdi_->Load(path));
    mdi_->AddPage();
    ASSERT_TRUE(mdi_->SaveProject());
    // Back in the project opened first: a page added and deleted, then saved.
    SwitchToProject(first);
    mdi_->AddPage();
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::Yes);
        mdi_->DeletePage();
    }
    ASSERT_TRUE(mdi_->SaveProject());

    // The file holds the page added in between.
    mdi_->NewProject();
    for (int32_t index = static_cast<int32_t>(Projects.size()) - 1; index >= 1; --index) {
        if (Projects[static_cast<size_t>(index - 1)]->Name == "twice") {
            ASSERT_TRUE(CloseProjectAt(index));
        }
    }
    ASSERT_TRUE(mdi_->Load(path));
    EXPECT_EQ(CurrentProject->Name, "twice");
    EXPECT_EQ(CurrentProject->PageCount(), 2);
}

// Answers every box with Yes and runs `meanwhile` while the first one is open, as a call from
// an add-in arrives while a question waits for the user.
class ArrivalWhileAsking : public plat::ScopedDialogScript {
public:
    std::function<void()> meanwhile;
    plat::MsgResult Message(const plat::MessageRequest& request) override {
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        AnswerMessage(plat::MsgResult::Yes);
        return ScopedDialogScript::Message(request);
    }
};

// An add-in sending a new item back (an item it was never asked to edit).
void SendNewItemFromAddIn() {
    cLink link;
    link.SenderName = "Equation";
    link.FileString = "data";
    plat::EmfRecorder recorder(plat::Rect{0, 0, 1300, 1300});
    recorder.Rectangle(0, 0, 40, 40);
    const plat::EmfImage image = recorder.Finish();
    link.MetafileString = std::string(image.bytes.begin(), image.bytes.end()) + '\0';
    link.Update("");
}

TEST_F(MainWindowTest, AQuestionActsOnWhatItAskedAbout) {
    // "Delete?": the item asked about goes; the one that arrived meanwhile stays, selected.
    cItem* asked = AddItem(kPictureType, 10, 10, 50, 40);
    const std::string askedName = asked->ItemName;
    {
        ArrivalWhileAsking dialogs;
        dialogs.meanwhile = SendNewItemFromAddIn;
        mdi_->DeleteItems();
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].message.text, "Delete?");
    }
    ASSERT_EQ(CurrentPage->Items.size(), 1u);
    EXPECT_NE(CurrentPage->Items.front()->ItemName, askedName);
    EXPECT_EQ(CurrentPage->Items.front()->ItemType, "Equation");
    ASSERT_EQ(CurrentPage->SelectedItems.size(), 1u);
    EXPECT_EQ(CurrentPage->SelectedItems.front(), CurrentPage->Items.front().get());
    EXPECT_TRUE(CurrentProject->IsUpdated);

    // "Delete Page?" on page 2 of 3: page 2 goes, though page 3 was shown meanwhile.
    mdi_->AddPage();
    cPage* second = CurrentPage;
    mdi_->AddPage();
    cPage* third = CurrentPage;
    CurrentPage = CurrentProject->GotoPage(2);
    {
        ArrivalWhileAsking dialogs;
        dialogs.meanwhile = [this] {
            mdi_->NextPage();
            SendNewItemFromAddIn();
        };
        mdi_->DeletePage();
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].message.text, "Delete Page?");
    }
    ASSERT_EQ(CurrentProject->PageCount(), 2);
    EXPECT_NE(CurrentProject->Page(1), second);
    EXPECT_EQ(CurrentProject->Page(2), third);
    EXPECT_EQ(third->Items.size(), 1u);  // what arrived on the page shown meanwhile stays
    EXPECT_EQ(CurrentPage, CurrentProject->Page(CurrentProject->PageIndex));
}

TEST_F(MainWindowTest, SelectAllTakesEveryItemAndSetsTheInsertPoint) {
    const int32_t width = CurrentProject->WidthPixels;
    AddItem("Equation", 50, 50, 40, 30);
    AddItem("Equation", -20, -20, width + 100, 40);  // larger than the page
    AddItem("Equation", width + 10, 10, 40, 30);     // off the page
    AddItem("Equation", 0, 0, 40, 30);               // on its edge
    CurrentPage->ClearSelectedItems();
    CurrentPage->CurrentX = 70;
    CurrentPage->CurrentY = 80;
    mdi_->SelectAll();
    EXPECT_EQ(CurrentPage->SelectedItems.size(), 4u);
    EXPECT_EQ(CurrentPage->CurrentX, 0);
    EXPECT_EQ(CurrentPage->CurrentY, 0);
    EXPECT_TRUE(Enabled("mnuCut"));
}

TEST_F(MainWindowTest, ItemCommandsActOnTheFirstSelectedItem) {
    CurrentProject->GridXPixels = 24;
    CurrentProject->GridYPixels = 24;
    cItem* item = AddItem("Equation", 100, 110, 40, 30);
    mdi_->ToggleAligned();  // snaps: 100 -> 96, 110 -> 120
    EXPECT_TRUE(item->IsAligned);
    EXPECT_EQ(item->Left, 96);
    EXPECT_EQ(item->Top, 120);
    EXPECT_TRUE(Menu("mnuAligned")->isChecked());
    mdi_->ToggleOpaque();
    mdi_->ToggleResizable();
    EXPECT_TRUE(item->IsOpaque);
    EXPECT_FALSE(item->IsResizable);
    EXPECT_TRUE(CurrentProject->IsUpdated);

    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::No).AnswerMessage(plat::MsgResult::Yes);
    mdi_->DeleteItems();
    EXPECT_EQ(CurrentPage->Items.size(), 1u);
    mdi_->DeleteItems();
    EXPECT_TRUE(CurrentPage->Items.empty());
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "Delete?");
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Delete");
    EXPECT_FALSE(Enabled("mnuCut"));
}

TEST_F(MainWindowTest, ExportRenamesTheProjectButKeepsItsFile) {
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerFile(Path("view.vrd"));
    mdi_->ExportProject();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].file.title, "Export to Viewer File");
    EXPECT_EQ(dialogs.Calls()[0].file.filter, "Project Files (*.vrd)|*.vrd");
    EXPECT_EQ(dialogs.Calls()[0].file.defaultExtension, "vrd");
    EXPECT_TRUE(QFile::exists(Path("view.vrd")));
    EXPECT_EQ(CurrentProject->Name, "view");
    EXPECT_EQ(CurrentProject->FilePath, "Untitled1.ovd");
    EXPECT_EQ(mdi_->windowTitle(), "Orvanel [view]");
}

TEST_F(MainWindowTest, F1WithNothingToOpenThePageSaysSo) {
    QAction* help = mdi_->findChild<QAction*>("mnuHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    plat::ExpectHelpWithoutOpenerSaysSo([&] { help->trigger(); }, "orvanel/introduction.htm", "Orvanel Help");
}

TEST_F(MainWindowTest, HelpCommandsOpenTheBundledPages) {
    std::vector<QUrl> opened;
    const plat::UrlOpener previous = plat::SetShellOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    mdi_->ShowHelp();
    mdi_->ShowWebSite();
    mdi_->CheckForUpdates();
    plat::SetShellOpener(previous);
    ASSERT_EQ(opened.size(), 3u);
    for (const QUrl& url : opened) {
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_TRUE(QFile::exists(url.toLocalFile())) << url.toString().toStdString();
    }
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("help/orvanel/introduction.htm"));
}

TEST_F(MainWindowTest, SaveAsOntoAnExistingFileAnsweredNoWritesNothing) {
    const QString existing = Path("kept.ovd");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerFile(existing).AnswerMessage(plat::MsgResult::No);
    EXPECT_FALSE(mdi_->SaveProjectAs());
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].file.title, "Save File");
    EXPECT_EQ(dialogs.Calls()[0].file.filter, "Project Files (*.ovd)|*.ovd");
    EXPECT_EQ(dialogs.Calls()[0].file.defaultExtension, "ovd");
    EXPECT_EQ(dialogs.Calls()[0].file.fileName, "Untitled1.ovd");
    EXPECT_EQ(dialogs.Calls()[1].message.title, "Save Project As");
    EXPECT_EQ(dialogs.Calls()[1].message.text, "kept.ovd already exists. Do you want to replace it?");

    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep");
    EXPECT_EQ(CurrentProject->Name, "Untitled1");
    EXPECT_EQ(CurrentProject->FilePath, "Untitled1.ovd");
}

// Answers the program's real dialogs as a user would: the file dialog takes a name and is
// accepted; every message box is recorded and answered Yes.
class DesktopUser {
public:
    explicit DesktopUser(QString fileName) : fileName_(std::move(fileName)) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Act(); });
        poll_.start();
    }
    QStringList questions;

private:
    void Act() {
        // A box may be window-modal to the file dialog, so look for it among the windows.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible() || box->property("answered").toBool()) continue;
            box->setProperty("answered", true);
            questions << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
            else box->accept();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("accepted").toBool()) return;
        if (!plat::test::SelectUntilReported(dialog, fileName_, fileName_)) return;
        dialog->setProperty("accepted", true);
        // Queued: a question the dialog asks runs inside accept, and this timer must be free
        // to answer it.
        plat::test::AcceptLater(dialog);
    }
    QString fileName_;
    QTimer poll_;
};

TEST_F(MainWindowTest, ReplacingAFileAsksOnceInTheProgramsWords) {
    for (const char* command : {"Save As", "Export"}) {
        SCOPED_TRACE(command);
        const QString name = QString(command == std::string("Export") ? "taken.vrd" : "taken.ovd");
        {
            QFile taken(Path(name));
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
            taken.write("old");
        }
        CurrentProject->FilePath = Path(name).toStdString();
        DesktopUser user(Path(name));
        if (command == std::string("Export"))
            mdi_->ExportProject();
        else
            EXPECT_TRUE(mdi_->SaveProjectAs());
        ASSERT_EQ(user.questions.size(), 1) << user.questions.join(" | ").toStdString();
        EXPECT_EQ(user.questions[0], name + " already exists. Do you want to replace it?");
        EXPECT_GT(QFileInfo(Path(name)).size(), 3);
    }
}

TEST_F(MainWindowTest, SavingAnUntitledProjectAsksForAName) {
    // Run in the temporary folder, where an "Untitled1.ovd" would land.
    struct Folder {
        QString before = QDir::currentPath();
        ~Folder() { QDir::setCurrent(before); }
    } folder;
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile("");  // cancelled
        EXPECT_FALSE(mdi_->SaveProject());
        EXPECT_EQ(dialogs.Calls().size(), 1u);
    }
    EXPECT_FALSE(QFile::exists(Path("Untitled1.ovd")));
    EXPECT_EQ(CurrentProject->FilePath, "Untitled1.ovd");

    // A failed save leaves name and path as they were.
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("missing/folder/x.ovd")).AnswerMessage(plat::MsgResult::OK);
        EXPECT_FALSE(mdi_->SaveProject());
    }
    EXPECT_EQ(CurrentProject->Name, "Untitled1");
    EXPECT_EQ(CurrentProject->FilePath, "Untitled1.ovd");

    const QString chosen = Path("my.notes.ovd");
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(chosen);
        EXPECT_TRUE(mdi_->SaveProject());
    }
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(CurrentProject->Name, "my.notes");
    EXPECT_EQ(mdi_->windowTitle(), "Orvanel [my.notes]");
    EXPECT_FALSE(IsUntitled(*CurrentProject));

    // Saved once, Save writes to its file without asking.
    CurrentProject->IsUpdated = true;
    {
        plat::ScopedDialogScript dialogs;
        EXPECT_TRUE(mdi_->SaveProject());
        EXPECT_TRUE(dialogs.Calls().empty());
    }
    EXPECT_FALSE(CurrentProject->IsUpdated);
}

TEST_F(MainWindowTest, ExitWithCancelKeepsEveryProjectOpen) {
    // The second project's question is cancelled: the first was declined, nothing closes.
    mdi_->NewProject();
    Projects[0]->IsUpdated = true;
    Projects[1]->IsUpdated = true;
    mdi_->show();
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::No).AnswerMessage(plat::MsgResult::Cancel);
        EXPECT_FALSE(mdi_->close());
        EXPECT_EQ(dialogs.Calls().size(), 2u);
        EXPECT_EQ(dialogs.Calls()[1].message.text, "Do you want to save the changes to Untitled2?");
    }
    EXPECT_EQ(Projects.size(), 2u);
    EXPECT_TRUE(mdi_->isVisible());
    EXPECT_NE(WhiteBrush, 0u);

    // Yes on an untitled project asks for a file name; cancelling it cancels the exit.
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::Yes).AnswerFile("");
        EXPECT_FALSE(mdi_->close());
    }
    EXPECT_EQ(Projects.size(), 2u);
    EXPECT_EQ(Projects[0]->FilePath, "Untitled1.ovd");
    EXPECT_TRUE(mdi_->isVisible());

    // Yes with a name saves it there; No lets the other go.
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::Yes).AnswerFile(Path("one.ovd")).AnswerMessage(plat::MsgResult::No);
        EXPECT_TRUE(mdi_->close());
    }
    EXPECT_TRUE(QFile::exists(Path("one.ovd")));
    EXPECT_EQ(WhiteBrush, 0u);
}

// Makes link objects that only note which add-in was started.
class NotingFactory : public plat::ObjectFactory {
public:
    std::vector<std::string> created;
    std::unique_ptr<plat::Dispatch> CreateObject(const std::string& progId) override {
        created.push_back(progId);
        return std::make_unique<Silent>();
    }

private:
    class Silent : public plat::Dispatch {
    public:
        plat::Variant Get(std::string_view) override { return {}; }
        void Put(std::string_view, const plat::Variant&) override {}
        plat::Variant Call(std::string_view, const std::vector<plat::Variant>&) override { return {}; }
    };
};

TEST_F(MainWindowTest, AddInsAreOfferedInTheComboAndTheInsertMenu) {
    {
        QFile list(Path("addin.ini"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Sumbrel,OvSumbrel1,Equation,3\nHidden,OvHidden1,,1\nCurvane1,OvCurvane1,Graph & Plot,4\n");
    }
    NotingFactory factory;
    cAddIn addIns(Path("addin.ini").toStdString(), factory);
    AddIns = &addIns;
    mdi_->FillAddIns();

    auto* combo = mdi_->findChild<QComboBox*>("cboAddIns");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Graph & Plot");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), "Insert Object");
    EXPECT_EQ(combo->toolTip(), "Insert Object");

    QMenu* insert = mdi_->findChild<QMenu*>("mnuInsert");
    ASSERT_NE(insert, nullptr);
    QStringList captions;
    for (QAction* action : insert->actions())
        if (action->isVisible()) captions << action->text();
    EXPECT_EQ(captions, (QStringList{"Equation", "Graph && Plot"}));

    // From the combo: at (10, 10), and the combo shows "Insert Object" again.
    CurrentPage->CurrentX = 300;
    CurrentPage->CurrentY = 200;
    emit combo->activated(1);
    EXPECT_EQ(CurrentPage->CurrentX, 10);
    EXPECT_EQ(CurrentPage->CurrentY, 10);
    EXPECT_EQ(combo->currentIndex(), -1);
    // From the menu: at the insert point.
    CurrentPage->CurrentX = 300;
    plat::test::TriggerByCaption(insert, "Equation");
    EXPECT_EQ(CurrentPage->CurrentX, 300);
    EXPECT_EQ(factory.created, (std::vector<std::string>{"OvCurvane1.cLink", "OvSumbrel1.cLink"}));
    AddIns = nullptr;
}

TEST_F(MainWindowTest, EachAddInIsShownWithTheImageItsListEntryNames) {
    {
        QFile list(Path("addin.ini"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Sumbrel,OvSumbrel1,Equation,3\nCurvane1,OvCurvane1,Graph,4\nTessik,OvTessik1,Figure,5\n"
                   "Other,OvOther1,Other,9\n");
    }
    NotingFactory factory;
    cAddIn addIns(Path("addin.ini").toStdString(), factory);
    AddIns = &addIns;
    mdi_->FillAddIns();
    auto* combo = mdi_->findChild<QComboBox*>("cboAddIns");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 4);
    auto shown = [combo](int row) {
        return combo->itemIcon(row).pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const char* expected[] = {"Equation", "Graph", "Figure", "Addin"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(expected[row]);
        EXPECT_EQ(shown(row), HostImage(expected[row], 16));
        for (int other = 0; other < row; ++other) EXPECT_NE(shown(row), shown(other)) << expected[other];
    }
    AddIns = nullptr;
}

// Editors that serve their link in a private runtime directory, as open add-ins do.
class ServedEditors {
public:
    explicit ServedEditors(const std::string& runtimeDir) {
        ::setenv(plat::kRuntimeDirVariable, runtimeDir.c_str(), 1);
    }
    ~ServedEditors() {
        servers_.clear();
        ::unsetenv(plat::kRuntimeDirVariable);
    }
    void Serve(const std::string& progId) {
        servers_.push_back(std::make_unique<plat::AutomationServer>());
        servers_.back()->RegisterClass(progId, [] { return std::make_unique<plat::ServedObject>(); });
    }

private:
    std::vector<std::unique_ptr<plat::AutomationServer>> servers_;
};

TEST_F(MainWindowTest, ExitWithEditorsOpenNamesThemFirstAndCancelKeepsEverything) {
    {
        QFile list(Path("addin.ini"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Sumbrel,OvSumbrel1,Equation,3\nCurvane1,OvCurvane1,Graph,4\nTessik,OvTessik1,Figure,5\n"
                   "Hidden,OvHidden1,,1\n");
    }
    ServedEditors editors(Path("run").toStdString());
    NotingFactory factory;
    cAddIn addIns(Path("addin.ini").toStdString(), factory);
    AddIns = &addIns;
    EXPECT_EQ(addIns.OpenEditors(), std::vector<std::string>{});
    editors.Serve("OvTessik1.cLink");
    editors.Serve("OvSumbrel1.cLink");
    editors.Serve("OvHidden1.cLink");
    EXPECT_EQ(addIns.OpenEditors(), (std::vector<std::string>{"Equation", "Figure", "Hidden"}));
    const QString question = EditorsOpenText({"Equation", "Figure"});
    EXPECT_EQ(question, "The Equation and Figure editors are still open. Changes not yet sent back to Orvanel cannot "
                        "reach your projects after it exits.\n\nClick OK to exit anyway, or Cancel to keep Orvanel "
                        "open and send them first.");
    EXPECT_TRUE(EditorsOpenText({"Graph"}).startsWith("The Graph editor is still open. "));
    EXPECT_TRUE(EditorsOpenText({"Equation", "Graph", "Figure"})
                    .startsWith("The Equation, Graph and Figure editors are still open. "));

    CurrentProject->IsUpdated = true;
    mdi_->show();
    // Cancel: no save question, the window and the project stay.
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::Cancel);
        EXPECT_FALSE(mdi_->close());
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        const plat::MessageRequest& asked = dialogs.Calls()[0].message;
        EXPECT_EQ(asked.text, EditorsOpenText({"Equation", "Figure", "Hidden"}));
        EXPECT_EQ(asked.title, "Orvanel");
        EXPECT_EQ(asked.icon, plat::MsgIcon::Exclamation);
        EXPECT_EQ(asked.buttons, plat::MsgButtons::OKCancel);
        EXPECT_EQ(asked.defaultButton, 1) << "Cancel is the safe answer";
    }
    EXPECT_TRUE(mdi_->isVisible());
    EXPECT_TRUE(CurrentProject->IsUpdated);
    EXPECT_NE(WhiteBrush, 0u);

    // OK: the save questions follow, and the exit goes on; the editors are left running.
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::OK).AnswerMessage(plat::MsgResult::No);
        EXPECT_TRUE(mdi_->close());
        ASSERT_EQ(dialogs.Calls().size(), 2u);
        EXPECT_EQ(dialogs.Calls()[1].message.text, "Do you want to save the changes to Untitled1?");
    }
    EXPECT_TRUE(factory.created.empty()) << "the host reached for an add-in";
    EXPECT_TRUE(plat::IsServerListening("OvSumbrel1.cLink"));
    AddIns = nullptr;
}

// ---- Insert Picture ----

std::vector<uint8_t> Le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// A placeable metafile of 200 x 100 units at 1440 units per inch with one rectangle.
QByteArray PlaceableWmf() {
    std::vector<uint8_t> b;
    auto w = [&b](uint16_t v) { for (uint8_t x : Le16(v)) b.push_back(x); };
    auto d = [&w](uint32_t v) {
        w(static_cast<uint16_t>(v));
        w(static_cast<uint16_t>(v >> 16));
    };
    d(0x9AC6CDD7);
    w(0);                           // handle
    w(0); w(0); w(3000); w(1500);  // bounding box
    w(1440);                        // units per inch
    d(0);                           // reserved
    // Checksum: XOR of the ten words before it.
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(b[i] | (b[i + 1] << 8));
    w(sum);
    // Header: disk metafile, 9 words, version 0x300, size, objects, max record, no params.
    const uint32_t records[] = {5, 5, 7, 3};  // SetWindowOrg, SetWindowExt, Rectangle, EOF (words)
    uint32_t total = 9;
    for (uint32_t r : records) total += r;
    w(1); w(9); w(0x300); d(total); w(0); d(7); w(0);
    d(5); w(0x020B); w(0); w(0);        // SetWindowOrg(0, 0)
    d(5); w(0x020C); w(1500); w(3000);  // SetWindowExt(3000, 1500)
    d(7); w(0x041B); w(1400); w(2900); w(100); w(100);  // Rectangle(100, 100, 2900, 1400)
    d(3); w(0);                         // EOF
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// A one-colour GIF (Qt reads GIF but does not write it): 8-bit codes, each pixel a literal,
// with a clear code often enough that the code width never grows.
QByteArray SolidGif(int width, int height) {
    QByteArray b("GIF89a");
    auto w16 = [&b](int v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>((v >> 8) & 0xFF));
    };
    w16(width);
    w16(height);
    b.append(static_cast<char>(0xF6));  // a global table of 128 colours
    b.append('\0');
    b.append('\0');
    for (int i = 0; i < 128; ++i) b.append(i == 0 ? QByteArray("\x00\x00\xff", 3) : QByteArray(3, '\0'));
    b.append(static_cast<char>(0x2C));
    w16(0);
    w16(0);
    w16(width);
    w16(height);
    b.append('\0');
    b.append(static_cast<char>(7));  // minimum code size: clear 128, end 129
    QByteArray codes;
    for (int i = 0; i < width * height; ++i) {
        if (i % 100 == 0) codes.append(static_cast<char>(128));
        codes.append('\0');
    }
    codes.append(static_cast<char>(129));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        b.append(static_cast<char>(block.size()));
        b.append(block);
    }
    b.append('\0');
    b.append(static_cast<char>(0x3B));
    return b;
}

QByteArray RecordedEmf() {
    plat::EmfRecorder recorder(plat::Rect{0, 0, 5200, 2600});
    recorder.Rectangle(10, 10, 190, 90);
    const plat::EmfImage image = recorder.Finish();
    return QByteArray(reinterpret_cast<const char*>(image.bytes.data()), static_cast<qsizetype>(image.bytes.size()));
}

TEST_F(MainWindowTest, InsertPictureReadsEveryListedFormat) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    struct Case {
        const char* file;
        const char* format;  // null: the bytes are written as they are
        QByteArray bytes;
        int width, height;  // the picture's natural size at 96 pixels per inch
    };
    std::vector<Case> cases = {
        {"a.bmp", "BMP", {}, 200, 100},
        {"a.gif", nullptr, SolidGif(200, 100), 200, 100},
        {"a.jpg", "JPEG", {}, 200, 100},
        {"a.png", "PNG", {}, 200, 100},
        {"a.emf", nullptr, RecordedEmf(), 197, 98},  // a frame of 52 x 26 mm
        {"a.wmf", nullptr, PlaceableWmf(), 200, 100},
    };
    // The dialog offers exactly the kinds that insert, and the refusal names the same.
    QStringList offered, tried;
    for (const Case& c : cases) tried << QString("*") + QFileInfo(c.file).suffix().prepend('.');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Path(c.file);
        if (c.format) {
            ASSERT_TRUE(image.save(path, c.format));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        CurrentProject->IsUpdated = false;
        const size_t before = CurrentPage->Items.size();
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(path);
        mdi_->InsertPicture();
        offered = dialogs.Calls().at(0).file.filter.section('|', 1, 1).split(';');
        ASSERT_EQ(CurrentPage->Items.size(), before + 1);
        const cItem& item = *CurrentPage->Items.front();
        EXPECT_EQ(item.ItemType, kPictureType);
        EXPECT_EQ(item.Left, 10);
        EXPECT_EQ(item.Top, 10);
        EXPECT_NEAR(item.Width, c.width, 1);
        EXPECT_NEAR(item.Height, c.height, 1);
        EXPECT_TRUE(CurrentProject->IsUpdated);
    }
    offered.sort();
    tried.sort();
    EXPECT_EQ(offered, tried);
}

TEST_F(MainWindowTest, PictureOfAFigureFarLargerThanThePageInsertsAndOpensAgain) {
    // A dashed pen millions of pixels wide round an ellipse millions of pixels long: drawing
    // it once kept the program busy for seconds every time the page was drawn.
    const std::string picture = ORV_EMF_TESTDATA "/malformed/wide_dashed_pen_long_ellipse.emf";
    ASSERT_TRUE(mdi_->InsertPictureFile(picture));
    ASSERT_EQ(CurrentPage->Items.size(), 1u);
    EXPECT_EQ(CurrentPage->Items.front()->ItemType, kPictureType);
    EXPECT_FALSE(CurrentPage->Items.front()->IsPictureDamaged());
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFile(Path("wide.ovd"));
        ASSERT_TRUE(mdi_->SaveProjectAs());
    }
    mdi_->NewProject();
    ASSERT_TRUE(CloseProjectAt(1));
    ASSERT_TRUE(mdi_->Load(Path("wide.ovd").toStdString()));
    ASSERT_EQ(CurrentPage->Items.size(), 1u);
    EXPECT_FALSE(CurrentPage->Items.front()->IsPictureDamaged());
    // The page's picture, as printing and export play it.
    const plat::MetaHandle page = CurrentPage->PageMetaFile();
    ASSERT_NE(page, 0u);
    plat::RasterDC raster(CurrentProject->WidthPixels, CurrentProject->HeightPixels);
    EXPECT_TRUE(plat::PlayEnhMetaFile(
        raster, page, plat::Rect{0, 0, CurrentProject->WidthPixels, CurrentProject->HeightPixels}));
    plat::DeleteEnhMetaFile(page);
}

TEST_F(MainWindowTest, InsertPictureRemembersThePathAndUsesTheFilter) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Path("p.bmp"), "BMP"));
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerFile(Path("p.bmp")).AnswerFile("");
    mdi_->InsertPicture();
    mdi_->InsertPicture();  // cancelled: nothing happens
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].file.title, "Open Picture");
    EXPECT_EQ(dialogs.Calls()[0].file.filter,
              "Pictures (*.bmp;*.gif;*.jpg;*.png;*.wmf;*.emf)|*.bmp;*.gif;*.jpg;*.png;*.wmf;*.emf|All Files (*.*)|*.*");
    EXPECT_EQ(dialogs.Calls()[1].file.fileName, Path("p.bmp"));
    EXPECT_EQ(CurrentPage->Items.size(), 1u);
}

TEST_F(MainWindowTest, UnreadablePictureGivesAMessageAndInsertsNothing) {
    {
        QFile file(Path("junk.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no picture at all");
    }
    QByteArray brokenEmf = RecordedEmf();
    brokenEmf.truncate(100);
    {
        QFile file(Path("broken.emf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(brokenEmf);
    }
    QByteArray brokenWmf = PlaceableWmf();
    brokenWmf.truncate(30);
    {
        QFile file(Path("broken.wmf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(brokenWmf);
    }
    for (const char* name : {"junk.bmp", "broken.emf", "broken.wmf", "absent.gif"}) {
        SCOPED_TRACE(name);
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::OK);
        EXPECT_FALSE(mdi_->InsertPictureFile(Path(name).toStdString()));
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_TRUE(dialogs.Calls()[0].message.text.startsWith(QString("Unable to insert the picture ") + name))
            << dialogs.Calls()[0].message.text.toStdString();
        if (std::strcmp(name, "junk.bmp") == 0) {
            EXPECT_TRUE(dialogs.Calls()[0].message.text.endsWith("It is not a BMP, GIF, JPEG, PNG, WMF or EMF picture."))
                << dialogs.Calls()[0].message.text.toStdString();
        }
        EXPECT_TRUE(CurrentPage->Items.empty());
        EXPECT_FALSE(CurrentProject->IsUpdated);
    }
}

}  // namespace
}  // namespace host
