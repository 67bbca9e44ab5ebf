// The page window's mouse handling: grid-snapped dragging, clamping to the page, group drags,
// the rubber band, the context menu and double-click editing.
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fPage.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"
#include "platform/PainterDC.h"
#include "storage/cMetaFile.h"
#include "platform/GdiObjects.h"
#include "platform/qt/tests/SurfaceChecks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace host {
namespace {

class FakeMainWindow : public MainWindowSide {
public:
    void SetMainPointer(MousePointer) override {}
    void UpdateMenu() override { ++menuUpdates; }
    void CenterPage() override {}
    void PopupEditMenu(const QPoint&) override { ++popups; }
    int menuUpdates = 0;
    int popups = 0;
};

class RecordingOpener : public AddInOpener {
public:
    void OpenAddIn(const std::string& type, const std::string& name, const std::string&) override {
        opened.push_back(type + ":" + name);
    }
    std::vector<std::string> opened;
};

class PageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateGdiObjects();
        page_ = std::make_unique<fPage>();
        page_->SetMainWindow(&main_);
        NewUntitledProject();
        SwitchToProject(1);
        CurrentProject->GridXPixels = CurrentProject->GridYPixels = 24;
    }
    void TearDown() override {
        AddIns = nullptr;
        page_.reset();
        ShutDown();
    }

    cItem* AddItem(int32_t left, int32_t top, bool aligned = false, const char* type = kPictureType) {
        CurrentPage->CurrentX = left;
        CurrentPage->CurrentY = top;
        cItem* item = CurrentPage->AddItem(type);
        item->Width = 50;
        item->Height = 50;
        item->IsAligned = aligned;
        // Hit tests use the frame of the last selected drawing.
        CurrentPage->Redraw();
        CurrentPage->ClearSelectedItems();
        return item;
    }

    void Send(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF at(x, y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, page_->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(page_.get(), &event);
    }
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonPress, x, y, b); }
    void Move(int x, int y) { Send(QEvent::MouseMove, x, y); }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonRelease, x, y, b); }

    int RedOrInvertedInColumn(int x, int y1, int y2) {
        const QImage& image = page_->BackingImage();
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }

    FakeMainWindow main_;
    std::unique_ptr<fPage> page_;
};

TEST_F(PageWindowTest, AlignedItemsMoveInWholeGridStepsAndOnlyRealMovesMarkTheProject) {
    struct Case {
        int to;
        int32_t expectedLeft;
        bool changed;
    };
    const Case cases[] = {
        {100, 100, false},  // a plain click
        {105, 100, false},  // both ends snap to 96
        {110, 124, true},   // 110 snaps to 120, 100 to 96
    };
    for (const Case& c : cases) {
        CurrentProject->IsUpdated = false;
        CurrentPage->Items.clear();
        CurrentPage->SelectedItems.clear();
        cItem* item = AddItem(100, 100, true);
        Press(100, 120);
        if (c.to != 100) Move(c.to, 120);
        Release(c.to, 120);
        EXPECT_EQ(item->Left, c.expectedLeft) << c.to;
        EXPECT_EQ(item->Top, 100) << c.to;
        EXPECT_EQ(CurrentProject->IsUpdated, c.changed) << c.to;
    }
}

TEST_F(PageWindowTest, GridConstraintRoundsHalvesDown) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {12, 0}, {13, 24}, {23, 24}, {36, 24}, {37, 48}};
    for (auto [in, out] : cases) {
        int32_t x = in, y = in;
        page_->Constraint(x, y);
        EXPECT_EQ(x, out) << in;
        EXPECT_EQ(y, out) << in;
    }
}

TEST_F(PageWindowTest, DraggingOutToTheLeftStopsAtTheEdge) {
    cItem* item = AddItem(30, 100);
    Press(30, 120);
    Move(-50, 120);
    Move(-400, 125);
    Release(-400, 125);
    EXPECT_EQ(item->Left, 0);
    EXPECT_EQ(item->Top, 105);
    EXPECT_TRUE(CurrentProject->IsUpdated);
}

TEST_F(PageWindowTest, PressOnOneOfSeveralSelectedDragsThemAllWithoutResizingTheOthers) {
    cItem* a = AddItem(100, 100);
    cItem* b = AddItem(300, 100);
    cItem* c = AddItem(500, 100);
    CurrentPage->AddSelectedItem(a);
    CurrentPage->AddSelectedItem(b);
    // B's last hover left it in resize mode; the drag of A must still move it.
    b->SetDragMode(cItem::kCorner);
    Press(110, 110);
    Move(130, 115);
    Release(130, 115);
    EXPECT_EQ(a->Left, 120);
    EXPECT_EQ(b->Left, 320);
    EXPECT_EQ(b->Width, 50);
    EXPECT_EQ(c->Left, 500);

    // A press on an unselected item selects it alone.
    Press(510, 110);
    Release(510, 110);
    ASSERT_EQ(CurrentPage->SelectedItems.size(), 1u);
    EXPECT_EQ(CurrentPage->SelectedItems.front(), c);
}

TEST_F(PageWindowTest, BandSelectsItemsWithACornerStrictlyInside) {
    struct Case {
        int x1, y1, x2, y2;
        bool selected;
    };
    const Case cases[] = {
        {90, 90, 160, 160, true},    // top-left corner inside
        {160, 160, 140, 140, true},  // drawn backwards over the bottom-right corner
        {50, 50, 100, 100, false},   // corner on the band's edge
        {90, 90, 90, 90, false},     // no band at all
    };
    for (const Case& c : cases) {
        CurrentPage->Items.clear();
        CurrentPage->SelectedItems.clear();
        AddItem(100, 100);
        AddItem(400, 400);
        Press(c.x1, c.y1);
        EXPECT_TRUE(page_->IsBanding());
        Move(c.x2, c.y2);
        Release(c.x2, c.y2);
        EXPECT_FALSE(page_->IsBanding());
        EXPECT_EQ(CurrentPage->SelectedItems.size(), c.selected ? 1u : 0u) << c.x1 << "," << c.y1;
        if (!c.selected) {
            // The insert point stays at the press.
            EXPECT_EQ(CurrentPage->CurrentX, c.x1);
            EXPECT_EQ(CurrentPage->CurrentY, c.y1);
        }
    }
}

TEST_F(PageWindowTest, RubberBandDrawnTwiceIsErased) {
    Press(20, 20);
    Move(80, 80);
    EXPECT_GT(RedOrInvertedInColumn(79, 22, 78), 0);
    Move(60, 60);
    EXPECT_EQ(RedOrInvertedInColumn(79, 22, 78), 0);
    EXPECT_GT(RedOrInvertedInColumn(59, 22, 58), 0);
    Release(60, 60);
    EXPECT_EQ(RedOrInvertedInColumn(59, 22, 58), 0);
}

TEST_F(PageWindowTest, AMoveArrivingWhileAMoveIsHandledIsDropped) {
    cItem* item = AddItem(100, 100);
    Press(110, 110);
    // Delivered by the first move's letting pending events run: it must be dropped.
    const QPointF later(200, 110);
    QCoreApplication::postEvent(page_.get(), new QMouseEvent(QEvent::MouseMove, later, page_->mapToGlobal(later),
                                                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    Move(120, 110);
    EXPECT_EQ(item->Left, 110);
    Release(120, 110);
}

TEST_F(PageWindowTest, TheReleaseCountsWhereverMovesWereDropped) {
    struct Case {
        bool aligned;
        int32_t start;       // the item's left and top
        int releaseAt;       // x and y of the release
        int32_t expected;    // the item's left and top afterwards
    };
    const Case cases[] = {
        {false, 100, 300, 290},  // lands where the mouse let go
        {true, 96, 205, 192},    // snapped: 205 to 216, the press's 120 to 120
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aligned);
        CurrentPage->Items.clear();
        CurrentPage->SelectedItems.clear();
        CurrentProject->IsUpdated = false;
        cItem* item = AddItem(c.start, c.start, c.aligned);
        Press(110, 110);
        // A fast drag: a move arrives while the first is handled, and is dropped.
        const QPointF later(250, 250);
        QCoreApplication::postEvent(page_.get(), new QMouseEvent(QEvent::MouseMove, later, page_->mapToGlobal(later),
                                                                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
        Move(120, 110);
        Release(c.releaseAt, c.releaseAt);
        EXPECT_EQ(item->Left, c.expected);
        EXPECT_EQ(item->Top, c.expected);
        EXPECT_TRUE(CurrentProject->IsUpdated);
    }
}

TEST_F(PageWindowTest, ADragStepDrawsOnlyWhatChanged) {
    // A row of items, the dragged one passing under an item above it in the stacking order.
    auto box = [](int32_t w, int32_t h, plat::ColorRef color) {
        storage::cMetaFile picture;
        plat::DeviceContext* dc = picture.StartRecordBox(0, 0, w, h);
        const plat::GdiHandle brush = plat::CreateSolidBrush(color);
        dc->FillRect(plat::Rect{0, 0, w, h}, brush);
        dc->Ellipse(5, 5, w - 5, h - 5);
        picture.EndRecord();
        plat::DeleteObject(brush);
        std::string bytes = picture.SaveToString();
        picture.Delete();
        return bytes;
    };
    cItem* dragged = AddItem(100, 100);
    dragged->UpdateItem("", box(50, 50, plat::Rgb(0, 0, 255)));
    cItem* above = AddItem(170, 110);  // added later: on top
    above->UpdateItem("", box(50, 50, plat::Rgb(0, 160, 0)));
    cItem* far = AddItem(500, 700);
    far->UpdateItem("", box(50, 50, plat::Rgb(200, 0, 0)));
    CurrentPage->Redraw();

    // A mark on the far item that only drawing it again would wipe out.
    page_->BackingDC().SetPixel(520, 720, plat::Rgb(255, 255, 0));
    Press(110, 110);
    for (int x = 115; x <= 190; x += 5) Move(x, 115);
    const QImage stepped = page_->BackingImage().copy();
    EXPECT_EQ(stepped.pixelColor(520, 720), QColor(255, 255, 0)) << "the far item was drawn again";

    // What the steps drew is what drawing the whole page gives.
    page_->ClearWindow();
    CurrentPage->Redraw();
    const QImage whole = page_->BackingImage();
    int differ = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) differ += stepped.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differ, 0);
    // The dragged item went under the one above it.
    EXPECT_EQ(stepped.pixelColor(218, 152), QColor(0, 160, 0));
    Release(190, 115);
}

TEST_F(PageWindowTest, APageDrawnAgainShowsASlowPictureWithoutPlayingIt) {
    // Wide pens round most of the page: a picture that takes a long while to play.
    storage::cMetaFile picture;
    plat::DeviceContext* dc = picture.StartRecordBox(0, 0, 600, 800);
    const plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, 300, plat::Rgb(255, 0, 0));
    const plat::GdiHandle old = dc->SelectObject(pen);
    for (int i = 0; i < 60; ++i) dc->Ellipse(i % 7, 0, 600, 800);
    dc->SelectObject(old);
    picture.EndRecord();
    plat::DeleteObject(pen);
    const std::string bytes = picture.SaveToString();
    picture.Delete();
    cItem* slow = AddItem(100, 100);
    slow->UpdateItem("", bytes);
    slow->Width = 600;
    slow->Height = 800;
    AddItem(300, 300)->UpdateItem("", bytes);

    page_->ClearWindow();
    CurrentPage->Redraw();
    EXPECT_GT(page_->BackingDC().LastPictureWork().full, 0);
    const QImage first = page_->BackingImage().copy();
    // Selected, then drawn whole again: the pictures are shown as kept.
    CurrentPage->AddSelectedItem(slow);
    CurrentPage->ClearSelectedItems();
    page_->ClearWindow();
    CurrentPage->Redraw();
    EXPECT_EQ(page_->BackingDC().LastPictureWork().full, 0);
    // Kept pixels are laid over the page rather than drawn on it: a rounding step apart.
    const QImage& again = page_->BackingImage();
    int differ = 0;
    for (int y = 0; y < again.height(); ++y)
        for (int x = 0; x < again.width(); ++x) {
            const QRgb a = again.pixel(x, y), b = first.pixel(x, y);
            differ += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                      std::abs(qBlue(a) - qBlue(b)) > 2;
        }
    EXPECT_EQ(differ, 0);
}

TEST_F(PageWindowTest, RightPressPopsUpTheEditMenuAtTheNewInsertPoint) {
    Press(300, 400, Qt::RightButton);
    Release(300, 400, Qt::RightButton);
    EXPECT_EQ(main_.popups, 1);
    EXPECT_EQ(CurrentPage->CurrentX, 300);
    EXPECT_EQ(CurrentPage->CurrentY, 400);
}

TEST_F(PageWindowTest, DoubleClickEditsTheItemUnderTheMouseOnly) {
    RecordingOpener opener;
    AddIns = &opener;
    cItem* item = AddItem(100, 100, false, "Equation");
    // Empty spot: nothing opens.
    Press(600, 600);
    Release(600, 600);
    Send(QEvent::MouseButtonDblClick, 600, 600);
    Release(600, 600);
    EXPECT_TRUE(opener.opened.empty());
    Press(120, 120);
    Release(120, 120);
    Send(QEvent::MouseButtonDblClick, 120, 120);
    Release(120, 120);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), "Equation:" + item->ItemName);
    EXPECT_FALSE(CurrentProject->IsUpdated);
}

TEST_F(PageWindowTest, PageSizeFollowsTheProjectAndTheContextIsDrawDC) {
    EXPECT_EQ(DrawDC, page_->PageDC());
    EXPECT_EQ(page_->width(), CurrentProject->WidthPixels);
    EXPECT_EQ(page_->height(), CurrentProject->HeightPixels);
    EXPECT_EQ(page_->BackingImage().size(), page_->size());
}

TEST_F(PageWindowTest, ASurfaceMadeAheadIsTheOneThePageGetsAndTheWindowShowsIt) {
    fPage fresh;
    const QSize before = fresh.size();
    const int32_t w = CurrentProject->WidthPixels, h = CurrentProject->HeightPixels;
    fresh.PrepareSurface(w, h);
    EXPECT_EQ(fresh.size(), before) << "made ahead, the window itself is not sized yet";
    plat::RasterDC* made = &fresh.BackingDC();
    const uchar* pixels = fresh.BackingImage().constBits();
    fresh.UpdatePageSize(w, h);
    EXPECT_EQ(&fresh.BackingDC(), made);
    EXPECT_EQ(fresh.BackingImage().constBits(), pixels);
    EXPECT_EQ(DrawDC, fresh.PageDC());
    // Another size is made anew.
    fresh.UpdatePageSize(w / 2, h / 2);
    EXPECT_EQ(fresh.BackingDC().Width(), w / 2);

    // The window shows its image where the image reaches, and white beyond it.
    fresh.BackingDC().SetPixel(3, 4, plat::Rgb(255, 0, 0));
    fresh.setMinimumSize(0, 0);
    fresh.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    fresh.resize(w / 2 + 30, h / 2 + 20);
    const QImage shown = fresh.grab().toImage();
    const int r = plat::test::SurfaceRatioOf(fresh);
    EXPECT_EQ(shown.pixelColor(3 * r, 4 * r), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor((w / 2 + 10) * r, 5 * r), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(5 * r, (h / 2 + 10) * r), QColor(Qt::white));
}

TEST_F(PageWindowTest, TheBackingImageHasTheScreensDevicePixels) {
    // Items are placed and hit in page pixels; only the image has the screen's finer pixels,
    // and the window shows it pixel for pixel.
    const int r = plat::test::SurfaceRatioOf(*page_);
    EXPECT_EQ(page_->BackingImage().size(), page_->size() * r);
    EXPECT_EQ(page_->BackingDC().Width(), CurrentProject->WidthPixels);
    storage::cMetaFile picture;
    plat::DeviceContext* pdc = picture.StartRecordBox(0, 0, 60, 40);
    plat::LogFont face;
    face.height = -14;
    face.faceName = "Arial";
    const plat::GdiHandle font = plat::CreateFontIndirect(face);
    const plat::GdiHandle oldFont = pdc->SelectObject(font);
    pdc->TextOut(2, 2, "Sharp");
    pdc->MoveTo(0, 39);
    pdc->LineTo(60, 20);
    pdc->SelectObject(oldFont);
    plat::DeleteObject(font);
    picture.EndRecord();
    cItem* item = AddItem(100, 100);
    item->UpdateItem("", picture.SaveToString());
    picture.Delete();
    CurrentPage->Redraw();
    const QImage drawn = page_->BackingImage().copy(page_->BackingDC().DeviceRect(QRect(100, 100, 60, 40)));
    if (r > 1) {
        EXPECT_GT(plat::test::MixedBlocks(drawn, r), 40) << "text drawn at 1x and blown up";
    }
    EXPECT_EQ(plat::test::DifferingFromBacking(*page_, page_->BackingImage()), 0);

    // A band drawn by inverting is one page pixel (r device pixels) wide and leaves nothing
    // behind.
    // (The band's pen is dotted: count inked device pixels on its left edge and just beside it.)
    const QRect bandEdge = page_->BackingDC().DeviceRect(QRect(400, 405, 1, 20));
    auto ink = [&](int x) {
        int n = 0;
        for (int y = bandEdge.top(); y <= bandEdge.bottom(); ++y)
            n += (page_->BackingImage().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    Press(400, 400);
    Move(450, 430);
    EXPECT_GT(ink(bandEdge.left()), 0);
    for (int x = bandEdge.left(); x <= bandEdge.right(); ++x) EXPECT_EQ(ink(x), ink(bandEdge.left()));
    EXPECT_EQ(ink(bandEdge.right() + 1), 0);
    Release(450, 430);
    EXPECT_EQ(ink(bandEdge.left()), 0);
    // Clicks hit in page pixels.
    Press(150, 130);
    Release(150, 130);
    ASSERT_EQ(CurrentPage->SelectedItems.size(), 1u);
    EXPECT_EQ(CurrentPage->SelectedItems.front(), item);
}

}  // namespace
}  // namespace host
