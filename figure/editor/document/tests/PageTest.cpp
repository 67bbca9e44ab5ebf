// The page as its window drives it: making shapes by tool, z-order, selection, dragging,
// dropping and merging, deleting, snapping, the transforms and what the page sends.
#include "figure/editor/document/tests/PageFixture.h"

#include "figure/shapes/tests/LinkInvariant.h"

#include "figure/shapes/cAngle.h"
#include "figure/shapes/cArc.h"
#include "figure/shapes/cBracket.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPath.h"
#include "figure/shapes/cPolygon.h"

#include "platform/automation/Automation.h"
#include "platform/tests/EmfRecordReader.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "storage/cMetaFile.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>

namespace figure {
namespace {

using testing::PageTest;

// ---- Making shapes by tool ----

TEST_F(PageTest, ToolsNameTheirObjectsByKindAndCounterSubPointsFirst) {
    using Points = std::map<std::string, std::pair<int32_t, int32_t>>;
    // Each case gives the tool to run, the names the page should then hold front first, and where
    // each sub-point made by the tool should stand.
    struct Case {
        const char* tool;
        std::vector<std::string> names;  // front first
        Points points;
    };
    // Traced from a zeroed counter: Line takes 1 for its own call, then makes Point2 at the press
    // and Point3 50 pixels right, and the line takes the last number, 3. Circle makes Point2 and
    // Circle2. Arc puts Point3 and Point4 30 pixels below and above Point2. Bezier puts Point3 70
    // below. Brace and Arrow make no sub-points, and Nothing makes no object.
    const Case cases[] = {
        {"Point", {"Point1"}, {{"Point1", {100, 120}}}},
        {"Arrow", {"Arrow1"}, {{"Arrow1", {100, 120}}}},
        // The line's own call uses up 1 before its points are made.
        {"Line", {"Point3", "Point2", "Line3"}, {{"Point2", {100, 120}}, {"Point3", {150, 120}}}},
        {"Circle", {"Point2", "Circle2"}, {{"Point2", {100, 120}}}},
        {"Arc", {"Point4", "Point3", "Point2", "Arc4"},
         {{"Point2", {100, 120}}, {"Point3", {100, 150}}, {"Point4", {100, 90}}}},
        {"Bezier", {"Point3", "Point2", "Bezier3"}, {{"Point2", {100, 120}}, {"Point3", {100, 190}}}},
        {"Brace", {"Brace1"}, {}},
        {"Nothing", {}, {}},
    };
    // A fresh page and a zeroed counter for each case, so every case numbers from 1 and the names
    // above hold whatever ran before.
    for (const Case& c : cases) {
        page->NewPage();
        ObjectCounter = 0;
        // The last argument false makes the tool use the given coordinates; the next test passes
        // true to use the last mouse position instead.
        const std::shared_ptr<FigureShape> made = page->CreateScreenObject(c.tool, 100, 120, false);
        EXPECT_EQ(Names(), c.names) << c.tool;
        // The call returns an object exactly when the page gained names, so the unknown kind gives
        // null.
        EXPECT_EQ(made != nullptr, !c.names.empty()) << c.tool;
        for (const auto& [name, at] : c.points) {
            const auto p = Get<cPoint>(name);
            ASSERT_TRUE(p) << c.tool << " " << name;
            EXPECT_EQ(std::pair(p->Left, p->Top), at) << c.tool << " " << name;
        }
    }
    // An unknown kind still uses up its number.
    EXPECT_EQ(ObjectCounter, 1);
    // After the loop the counter stands at 1, the number the unknown kind took.
    page->NewPage();
    // An Arrow is a cPoint with Style 1, so AsPoint finds it.
    EXPECT_EQ(AsPoint(page->CreateScreenObject("Arrow", 0, 0, false))->Style, 1);
}

// The true flag makes the tool ignore the (0, 0) it is given and place the point where the last
// MouseMove left the mouse.
TEST_F(PageTest, ToolsAtTheCurrentLocationUseTheLastMousePosition) {
    page->MouseMove(70, 80);
    const auto p = AsPoint(page->CreateScreenObject("Arrow", 0, 0, true));
    ASSERT_TRUE(p);
    EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(70, 80));
    // Made this way, the arrow still carries its Style 1.
    EXPECT_EQ(p->Style, 1);
}

// The comments beside each call give the names each tool makes, counting on from the previous
// call.
TEST_F(PageTest, PointsStayInFrontOfEveryOtherObject) {
    page->CreateScreenObject("Line", 100, 100, false);    // Point2, Point3, Line3
    page->CreateScreenObject("Circle", 200, 200, false);  // Point5, Circle5
    page->CreateScreenObject("Brace", 250, 50, false);    // Brace6
    // New points go to the very front, so Point5 leads. New non-points go behind the older ones,
    // so Brace6, made last, ends up last.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Point5", "Point3", "Point2", "Line3", "Circle5", "Brace6"}));
    // A click on the line's end point selects the point, not the line under it.
    Click(100, 100);
    // CurrentType reports the class name of the current item.
    EXPECT_EQ(page->CurrentType(), "cPoint");
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Point2"});

    // Bringing a non-point to the front puts it just behind the points, not ahead of them.
    page->BringToFront(Get("Brace6"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Point5", "Point3", "Point2", "Brace6", "Line3", "Circle5"}));
    // Sending it back puts it at the end of the list again.
    page->SendToBack(Get("Brace6"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Point5", "Point3", "Point2", "Line3", "Circle5", "Brace6"}));
    // A point brought to the front stays among the points.
    page->BringToFront(Get("Point2"));
    // Within the points, the one brought forward now leads.
    EXPECT_EQ(Names().front(), "Point2");
    // A point made afterwards still goes ahead of the one just brought forward.
    const std::shared_ptr<cPoint> free = PointAt(300, 300);
    EXPECT_EQ(Names().front(), free->ObjName);
}

// These take Point1 to Point3, so the angle made below gets number 4.
TEST_F(PageTest, CtrlClickingThreePointsAndPressingAMakesAnAngleAtTheSecond) {
    const auto a = PointAt(100, 200), b = PointAt(150, 150), c = PointAt(200, 200);  // Point1..3
    Click(100, 200, true);
    Click(150, 150, true);
    Click(200, 200, true);
    // With three Ctrl-clicked items selected, the page reports a "Group" as its current type.
    EXPECT_EQ(page->CurrentType(), "Group");
    // The mouse moves away from the points before A is pressed, so the angle must come from the
    // selection, not from what lies under the mouse.
    page->MouseMove(10, 10);
    page->KeyDown(cFigureDocument::kKeyA);
    // Angles are named Arc with the counter.
    const auto angle = Get<cAngle>("Arc4");
    ASSERT_TRUE(angle);
    // PointA, PointB and PointC are weak links to the first, second and third points clicked.
    EXPECT_EQ(angle->PointA.lock(), a);
    EXPECT_EQ(angle->PointB.lock(), b);
    EXPECT_EQ(angle->PointC.lock(), c);
    // The arms run from b (150,150) to a (100,200), which is (-50,50), and to c (200,200), which
    // is (50,50). Their dot product is -2500 + 2500 = 0, so the angle is a right angle, about
    // 1.5708 radians.
    EXPECT_NEAR(angle->Theta(), 1.5708, 1e-3);
    // The shared link check runs over every object after the angle is added.
    figure::testing::ExpectLinksKept(page->ScreenObjects());
}

TEST_F(PageTest, AnglesAndPolygonsNeedTheirPointsOrShowHelpAndMakeNothing) {
    // Each case gives the tool, the key that makes it, the Ctrl-clicks that build the selection,
    // and either the class expected or the one help call expected.
    struct Case {
        const char* tool;
        int32_t key;
        std::vector<std::pair<int32_t, int32_t>> clicks;  // Ctrl-clicks
        const char* made;                                 // class made, or "" with help shown
        const char* help;
    };
    // Points at (100,200) (150,150) (200,200) (250,150); a line from (300,300) to (350,300).
    const Case cases[] = {
        {"Angle", cFigureDocument::kKeyA, {{100, 200}, {150, 150}}, "", "Help Create Angle | You must first select three points | figure\\anglebasics.htm"},
        {"Angle", cFigureDocument::kKeyA, {{100, 200}, {150, 150}, {325, 300}}, "", "Help Create Angle | You must first select three points | figure\\anglebasics.htm"},
        {"Angle", cFigureDocument::kKeyA, {{100, 200}, {150, 150}, {200, 200}, {250, 150}}, "", "Help Create Angle | You must first select three points | figure\\anglebasics.htm"},
        {"Polygon", cFigureDocument::kKeyP, {{100, 200}, {150, 150}}, "", "Help Create Polygon | You must first select at least three points | figure\\polygons.htm"},
        {"Polygon", cFigureDocument::kKeyP, {{100, 200}, {150, 150}, {325, 300}}, "", "Help Create Polygon | You must first select at least three points | figure\\polygons.htm"},
        {"Polygon", cFigureDocument::kKeyP, {{100, 200}, {150, 150}, {200, 200}, {250, 150}}, "cPolygon", ""},
        {"Angle", cFigureDocument::kKeyA, {{100, 200}, {150, 150}, {200, 200}}, "cAngle", ""},
    };
    // Each case starts from a fresh page holding the same four points and one line.
    for (const Case& c : cases) {
        page->NewPage();
        for (auto [x, y] : {std::pair{100, 200}, {150, 150}, {200, 200}, {250, 150}}) PointAt(x, y);
        // The line runs from (300,300) to (350,300), so a click at (325,300) selects a line rather
        // than a point.
        page->CreateScreenObject("Line", 300, 300, false);
        // Clears the host's record so that only calls caused by the key are compared.
        host.calls.clear();
        const size_t before = page->ObjectCount();
        for (auto [x, y] : c.clicks) Click(x, y, true);
        page->KeyDown(c.key);
        const std::string what = std::string(c.tool) + " from " + std::to_string(c.clicks.size()) + " clicks";
        // A non-empty made string means the key should add exactly one shape; an empty one means
        // it should only call help.
        if (*c.made) {
            ASSERT_EQ(page->ObjectCount(), before + 1) << what;
            // The new shape is placed last, behind the existing objects, as non-points are.
            EXPECT_EQ(page->ScreenObjects().back()->ClassName(), c.made) << what;
            EXPECT_TRUE(host.calls.empty()) << what;
        } else {
            EXPECT_EQ(page->ObjectCount(), before) << what;
            // The host records help as "Help Title | Text | Topic". Here it must be the only call,
            // and nothing must be added.
            EXPECT_EQ(host.calls, std::vector<std::string>{c.help}) << what;
        }
    }
    // The polygon takes its vertices in the order they were clicked.
    page->NewPage();
    // These three points are named in the order they are made; the clicks below select them in a
    // different order.
    for (auto [x, y] : {std::pair{100, 200}, {150, 150}, {200, 200}}) PointAt(x, y);
    // Click order is Point3, Point1, Point2.
    for (auto [x, y] : {std::pair{200, 200}, {100, 200}, {150, 150}}) Click(x, y, true);
    page->KeyDown(cFigureDocument::kKeyP);
    const auto polygon = std::dynamic_pointer_cast<cPolygon>(page->ScreenObjects().back());
    ASSERT_TRUE(polygon);
    std::vector<std::string> order;
    for (const auto& p : polygon->DefiningPoints()) order.push_back(p->ObjName);
    // After P, the selection still holds the clicked points, and the polygon's defining points
    // follow that same click order.
    EXPECT_EQ(SelectedNames(), order);
}

TEST_F(PageTest, ALabelIsMadeOnlyWhenItsDialogLeavesItText) {
    std::string typed;
    // The dialog writes the typed text into the label and accepts only when something was typed.
    host.onEdit = [&](FigureShape& shape) {
        dynamic_cast<cLabel&>(shape).Text = typed;
        return !typed.empty();
    };
    // With nothing typed the dialog refuses, so no label is returned or kept.
    EXPECT_FALSE(page->CreateScreenObject("Label", 40, 50, false));
    EXPECT_EQ(host.calls, std::vector<std::string>{"Edit cLabel"});
    EXPECT_EQ(page->ObjectCount(), 0u);
    EXPECT_EQ(ObjectCounter, 1);  // the number is used all the same
    typed = "ABC";
    // The dialog now accepts; the label takes number 2, since the refused attempt used up 1.
    const auto label = std::dynamic_pointer_cast<cLabel>(page->CreateScreenObject("Label", 40, 50, false));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->ObjName, "Label2");
    EXPECT_EQ(std::pair(label->Left, label->Top), std::pair(40, 50));
    EXPECT_EQ(Names(), std::vector<std::string>{"Label2"});
}

TEST_F(PageTest, ALabelEditedDownToNoTextGoesAsOneMadeEmptyDoes) {
    std::string typed = "ABC";
    // This dialog accepts every shape, so whether the label survives depends on its text alone.
    // Update is called with null after the text changes.
    host.onEdit = [&](FigureShape& shape) {
        if (auto* label = dynamic_cast<cLabel*>(&shape)) {
            label->Text = typed;
            label->Update(nullptr);
        }
        return true;
    };
    const auto label = std::dynamic_pointer_cast<cLabel>(page->CreateScreenObject("Label", 40, 50, false));
    ASSERT_TRUE(label);
    // The label is drawn once before the click that finds it by its box.
    page->Redraw();
    // A changed text stays; the label is edited where it is, by a double click on it.
    Click(label->Left + label->BoxWidth() / 2, label->Top + label->BoxHeight() / 2);
    ASSERT_EQ(page->CurrentType(), "cLabel");
    typed = "AB";
    // A non-empty edit keeps the label on the page.
    page->DoubleClick();
    EXPECT_EQ(page->ObjectCount(), 1u);
    typed = "";
    const int menus = host.menuUpdates;
    // An edit that leaves no text removes the label, makes the grid current and updates the menus
    // again.
    page->DoubleClick();
    EXPECT_EQ(page->ObjectCount(), 0u);
    EXPECT_EQ(page->CurrentType(), "cGrid");
    EXPECT_GT(host.menuUpdates, menus);
    // Editing the grid, or any shape but a label, removes nothing.
    page->CreateScreenObject("Point", 100, 100, false);
    // The dialog accepts the grid as well, but only a label with no text is removed, so the point
    // remains.
    page->EditObject(page->CurrentGrid());
    EXPECT_EQ(page->ObjectCount(), 1u);
}

// An outline the shape library could have read: a square with an anchor at a corner.
bool FillSquare(cPath& path) {
    // The outline runs round a square from (-1,-1) to (1,1) and back to its start, with one anchor
    // at the corner (1,1). Whether Normalize succeeds becomes the library's answer.
    path.ShapeName = "Square";
    path.AddMoveTo(-1, -1);
    path.AddLineTo(1, -1);
    path.AddLineTo(1, 1);
    path.AddLineTo(-1, 1);
    path.AddLineTo(-1, -1);
    path.AddDrawPath(1, 1);
    path.AddAnchor(1, 1);
    return path.Normalize(0, 0);
}

TEST_F(PageTest, ALibraryShapeIsMadeOnlyWhenTheLibraryFillsIt) {
    // With no onLibrary set, the host's library refuses, so nothing is made and only the "Library"
    // call is recorded.
    EXPECT_FALSE(page->CreateScreenObject("Shape", 40, 50, false));
    EXPECT_EQ(host.calls, std::vector<std::string>{"Library"});
    EXPECT_EQ(page->ObjectCount(), 0u);
    host.onLibrary = FillSquare;
    const auto path = std::dynamic_pointer_cast<cPath>(page->CreateScreenObject("Shape", 140, 150, false));
    ASSERT_TRUE(path);
    // Number 2, since the refused attempt used up 1.
    EXPECT_EQ(path->ObjName, "Path2");
    EXPECT_EQ(std::pair(path->Left, path->Top), std::pair(140, 150));
    // The library's square is stretched to a size of 60 at the fixture's scale.
    EXPECT_EQ(path->SizeX, 60);
    // A free point dropped on its anchor attaches there.
    const auto p = PointAt(200, 250);
    // An anchor's px and py are offsets from the shape's Left and Top, as the check two lines down
    // shows.
    const auto& anchor = path->Anchors().front();
    // The drop lands 2 pixels off the anchor on each axis, yet the point ends exactly on the
    // anchor.
    Drag(200, 250, 140 + anchor.px + 2, 150 + anchor.py + 2);
    EXPECT_EQ(p->ConstraintObject.lock(), path);
    EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(140 + anchor.px, 150 + anchor.py));
}

TEST_F(PageTest, NamesNeverRepeatWhenTheCounterIsBehindThePage) {
    PointAt(10, 10);  // Point1
    PointAt(20, 20);  // Point2
    // Winding the counter back makes the next number collide with names already on the page.
    ObjectCounter = 0;
    const auto p = PointAt(30, 30);
    ASSERT_TRUE(p);
    // The page passes the names in use and gives the new point Point3.
    EXPECT_EQ(p->ObjName, "Point3");
    EXPECT_EQ(page->ObjectCount(), 3u);
    // With the counter at its largest value no further name can be counted up, and PointAt returns
    // null.
    ObjectCounter = std::numeric_limits<int32_t>::max();
    EXPECT_FALSE(PointAt(40, 40));
}

// ---- Selection and dragging ----

TEST_F(PageTest, ADependentLineFollowsItsDraggedEndPoint) {
    // The line runs from Point2 at (100,100) to Point3 at (150,100); the drag starts on Point3.
    const auto line = std::dynamic_pointer_cast<cLine>(page->CreateScreenObject("Line", 100, 100, false));
    ASSERT_TRUE(line);
    Drag(150, 100, 170, 130);
    const auto end = Get<cPoint>("Point3");
    EXPECT_EQ(std::pair(end->Left, end->Top), std::pair(170, 130));
    EXPECT_EQ(line->EndPoint.lock(), end);
    // Length is rounded: hypot(70, 30) is about 76.16, so the line from (100,100) to (170,130) has
    // length 76.
    EXPECT_DOUBLE_EQ(line->Length(), std::nearbyint(std::hypot(70.0, 30.0)));
    // Dragging the line itself moves both of its points.
    Drag(135, 115, 145, 95);
    // Point2 goes from (100,100) to (110,80).
    EXPECT_EQ(std::pair(Get<cPoint>("Point2")->Left, Get<cPoint>("Point2")->Top), std::pair(110, 80));
    // The end point goes from (170,130) to (180,110).
    EXPECT_EQ(std::pair(end->Left, end->Top), std::pair(180, 110));
}

TEST_F(PageTest, AGroupDragMovesEverySelectedShape) {
    // Two circles side by side; the first is in front of the second.
    const auto a = std::dynamic_pointer_cast<cCircle>(page->CreateScreenObject("Circle", 100, 100, false));
    const auto b = std::dynamic_pointer_cast<cCircle>(page->CreateScreenObject("Circle", 250, 100, false));
    Click(100, 130, true);  // a's ring
    // The press on b's ring probes a first; a keeps the drag it was grabbed for.
    page->KeyDown(cFigureDocument::kKeyCtrl);
    // Ctrl is held while the press lands on b's ring at (250,130).
    page->MouseDown(MouseButton::Left, 250, 130);
    MoveTo(250, 130, 260, 150);
    page->MouseUp(MouseButton::Left);
    page->KeyUp(cFigureDocument::kKeyCtrl);
    // With both circles selected, the current type is "Group".
    EXPECT_EQ(page->CurrentType(), "Group");
    // A circle's Left and Top are its centre. The drag of (+10,+20) takes a from (100,100) to
    // (110,120) and b from (250,100) to (260,120).
    EXPECT_EQ(std::pair(a->Left, a->Top), std::pair(110, 120));
    EXPECT_EQ(std::pair(b->Left, b->Top), std::pair(260, 120));
    // The radii stay at 30: grabbing the rings moved the circles rather than resizing them.
    EXPECT_EQ(a->Radius, 30);
    EXPECT_EQ(b->Radius, 30);
}

TEST_F(PageTest, AnObjectAlreadySelectedIsNotAddedAgain) {
    const auto p = PointAt(100, 100);
    Click(100, 100, true);
    // A second Ctrl-click on the same point neither adds it twice nor removes it from the
    // selection.
    Click(100, 100, true);
    EXPECT_EQ(page->SelectedItems().size(), 1u);
    EXPECT_EQ(page->CurrentType(), "cPoint");
    // Held once, it moves once with the drag.
    page->KeyDown(cFigureDocument::kKeyCtrl);
    // A drag of 10 pixels leaves the point at 110, not 120, so it was moved only once.
    Drag(100, 100, 110, 100);
    EXPECT_EQ(p->Left, 110);
}

TEST_F(PageTest, AClickOnNothingMakesTheGridCurrentAndARightPressNeverDrags) {
    const auto p = PointAt(100, 100);
    Click(100, 100);
    EXPECT_EQ(page->CurrentItem(), p);
    // (300,20) hits no object.
    Click(300, 20);
    EXPECT_EQ(page->CurrentType(), "cGrid");
    EXPECT_EQ(page->CurrentItem(), page->CurrentGrid());
    // The click on nothing also empties the selection and clears the point's own flag.
    EXPECT_TRUE(page->SelectedItems().empty());
    EXPECT_FALSE(p->IsSelected);

    // A right press on the point makes it current and asks for the format menu, but starts no
    // drag.
    page->MouseDown(MouseButton::Right, 100, 100);
    EXPECT_EQ(page->CurrentType(), "cPoint");
    EXPECT_FALSE(page->Dragging());
    page->MouseMove(120, 120);
    page->MouseUp(MouseButton::Right);
    // The move made while the right button was down left the point where it was.
    EXPECT_EQ(p->Left, 100);
    // A right press on empty page asks for the grid menu at the press position.
    page->MouseDown(MouseButton::Right, 300, 20);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"FormatMenu 100,100", "GridMenu 300,20"}));
    // The right presses left the first status panel empty.
    EXPECT_EQ(host.status[0], "");
}

TEST_F(PageTest, ADoubleClickEditsTheCurrentObjectOrTheGrid) {
    page->CreateScreenObject("Circle", 100, 100, false);
    Click(300, 20);
    // With the grid current, a double click opens the grid's dialog.
    page->DoubleClick();
    EXPECT_EQ(host.calls, std::vector<std::string>{"Edit cGrid"});
    // A shape without a dialog of its own ignores it.
    Click(100, 130);
    page->DoubleClick();
    // The circle has no dialog, so no further call is recorded.
    EXPECT_EQ(host.calls.size(), 1u);
    // The shapes write the status bar through the program's routine.
    figure::SetStatusText("(1.0,2.0)", 1);
    EXPECT_EQ(host.status[0], "(1.0,2.0)");
}

TEST_F(PageTest, TheMouseStaysOnThePage) {
    const plat::Rect area = page->PageRect();
    // The page's area matches the grid's width and height.
    EXPECT_EQ(area.right, page->CurrentGrid()->Width);
    EXPECT_EQ(area.bottom, page->CurrentGrid()->Height);
    const auto p = PointAt(20, 20);
    // The drag aims far past the left and bottom edges.
    Drag(20, 20, -50, 5000);
    // Both the point and the page's mouse position are held to the page's left edge and its bottom
    // edge.
    EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(0, area.bottom));
    EXPECT_EQ(std::pair(page->MouseX(), page->MouseY()), std::pair(0, area.bottom));
}

TEST_F(PageTest, HoveringWritesTheStatusBarAndNothingClearsIt) {
    page->CreateScreenObject("Line", 100, 100, false);
    // (125,100) is the middle of the line from (100,100) to (150,100).
    page->MouseMove(125, 100);
    EXPECT_EQ(host.status[0], "Select");
    // rfind with position 0 can only match at the start, so this checks a prefix; the length that
    // follows is not compared.
    EXPECT_EQ(host.status[1].rfind("Line (Length = ", 0), 0u) << host.status[1];
    // (300,300) hits nothing, and both panels are emptied.
    page->MouseMove(300, 300);
    EXPECT_EQ(host.status, (std::array<std::string, 2>{"", ""}));
}

// ---- Dropping and merging ----

TEST_F(PageTest, DroppingAFreePointAttachesOrMergesAndRefusesWhatCannotBe) {
    // A line Line3 from Point2 (100,100) to Point3 (200,100), a free Point4 at (150,200) and a
    // second line Line7 from Point6 (100,300) to Point7 (150,300).
    struct Case {
        // act drives the mouse and check inspects the result; both run against the same setup,
        // which is rebuilt for each case.
        const char* what;
        std::function<void(PageTest&)> act;
        std::function<void(PageTest&)> check;
    };
    const Case cases[] = {
        {"free point onto the line attaches",
         [](PageTest& t) {
             // The press lands on Point4; the drag stops one pixel below the line.
             t.page->MouseDown(MouseButton::Left, 150, 200);
             t.MoveTo(150, 200, 150, 101);
             // Before the release, the page already reports an attach pending and shows "Attach".
             EXPECT_TRUE(t.page->AttachPending());
             EXPECT_EQ(t.host.status[0], "Attach");
             t.page->MouseUp(MouseButton::Left);
         },
         [](PageTest& t) {
             const auto p = t.Get<cPoint>("Point4");
             EXPECT_EQ(p->ConstraintObject.lock(), t.Get("Line3"));
             // The dropped point settles on the line at y 100.
             EXPECT_EQ(p->Top, 100);
             // x 150 on the line from 100 to 200 is halfway, so the position along it is 0.5.
             EXPECT_NEAR(p->PositionX, 0.5, 0.01);
             // The line took it out of the selection: Delete now takes nothing.
             EXPECT_TRUE(t.page->SelectedItems().empty());
             t.page->KeyDown(cFigureDocument::kKeyDelete);
             EXPECT_TRUE(t.Get("Point4"));
         }},
        {"free point onto an end point merges, the dropped point surviving",
         [](PageTest& t) { t.Drag(150, 200, 200, 102); },
         [](PageTest& t) {
             const auto p = t.Get<cPoint>("Point4");
             // Point3 is removed, and the dropped Point4 takes its place as the line's end.
             EXPECT_FALSE(t.Get("Point3"));
             EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(200, 100));
             EXPECT_EQ(t.Get<cLine>("Line3")->EndPoint.lock(), p);
             // The line from (100,100) to (200,100) keeps length 100.
             EXPECT_DOUBLE_EQ(t.Get<cLine>("Line3")->Length(), 100);
         }},
        {"a line's end onto the line's other end is refused",
         [](PageTest& t) { t.Drag(100, 100, 198, 100); },
         [](PageTest& t) {
             EXPECT_TRUE(t.Get("Point2"));
             EXPECT_TRUE(t.Get("Point3"));
             // The drop is refused, yet Point2 stays at the spot where it was dropped, x 198.
             EXPECT_EQ(t.Get<cPoint>("Point2")->Left, 198);
         }},
        {"a line's end onto another line's end merges, one point for both",
         [](PageTest& t) { t.Drag(100, 100, 100, 298); },
         [](PageTest& t) {
             // Point6 goes, and Point2, moved to (100,300), now starts both lines.
             EXPECT_FALSE(t.Get("Point6"));
             const auto p = t.Get<cPoint>("Point2");
             EXPECT_EQ(t.Get<cLine>("Line7")->StartPoint.lock(), p);
             EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(100, 300));
             // Line3 now runs from (100,300) to (200,100): hypot(100, 200) is about 223.6, rounded
             // to 224.
             EXPECT_DOUBLE_EQ(t.Get<cLine>("Line3")->Length(), std::nearbyint(std::hypot(100.0, 200.0)));
         }},
        {"an attached point cannot be dropped anywhere",
         [](PageTest& t) {
             // This first drag attaches Point4 to the line at (150,100).
             t.Drag(150, 200, 150, 101);
             t.page->MouseDown(MouseButton::Left, 150, 100);
             // Dragging the attached point toward Point3 offers no attach, and Point3 survives.
             t.MoveTo(150, 100, 200, 100);
             EXPECT_FALSE(t.page->AttachPending());
             t.page->MouseUp(MouseButton::Left);
         },
         [](PageTest& t) { EXPECT_TRUE(t.Get("Point3")); }},
        {"two points dragged together attach nowhere",
         [](PageTest& t) {
             // Point4 is selected first, then Ctrl-dragging Point6 moves both.
             t.Click(150, 200, true);
             t.page->KeyDown(cFigureDocument::kKeyCtrl);
             t.page->MouseDown(MouseButton::Left, 100, 300);
             // The move of (0,-100) carries Point4 from (150,200) to (150,100) on the line, but
             // with two points selected nothing is offered.
             t.MoveTo(100, 300, 100, 200);
             EXPECT_FALSE(t.page->AttachPending());
             t.page->MouseUp(MouseButton::Left);
             t.page->KeyUp(cFigureDocument::kKeyCtrl);
         },
         [](PageTest& t) {
             EXPECT_TRUE(t.Get<cPoint>("Point4")->ConstraintObject.expired());
             EXPECT_TRUE(t.Get("Point6"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->NewPage();
        ObjectCounter = 0;
        // Line3 runs from Point2 (100,100) to Point3 (150,100). Its call used up 1.
        page->CreateScreenObject("Line", 100, 100, false);
        ASSERT_TRUE(Get<cPoint>("Point3"));
        // Point3 is moved directly to (200,100) so the line is 100 long.
        Get<cPoint>("Point3")->Move(200, 100, nullptr);
        PointAt(150, 200);
        // The counter stands at 4 here, so this line's call uses 5 and makes Point6, Point7 and
        // Line7.
        page->CreateScreenObject("Line", 100, 300, false);
        ASSERT_TRUE(Get("Line7"));
        c.act(*this);
        // No case may leave a drag in progress.
        EXPECT_FALSE(page->Dragging());
        c.check(*this);
        // The link check runs after every case.
        figure::testing::ExpectLinksKept(page->ScreenObjects());
    }
}

TEST_F(PageTest, ADropThatWouldMakeAPointMoveItselfIsRefusedAndTheStatusBarSaysWhy) {
    // A circle round O (200,200) and its diameter AB, whose ends are dropped onto the ring: O
    // lies on AB, and moving O moves the circle, which moves A and B and so the line.
    const auto circle = std::dynamic_pointer_cast<cCircle>(page->CreateScreenObject("Circle", 200, 200, false));
    // The line starts at (170,200), on the ring's left.
    const auto diameter = std::dynamic_pointer_cast<cLine>(page->CreateScreenObject("Line", 170, 200, false));
    const auto a = diameter->StartPoint.lock(), b = diameter->EndPoint.lock();
    // B is moved to (230,200), on the ring's right, so AB is a diameter.
    b->Move(230, 200, nullptr);
    for (const auto& end : {a, b}) {
        page->MouseDown(MouseButton::Left, end->Left, 200);
        // A move of one pixel off the ring is enough to put the attach on offer.
        page->MouseMove(end->Left, 201);
        ASSERT_TRUE(page->AttachPending());
        EXPECT_EQ(host.status[0], "Attach");
        page->MouseUp(MouseButton::Left);
        ASSERT_EQ(end->ConstraintObject.lock(), circle);
    }

    // O is the circle's centre, which lies on AB.
    const auto o = circle->Center();
    page->MouseDown(MouseButton::Left, 200, 200);
    ASSERT_EQ(page->CurrentItem(), o);
    // A move of one pixel brings O next to AB, but attaching it there would close a loop.
    page->MouseMove(201, 201);
    EXPECT_FALSE(page->AttachPending());
    // The second status panel gives the reason for the refusal.
    EXPECT_EQ(host.status[1], links::kAttachLoop);
    page->MouseUp(MouseButton::Left);
    // After the release O is still free, and the diameter carries no points.
    EXPECT_TRUE(o->ConstraintObject.expired());
    EXPECT_TRUE(diameter->AttachedPoints().empty());
    // The reason stays on show after the release.
    EXPECT_EQ(host.status[1], links::kAttachLoop);
    figure::testing::ExpectLinksKept(page->ScreenObjects());

    // The next drag, of a free point onto the diameter, takes the reason away.
    const auto free = PointAt(215, 260);
    // The point's drop ends one pixel below the diameter.
    page->MouseDown(MouseButton::Left, 215, 260);
    MoveTo(215, 260, 215, 201);
    EXPECT_TRUE(page->AttachPending());
    // This attach clears the second panel.
    EXPECT_EQ(host.status, (std::array<std::string, 2>{"Attach", ""}));
    page->MouseUp(MouseButton::Left);
    EXPECT_EQ(free->ConstraintObject.lock(), diameter);
}

// ---- Deleting ----

TEST_F(PageTest, DeletingAShapeRemovesEveryReferenceToIt) {
    // Line3 from Point2 (100,100) to Point3 (150,100); Point4 dropped on it; Circle5's centre
    // Point6 dropped on Point4, so the point on the line carries the circle.
    const auto line = std::dynamic_pointer_cast<cLine>(page->CreateScreenObject("Line", 100, 100, false));
    PointAt(125, 200);
    // Point4 is dropped one pixel off the line, at its middle.
    Drag(125, 200, 125, 101);
    ASSERT_EQ(Get<cPoint>("Point4")->ConstraintObject.lock(), line);
    const auto circle = std::dynamic_pointer_cast<cCircle>(page->CreateScreenObject("Circle", 20, 20, false));
    // The circle's centre, Point6, is dragged from (20,20) onto Point4.
    Drag(20, 20, 125, 101);
    // As with any free point dropped on a point, the dropped centre survives and Point4 goes.
    ASSERT_FALSE(Get("Point4"));
    const auto centre = Get<cPoint>("Point6");
    ASSERT_EQ(circle->Center(), centre);
    ASSERT_EQ(centre->ConstraintObject.lock(), line);
    // The centre inherits Point4's constraint and its tangent object, both the line.
    ASSERT_EQ(centre->TangentObject.lock(), line);

    Click(110, 100);  // on the line, away from its points
    ASSERT_EQ(page->CurrentItem(), line);
    // Deleting the line also removes its end points Point2 and Point3.
    page->KeyDown(cFigureDocument::kKeyDelete);
    EXPECT_FALSE(Get("Line3"));
    EXPECT_FALSE(Get("Point2"));
    EXPECT_FALSE(Get("Point3"));
    EXPECT_TRUE(Get("Point6"));  // the circle still stands on it
    // The surviving centre loses its links to the deleted line.
    EXPECT_TRUE(centre->ConstraintObject.expired());
    EXPECT_TRUE(centre->TangentObject.expired());
    EXPECT_TRUE(page->SelectedItems().empty());
    // The grid becomes current, and nothing stays selected.
    EXPECT_EQ(page->CurrentItem(), page->CurrentGrid());
    EXPECT_EQ(page->CurrentType(), "cGrid");
    EXPECT_FALSE(line->IsSelected);
    figure::testing::ExpectLinksKept(page->ScreenObjects());

    // Neither a second Delete nor Bring to Front brings anything back or takes anything more.
    const std::vector<std::string> after = Names();
    page->KeyDown(cFigureDocument::kKeyDelete);
    // These calls take a line no longer on the page, and they change nothing.
    page->BringToFront(line);
    page->SendToBack(line);
    EXPECT_EQ(Names(), after);
    // A use count of 1 means the test's handle is the line's last owner: the page kept no
    // reference to it.
    EXPECT_EQ(line.use_count(), 1);
}

TEST_F(PageTest, DeleteTakesOnlyTheFirstSelectedObjectAndAPointInUseStays) {
    PointAt(100, 100);
    PointAt(150, 100);
    PointAt(200, 100);
    // The clicks select Point2, then Point1, then Point3.
    Click(150, 100, true);
    Click(100, 100, true);
    Click(200, 100, true);
    // Delete removes only Point2, the first one selected.
    page->KeyDown(cFigureDocument::kKeyDelete);
    // Names lists the front first; newer points go in front, so Point3 leads Point1.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Point3", "Point1"}));
    // The rest of the selection keeps its click order.
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Point1", "Point3"}));

    page->NewPage();
    page->CreateScreenObject("Line", 100, 100, false);
    // (100,100) is the line's start point, Point2.
    Click(100, 100);
    const std::vector<std::string> before = Names();
    // Neither Delete removes the point, because the line uses it.
    page->KeyDown(cFigureDocument::kKeyDelete);
    page->KeyDown(cFigureDocument::kKeyDelete);
    EXPECT_EQ(Names(), before);
}

// A shape that changes the page from inside the page's walks: each of its calls removes the
// object named victim (once), and it is hot only at (400, 10).
class Meddler : public FigureShape {
public:
    // The name to remove on the next call. It is emptied by that call, so at most one object is
    // removed per victim set.
    std::string victim;
    std::string_view ClassName() const override { return "cMeddler"; }
    void Remove() {
        // std::exchange empties victim before the removal runs, so a call made during the removal
        // finds nothing to remove.
        if (!victim.empty()) page::RemoveScreenObject(std::exchange(victim, {}));
    }
    void Redraw() override { Remove(); }
    // Every probe removes the victim, whether it hits or not.
    bool HotOrNot(int32_t x, int32_t y) override {
        Remove();
        return x == 400 && y == 10;
    }
    // Moving the meddler removes its victim too.
    void MoveRelative(int32_t, int32_t) override { Remove(); }
    void Save(storage::cBinaryFile&) override {}
    bool Load(storage::cBinaryFile&) override { return true; }
};

TEST_F(PageTest, ObjectsThatChangeThePageDuringAWalkDoNotDisturbIt) {
    // walk names the page's walk; victim is the object the meddler takes out during it; act starts
    // that walk.
    struct Case {
        const char* walk;
        const char* victim;
        std::function<void(PageTest&, Meddler&)> act;
    };
    // Point1 (50,50), Point2 (60,60), Point3 (200,200) in front of Meddler1, Brace4 behind it.
    const Case cases[] = {
        {"drawing removes a point drawn later", "Point1",
         [](PageTest& t, Meddler& m) {
             // Point1 is drawn after the meddler, which suggests the drawing walk runs back to
             // front.
             m.victim = "Point1";
             t.page->Redraw();
         }},
        {"a hit test removes an object probed later", "Brace4",
         [](PageTest& t, Meddler& m) {
             m.victim = "Brace4";
             // (300,300) hits nothing, so the hit test probes the meddler and then goes on to
             // Brace4, which has just been removed.
             t.Click(300, 300);
         }},
        {"a move removes a selected object moved later", "Point3",
         [](PageTest& t, Meddler& m) {
             // (400,10) is the meddler's only hot spot, so this click selects it.
             t.Click(400, 10);
             m.victim = "Point3";
             t.page->KeyDown(cFigureDocument::kKeyCtrl);
             // The Ctrl drag adds Point3 to the selection and moves both; moving the meddler first
             // removes Point3.
             t.Drag(200, 200, 210, 200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        page->NewPage();
        // The counter restarts, so the brace below becomes Brace4 in every case.
        ObjectCounter = 0;
        PointAt(50, 50);
        PointAt(60, 60);
        PointAt(200, 200);
        const auto meddler = std::make_shared<Meddler>();
        meddler->ObjName = "Meddler1";
        // AddGeometricObject puts the meddler into the page's list directly, without any tool.
        page->AddGeometricObject(meddler);
        page->CreateScreenObject("Brace", 300, 100, false);
        c.act(*this, *meddler);
        // Releases the Ctrl held by the third case; the other cases never press it.
        page->KeyUp(cFigureDocument::kKeyCtrl);
        EXPECT_TRUE(meddler->victim.empty());
        EXPECT_FALSE(Get(c.victim));
        // Five objects were added, and only the victim went.
        EXPECT_EQ(page->ObjectCount(), 4u);
        // No removed object is left in the selection.
        for (const auto& obj : page->SelectedItems()) EXPECT_TRUE(Get(obj->ObjName)) << obj->ObjName;
    }
}

// ---- Snapping and transforms ----

TEST_F(PageTest, AnAlignedPointSnapsToTheNearerGridLine) {
    // At scale 25 a cell is 30 pixels and the grid starts 28 pixels in.
    Scale = 25;
    // The page is rebuilt so that its grid is made at scale 25.
    page->NewPage();
    ASSERT_EQ(page->CurrentGrid()->SizeX, 30);
    struct Case {
        int32_t dx, dy;
        int32_t x, y;
    };
    // The point starts on a grid line at 58, and each drop snaps to the nearer line. At +15 it
    // drops at 73, halfway between 58 and 88, and goes to 58; at +16 it goes to 88. At -15 it
    // drops at 43, halfway between 28 and 58, and goes to 28. At (44,46) it drops at (102,104) and
    // goes to (88,118). So ties go to the smaller coordinate.
    const Case cases[] = {
        {15, 0, 58, 58},  {16, 0, 88, 58},  {0, 15, 58, 58}, {0, 16, 58, 88},
        {-15, 0, 28, 58}, {-14, 0, 58, 58}, {44, 46, 88, 118},
    };
    for (const Case& c : cases) {
        page->NewPage();
        const auto p = PointAt(58, 58);
        // Only an aligned point snaps to the grid.
        p->IsAligned = true;
        Drag(58, 58, 58 + c.dx, 58 + c.dy);
        EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(c.x, c.y)) << c.dx << "," << c.dy;
    }
    // Not aligned, or not alone in the selection, the point follows the mouse.
    page->NewPage();
    const auto p = PointAt(58, 58);
    // Unaligned, the point ends at 58 + 16 = 74 with no snapping.
    Drag(58, 58, 74, 58);
    EXPECT_EQ(p->Left, 74);
}

TEST_F(PageTest, TransformsMoveFreePointsAboutTheGridOriginAndAttachedPointsFollowTheirShapes) {
    const int32_t ox = page->CurrentGrid()->OriginPixelsX, oy = page->CurrentGrid()->OriginPixelsY;
    // At the fixture's scale of 26 a grid cell is 29 pixels.
    const int32_t cell = page->CurrentGrid()->SizeX;
    ASSERT_EQ(cell, 29);
    struct Case {
        const char* what;
        std::function<void(cFigureDocument&)> apply;
        int32_t x, y;  // where the free point at one cell right of the origin goes
    };
    // Transforms take grid units about the grid origin, and screen y grows downward. A quarter
    // turn sends one cell right to one cell down, and translating by (1,-2) cells adds 29 and
    // subtracts 58.
    const Case cases[] = {
        {"rotate a quarter turn", [](cFigureDocument& p) { p.TRotate(1.5707964f); }, ox, oy + cell},
        {"rotate back", [](cFigureDocument& p) { p.TRotate(-1.5707964f); }, ox, oy - cell},
        {"scale by 2", [](cFigureDocument& p) { p.TScale(2); }, ox + 2 * cell, oy},
        {"scale by -0.5", [](cFigureDocument& p) { p.TScale(-0.5f); }, ox - 15, oy},  // 158.5 to even
        {"translate", [](cFigureDocument& p) { p.TTranslate(1, -2); }, ox + 2 * cell, oy - 2 * cell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->NewPage();
        ObjectCounter = 0;
        // The counter was zeroed, so this is Point1. The line below uses 2 for its call and makes
        // Point3, Point4 and Line4, and the attached point is Point5.
        const auto p = PointAt(ox + cell, oy);  // Point1
        p->IsAligned = true;
        // A line Line4 from Point3 to Point4 with Point5 attached half way.
        page->CreateScreenObject("Line", ox - 100, oy + 100, false);
        const auto mid = PointAt(ox - 75, oy + 150);
        // The point is dropped one pixel below the line from x ox-100 to ox-50, at its middle.
        Drag(mid->Left, mid->Top, ox - 75, oy + 101);
        ASSERT_FALSE(mid->ConstraintObject.expired());
        // The click makes the free point the only selection before the transform.
        Click(ox + cell, oy);
        c.apply(*page);
        EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(c.x, c.y));
        // Each transform clears the selection and the point's own flag.
        EXPECT_TRUE(page->SelectedItems().empty());
        EXPECT_FALSE(p->IsSelected);
        // The attached point keeps its half of the moved line.
        const auto a = Get<cPoint>("Point3"), b = Get<cPoint>("Point4");
        // Within a pixel of the midpoint allows for rounding after the line's ends move.
        EXPECT_NEAR(mid->Left, (a->Left + b->Left) / 2.0, 1);
        EXPECT_NEAR(mid->Top, (a->Top + b->Top) / 2.0, 1);
    }
}

// ---- The recorded picture ----

std::vector<plat::test::EmfRecord> Recorded(cFigureDocument& page) {
    // The page is drawn into a metafile, saved as bytes, and the file is deleted before its
    // records are parsed.
    storage::cMetaFile picture;
    page.DrawMetaFile(picture);
    const std::string bytes = picture.SaveToString();
    picture.Delete();
    return plat::test::Records(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(PageTest, TheRecordedPictureShowsNoHandlesAndNoSelection) {
    // The circle at (100,100) has radius 30.
    const auto circle = std::dynamic_pointer_cast<cCircle>(page->CreateScreenObject("Circle", 100, 100, false));
    page->CreateScreenObject("Line", 200, 100, false);
    // A curve and a library shape show handles on the page whether selected or not.
    page->CreateScreenObject("Bezier", 60, 200, false);
    host.onLibrary = FillSquare;
    page->CreateScreenObject("Shape", 250, 250, false);
    Click(100, 130);       // the circle, whose handle shows while it is selected
    // (225,100) lies on the line from (200,100) to (250,100), away from its points.
    Click(225, 100, true);  // and the line
    ASSERT_EQ(page->SelectedItems().size(), 2u);
    // Recording clears the selection, as the next two checks show.
    const auto records = Recorded(*page);
    EXPECT_TRUE(page->SelectedItems().empty());
    EXPECT_FALSE(circle->IsSelected);
    for (const auto& r : records) {
        // The record types checked here are named in the failure messages. No handle bitmap and no
        // selected colour may appear in a pen or a brush.
        EXPECT_FALSE(r.type >= 76 && r.type <= 81) << "a bitmap (a handle) of type " << r.type;
        if (r.type == 38) {
            EXPECT_NE(r.U32(24), kSelectedColour) << "pen";
        }
        if (r.type == 95) {
            EXPECT_NE(r.U32(40), kSelectedColour) << "extended pen";
        }
        if (r.type == 39) {
            EXPECT_NE(r.U32(16), kSelectedColour) << "brush";
        }
    }
    const auto ellipses = plat::test::OfType(records, 42);
    // Two of the six come from the line's ends, two from the curve's, one from the circle's centre
    // and one from its ring.
    ASSERT_EQ(ellipses.size(), 6u);  // the circle, its centre and the points of the line and curve
    bool ring = false;
    for (const auto& e : ellipses)
        ring = ring || (e.Int32(8) == 70 && e.Int32(12) == 70 && e.Int32(16) == 131 && e.Int32(20) == 131);
    EXPECT_TRUE(ring);
    // Drawn again, the page shows the figure without the selection too.
    page->Redraw();
    const QImage& image = page->BackingImage();
    int red = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Reddish pixels would show a selection colour, and dark pixels show that the figure
            // was drawn at all.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            dark += c.red() < 80 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(dark, 100);
}

// A label lets what lies beneath it show between its letters, in the editor as in the picture
// the host gets: a line runs under a label of blanks.
TEST_F(PageTest, ALabelIsDrawnWithoutABackgroundOnThePageAsInThePicture) {
    const auto line = std::dynamic_pointer_cast<cLine>(page->CreateScreenObject("Line", 100, 100, false));
    // The line now runs from (100,100) to (200,100).
    line->EndPoint.lock()->Move(200, 100, nullptr);
    auto label = std::make_shared<cLabel>();
    // A label of eight blanks at (120,90).
    label->Create(120, 90, "        ", "Label9");
    page->AddGeometricObject(label);
    // The label is brought in front of the line, so it is drawn later and on top of it.
    page->BringToFront(label);
    const auto& objects = page->ScreenObjects();
    ASSERT_LT(std::find(objects.begin(), objects.end(), label) - objects.begin(),
              std::find(objects.begin(), objects.end(), line) - objects.begin())
        << "drawn over the line";
    // A box wider than 25 and taller than 12 starting at (120,90) covers x 125 to 140 and y 98 to
    // 102, the window counted below.
    ASSERT_GT(label->BoxWidth(), 25);
    ASSERT_GT(label->BoxHeight(), 12);
    const auto darkUnderTheLabel = [](const QImage& image, int dx, int dy) {
        int dark = 0;
        // The function counts dark pixels in a 16 by 5 window around the line's y of 100, shifted
        // by dx and dy.
        for (int y = 98 + dy; y <= 102 + dy; ++y)
            for (int x = 125 + dx; x <= 140 + dx; ++x) dark += image.pixelColor(x, y).lightness() < 100;
        return dark;
    };

    page->Redraw();
    EXPECT_GE(darkUnderTheLabel(page->BackingImage(), 0, 0), 10) << "on the page";
    // Selected, it gains a frame, not a filling.
    Click(label->Left + 20, label->Top + 4);
    ASSERT_TRUE(label->IsSelected);
    EXPECT_GE(darkUnderTheLabel(page->BackingImage(), 0, 0), 10) << "selected, on the page";

    storage::cMetaFile picture;
    page->DrawMetaFile(picture);
    const auto records = plat::test::Records([&] {
        const std::string bytes = picture.SaveToString();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }());
    ASSERT_FALSE(records.empty());
    // The first record's bounds give the picture's top left, which is used to move the counting
    // window into the picture's own coordinates.
    const int32_t left = records.front().Int32(8), top = records.front().Int32(12);
    plat::RasterDC played(400, 300);
    // The picture is played onto white, so only what it draws can be dark.
    played.FillRect(plat::Rect{0, 0, 400, 300}, plat::GetStockObject(plat::kWhiteBrush));
    picture.Play(played, 0, 0, picture.Width, picture.Height);
    picture.Delete();
    EXPECT_GE(darkUnderTheLabel(played.Image(), -left, -top), 10) << "in the picture";
}

TEST_F(PageTest, AFlatFigureStillGivesAPictureTwoPixelsHigh) {
    struct Case {
        const char* what;
        std::function<void(cFigureDocument&)> make;
    };
    const Case cases[] = {
        {"empty", [](cFigureDocument&) {}},
        {"one horizontal line", [](cFigureDocument& p) {
             p.CreateScreenObject("Line", 100, 100, false);
             // Every point is hidden, leaving only the line, which has zero height.
             for (const auto& obj : p.ScreenObjects()) obj->IsVisible = AsPoint(obj) == nullptr;
         }},
    };
    for (const Case& c : cases) {
        page->NewPage();
        c.make(*page);
        const auto records = Recorded(*page);
        ASSERT_FALSE(records.empty()) << c.what;
        // The header's bounds, inclusive.
        const auto& header = records.front();
        // The bounds are inclusive, so a right edge equal to the left edge would count as one
        // pixel; at least two are required.
        EXPECT_GE(header.Int32(16) - header.Int32(8) + 1, 2) << c.what;
        EXPECT_GE(header.Int32(20) - header.Int32(12) + 1, 2) << c.what;
    }
}

// ---- Empty ----

TEST_F(PageTest, APageWithNoObjectNoGraphAndNoVisibleGridIsEmpty) {
    // A new page has no objects, and its grid is not visible.
    EXPECT_TRUE(page->IsEmpty());
    // A visible grid alone is a figure.
    page->CurrentGrid()->IsVisible = true;
    EXPECT_FALSE(page->IsEmpty());
    page->CurrentGrid()->IsVisible = false;
    // With the grid hidden again, one point is enough to make the page non-empty.
    PointAt(10, 10);
    EXPECT_FALSE(page->IsEmpty());
}

}  // namespace
}  // namespace figure
