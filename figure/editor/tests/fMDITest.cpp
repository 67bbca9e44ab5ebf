// The main window: the Format menu fitted to each kind of current object, the tool bar, the
// Grid menu's commands and the Format commands that need no dialog.
#include "figure/editor/tests/EditorFixture.h"

#include "figure/editor/FigureIcons.h"
#include "platform/qt/tests/MenuUser.h"
#include "figure/editor/page/PageView.h"
#include "figure/editor/document/ShapeFactory.h"
#include "platform/qt/DialogsTesting.h"
#include "platform/qt/Shell.h"
#include "figure/shapes/cAngle.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cPath.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <set>
#include <vector>

namespace figure::test {
namespace {

using Names = std::set<std::string>;

// One row of the Format menu table: a name for the trace, a builder of the page state, whether the
// Format menu is enabled, which hideable items show and which items are checked. The checked set
// is compared only when the menu is enabled.
struct MenuCase {
    const char* what;
    // Makes the page state; false when it could not.
    std::function<bool(FigureEditorTest&)> make;
    bool enabled;
    Names shown;
    Names checked;
};

// Makes a free point or arrow at (100, 100), draws the page and makes the object current through
// ClickOn; false when either step fails.
bool Point(FigureEditorTest& t, const char* kind) {
    const auto p = t.Page().CreateScreenObject(kind, 100, 100, false);
    t.Page().Redraw();
    return p && t.ClickOn(p);
}

// A line from (100, 100) to (150, 100): Point2, Point3 and Line3.
void Line(FigureEditorTest& t) {
    t.Page().CreateScreenObject("Line", 100, 100, false);
    t.Page().Redraw();
}

bool Circle(FigureEditorTest& t, int32_t fill) {
    const auto c = t.Page().CreateScreenObject("Circle", 150, 150, false);
    // The fill is set before the redraw; 0 and 4 decide whether Shading Color shows.
    c->FillStyle = fill;
    t.Page().Redraw();
    return t.ClickOn(c);
}

bool Angle(FigureEditorTest& t) {
    for (const auto& [x, y] : {std::pair{200, 100}, std::pair{100, 100}, std::pair{150, 20}}) {
        t.Page().CreateScreenObject("Point", x, y, false);
        // Each point is Ctrl-clicked as it is made, so all three are selected when the angle is
        // made.
        t.Click(x, y, true);
    }
    const auto angle = t.Page().CreateScreenObject("Angle", 0, 0, false);
    t.Page().Redraw();
    return angle && t.ClickOn(angle);
}

bool Label(FigureEditorTest& t) {
    const auto label = std::dynamic_pointer_cast<cLabel>(CreateShapeObject("Label"));
    label->Create(60, 60, "ABC", "Label9");
    label->Update(nullptr);
    t.Page().AddGeometricObject(label);
    t.Page().Redraw();
    return t.ClickOn(label);
}

// A library path of three lines from (-1, -1), ended by AddDrawPath(1, 1) and placed at (150, 150)
// with 60 as its size.
bool LibraryShape(FigureEditorTest& t) {
    const auto path = std::dynamic_pointer_cast<cPath>(CreateShapeObject("Path"));
    path->AddMoveTo(-1, -1);
    path->AddLineTo(1, -1);
    path->AddLineTo(1, 1);
    path->AddDrawPath(1, 1);
    path->Create(150, 150, 60, "Path9", false);
    t.Page().AddGeometricObject(path);
    t.Page().Redraw();
    return t.ClickOn(path);
}

// The items every line-like object shows; the rows below add their own to it with With.
const Names kLineItems = {"mnuPenColor", "mnuPenStyleTitle", "mnuPenWidth", "mnuBringToFront", "mnuSendToBack",
                          "mnuFormatBar2", "mnuDelete", "mnuFormatBar3"};

Names With(Names names, const Names& more) {
    // names is a copy, so kLineItems stays as it is; a name already present is kept once.
    names.insert(more.begin(), more.end());
    return names;
}

// The group and grid rows expect the Format menu disabled and list no checked items, since the
// checked set is compared only when the menu is enabled.
const MenuCase kMenuCases[] = {
    {"free point", [](FigureEditorTest& t) { return Point(t, "Point"); }, true,
     {"mnuRadiusSize", "mnuAligned", "mnuPenColor", "mnuDelete", "mnuFormatBar3"},
     {"mnuVisible"}},
    {"free arrow", [](FigureEditorTest& t) { return Point(t, "Arrow"); }, true,
     {"mnuRadiusSize", "mnuRotateArrow", "mnuArrowStyleTitle", "mnuAligned", "mnuPenColor", "mnuDelete",
      "mnuFormatBar3"},
     {"mnuArrowStyle(0)", "mnuVisible"}},
    {"arrow on a line",
     [](FigureEditorTest& t) {
         Line(t);
         const auto arrow = t.Page().CreateScreenObject("Arrow", 200, 200, false);
         // Dragging the arrow onto (125, 100), the middle of the line, puts it on the line; an
         // expired ConstraintObject means it did not attach, and the row fails.
         t.Drag(200, 200, 125, 100);
         return !AsPoint(arrow)->ConstraintObject.expired() && t.ClickOn(arrow);
     },
     true,
     {"mnuRadiusSize", "mnuReverseArrow", "mnuArrowStyleTitle", "mnuDetach", "mnuPenColor", "mnuDelete",
      "mnuFormatBar3"},
     {"mnuArrowStyle(0)", "mnuVisible"}},
    {"point with one dependant",
     [](FigureEditorTest& t) {
         Line(t);
         // Point2 is an end of the line, its only dependant, so Detach does not show.
         return t.ClickOn(t.PointNamed("Point2"));
     },
     true, {"mnuRadiusSize", "mnuAligned", "mnuPenColor"}, {"mnuVisible"}},
    {"point with two dependants",
     [](FigureEditorTest& t) {
         Line(t);
         t.Page().CreateScreenObject("Circle", 250, 250, false);  // centre Point5
         t.Drag(250, 250, 100, 100);                              // merged with Point2
         const auto shared = t.PointNamed("Point5");
         // The merged point now serves two objects, which adds Detach and its separator to the
         // one-dependant row's items.
         return shared && shared->UpdateObjects.Count() == 2 && t.ClickOn(shared);
     },
     true, {"mnuRadiusSize", "mnuAligned", "mnuDetach", "mnuPenColor", "mnuFormatBar3"}, {"mnuVisible"}},
    {"line",
     [](FigureEditorTest& t) {
         Line(t);
         return t.ClickOn(t.Page().GetGeometricObject("Line3"));
     },
     true, kLineItems, {"mnuPenStyle(0)", "mnuVisible"}},
    {"circle without shading", [](FigureEditorTest& t) { return Circle(t, 0); }, true,
     With(kLineItems, {"mnuFillStyleTitle"}), {"mnuPenStyle(0)", "mnuFillStyle(0)", "mnuVisible"}},
    {"circle with shading", [](FigureEditorTest& t) { return Circle(t, 4); }, true,
     With(kLineItems, {"mnuFillStyleTitle", "mnuFillColor"}), {"mnuPenStyle(0)", "mnuFillStyle(4)", "mnuVisible"}},
    {"angle", Angle, true, With(kLineItems, {"mnuAngleStyleTitle", "mnuAngleNumberTitle", "mnuRadiusSize"}),
     {"mnuAngleStyle(0)", "mnuAngleNumber(0)", "mnuPenStyle(0)", "mnuVisible"}},
    {"label", Label, true,
     {"mnuEditObject", "mnuBringToFront", "mnuSendToBack", "mnuFormatBar2", "mnuDelete", "mnuFormatBar3"},
     {"mnuVisible"}},
    {"library shape", LibraryShape, true, With(kLineItems, {"mnuEditObject", "mnuFillStyleTitle"}),
     {"mnuPenStyle(0)", "mnuFillStyle(0)", "mnuVisible"}},
    {"group",
     [](FigureEditorTest& t) {
         Line(t);
         t.Click(100, 100);
         // The Ctrl click adds the other end to the selection, and the two selected objects make a
         // group, for which the Format menu is disabled.
         t.Click(150, 100, true);
         return t.Page().CurrentType() == "Group";
     },
     false, {"mnuPenColor", "mnuBringToFront", "mnuSendToBack", "mnuFormatBar2", "mnuDelete", "mnuFormatBar3"},
     {}},
    {"grid",
     [](FigureEditorTest& t) {
         Line(t);
         // A click on empty paper makes the grid current.
         t.Click(300, 20);
         return t.Page().CurrentType() == "cGrid";
     },
     false, {"mnuBringToFront", "mnuSendToBack", "mnuFormatBar2", "mnuDelete", "mnuFormatBar3"}, {}},
};

// A menu on one line: each item as its control name and caption, [x] or [ ] when it can be
// checked, (off) when disabled, (hidden), its shortcut in <> (! when it works anywhere), a
// separator as -name and a submenu's items in braces.
std::string Layout(const QMenu& menu) {
    std::string out;
    for (const QAction* a : menu.actions()) {
        // Items are joined by " | ", so a menu of two items reads "a=A | b=B".
        if (!out.empty()) out += " | ";
        if (a->isSeparator()) {
            out += "-" + a->objectName().toStdString();
            continue;
        }
        out += a->objectName().toStdString() + "=" + a->text().toStdString();
        if (a->isCheckable()) out += a->isChecked() ? "[x]" : "[ ]";
        if (!a->isEnabled()) out += "(off)";
        if (!a->isVisible()) out += "(hidden)";
        // An application-wide shortcut gets a "!", so F1 on Help reads <F1!>.
        if (!a->shortcut().isEmpty())
            out += "<" + a->shortcut().toString().toStdString() +
                   (a->shortcutContext() == Qt::ApplicationShortcut ? "!" : "") + ">";
        // A submenu's items are laid out by this same function, inside braces.
        if (a->menu()) out += "{" + Layout(*a->menu()) + "}";
    }
    return out;
}

// Every menu, command, caption, shortcut and control name, as a new window shows them (the
// Format menu fitted to the grid).
TEST_F(FigureEditorTest, TheMenuBarHoldsEveryCommandInItsPlace) {
    // One string per menu-bar title, in bar order: the menu's object name, the title action's
    // object name, its caption, then Layout's line for the menu.
    const char* const expected[] = {
        "mnuFile/ &File: mnuUpdate=Update(off) | mnuClose=Close",
        "mnuGridTitle/ &Grid: mnuAddItemsTitle=Insert{mnuAddItems(0)=Point | "
        "mnuAddItems(1)=Arrow | mnuAddItems(2)=Line | mnuAddItems(3)=Circle | mnuAddItems(4)=Arc | "
        "mnuAddItems(5)=Label | mnuAddItems(6)=Bezier | mnuAddItems(7)=Shape | "
        "mnuAddItems(8)=Brace} | -mnuGridBar1 | mnuGrideSizeTitle=Grid Size{mnuGridSize(0)=10x10 | "
        "mnuGridSize(1)=15x15 | mnuGridSize(2)=20x20 | mnuGridSize(3)=25x25 | "
        "mnuGridSize(4)=30x30} | mnuEditGrid=Edit Grid... | mnuGraph=Graph... | "
        "mnuTransforms=Transform... | -mnuGridBar2 | mnuGridVisible=Grid Visible[ ]",
        "mnuFormatTitle/mnuFormatTitle F&ormat: mnuEditObject=Edit...(off)(hidden) | "
        "mnuReverseArrow=Reverse Direction(off)(hidden) | mnuRotateArrow=Rotate...(off)(hidden) | "
        "mnuArrowStyleTitle=Arrow Style(off)(hidden){mnuArrowStyle(0)=Fancy Arrow[ ] | "
        "mnuArrowStyle(1)=Simple Arrow[ ] | mnuArrowStyle(2)=Perpendicular Line[ ] | "
        "mnuArrowStyle(3)=Square[ ] | mnuArrowStyle(4)=Diamond[ ] | "
        "mnuArrowStyle(5)=Line Arrow[ ]} | "
        "mnuAngleStyleTitle=Angle Style(off)(hidden){mnuAngleStyle(0)=Default[ ] | "
        "mnuAngleStyle(1)=Tick Marks[ ] | mnuAngleStyle(2)=Arcs[ ] | "
        "mnuAngleStyle(3)=Right Angle[ ]} | "
        "mnuAngleNumberTitle=Angle Number(off)(hidden){mnuAngleNumber(0)=1[ ] | "
        "mnuAngleNumber(1)=2[ ] | mnuAngleNumber(2)=3[ ] | mnuAngleNumber(3)=4[ ] | "
        "mnuAngleNumber(4)=5[ ]} | mnuRadiusSize=Size...(off)(hidden) | "
        "mnuPenStyleTitle=Line Style(off)(hidden){mnuPenStyle(0)=Solid[ ] | "
        "mnuPenStyle(1)=Dashes[ ] | mnuPenStyle(2)=Dots[ ]} | "
        "mnuPenWidth=Line Width...(off)(hidden) | mnuPenColor=Color...(off)(hidden) | "
        "mnuFillStyleTitle=Shading Style(off)(hidden){mnuFillStyle(0)=None[ ] | "
        "mnuFillStyle(1)=Solid[ ] | mnuFillStyle(2)=Horizontal Lines[ ] | "
        "mnuFillStyle(3)=Vertical Lines[ ] | mnuFillStyle(4)=Downward Diagonal[ ] | "
        "mnuFillStyle(5)=Upward Diagonal[ ] | mnuFillStyle(6)=Cross Hatch[ ]} | "
        "mnuFillColor=Shading Color...(off)(hidden) | -mnuFormatBar1 | "
        "mnuBringToFront=Bring to Front | mnuSendToBack=Send to Back | -mnuFormatBar2 | "
        "mnuAligned=Aligned[x](off)(hidden) | mnuVisible=Visible[x] | -mnuFormatBar3 | "
        "mnuDetach=Detach(off)(hidden) | mnuDelete=Delete",
        "mnuTitleHelp/ &Help: mnuHelp=Figure Help...<F1!> | mnuAbout=About Figure...",
    };
    std::vector<std::string> menus;
    for (const QAction* title : window->menuBar()->actions())
        menus.push_back(title->menu()->objectName().toStdString() + "/" + title->objectName().toStdString() + " " +
                        title->text().toStdString() + ": " + Layout(*title->menu()));
    // Counts are compared first, so a missing or extra menu fails plainly before the pairwise
    // check.
    ASSERT_EQ(menus.size(), std::size(expected));
    for (size_t i = 0; i < menus.size(); ++i) EXPECT_EQ(menus[i], expected[i]);
}

TEST_F(FigureEditorTest, TheFormatMenuFitsTheCurrentObject) {
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a new page with the counter at 0, so the names the builders look
        // up, such as Point2, Line3 and Point5, come out the same every time.
        Page().NewPage();
        ObjectCounter = 0;
        // A builder that returns false stops the loop and skips every row after it.
        ASSERT_TRUE(c.make(*this));
        // The page asked for the menus on its own click; the popup asks again.
        const FormatMenuState& menu = window->MenuState();
        EXPECT_EQ(menu.Enabled, c.enabled);
        EXPECT_EQ(menu.Shown, c.shown);
        if (c.enabled) {
            EXPECT_EQ(menu.Checked, c.checked);
        }
        // The window shows what the state says.
        EXPECT_EQ(window->mnuFormatTitle->menuAction()->isEnabled(), c.enabled);
        // Each hideable item must show exactly when the row lists it.
        for (const char* name : kHideableFormatItems)
            EXPECT_EQ(window->Command(QString::fromLatin1(name))->isVisible(), c.shown.count(name) != 0) << name;
        // Visible shows for every row, so the shown sets do not list it.
        EXPECT_TRUE(window->mnuVisible->isVisible());
        if (c.enabled) {
            EXPECT_TRUE(window->mnuVisible->isChecked());
        }
    }
}

TEST_F(FigureEditorTest, GridVisibleFollowsTheGridAndThePopupsFollowTheClick) {
    Click(300, 20);
    // A new page's grid is not visible, so the item starts unchecked.
    EXPECT_FALSE(window->mnuGridVisible->isChecked());
    window->mnuGridVisible->trigger();
    EXPECT_TRUE(Page().CurrentGrid()->IsVisible);
    EXPECT_TRUE(window->mnuGridVisible->isChecked());
    // A right click on the empty page pops up the Grid menu, on an object the Format menu.
    Page().MouseDown(MouseButton::Right, 300, 20);
    // The popup stays up, so it is hidden before the next right click.
    EXPECT_TRUE(window->mnuGridTitle->isVisible());
    window->mnuGridTitle->hide();
    Page().CreateScreenObject("Point", 100, 100, false);
    Page().MouseDown(MouseButton::Right, 100, 100);
    EXPECT_TRUE(window->mnuFormatTitle->isVisible());
    // Bring to Front is not offered for a point, as the free point row also says.
    EXPECT_FALSE(window->mnuBringToFront->isVisible());
    window->mnuFormatTitle->hide();
}

TEST_F(FigureEditorTest, TheToolBarMakesItsShapeAt50And60AndShowsIt) {
    // Each tool and the point expected at (50, 60): Point1 for the point and arrow tools, Point2
    // for the rest.
    const std::pair<const char*, const char*> kTools[] = {
        {"Point", "Point1"}, {"Arrow", "Arrow1"}, {"Line", "Point2"},
        {"Circle", "Point2"}, {"Arc", "Point2"},  {"Bezier", "Point2"},
    };
    for (const auto& [tool, made] : kTools) {
        SCOPED_TRACE(tool);
        Page().NewPage();
        ObjectCounter = 0;
        window->Command(QString::fromLatin1(tool))->trigger();
        // The loop stops at the first tool whose point is missing.
        const auto point = PointNamed(made);
        ASSERT_TRUE(point);
        EXPECT_EQ(std::pair(point->Left, point->Top), std::pair(50, 60));
        EXPECT_NE(Page().BackingImage().pixelColor(50, 60), QColor(Qt::white)) << "redrawn";
    }
    Page().NewPage();
    window->Command(QStringLiteral("Brace"))->trigger();
    ASSERT_EQ(Page().ObjectCount(), 1u);
    // Brace makes a single object, a cBracket, so there is no point to check at (50, 60).
    EXPECT_EQ(Page().ScreenObjects()[0]->ClassName(), "cBracket");
    // The angle tool without three selected points makes nothing (the help dialog says why).
    EXPECT_EQ(window->tbrTools->actions().size(), 14);
    const QStringList tips = plat::test::ActionList(window->tbrTools->actions(), &QAction::toolTip);
    EXPECT_EQ(tips.join(QLatin1Char(',')).toStdString(),
              "|,Insert Point,Insert Arrow,Insert Line,Insert Circle,Insert Arc,Insert Bezier Curve,Insert Shape,"
              "Insert Curly Brace,|,Create Angle,Create Polygon,|,Insert Label");
}

// Each Insert item makes its tool's shape where the pointer last was; the menu's order is not
// the tool bar's.
TEST_F(FigureEditorTest, TheInsertMenuMakesEachItemsShape) {
    // Items 5 (Label) and 7 (Shape) are left out: their tools open dialogs, as
    // EachCommandOpensItsOwnDialog shows.
    const std::pair<int, const char*> kItems[] = {{0, "cPoint"}, {1, "cPoint"}, {2, "cLine"},   {3, "cCircle"},
                                                  {4, "cArc"},   {6, "cBezier"}, {8, "cBracket"}};
    for (const auto& [item, made] : kItems) {
        SCOPED_TRACE(made);
        Page().NewPage();
        // mnuAddItems is indexed by the item's place in the Insert menu.
        window->mnuAddItems[static_cast<size_t>(item)]->trigger();
        bool found = false;
        // Passes when any object on the page has the class, whatever else the item made.
        for (const auto& obj : Page().ScreenObjects()) found = found || obj->ClassName() == made;
        EXPECT_TRUE(found);
    }
}

TEST_F(FigureEditorTest, ToolPicturesAreLegibleAtBothSizes) {
    for (const QString& key : FigureIconKeys()) {
        SCOPED_TRACE(key.toStdString());
        const QIcon icon = FigureIcon(key);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
        EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
        for (const int side : {16, 32}) {
            const QImage image = FigureIconImage(key, side);
            // A pixel counts as ink when its alpha is above 128.
            int inked = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            // Enough ink to read, not a filled square.
            EXPECT_GE(inked, side * side / 16);
            // At 16 pixels that is 16 to 192 inked pixels; at 32, 64 to 768.
            EXPECT_LE(inked, side * side * 3 / 4);
        }
    }
    // A key with no picture gives a null image.
    EXPECT_TRUE(FigureIconImage(QStringLiteral("Nothing"), 16).isNull());
}

// The tool bar shows the pictures the build drew: every key's, at both sizes, the very pixels
// the drawing gives.
TEST(FigureIcons, ThePicturesStoredAtBuildTimeAreTheDrawnOnes) {
    if (qGuiApp->devicePixelRatio() > 1) GTEST_SKIP() << "scaled screens draw their pictures";
    if (!StoredFigureIconsApply()) GTEST_SKIP() << "the text faces draw otherwise than where the pictures were stored";
    for (const QString& key : FigureIconKeys())
        for (const int side : {kToolIconSide, 2 * kToolIconSide}) {
            const QImage stored = StoredFigureIconImage(key, side);
            ASSERT_FALSE(stored.isNull()) << key.toStdString() << " at " << side;
            EXPECT_EQ(stored, FigureIconImage(key, side)) << key.toStdString() << " at " << side;
            // The icon's pixmap is converted to the stored format first, so only the pixels are
            // compared.
            EXPECT_EQ(FigureIcon(key).pixmap(side).toImage().convertToFormat(stored.format()), stored);
        }
    EXPECT_TRUE(StoredFigureIconImage(QStringLiteral("Nothing"), kToolIconSide).isNull());
    EXPECT_TRUE(FigureIcon(QStringLiteral("Nothing")).isNull());
}

// A figure the host hands over is drawn once: reading it sizes the page, which draws it.
TEST_F(FigureEditorTest, AFigureReadFromTheHostIsDrawnOnce) {
    window->Command(QStringLiteral("Circle"))->trigger();
    // The Circle tool leaves two objects on the page.
    ASSERT_EQ(Page().ObjectCount(), 2u);
    const std::string data = window->DocumentData();
    // copy() keeps the pixels after the window and its page are destroyed on the next line.
    const QImage drawn = Page().BackingImage().copy();
    window.reset();

    // Counts each PageChanged and still lets fMDI handle it.
    struct CountingWindow : fMDI {
        int draws = 0;
        void PageChanged() override {
            ++draws;
            fMDI::PageChanged();
        }
    } counting;
    counting.show();
    // Drawing done while showing is not counted; only the load's drawing is.
    counting.draws = 0;
    ASSERT_TRUE(counting.LoadDocument(data).Loaded);
    EXPECT_EQ(counting.draws, 1);
    EXPECT_EQ(counting.Page().BackingImage(), drawn) << "the figure is on the page as it was drawn";
}

TEST_F(FigureEditorTest, GridSizeResizesTheGridAndThePage) {
    // Item 3 is 25x25.
    window->Command(QStringLiteral("mnuGridSize(3)"))->trigger();
    const cGrid& grid = *Page().CurrentGrid();
    const int32_t width = grid.Width;
    EXPECT_EQ(std::pair(grid.CountX, grid.CountY), std::pair(25, 25));
    EXPECT_EQ(std::pair(Page().PageRect().right, Page().PageRect().bottom), std::pair(grid.Width, grid.Height));
    // The page's rect and the view both take the grid's size in pixels.
    EXPECT_EQ(window->View().size(), QSize(grid.Width, grid.Height));
    window->Command(QStringLiteral("mnuGridSize(0)"))->trigger();
    EXPECT_EQ(std::pair(Page().CurrentGrid()->CountX, Page().CurrentGrid()->CountY), std::pair(10, 10));
    // Fewer cells make a narrower view.
    EXPECT_LT(window->View().width(), width);
}

TEST_F(FigureEditorTest, AlignedTogglesAndSnapsThePointEitherWay) {
    const cGrid& grid = *Page().CurrentGrid();
    const auto onGrid = [&grid](const cPoint& p) {
        // On the grid when the point's offset from the grid's origin is a whole number of cells on
        // both axes.
        return (p.Left - grid.GridLeft()) % grid.SizeX == 0 && (p.Top - grid.GridTop()) % grid.SizeY == 0;
    };
    // (103, 97) is picked off the grid, as the assertion below confirms.
    const auto point = AsPoint(Page().CreateScreenObject("Point", 103, 97, false));
    Click(103, 97);
    ASSERT_FALSE(onGrid(*point));
    window->mnuAligned->trigger();
    EXPECT_TRUE(point->IsAligned);
    EXPECT_TRUE(window->mnuAligned->isChecked());
    EXPECT_TRUE(onGrid(*point)) << point->Left << "," << point->Top;
    // Aligning moves the point at most half a cell plus one pixel.
    EXPECT_LE(std::abs(point->Left - 103), grid.SizeX / 2 + 1);

    // Moved 5 and 7 pixels while still aligned.
    point->Move(point->Left + 5, point->Top + 7, nullptr);
    window->mnuAligned->trigger();
    EXPECT_FALSE(point->IsAligned);
    EXPECT_FALSE(window->mnuAligned->isChecked());
    // Turning Aligned off leaves the point on the grid.
    EXPECT_TRUE(onGrid(*point));
}

TEST_F(FigureEditorTest, FormatCommandsChangeTheCurrentObject) {
    const auto arrow = AsPoint(Page().CreateScreenObject("Arrow", 100, 100, false));
    Page().Redraw();
    Click(100, 100);
    window->Command(QStringLiteral("mnuArrowStyle(2)"))->trigger();
    // Item 2 gives Style 3: the arrow's style number is one above the item's index.
    EXPECT_EQ(arrow->Style, 3);
    EXPECT_TRUE(window->mnuArrowStyle[2]->isChecked());
    EXPECT_FALSE(window->mnuArrowStyle[0]->isChecked());
    window->mnuVisible->trigger();
    EXPECT_FALSE(arrow->IsVisible);
    EXPECT_FALSE(window->mnuVisible->isChecked());

    const auto circle = Page().CreateScreenObject("Circle", 200, 200, false);
    Page().Redraw();
    ASSERT_TRUE(ClickOn(circle));
    window->Command(QStringLiteral("mnuFillStyle(1)"))->trigger();
    EXPECT_EQ(circle->FillStyle, 1);
    // Solid shading makes Shading Color show.
    EXPECT_TRUE(window->mnuFillColor->isVisible());
    window->Command(QStringLiteral("mnuPenStyle(2)"))->trigger();
    EXPECT_EQ(circle->PenStyle, 2);
    // A cancelled colour dialog keeps the colour; a chosen one shows at once.
    dialogs.AnswerColor(std::nullopt).AnswerColor(0x0000FF);
    circle->FillColor = 0x00FF00;
    window->mnuFillColor->trigger();
    EXPECT_EQ(circle->FillColor, 0x00FF00u);
    window->mnuFillColor->trigger();
    EXPECT_EQ(circle->FillColor, 0x0000FFu);
    // 0x0000FF shows as red on the page because its low byte is red; (210, 215) lies inside the
    // circle centred on (200, 200).
    EXPECT_EQ(Page().BackingImage().pixelColor(210, 215), QColor(255, 0, 0));

    // Delete removes the current object and the menus follow.
    window->mnuDelete->trigger();
    EXPECT_FALSE(Page().GetGeometricObject(circle->ObjName));
    // With the circle gone, nothing is current and the Format menu is disabled.
    EXPECT_FALSE(window->MenuState().Enabled);
}

// Types Text into the value box once it is open, and closes it with its close box.
void AnswerValueBox(const QString& text, QString& title) {
    // Made on the heap so it outlives this call: it polls every 10 ms while the command's modal
    // box runs and deletes itself once it has answered, so title must live until then.
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text, &title] {
        QWidget* box = QApplication::activeModalWidget();
        // Ignores other modal windows and the time before the box opens.
        if (!box || box->objectName() != QStringLiteral("fSizeInput")) return;
        title = box->windowTitle();
        box->findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(text);
        // The box closes without OK, and the rows below show the typed value is still taken.
        box->close();
        poll->deleteLater();
    });
    poll->start(10);
}

TEST_F(FigureEditorTest, ValueCommandsTakeTheValueBoxsAnswerWithinTheirRange) {
    const auto arrow = AsPoint(Page().CreateScreenObject("Arrow", 100, 100, false));
    Page().CreateScreenObject("Line", 200, 200, false);
    // The arrow is Arrow1, so the line's two points and then the line take 2, 3 and 4.
    const auto line = Page().GetGeometricObject("Line4");
    Page().Redraw();
    const struct {
        std::shared_ptr<FigureShape> on;
        const char* command;
        const char* typed;
        const char* title;
        std::function<double()> value;
        // What value() must read after the answer: 90 typed degrees read as pi/2 radians, and a
        // width of 400 reads as 20, the largest taken.
        double wanted;
    } kCases[] = {
        {arrow, "mnuRadiusSize", "12", "Size", [&] { return arrow->Radius; }, 12},
        {arrow, "mnuRotateArrow", "90", "Rotate (Degrees)", [&] { return arrow->Rotation; }, 3.141592654 / 2},
        {line, "mnuPenWidth", "5", "Line Width", [&] { return line->PenWidth; }, 5},
        {line, "mnuPenWidth", "400", "Line Width", [&] { return line->PenWidth; }, 20},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command);
        // Each row first makes its object current, so the command applies to it.
        ASSERT_TRUE(ClickOn(c.on));
        QString title;
        // The poller is started before the trigger, because the command's box blocks until it is
        // answered.
        AnswerValueBox(QString::fromLatin1(c.typed), title);
        window->Command(QString::fromLatin1(c.command))->trigger();
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_NEAR(c.value(), c.wanted, 1e-6);
    }
}

// A square library shape of side 80 centred on (x, y), on the page.
std::shared_ptr<cPath> PutSquare(cFigureDocument& page, int32_t x, int32_t y) {
    const auto square = std::dynamic_pointer_cast<cPath>(ShapeFactory::Instance().Make("cPath"));
    // Null when the factory makes no cPath.
    if (!square) return nullptr;
    square->ShapeName = "Square";
    square->AddMoveTo(-1, -1);
    for (const auto& [cx, cy] : {std::pair(1, -1), std::pair(1, 1), std::pair(-1, 1), std::pair(-1, -1)})
        square->AddLineTo(cx, cy);
    square->AddDrawPath(1, 0);
    square->Normalize(0, 0);
    square->Create(x, y, 40, "Path90", false);
    page.AddGeometricObject(square);
    page.Redraw();
    return square;
}

// Every command and click that opens a dialog opens its own: the window's caption names it.
// Each dialog is closed by its Close or Cancel as soon as it shows.
TEST_F(FigureEditorTest, EachCommandOpensItsOwnDialog) {
    // Each case: its name for the trace, the steps that open the dialog, and the caption, or
    // captions joined by |, expected.
    struct Case {
        const char* what;
        std::function<void(FigureEditorTest&)> act;
        const char* caption;
    };
    const Case kCases[] = {
        {"Edit Grid", [](FigureEditorTest& t) { t.window->mnuEditGrid->trigger(); }, "Grid Properties"},
        {"Graph", [](FigureEditorTest& t) { t.window->mnuGraph->trigger(); }, "Graph"},
        {"Transform", [](FigureEditorTest& t) { t.window->mnuTransforms->trigger(); }, "Transform"},
        {"double click on the paper",
         [](FigureEditorTest& t) {
             // The click makes the empty paper current, so the double click edits the grid.
             t.Click(300, 300);
             t.Page().DoubleClick();
         },
         "Grid Properties"},
        {"label tool", [](FigureEditorTest& t) { t.window->Command(QStringLiteral("Label"))->trigger(); }, "Label"},
        {"shape tool", [](FigureEditorTest& t) { t.window->Command(QStringLiteral("Path"))->trigger(); }, "Shapes"},
        {"angle tool without points",
         [](FigureEditorTest& t) { t.window->Command(QStringLiteral("Angle"))->trigger(); }, "Create Angle"},
        {"a library shape's Edit",
         [](FigureEditorTest& t) {
             const auto shape = ShapeFactory::Instance().Make("cPath");
             ASSERT_TRUE(shape);
             t.window->ShowEditDialog(*shape);
         },
         "Shape Properties"},
        // A library shape is picked up by its handles; its outline is the paper's.
        {"double click on a library shape's move handle",
         [](FigureEditorTest& t) {
             const auto square = PutSquare(t.Page(), 300, 300);
             // A click on the move handle makes the square current before the double click.
             t.Click(square->MoveHandle().x, square->MoveHandle().y);
             t.Page().DoubleClick();
         },
         "Shape Properties"},
        {"double click on a library shape's outline",
         [](FigureEditorTest& t) {
             PutSquare(t.Page(), 300, 300);
             t.Click(300 - 40, 300 + 20);  // on the left side, away from every handle
             t.Page().DoubleClick();
         },
         "Grid Properties"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Page().NewPage();
        QStringList captions;
        QTimer poll;
        // Every 20 ms during the command's modal loop, the poller notes the caption of any modal
        // window and rejects it, or closes one that is not a QDialog; a case that opens two
        // dialogs in turn lists both.
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&captions] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            captions << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            else modal->close();
        });
        poll.start();
        c.act(*this);
        // act returns only after its dialog has closed, so the poller can stop here.
        poll.stop();
        // Captions are joined with |, so exactly one dialog is expected per case.
        EXPECT_EQ(captions.join(QLatin1Char('|')).toStdString(), c.caption);
    }
}

TEST_F(FigureEditorTest, F1WithNothingToOpenThePageSaysSo) {
    // Runs the shared help check on the Help command, with the page's path and the title it should
    // name.
    plat::ExpectHelpWithoutOpenerSaysSo([&] { window->mnuHelp->trigger(); }, "figure/introduction.htm",
                                        "Figure Help");
}

TEST_F(FigureEditorTest, HelpOpensTheIntroductionBesideTheProgram) {
    QUrl opened;
    // The opener records the URL and reports success; the previous opener is put back right after
    // the trigger.
    const plat::UrlOpener previous = plat::SetShellOpener([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
    window->mnuHelp->trigger();
    plat::SetShellOpener(previous);
    // The introduction is looked for under help/figure beside the program.
    EXPECT_TRUE(opened.toString().endsWith(QStringLiteral("/help/figure/introduction.htm"))) << opened.toString().toStdString();
    EXPECT_EQ(window->mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));

    // The page says what a double-click on a library shape does (see EachCommandOpensItsOwnDialog).
    QFile page(opened.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << opened.toLocalFile().toStdString();
    // simplified() folds line breaks and runs of spaces into single spaces, so a phrase split
    // across lines still matches.
    const QString help = QString::fromUtf8(page.readAll()).simplified();
    const qsizetype library = help.indexOf(QStringLiteral("<h2 id=\"library\">Library shapes</h2>"));
    ASSERT_GE(library, 0);
    // The section runs from the library heading to the next h2 heading, or to the end of the page
    // when none follows, since a negative length makes mid take the rest.
    const QString section = help.mid(library, help.indexOf(QStringLiteral("<h2"), library + 1) - library);
    EXPECT_TRUE(section.contains(QStringLiteral("Double-click the move handle"))) << section.toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("opens <i>Grid Properties</i>"))) << section.toStdString();
    // No sentence may list a label and a library shape together as things to double-click.
    EXPECT_FALSE(help.contains(QStringLiteral("Double-click a label, a library shape")));
}

}  // namespace
}  // namespace figure::test
