// The graph editor window in-process: tabs and the item list follow the graph, the rules of
// adding items and adding and deleting sets, the popups, editing an entry, panning from the
// cached picture, help and About.
#include "graph/ui/tests/GraphEditorFixture.h"
#include "graph/ui/GraphIcons.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/qt/tests/SurfaceChecks.h"

#include "platform/qt/DialogsTesting.h"
#include "graph/model/GraphWindow.h"
#include "platform/tests/ScopedValue.h"
#include "platform/qt/Shell.h"
#include "graph/model/cEquation.h"
#include "graph/model/cPoint.h"
#include "graph/model/cPointSet.h"
#include "storage/fAbout.h"
#include "graph/ui/dialogs/fGraph.h"
#include "graph/ui/dialogs/fGrid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include <functional>
#include <stdexcept>
#include <utility>

namespace graph::test {
namespace {

using plat::test::ModalDriver;

// Stands in for the curve and point dialogs: an Edit that gives the item a text (OK) or
// leaves it as it was (Cancel); the other dialogs stay the window's. Restores the installed
// dialogs when it ends.
class FakeItemDialogs : public GraphWindow {
public:
    // window_ is declared before installed_, so it is initialized first and captures the window
    // installed until now. installed_ then installs this object in its place.
    FakeItemDialogs() : window_(Window()), installed_(SetWindow, *this) {}
    // Resets text to Cancel and edits to zero for the next test. The installed_ member restores
    // the previous window after this body runs.
    ~FakeItemDialogs() override {
        text.clear();
        edits = 0;
    }
    // What the next dialogs "type"; "" cancels.
    static inline std::string text;
    // Counts every Edit call, cancelled ones included.
    static inline int edits = 0;
    // Makes EditCurve throw, which drives the window's error-message path.
    static inline bool fail = false;

    // Counts the call first, then either throws or submits the text. An empty text leaves the
    // curve as it was, like Cancel.
    void EditCurve(cEquation& curve) override {
        ++edits;
        if (fail) throw std::runtime_error("the dialog failed");
        if (!text.empty()) curve.Expression.Submit(text);
    }
    // The text before the first comma becomes x and the rest becomes y, so "1.5,-2" gives x "1.5"
    // and y "-2".
    void EditPoint(cPoint& point) override {
        ++edits;
        if (!text.empty()) point.SetPoint(text.substr(0, text.find(',')), text.substr(text.find(',') + 1));
    }
    // The set and grid editors go to the captured window, so those dialogs stay the real ones.
    void EditInequalitySet(cInequalitySet& set) override { window_.EditInequalitySet(set); }
    void EditPointSet(cPointSet& set) override { window_.EditPointSet(set); }
    void EditGrid(cGrid& grid) override { window_.EditGrid(grid); }

private:
    GraphWindow& window_;
    plat::test::ScopedService<GraphWindow> installed_;
};

class WindowTest : public GraphEditorTest {};

// The window shows the pictures the build drew: every key's, at both sizes, the very pixels the
// drawing gives.
TEST(GraphIcons, ThePicturesStoredAtBuildTimeAreTheDrawnOnes) {
    // On screens with a ratio above 1 the pictures are drawn rather than taken from the stored
    // images, so the comparison would not apply.
    if (qGuiApp->devicePixelRatio() > 1) GTEST_SKIP() << "scaled screens draw their pictures";
    EXPECT_EQ(GraphIconKeys().size(), 7);
    for (const QString& key : GraphIconKeys())
        for (const int side : {kIconSide, 2 * kIconSide}) {
            const QImage stored = StoredGraphIconImage(key, side);
            ASSERT_FALSE(stored.isNull()) << key.toStdString() << " at " << side;
            EXPECT_EQ(stored, GraphIconImage(key, side)) << key.toStdString() << " at " << side;
            // The icon's pixmap is converted to the stored image's format, so the comparison
            // checks pixels only.
            EXPECT_EQ(GraphIcon(key).pixmap(side).toImage().convertToFormat(stored.format()), stored);
        }
    // An unknown key gives both a null image and a null icon.
    EXPECT_TRUE(StoredGraphIconImage(QStringLiteral("Nothing"), kIconSide).isNull());
    EXPECT_TRUE(GraphIcon(QStringLiteral("Nothing")).isNull());
}

TEST_F(WindowTest, TheWindowShowsOneTabPerSetAndTheCurrentSetsItems) {
    EXPECT_EQ(page->windowTitle(), "Graph");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Inequalities", "Equations", "Points"}));
    EXPECT_EQ(CurrentTab(), "Equations");
    EXPECT_EQ(page->cmdEditGrid->toolTip(), "Edit Grid Properties");
    EXPECT_EQ(page->cmdEdit->toolTip(), "More Options");
    EXPECT_EQ(page->mnuHelp->text(), "Graph Help... ");
    EXPECT_EQ(page->mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(page->mnuAbout->text(), "About Graph...");

    // Each kind of set: the Add button's caption, whether More Options shows, and no redraw
    // on a tab click.
    struct Case {
        const char* tab;
        const char* add;
        bool moreOptions;
    };
    const Case kCases[] = {
        {"Inequalities", "Add Inequality", true},
        {"Points", "Add Point", true},
        {"Equations", "Add Equation", false},
    };
    // The play count is taken before the tab clicks, to show that switching tabs only refills the
    // list.
    const int plays = page->PicturePlays();
    for (const auto& c : kCases) {
        // Finds the tab whose text matches and selects it. That makes its set current.
        for (int i = 0; i < page->TabStrip->count(); ++i)
            if (page->TabStrip->tabText(i) == c.tab) page->TabStrip->setCurrentIndex(i);
        EXPECT_EQ(page->Project().CurrentSet->Name, c.tab);
        EXPECT_EQ(page->cmdAdd->text(), c.add) << c.tab;
        // isVisibleTo is relative to the page, so the check also holds while the window is hidden.
        EXPECT_EQ(page->cmdEdit->isVisibleTo(page.get()), c.moreOptions) << c.tab;
    }
    EXPECT_EQ(page->PicturePlays(), plays) << "a tab click lists, it does not redraw";

    // The list holds the items' texts, in order.
    auto* curves = dynamic_cast<cEquationSet*>(page->Project().Find("Equations"));
    curves->CreateItem()->Expression.Submit("2x+1");
    curves->CreateItem()->Expression.Submit("x^2");
    // The list is refilled only by a redraw, which adds the "y = " prefix to each expression.
    page->Redraw();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"y = 2x+1", "y = x^2"}));
}

TEST_F(WindowTest, EveryRedrawLeavesTheListAsAFreshListOfTheCurrentSet) {
    // Each step changes the graph (or nothing), then redraws; the list then holds the current
    // set's entries (text and key), with none current or selected, whether or not it was
    // filled again.
    page->TabStrip->setCurrentIndex(2);
    auto* points = dynamic_cast<cPointSet*>(page->Project().CurrentSet);
    ASSERT_NE(points, nullptr);
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> entries;  // "text key"
    };
    const Step kSteps[] = {
        {"two points added",
         [&] {
             points->CreateItem()->SetPoint("1", "2");
             points->CreateItem()->SetPoint("3", "4");
         },
         {"(1,2) Point1", "(3,4) Point2"}},
        {"nothing changed", [] {}, {"(1,2) Point1", "(3,4) Point2"}},
        {"a point moved", [&] { points->Points[1]->SetPoint("5", "6"); }, {"(1,2) Point1", "(5,6) Point2"}},
        {"the same texts under new names",
         [&] {
             // The new points repeat earlier texts, but the set's counter goes on to Point3 and
             // Point4. The list must therefore refresh the keys even where the texts match.
             points->ClearPoints();
             points->CreateItem()->SetPoint("1", "2");
             points->CreateItem()->SetPoint("5", "6");
         },
         {"(1,2) Point3", "(5,6) Point4"}},
        {"a point deleted", [&] { points->DeleteItem("Point3"); }, {"(5,6) Point4"}},
        {"another set of the same kind made current",
         [&] { page->Project().CurrentSet = page->Project().CreatePointSet("Empty"); }, {}},
        {"the points' set current again", [&] { page->Project().CurrentSet = points; }, {"(5,6) Point4"}},
        {"a curve set current", [&] { page->Project().CurrentSet = page->Project().Find("Equations"); }, {}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        // Selecting the last row before each change proves that the redraw clears the current row
        // and the selection.
        if (page->ListView->count() > 0) page->ListView->setCurrentRow(page->ListView->count() - 1);
        step.change();
        page->Redraw();
        std::vector<std::string> entries;
        for (int i = 0; i < page->ListView->count(); ++i) {
            const QListWidgetItem* entry = page->ListView->item(i);
            // Each entry is checked as its text plus its key, which is stored under Qt::UserRole.
            entries.push_back((entry->text() + ' ' + entry->data(Qt::UserRole).toString()).toStdString());
        }
        EXPECT_EQ(entries, step.entries);
        EXPECT_EQ(page->ListView->currentRow(), -1);
        EXPECT_TRUE(page->ListView->selectedItems().isEmpty());
    }
}

TEST_F(WindowTest, AddingAnItemKeepsItOnlyWhenItsDialogGaveItContent) {
    FakeItemDialogs dialogs;
    const std::string before = Data();
    // An empty text makes the fake dialog cancel.
    FakeItemDialogs::text = "";  // Cancel
    page->cmdAdd->click();
    EXPECT_EQ(FakeItemDialogs::edits, 1);
    EXPECT_TRUE(Entries().empty());
    auto* curves = dynamic_cast<cEquationSet*>(page->Project().Find("Equations"));
    EXPECT_TRUE(curves->Equations.empty()) << "the set is unchanged but for its counter";

    FakeItemDialogs::text = "sin(x)";
    page->cmdAdd->click();
    EXPECT_EQ(Entries(), std::vector<std::string>{"y = sin(x)"});
    ASSERT_EQ(curves->Equations.size(), 1u);
    // The cancelled add had already taken Equation1 from the set's counter.
    EXPECT_EQ(curves->Equations[0]->Name, "Equation2") << "the cancelled one used Equation1";
    EXPECT_NE(Data(), before);

    // Points: "(x,y)" once both coordinates are numbers, else the point goes again.
    page->TabStrip->setCurrentIndex(2);
    FakeItemDialogs::text = "1.5,abc";
    page->cmdAdd->click();
    EXPECT_TRUE(Entries().empty());
    FakeItemDialogs::text = "1.5,-2";
    page->cmdAdd->click();
    EXPECT_EQ(Entries(), std::vector<std::string>{"(1.5,-2)"});
}

TEST_F(WindowTest, AnAddedCurveIsInTheRecordedPicture) {
    FakeItemDialogs dialogs;
    // The picture of the empty graph is the baseline for the size comparison.
    const std::string empty = page->WindowMetaFile().SaveToString();
    FakeItemDialogs::text = "x";
    page->cmdAdd->click();
    const std::string withCurve = page->WindowMetaFile().SaveToString();
    EXPECT_GT(withCurve.size(), empty.size()) << "the curve's stroke was recorded";
}

// ---- Through the real dialogs ----

TEST_F(WindowTest, AnEquationAddedThroughItsDialogIsListedAndDrawnAndACancelledOneIsNot) {
    const std::string empty = page->WindowMetaFile().SaveToString();
    {
        // The driver runs this lambda on the fGraph dialog once it opens modally from the Add
        // click below.
        ModalDriver<fGraph> user([](fGraph* dialog) {
            dialog->txtEquation->setFocus();
            QTest::keyClicks(dialog->txtEquation, "2x+1");
            dialog->cmdOK->click();
        });
        page->cmdAdd->click();
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"y = 2x+1"});
    EXPECT_GT(page->WindowMetaFile().SaveToString().size(), empty.size()) << "the curve is in the picture";

    const std::string before = Data();
    {
        // This time the dialog is cancelled after typing, so the new curve must not be kept.
        ModalDriver<fGraph> user([](fGraph* dialog) {
            QTest::keyClicks(dialog->txtEquation, "x^2");
            dialog->cmdCancel->click();
        });
        page->cmdAdd->click();
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"y = 2x+1"});
    auto* curves = dynamic_cast<cEquationSet*>(page->Project().Find("Equations"));
    ASSERT_EQ(curves->Equations.size(), 1u) << "Add then Cancel leaves the set as it was";
    // The kept curve is still the first one added.
    EXPECT_EQ(curves->Equations[0]->Name, "Equation1");
}

TEST_F(WindowTest, TheGridDialogsApplyShowsTheGridAtOnce) {
    int playsWhileOpen = 0;
    const int plays = page->PicturePlays();
    {
        ModalDriver<fGrid> user([&](fGrid* dialog) {
            dialog->optPolar->click();
            dialog->cmdApply->click();
            // Counted between Apply and OK, to show that Apply already redrew the window behind
            // the open dialog.
            playsWhileOpen = page->PicturePlays();
            dialog->cmdOK->click();
        });
        page->cmdEditGrid->click();
    }
    EXPECT_GT(playsWhileOpen, plays) << "Apply redraws the window under the dialog";
    // Choosing polar left a non-zero grid system once the dialog closed with OK.
    EXPECT_NE(page->Project().Grid.GridSystem, 0);
}

TEST_F(WindowTest, SetsAreAddedFromTheTabPopupAndOnlyTheCurrentOneIsDeleted) {
    // New sets are numbered from the set count, so the one after the three defaults is Points4,
    // followed by Equations5 and Inequalities6.
    page->mnuAddPointSet->trigger();
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Inequalities", "Equations", "Points", "Points4"}));
    EXPECT_EQ(CurrentTab(), "Points4");
    page->mnuAddEquationSet->trigger();
    page->mnuAddInequalitySet->trigger();
    EXPECT_EQ(CurrentTab(), "Inequalities6");

    // The current set goes, whatever tab the pointer was on, and the first set becomes current.
    page->TabStrip->setCurrentIndex(3);  // Points4
    // Selecting index 3 made Points4 current, and that is the set deleted.
    page->mnuDeleteTab->trigger();
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Inequalities", "Equations", "Points", "Equations5", "Inequalities6"}));
    EXPECT_EQ(CurrentTab(), "Inequalities");

    while (page->Project().GraphSets.size() > 1) page->mnuDeleteTab->trigger();
    EXPECT_EQ(Tabs(), std::vector<std::string>{"Inequalities6"});
    page->mnuDeleteTab->trigger();
    EXPECT_EQ(Tabs(), std::vector<std::string>{"Inequalities6"}) << "the last set stays";
}

TEST_F(WindowTest, PopupsOpenOnRightPressesWhereTheyBelong) {
    auto* curves = dynamic_cast<cEquationSet*>(page->Project().Find("Equations"));
    curves->CreateItem()->Expression.Submit("x");
    page->Redraw();
    // Sends a synthetic right-button press at a point in the target, with the matching global
    // position.
    auto rightPress = [](QWidget* target, QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    };
    // The press lands near the strip's right end, to show the popup opens anywhere on the strip.
    rightPress(page->TabStrip, QPoint(page->TabStrip->width() - 5, 5));
    EXPECT_TRUE(page->mnuTabPopup->isVisible()) << "anywhere on the tab strip";
    page->mnuTabPopup->hide();

    QWidget* list = page->ListView->viewport();
    // The one entry sits at the top, so the bottom of the list has no entry under the pointer.
    rightPress(list, QPoint(5, list->height() - 5));
    EXPECT_FALSE(page->mnuTreePopup->isVisible()) << "no entry under the pointer";
    const QRect first = page->ListView->visualItemRect(page->ListView->item(0));
    rightPress(list, first.center());
    EXPECT_TRUE(page->mnuTreePopup->isVisible());
    // A right press on an entry also makes it the current row, and the tree menu's actions work on
    // that row.
    EXPECT_EQ(page->ListView->currentRow(), 0);
    page->mnuTreePopup->hide();

    page->mnuDeleteTree->trigger();
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(curves->Equations.empty());
}

TEST_F(WindowTest, EditingAnEntryRewritesItsTextOrSaysWhatFailed) {
    FakeItemDialogs dialogs;
    auto* curves = dynamic_cast<cEquationSet*>(page->Project().Find("Equations"));
    curves->CreateItem()->Expression.Submit("x");
    page->Redraw();
    page->ListView->setCurrentRow(0);
    FakeItemDialogs::text = "x^3";
    page->mnuEditTree->trigger();
    EXPECT_EQ(Entries(), std::vector<std::string>{"y = x^3"});

    FakeItemDialogs::text = "abs(x)";
    QWidget* list = page->ListView->viewport();
    const QPoint at = page->ListView->visualItemRect(page->ListView->item(0)).center();
    // These are the events Qt delivers for a double click: press, release, double click, release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, list->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &click);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"y = abs(x)"});

    plat::ScopedDialogScript messages;
    messages.AnswerMessage(plat::MsgResult::OK);
    FakeItemDialogs::fail = true;
    const int plays = page->PicturePlays();
    page->ListView->setCurrentRow(0);
    page->mnuEditTree->trigger();
    // The flag is cleared before the checks, because a failed ASSERT would otherwise leave it on
    // for later tests.
    FakeItemDialogs::fail = false;
    ASSERT_EQ(messages.Calls().size(), 1u);
    // The message holds a location tag, the entry's text and its key, with an empty title.
    EXPECT_EQ(messages.Calls()[0].message.text.toStdString(), "fpage.editnode error> text=y = abs(x) key=Equation1");
    EXPECT_EQ(messages.Calls()[0].message.title, "");
    EXPECT_EQ(page->PicturePlays(), plays) << "no redraw after a failed edit";
}

// ---- Panning ----

TEST_F(WindowTest, DraggingMovesTheCachedPictureByThePointersMovement) {
    const QRect centred = PictureInView();
    ASSERT_FALSE(centred.isEmpty());
    // Centred: (view - picture) halved toward zero on each axis.
    const QSize view = page->picView->size();
    EXPECT_NEAR(centred.center().x(), view.width() / 2, 3);
    EXPECT_NEAR(centred.center().y(), view.height() / 2, 3);

    const int plays = page->PicturePlays();
    // Dragging from (100,100) to (137,79) in 7 steps pans by the pointer's movement: 37 right and
    // 21 up.
    Drag(100, 100, 137, 79, 7);
    EXPECT_EQ(page->PanX, 37);
    EXPECT_EQ(page->PanY, -21);
    EXPECT_EQ(PictureInView(), centred.translated(37, -21));
    EXPECT_EQ(page->PicturePlays(), plays) << "a drag shows the cached picture, it never plays it";

    // Only the left button pans.
    Drag(100, 100, 150, 150, 3, Qt::RightButton);
    EXPECT_EQ(PictureInView(), centred.translated(37, -21));

    // A double-click puts it back in the centre; so does a resize.
    ViewMouse(QEvent::MouseButtonDblClick, 50, 50);
    EXPECT_EQ(PictureInView(), centred);
    // A drag followed by a resize checks that the resize also puts the picture back in the centre.
    Drag(100, 100, 90, 90);
    page->resize(page->width() + 40, page->height() + 20);
    QApplication::processEvents();
    EXPECT_EQ(page->PanX, 0);
    EXPECT_EQ(page->PanY, 0);
    // None of the drags, the double click or the resize played the picture again.
    EXPECT_EQ(page->PicturePlays(), plays);
}

TEST_F(WindowTest, AVeryLargePictureIsCachedAroundTheViewOnly) {
    // An axis range of -300..300 makes the picture larger than the cache's pixel limit.
    GraphSpace.MinX = -300;
    GraphSpace.MaxX = 300;
    GraphSpace.MinY = -300;
    GraphSpace.MaxY = 300;
    page->Redraw();
    const storage::cMetaFile& picture = page->WindowMetaFile();
    // The product is computed in 64 bits so that a large width times height cannot overflow int.
    ASSERT_GT(int64_t(picture.Width) * picture.Height, fPage::kMaxCachedPixels);
    const QSize view = page->picView->size();
    // Only a region around the view is cached, at most three views wide and three views high.
    EXPECT_LE(page->CachedPart().width(), 3 * view.width());
    EXPECT_LE(page->CachedPart().height(), 3 * view.height());
    EXPECT_FALSE(PictureInView().isEmpty()) << "the part in view is shown";

    // Half a view at a time: the cache is played again only once the view has left it.
    const int plays = page->PicturePlays();
    // Each drag moves the pointer left by half a view, six times in all, so the view travels about
    // three view widths across the picture.
    for (int i = 0; i < 6; ++i) Drag(300, 200, 300 - view.width() / 2, 200, 2);
    const int played = page->PicturePlays() - plays;
    EXPECT_GE(played, 1);
    EXPECT_LE(played, 3) << "not once per move";
    EXPECT_FALSE(PictureInView().isEmpty());
}

TEST_F(WindowTest, ThePictureIsDrawnAtTheScreensDevicePixels) {
    // The picture is played at the screen's density, not played at 1x and blown up; panning
    // still counts window pixels.
    const int r = plat::test::SurfaceRatioOf(*page->picView);
    const QImage& view = page->ViewImage();
    // The view's image is sized in device pixels, which is the window size times the ratio.
    EXPECT_EQ(view.size(), page->picView->size() * r);
    EXPECT_EQ(view.devicePixelRatio(), r);
    if (r > 1) {
        // A ratio above 1 must show detail finer than r×r blocks; a picture played at 1x and
        // scaled up would be blocky.
        EXPECT_GT(plat::test::MixedBlocks(view, r), 100) << "the picture played at 1x";
    }
    // The widget's backing store shows the image unchanged.
    EXPECT_EQ(plat::test::DifferingFromBacking(*page->picView, view), 0);
    const QRect centred = PictureInView();
    Drag(100, 100, 137, 79, 7);
    EXPECT_EQ(page->PanX, 37);
    // A pan of 37 window pixels moves the picture by 37×r image pixels.
    EXPECT_EQ(PictureInView(), centred.translated(37 * r, -21 * r));
    // Told of a screen change without one, it keeps its images.
    const int plays = page->PicturePlays();
    // The screen did not really change, so both images are kept and nothing is played again.
    page->picView_ScreenChanged();
    EXPECT_EQ(page->PicturePlays(), plays);
}

TEST_F(WindowTest, ATinyWindowGivesItsPartsNoRoomRatherThanNegativeSizes) {
    // A 60×40 window leaves its parts too little room. Their sizes must bottom out at zero rather
    // than go negative.
    page->resize(60, 40);
    QApplication::processEvents();
    EXPECT_GE(page->picView->width(), 0);
    EXPECT_GE(page->picView->height(), 0);
    EXPECT_GE(page->ListView->height(), 0);
    // After growing back, the picture is shown again.
    page->resize(700, 480);
    QApplication::processEvents();
    EXPECT_FALSE(PictureInView().isEmpty());
}

// ---- Help and About ----

TEST_F(WindowTest, F1WithNothingToOpenThePageSaysSo) {
    EXPECT_EQ(page->mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));
    // With no opener installed, triggering Help must report that this topic, under this title,
    // cannot be opened.
    plat::ExpectHelpWithoutOpenerSaysSo([&] { page->mnuHelp->trigger(); }, "graph/introduction.htm", "Graph Help");
}

TEST_F(WindowTest, HelpOpensTheGraphTopicAndAboutShowsCurvanesBox) {
    QUrl opened;
    // The shell opener is replaced by one that records the URL and reports success. The previous
    // opener is restored before the checks.
    const plat::UrlOpener previous = plat::SetShellOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    page->mnuHelp->trigger();
    plat::SetShellOpener(previous);
    EXPECT_TRUE(opened.toString().endsWith("help/graph/introduction.htm")) << opened.toString().toStdString();
    EXPECT_TRUE(QFile::exists(opened.toLocalFile())) << "the topic is bundled";

    QString title;
    // The driver reads the About box's first label and closes it with OK.
    ModalDriver<storage::fAbout> user([&](storage::fAbout* about) {
        title = about->lbl1->text();
        about->cmdOK->click();
    });
    page->mnuAbout->trigger();
    EXPECT_EQ(title, "Curvane Graph Editor");
}

}  // namespace
}  // namespace graph::test
