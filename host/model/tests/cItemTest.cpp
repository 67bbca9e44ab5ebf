/*
 * Tests cItem, a positioned picture item, covering its binary record layout, load and save round
 * trips, drag resizing, hit testing, drawing, clipboard pasting and the handling of picture bytes
 * that the metafile reader refuses. The fixture points the global DrawDC at a 400 x 300 raster so
 * that Redraw output can be read back pixel by pixel. Most tests build an item with MakeItem,
 * which sizes it from the picture's natural size. Records are written with Save into a
 * cBinaryFile, then rewound or reparsed from bytes before Load. Damaged records and pictures must
 * either be refused with BinaryFileError or saved back exactly as they were read.
 */
#include "host/model/tests/HostTestSupport.h"
#include "host/model/tests/ModelFixture.h"
#include "host/model/cBitmap.h"
#include "host/model/cItem.h"
#include "host/model/mMain.h"

#include "platform/Clipboard.h"
#include "platform/EmfPlayer.h"
#include "platform/PainterDC.h"
#include "platform/tests/TestImages.h"
#include "storage/cBinaryFile.h"
#include "platform/tests/PrefixSweep.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace host {
namespace {

using test::PictureString;

// An item whose picture has the given natural size, at scales 1.0.
std::unique_ptr<cItem> MakeItem(int32_t width, int32_t height, int32_t left = 0, int32_t top = 0) {
    // UpdateItem must come after ItemType is set and before the position, because it takes Width
    // and Height from the picture, as the natural-size test checks.
    auto item = std::make_unique<cItem>();
    item->ItemType = "Picture";
    item->UpdateItem("", PictureString(width, height));
    item->Left = left;
    item->Top = top;
    return item;
}

// Shared fixture that owns the fake program state and the raster every Redraw paints into while
// the test runs.
class ItemTest : public ::testing::Test {
protected:
    test::ProgramState state;
    plat::RasterDC dc{400, 300, false};
    // DrawDC is global, so each test's items draw into this fixture's dc and never into another
    // test's dc.
    ItemTest() { DrawDC = &dc; }

    // Draws the item selected in edit mode, which computes its frame.
    void DrawSelected(cItem& item) {
        item.IsSelected = true;
        item.Redraw();
    }
    // Masking off the alpha byte lets the expected colours be written as plain 0xRRGGBB values.
    QRgb PixelAt(int x, int y) { return dc.Image().pixel(x, y) & 0xFFFFFF; }
};

// Each int is cast to char, so values 128 to 255 such as 0xFF come out as single raw bytes for
// comparison with record bytes.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST_F(ItemTest, NewItemTakesNamesAndStartsAtNaturalSize) {
    cItem a;
    cItem b;
    // Items take distinct names beginning with "S" as they are constructed, and the names do not
    // depend on what is loaded later.
    EXPECT_EQ(a.ItemName.substr(0, 1), "S");
    EXPECT_NE(a.ItemName, b.ItemName);
    EXPECT_TRUE(a.IsEditMode);
    EXPECT_TRUE(a.IsResizable);
    EXPECT_TRUE(a.SpareFlag());
    EXPECT_FALSE(a.IsLocked());
    EXPECT_EQ(a.GetDragMode(), cItem::kMove);

    auto item = MakeItem(200, 100);
    EXPECT_EQ(item->Picture().Width, 200);
    EXPECT_EQ(item->Picture().Height, 100);
    EXPECT_EQ(item->Width, 200);
    EXPECT_EQ(item->Height, 100);
    EXPECT_EQ(item->ScaleX(), 1.0f);
    EXPECT_EQ(item->ScaleY(), 1.0f);
}

TEST_F(ItemTest, RecordLayoutOfAPictureItem) {
    auto item = MakeItem(200, 100, 10, 20);
    storage::cBinaryFile file;
    item->Save(file);
    const std::string record = file.SaveToString();

    // The record starts with a one-byte length and the type text, then Left, Top, Width and Height
    // as four-byte values with the low byte first (10, 20, 200, 100).
    const std::string head = "\x07" "Picture" +
                             Bytes({10, 0, 0, 0, 20, 0, 0, 0, 200, 0, 0, 0, 100, 0, 0, 0,
                                    0xFF, 0x00, 0x00, 0xFF, 0x00,                        // flags
                                    0x10, 0x27, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0,      // scales, spare
                                    0, 0, 0, 0});                                        // empty data
    const std::string picture = item->Picture().SaveToString();
    ASSERT_GT(picture.size(), 1u);
    const uint32_t n = static_cast<uint32_t>(picture.size());
    // The picture's length is written low byte first with the top byte zero, followed by the
    // picture, 40 reserved zero bytes and one more zero byte.
    const std::string expected = head + Bytes({int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF), 0}) +
                                 picture + std::string(40, '\0') + std::string(1, '\0');
    EXPECT_EQ(record, expected);

    // Each flag writes FF in its own field.
    item->IsAligned = true;
    item->IsOpaque = true;
    storage::cBinaryFile flagged;
    item->Save(flagged);
    // Offset 24 is 1 length byte plus 7 type bytes plus 16 bytes of coordinates; setting the two
    // flags turns the second and third flag bytes from 00 to FF.
    EXPECT_EQ(flagged.SaveToString().substr(24, 5), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
}

TEST_F(ItemTest, RecordRoundTripKeepsTheNameAndComputesTheFrame) {
    auto source = MakeItem(60, 40, 30, 70);
    source->IsOpaque = true;
    source->SetDragMode(cItem::kRightEdge);
    // Dragging the right edge by 30 turns width 60 into 90, so ScaleX becomes 90 / 60 = 1.5 while
    // the height and ScaleY stay unchanged.
    source->MoveRelative(30, 0);  // ScaleX 1.5
    source->ItemData = std::string("eq\0data", 7);
    storage::cBinaryFile file;
    source->Save(file);

    // The copy is made before loading so its own generated name can be compared afterwards; Load
    // keeps that name rather than taking one from the record.
    cItem copy;
    const std::string ownName = copy.ItemName;
    // The file is rewound so that Load reads the bytes Save has just written, starting from the
    // first one.
    file.Reset();
    copy.Load(file);
    EXPECT_EQ(copy.ItemName, ownName);
    EXPECT_EQ(copy.ItemType, "Picture");
    EXPECT_EQ(copy.Left, 30);
    EXPECT_EQ(copy.Top, 70);
    EXPECT_EQ(copy.Width, 90);
    EXPECT_EQ(copy.Height, 40);
    EXPECT_TRUE(copy.IsOpaque);
    EXPECT_FALSE(copy.IsAligned);
    EXPECT_EQ(copy.ScaleX(), 1.5f);
    EXPECT_EQ(copy.ItemData, source->ItemData);
    EXPECT_EQ(copy.Picture().Width, 60);
    EXPECT_EQ(copy.Frame(), (plat::Rect{28, 68, 122, 112}));  // 27.5 -> 28, 122.5 -> 122

    storage::cBinaryFile again;
    copy.Save(again);
    // Saving the loaded copy gives back exactly the source's bytes, so the scale, flags and data
    // with its embedded NUL all survive the round trip.
    EXPECT_EQ(again.SaveToString(), file.SaveToString());
}

TEST_F(ItemTest, EveryTruncatedRecordIsRefusedCleanly) {
    auto item = MakeItem(20, 10);
    storage::cBinaryFile file;
    item->Save(file);
    const std::string record = file.SaveToString();
    // Every shorter prefix of a valid record has to make Load throw BinaryFileError rather than
    // read past the end of the data.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        record,
        [](storage::cBinaryFile& damaged) {
            cItem target;
            EXPECT_THROW(target.Load(damaged), storage::BinaryFileError);
        },
        {.keepSpareZero = true});
}

TEST_F(ItemTest, DamagedRecordsLoadOrAreRefusedAndNeverBreakTheItem) {
    auto item = MakeItem(20, 10, 5, 5);
    item->ItemData = "data";
    storage::cBinaryFile file;
    item->Save(file);
    const std::string record = file.SaveToString();
    // Each byte except the last is set in turn to 0xFF, 0x80 and 0x7F, which pushes lengths,
    // coordinates, flags and floats towards their limits.
    for (size_t at = 0; at + 1 < record.size(); ++at) {
        for (char value : {'\xFF', '\x80', '\x7F'}) {
            std::string damaged = record;
            damaged[at] = value;
            storage::cBinaryFile in;
            in.LoadFromString(damaged);
            cItem target;
            try {
                target.Load(in);
            } catch (const storage::BinaryFileError&) {
                continue;
            }
            // What was accepted is what is kept: saved and loaded again, it saves the same bytes.
            storage::cBinaryFile saved;
            target.Save(saved);
            storage::cBinaryFile again;
            again.LoadFromString(saved.SaveToString());
            cItem reloaded;
            reloaded.Load(again);
            storage::cBinaryFile resaved;
            reloaded.Save(resaved);
            EXPECT_EQ(resaved.SaveToString(), saved.SaveToString()) << "byte " << at << " set to " << int(value);
            // The accepted item must also survive drawing, hit testing, moving and saving without
            // throwing.
            DrawSelected(target);
            target.HotOrNot(10, 10);
            target.MoveRelative(3, 4);
            storage::cBinaryFile out;
            target.Save(out);
        }
    }
}

TEST_F(ItemTest, ExtremeRecordValuesDrawAndMoveWithoutOverflow) {
    auto item = MakeItem(20, 10);
    // These coordinates sit a few steps from the int32 limits, so adding the frame margin or a
    // drag distance would overflow unless the item clamps.
    item->Left = INT32_MAX - 5;
    item->Top = INT32_MIN + 3;
    item->Width = INT32_MAX;
    item->Height = INT32_MAX;
    DrawSelected(*item);
    EXPECT_EQ(item->Frame().right, INT32_MAX);
    EXPECT_TRUE(item->HotOrNot(INT32_MAX, 0));
    item->SetDragMode(cItem::kMove);
    item->MoveRelative(INT32_MAX, INT32_MIN);
    // The move saturates, leaving Left at INT32_MAX and Top at INT32_MIN instead of wrapping
    // around.
    EXPECT_EQ(item->Left, INT32_MAX);
    EXPECT_EQ(item->Top, INT32_MIN);
    EXPECT_FALSE(item->HotInBox(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
}

TEST_F(ItemTest, LockedItemNeitherMovesNorResizes) {
    auto item = MakeItem(100, 50, 10, 10);
    storage::cBinaryFile file;
    item->Save(file);
    std::string bytes = file.SaveToString();
    // Offset 28 is the fifth flag byte, since the flags start at 24; the locked copy is produced
    // through Load because the test sets no lock in code.
    bytes[28] = '\x01';  // IsLocked: any non-zero byte is True
    storage::cBinaryFile locked;
    locked.LoadFromString(bytes);
    cItem copy;
    copy.Load(locked);
    ASSERT_TRUE(copy.IsLocked());
    // Drag modes 1 to 4 are move, corner, right edge and bottom edge, and with the lock set none
    // of them changes the position or the size.
    for (int mode : {1, 2, 3, 4}) {
        copy.SetDragMode(mode);
        copy.MoveRelative(20, 10);
        EXPECT_EQ(copy.Left, 10);
        EXPECT_EQ(copy.Width, 100);
        EXPECT_EQ(copy.Height, 50);
    }
}

struct MoveCase {
    const char* what;
    int32_t naturalW, naturalH;
    int mode;
    int32_t dx, dy;
    int32_t left, top, width, height;
};
// Every case starts at (10, 20); for example, a corner drag of (20, 10) on 100 x 50 gives 120 x
// 60, keeping the 2:1 ratio of the sides.
const MoveCase kMoveCases[] = {
    {"move", 100, 50, 1, 5, -3, 15, 17, 100, 50},
    {"corner grows proportionally", 100, 50, 2, 20, 10, 10, 20, 120, 60},
    {"corner shrinks", 100, 50, 2, -20, -10, 10, 20, 80, 40},
    {"corner below 7 does nothing", 8, 6, 2, -1, 0, 10, 20, 8, 6},
    {"corner of an empty picture keeps its size", 0, 0, 2, 20, 10, 10, 20, 0, 0},
    {"right edge below 7 does nothing", 10, 30, 3, -4, 0, 10, 20, 10, 30},
    {"right edge down to 7", 10, 30, 3, -3, 0, 10, 20, 7, 30},
    {"right edge ignores DiffY", 10, 30, 3, 5, 9, 10, 20, 15, 30},
    {"right edge of a zero width keeps it", 0, 30, 3, 20, 0, 10, 20, 0, 30},
    {"bottom edge", 30, 10, 4, 9, 5, 10, 20, 30, 15},
    {"bottom edge below 7 does nothing", 30, 10, 4, 0, -4, 10, 20, 30, 10},
    {"bottom edge of a zero height keeps it", 30, 0, 4, 0, 20, 10, 20, 30, 0},
};

TEST_F(ItemTest, MoveRelativeByDragMode) {
    for (const MoveCase& c : kMoveCases) {
        auto item = MakeItem(c.naturalW, c.naturalH, 10, 20);
        item->SetDragMode(c.mode);
        item->MoveRelative(c.dx, c.dy);
        EXPECT_EQ(item->Left, c.left) << c.what;
        EXPECT_EQ(item->Top, c.top) << c.what;
        EXPECT_EQ(item->Width, c.width) << c.what;
        EXPECT_EQ(item->Height, c.height) << c.what;
    }
}

// A corner drag moves both scales together: 100 grows to 120 and 50 to 60, so both become 1.2.
TEST_F(ItemTest, CornerResizeKeepsScalesInStep) {
    auto item = MakeItem(100, 50);
    item->SetDragMode(cItem::kCorner);
    item->MoveRelative(20, 10);
    EXPECT_FLOAT_EQ(item->ScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(item->ScaleY(), 1.2f);
    // Growth the record could not hold leaves the item as it is.
    for (int i = 0; i < 40; ++i) item->MoveRelative(INT32_MAX / 2, INT32_MAX / 2);
    EXPECT_LE(item->ScaleX(), 214748.0f);
    storage::cBinaryFile file;
    EXPECT_NO_THROW(item->Save(file));
}

struct HitCase {
    int32_t x, y;
    bool hit;
    int mode;
    MousePointer pointer;
};
// Item at (100, 100), 100 x 50, scales 1: frame (98, 98) - (202, 152).
const HitCase kHitCases[] = {
    {98, 98, true, 1, MousePointer::SizeAll},     // on the frame's corner
    {150, 120, true, 1, MousePointer::SizeAll},
    {97, 100, false, 0, {}},                      // one pixel outside
    {203, 100, false, 0, {}},
    {100, 153, false, 0, {}},
    {202, 152, true, 2, MousePointer::SizeNWSE},
    {196, 146, true, 2, MousePointer::SizeNWSE},
    {195, 146, true, 1, MousePointer::SizeAll},   // beside the corner zone
    {200, 122, true, 3, MousePointer::SizeWE},
    {200, 128, true, 3, MousePointer::SizeWE},
    {200, 121, true, 1, MousePointer::SizeAll},
    {147, 150, true, 4, MousePointer::SizeNS},
    {153, 146, true, 4, MousePointer::SizeNS},
    {154, 150, true, 1, MousePointer::SizeAll},
};

TEST_F(ItemTest, HotOrNotSetsDragModeAndPointer) {
    auto item = MakeItem(100, 50, 100, 100);
    DrawSelected(*item);
    ASSERT_EQ(item->Frame(), (plat::Rect{98, 98, 202, 152}));
    for (const HitCase& c : kHitCases) {
        // The drag mode and the recorded pointers are reset before every point, so each hit has to
        // set exactly one pointer and a miss must set none.
        item->SetDragMode(0);
        state.window.pagePointers.clear();
        EXPECT_EQ(item->HotOrNot(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(item->GetDragMode(), c.mode) << c.x << "," << c.y;
        if (c.hit) {
            ASSERT_EQ(state.window.pagePointers.size(), 1u);
            EXPECT_EQ(state.window.pagePointers[0], c.pointer) << c.x << "," << c.y;
        } else {
            EXPECT_TRUE(state.window.pagePointers.empty());
        }
    }
    // Without resizing, the handle zones move the item.
    item->IsResizable = false;
    EXPECT_TRUE(item->HotOrNot(202, 152));
    EXPECT_EQ(item->GetDragMode(), cItem::kMove);
}

TEST_F(ItemTest, HotInBoxNeedsACornerStrictlyInside) {
    // The item is never drawn here, so HotInBox works from Left, Top, Width and Height alone and
    // not from the drawn frame.
    auto item = MakeItem(100, 50, 100, 100);  // corners (100,100) (200,100) (100,150) (200,150)
    struct Box {
        int32_t x1, y1, x2, y2;
        bool in;
    };
    const Box boxes[] = {
        {90, 90, 110, 110, true},
        {190, 140, 210, 160, true},
        {100, 90, 110, 110, false},   // corner on the edge
        {120, 110, 180, 140, false},  // box inside the item
        {0, 0, 50, 50, false},
    };
    for (const Box& b : boxes) {
        item->SetDragMode(3);
        EXPECT_EQ(item->HotInBox(b.x1, b.y1, b.x2, b.y2), b.in);
        // A box that is hit sets kMove (1), while a box that misses leaves the earlier mode 3 in
        // place.
        EXPECT_EQ(item->GetDragMode(), b.in ? 1 : 3);
    }
}

TEST_F(ItemTest, SelectedItemDrawsFrameAndHandles) {
    // The canvas is filled with white first so that only the picture's blue and the red of the
    // handles differ from the background.
    dc.FillRect(plat::Rect{0, 0, 400, 300}, WhiteBrush);
    auto item = MakeItem(100, 50, 100, 100);
    DrawSelected(*item);
    EXPECT_EQ(PixelAt(150, 120), 0x0000FFu);  // the picture
    EXPECT_EQ(qRed(PixelAt(199, 149)), 255);  // corner handle (196..201, 146..151)
    EXPECT_EQ(qGreen(PixelAt(199, 149)), 0);
    EXPECT_EQ(qRed(PixelAt(199, 125)), 255);  // right-edge handle
    EXPECT_EQ(qRed(PixelAt(150, 149)), 255);  // bottom-edge handle
    // The erase area reaches one column further right than the frame, whose right edge is 202.
    EXPECT_EQ(item->WhiteOutArea(), (plat::Rect{98, 98, 203, 152}));

    // Not in edit mode (pictures of the page): no frame, no handles, frame kept.
    dc.FillRect(plat::Rect{0, 0, 400, 300}, WhiteBrush);
    // Outside edit mode Redraw paints the picture only; Frame is not recalculated, so it still
    // shows the position last drawn in edit mode.
    item->IsEditMode = false;
    item->Left = 10;
    item->Redraw();
    EXPECT_EQ(plat::test::CountColor(dc.Image(), 0xFF0000, 40), 0);
    EXPECT_EQ(item->Frame(), (plat::Rect{98, 98, 202, 152}));
}

TEST_F(ItemTest, OpaqueItemIsOpaqueOnItsFirstDraw) {
    const plat::GdiHandle black = plat::CreateSolidBrush(0);
    // A 40 x 40 picture that paints only its top-left quarter.
    for (bool opaque : {false, true}) {
        // The canvas is black, so a pixel the item leaves unpainted stays 0 unless the opaque item
        // fills it with white.
        dc.FillRect(plat::Rect{0, 0, 400, 300}, black);
        cItem item;
        item.UpdateItem("", PictureString(40, 40, plat::Rgb(0, 0, 255), plat::Rect{0, 0, 20, 20}));
        item.Left = 200;
        item.Top = 100;
        item.IsOpaque = opaque;
        item.Redraw();
        EXPECT_EQ(PixelAt(210, 110), 0x0000FFu) << opaque;                   // painted part
        EXPECT_EQ(PixelAt(230, 130), opaque ? 0xFFFFFFu : 0u) << opaque;    // unpainted part
        EXPECT_EQ(PixelAt(300, 200), 0u) << opaque;                          // elsewhere
    }
    plat::DeleteObject(black);
}

TEST_F(ItemTest, WhiteOutErasesTheLastDrawnArea) {
    const plat::GdiHandle black = plat::CreateSolidBrush(0);
    dc.FillRect(plat::Rect{0, 0, 400, 300}, black);
    auto item = MakeItem(40, 20, 50, 50);
    DrawSelected(*item);
    // The frame from the draw at (50, 50) runs from 48 to 92 across, and WhiteOut whites that area
    // even though Left has changed since.
    item->Left = 200;  // moved since: the erase still wipes the old place
    item->WhiteOut();
    // Both pixels lie inside the old erase area: (48, 48) at its top-left corner and (92, 71) next
    // to its right and bottom edges.
    EXPECT_EQ(PixelAt(48, 48), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(92, 71), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(210, 60), 0u);
    plat::DeleteObject(black);
}

TEST_F(ItemTest, UpdateItemKeepsTheScale) {
    auto item = MakeItem(100, 50);
    item->SetDragMode(cItem::kRightEdge);
    item->MoveRelative(50, 0);
    ASSERT_EQ(item->ScaleX(), 1.5f);
    const size_t liveBefore = plat::LiveMetaFileCount();
    // ScaleX stays at 1.5, so the new natural width of 200 gives Width 300, while the height of 50
    // at scale 1 stays 50.
    item->UpdateItem("new data", PictureString(200, 50));
    EXPECT_EQ(plat::LiveMetaFileCount(), liveBefore);  // the old picture was released
    EXPECT_EQ(item->ItemData, "new data");
    EXPECT_EQ(item->Picture().Width, 200);
    EXPECT_EQ(item->Width, 300);
    EXPECT_EQ(item->Height, 50);
}

TEST_F(ItemTest, EditOpensAddInItemsOnly) {
    cItem equation;
    equation.ItemType = "Equation";
    equation.ItemData = "abc";
    // An Equation item is sent to the add-ins with its name and data, but a Picture item opens
    // nothing, so only one request is recorded.
    equation.Edit();
    cItem picture;
    picture.ItemType = "Picture";
    picture.Edit();
    ASSERT_EQ(state.addIns.opened.size(), 1u);
    EXPECT_EQ(state.addIns.opened[0].type, "Equation");
    EXPECT_EQ(state.addIns.opened[0].name, equation.ItemName);
    EXPECT_EQ(state.addIns.opened[0].data, "abc");
}

class PasteImageTest : public ItemTest {
protected:
    plat::InMemoryClipboard clipboard;
    // The in-memory clipboard is installed while the fixture's members are built, and the earlier
    // backend is put back in the destructor.
    plat::ClipboardBackend* previous = plat::SetClipboard(&clipboard);
    ~PasteImageTest() override { plat::SetClipboard(previous); }
};

TEST_F(PasteImageTest, TakesTheClipboardsMetafile) {
    const std::string emf = PictureString(120, 80);
    ASSERT_TRUE(clipboard.Open());
    // The picture string is stored without its last byte, and the item still takes its 120 x 80
    // natural size from it.
    ASSERT_TRUE(clipboard.SetData(plat::kCfEnhMetaFile, std::string_view(emf).substr(0, emf.size() - 1)));
    clipboard.Close();

    cItem item;
    item.PasteImage();
    EXPECT_EQ(item.Picture().Width, 120);
    EXPECT_EQ(item.Width, 120);
    EXPECT_EQ(item.Height, 80);
    EXPECT_TRUE(clipboard.IsFormatAvailable(plat::kCfEnhMetaFile));  // the clipboard keeps its own
}

TEST_F(PasteImageTest, DrawsTheClipboardsBitmapIntoAPictureOfItsSize) {
    // A 200 x 100 bitmap is drawn into a picture of exactly that size, so the item starts at scale
    // 1.
    ASSERT_TRUE(test::PutBitmapOnClipboard(clipboard, 200, 100, QColor(0, 128, 0)));

    cItem item;
    item.ItemType = "Picture";
    item.PasteImage();
    EXPECT_EQ(item.Picture().Width, 200);
    EXPECT_EQ(item.Picture().Height, 100);
    EXPECT_EQ(item.Width, 200);
    EXPECT_EQ(item.Height, 100);
    EXPECT_EQ(item.ScaleX(), 1.0f);

    item.Left = 50;
    item.Top = 50;
    item.Redraw();
    // Placed at (50, 50), the 200 x 100 bitmap covers (150, 100), which has to show its green.
    EXPECT_EQ(PixelAt(150, 100), 0x008000u);
    EXPECT_TRUE(clipboard.IsFormatAvailable(plat::kCfBitmap));
}

TEST_F(PasteImageTest, EmptyClipboardLeavesThePicture) {
    auto item = MakeItem(30, 20);
    // With nothing on the clipboard, PasteImage keeps the earlier picture and its size.
    item->PasteImage();
    EXPECT_EQ(item->Width, 30);
    EXPECT_NE(item->Picture().hMF, 0u);
}

// ---- Pictures the metafile reader refuses ----

// Picture strings that are no sound metafile: the item keeps them as they were read.
struct DamagedPicture {
    const char* what;
    std::string bytes;
};
std::vector<DamagedPicture> DamagedPictures() {
    const std::string good = PictureString(80, 40);
    std::string badSignature = good;
    // Only the byte at offset 41 changes; the rest of the picture stays as good as the original.
    badSignature[41] = 'X';  // " EMF" at 40
    return {
        {"header cut short", good.substr(0, 100) + std::string(1, '\0')},
        {"garbage", std::string("not a picture at all", 20) + std::string(1, '\0')},
        {"signature broken", badSignature},
    };
}

// An item record at (100, 50), 80 x 40, scales 1.0, holding that picture string.
std::string RecordWithPicture(const std::string& picture) {
    // Builds a record field by field in the same order Save uses, so that a picture the reader
    // refuses can be wrapped in an otherwise valid record.
    storage::cBinaryFile file;
    file.PutString("Equation", 1);
    for (int32_t v : {100, 50, 80, 40}) file.PutInt(v, 4);
    for (int32_t flag : {255, 0, 0, 255, 0}) file.PutInt(flag, 1);
    file.PutFloat(1.0f);
    file.PutFloat(1.0f);
    file.PutFloat(0.0f);
    file.PutByteString("eq-data");
    file.PutByteString(picture);
    file.ReserveBytes(40);
    return file.SaveToString();
}

std::string SavedRecord(const cItem& item) {
    storage::cBinaryFile file;
    item.Save(file);
    return file.SaveToString();
}

// Looks at the 3 x 3 block around the point and accepts any pixel with a gray value under 100, so
// a line drawn one pixel off still counts.
bool DarkNear(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(image.pixel(x + dx, y + dy)) < 100) return true;
    return false;
}

// The crossed box of an item at (100, 50), 80 x 40, scales 1: frame (98, 48) - (182, 92).
void ExpectCrossedBox(const QImage& image, const char* what) {
    // The frame spans 98 to 182 across and 48 to 92 down, so the last row and column inside it are
    // 91 and 181.
    EXPECT_TRUE(DarkNear(image, 140, 48)) << what << ": top edge";
    EXPECT_TRUE(DarkNear(image, 140, 91)) << what << ": bottom edge";
    EXPECT_TRUE(DarkNear(image, 98, 70)) << what << ": left edge";
    EXPECT_TRUE(DarkNear(image, 181, 70)) << what << ": right edge";
    // The diagonals slope 44 down for every 84 across, so 21 pixels in from either side they lie
    // 11 below the top: (119, 59) and (161, 59).
    EXPECT_TRUE(DarkNear(image, 119, 59)) << what << ": falling diagonal";
    EXPECT_TRUE(DarkNear(image, 161, 59)) << what << ": rising diagonal";
    EXPECT_TRUE(DarkNear(image, 140, 70)) << what << ": crossing";
    // Points well off both diagonals must stay light, which shows the box has a cross in it rather
    // than being filled.
    EXPECT_FALSE(DarkNear(image, 120, 70)) << what << ": between the diagonals";
    EXPECT_FALSE(DarkNear(image, 140, 54)) << what << ": between the diagonals";
}

TEST_F(ItemTest, DamagedPictureIsKeptByteForByteAtItsStoredSize) {
    for (const DamagedPicture& c : DamagedPictures()) {
        const std::string record = RecordWithPicture(c.bytes);
        storage::cBinaryFile in;
        in.LoadFromString(record);
        cItem item;
        item.Load(in);
        // A refused picture leaves no metafile handle, but its bytes are still kept, so the record
        // saves back unchanged.
        EXPECT_EQ(item.Picture().hMF, 0u) << c.what;
        EXPECT_TRUE(item.IsPictureDamaged()) << c.what;
        EXPECT_EQ(SavedRecord(item), record) << c.what;

        // Nothing that would size it from its unknown natural size changes it.
        item.Restore();
        for (int mode : {cItem::kCorner, cItem::kRightEdge, cItem::kBottomEdge}) {
            item.SetDragMode(mode);
            item.MoveRelative(20, 10);
        }
        EXPECT_EQ(item.Width, 80) << c.what;
        EXPECT_EQ(item.Height, 40) << c.what;
        EXPECT_EQ(SavedRecord(item), record) << c.what;
        // It still moves.
        item.SetDragMode(cItem::kMove);
        item.MoveRelative(5, 0);
        EXPECT_EQ(item.Left, 105) << c.what;

        // A new picture from its add-in replaces the kept bytes.
        item.UpdateItem("new", PictureString(30, 20));
        EXPECT_FALSE(item.IsPictureDamaged()) << c.what;
        EXPECT_EQ(item.Width, 30) << c.what;
        cItem fresh;
        storage::cBinaryFile again;
        again.LoadFromString(SavedRecord(item));
        fresh.Load(again);
        EXPECT_EQ(fresh.Picture().Width, 30) << c.what;
    }
}

TEST_F(ItemTest, DamagedPictureDrawsACrossedBoxAtItsFrame) {
    for (const DamagedPicture& c : DamagedPictures()) {
        dc.FillRect(plat::Rect{0, 0, 400, 300}, WhiteBrush);
        storage::cBinaryFile in;
        in.LoadFromString(RecordWithPicture(c.bytes));
        cItem item;
        item.Load(in);
        // The item is not selected, yet a damaged picture still draws its crossed box at the frame
        // worked out from its stored size.
        item.Redraw();
        ExpectCrossedBox(dc.Image(), c.what);
    }
    // A sound picture draws itself and no box.
    dc.FillRect(plat::Rect{0, 0, 400, 300}, WhiteBrush);
    auto sound = MakeItem(80, 40, 100, 50);
    sound->Redraw();
    EXPECT_EQ(PixelAt(120, 70), 0x0000FFu);
    EXPECT_FALSE(sound->IsPictureDamaged());
}

TEST_F(ItemTest, SoundPictureIsWrittenBackAsReadEvenWithBytesAfterItsEnd) {
    const std::string good = PictureString(80, 40);
    // A changed last byte and extra bytes after the end both still read as a sound picture, and
    // the original bytes are written back unchanged.
    for (const std::string& bytes : {good.substr(0, good.size() - 1) + "x", good + "tail"}) {
        const std::string record = RecordWithPicture(bytes);
        storage::cBinaryFile in;
        in.LoadFromString(record);
        cItem item;
        item.Load(in);
        EXPECT_NE(item.Picture().hMF, 0u);
        EXPECT_FALSE(item.IsPictureDamaged());
        EXPECT_EQ(SavedRecord(item), record);
    }
}

// Uses the project fixture so that pages, saved files and the page clipboard can be tested
// together with the item.
class DamagedPictureTest : public test::ModelTest {};

TEST_F(DamagedPictureTest, SurvivesProjectFileAndPrivateClipboardByteForByte) {
    const DamagedPicture damaged = DamagedPictures()[0];
    const std::string record = RecordWithPicture(damaged.bytes);

    cProject& project = MakeProject("Damaged");
    AddBox(*CurrentPage, 300, 300, 50, 50);
    // The damaged item arrives as the private clipboard stream carries it, at its own place:
    // anchor (0, 0), one item.
    const std::string stream = std::string(8, '\0') + std::string("\x01\x00", 2) + record;
    CurrentPage->CurrentX = 0;
    CurrentPage->CurrentY = 0;
    ASSERT_TRUE(CurrentPage->PasteItems(stream));
    ASSERT_EQ(SavedRecord(*CurrentPage->Items.back()), record);

    ASSERT_TRUE(project.SaveProject(true));
    const std::string saved = ReadFile(project.FilePath);
    // The project file has to contain the damaged picture bytes exactly as they were given.
    EXPECT_NE(saved.find(damaged.bytes), std::string::npos);

    cProject& reopened = MakeProject("Reopened", false);
    reopened.FilePath = project.FilePath;
    ASSERT_TRUE(reopened.LoadProject());
    reopened.FilePath = Path("again.ovd");
    ASSERT_TRUE(reopened.SaveProject(true));
    // Loading the project and saving it under a new path has to reproduce the first file byte for
    // byte.
    EXPECT_EQ(ReadFile(reopened.FilePath), saved);

    // The page's picture (print, export, preview) shows the crossed box.
    cPage& page = *reopened.Page(1);
    // The page metafile is played onto a white raster the size of the page, and it is deleted
    // afterwards because the caller owns it.
    const plat::MetaHandle picture = page.PageMetaFile();
    plat::RasterDC raster(reopened.WidthPixels, reopened.HeightPixels, false);
    raster.FillRect(plat::Rect{0, 0, reopened.WidthPixels, reopened.HeightPixels}, WhiteBrush);
    plat::PlayEnhMetaFile(raster, picture, plat::Rect{0, 0, reopened.WidthPixels, reopened.HeightPixels});
    plat::DeleteEnhMetaFile(picture);
    ExpectCrossedBox(raster.Image(), "page picture");

    // Copy and paste through the clipboard keep the bytes as well.
    cItem* loaded = page.Items.back().get();
    ASSERT_TRUE(loaded->IsPictureDamaged());
    page.ClearSelectedItems();
    page.AddSelectedItem(loaded);
    page.CurrentX = 0;
    page.CurrentY = 0;
    // Copy and Paste pass through the page clipboard with the anchor at (0, 0), so the pasted
    // item's record should match the original exactly.
    page.Copy();
    cPage* other = reopened.AddPage();
    other->Paste();
    ASSERT_EQ(other->Items.size(), 1u);
    EXPECT_EQ(SavedRecord(*other->Items[0]), record);
}

}  // namespace
}  // namespace host
