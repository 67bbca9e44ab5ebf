/*
 * Exercises a page's item list through its public calls: adding items, stacking, selecting by box,
 * restoring and deleting, group drags, saving and loading page records, copying and pasting
 * through the clipboard, refusing damaged paste streams, and drawing the page picture and partial
 * areas. The PageTest fixture makes a project in SetUp and keeps its current page. AddFive,
 * Letters and Select then let a test name five items by letter, with Letters reading the stack top
 * first. AddBox, Names, clipboard and window come from the ModelTest fixture. Tests that reuse the
 * page clear Items and SelectedItems together so no selection points at a removed item.
 */
#include "host/model/tests/ModelFixture.h"

#include "storage/cBinaryFile.h"

#include "platform/EmfPlayer.h"
#include "platform/EnhMetaFile.h"
#include "platform/tests/TestImages.h"

#include <QBuffer>
#include <QImage>

#include <array>
#include <functional>
#include <random>

namespace host::test {
namespace {

// Shares one project and its current page across each test, plus letter names for up to five
// items.
class PageTest : public ModelTest {
protected:
    // The base SetUp runs first so the fixture's state exists before MakeProject; page_ then takes
    // the page that MakeProject left current.
    void SetUp() override {
        ModelTest::SetUp();
        project_ = &MakeProject();
        page_ = CurrentPage;
    }

    // Five items; added on top one after the other, so the stack reads E, D, C, B, A.
    void AddFive() {
        // Box i sits at x = 10 + 60 * i and is 50 wide, so A covers 10..60 and E 250..300 with
        // 10-pixel gaps; AddBox leaves each new box selected alone, so the selection is cleared to
        // start every case with nothing selected.
        for (int i = 0; i < 5; ++i) named_[i] = AddBox(*page_, 10 + 60 * i, 10, 50, 40);
        page_->ClearSelectedItems();
    }
    // Walks the page's names in stack order, top first, and keeps only names of the five lettered
    // items, so other items are skipped; right after AddFive the result is {"E", "D", "C", "B",
    // "A"}.
    std::vector<std::string> Letters() const {
        std::vector<std::string> letters;
        for (const std::string& name : Names(*page_))
            for (int i = 0; i < 5; ++i)
                if (named_[i]->ItemName == name) letters.push_back(std::string(1, static_cast<char>('A' + i)));
        return letters;
    }
    // Adds in the order the letters are written, which matters because stacking moves follow
    // selection order; only 'A' to 'E' index named_.
    void Select(const std::string& letters) {
        for (char c : letters) page_->AddSelectedItem(named_[c - 'A']);
    }

    // The mode is set first because it decides what MoveRelative does: in these tests kMove shifts
    // the item, kRightEdge widens it and kCorner grows width and height.
    static void Drag(cItem& item, int32_t mode, int32_t dx, int32_t dy) {
        item.SetDragMode(mode);
        item.MoveRelative(dx, dy);
    }

    // Plays the picture into a fresh w by h raster and counts pixels within 60 of pure red, which
    // these tests use to tell whether selection frames were drawn.
    static int RedPixels(plat::MetaHandle picture, int w, int h) {
        plat::RasterDC dc(w, h, false);
        plat::PlayEnhMetaFile(dc, picture, plat::Rect{0, 0, w, h});
        return plat::test::CountColor(dc.Image(), 0xFF0000, 60);
    }

    cProject* project_ = nullptr;
    cPage* page_ = nullptr;
    // Pointers to the items AddFive made, indexed by letter; they point into page_->Items and are
    // only valid until Items is cleared and AddFive runs again.
    std::array<cItem*, 5> named_{};
};

// Items[0] is the top of the stack, so the later box comes first; names count up from S1 in the
// order items are added, and GetItemByName gives nullptr for a name no item has.
TEST_F(PageTest, AddItemGoesOnTopAtInsertPointSelectedAlone) {
    cItem* first = AddBox(*page_, 5, 6, 20, 10);
    cItem* second = AddBox(*page_, 30, 40, 20, 10);
    ASSERT_EQ(page_->Items.size(), 2u);
    EXPECT_EQ(page_->Items[0].get(), second);
    EXPECT_EQ(second->Left, 30);
    EXPECT_EQ(second->Top, 40);
    EXPECT_EQ(first->ItemName, "S1");
    EXPECT_EQ(second->ItemName, "S2");
    EXPECT_EQ(page_->SelectedItems, std::vector<cItem*>{second});
    EXPECT_FALSE(first->IsSelected);
    EXPECT_EQ(page_->GetItemByName("S1"), first);
    EXPECT_EQ(page_->GetItemByName("S9"), nullptr);
}

TEST_F(PageTest, BringFrontAndSendBackKeepSelectionOrder) {
    struct Case {
        const char* selection;
        bool front;
        std::vector<std::string> stack;
    };
    // Selected items move one by one in selection order, so the last one selected ends at the
    // extreme: selecting A, B, C and bringing them front puts C on top, then B, then A, above the
    // untouched E and D; sending them back puts C at the very bottom.
    const Case cases[] = {
        {"ABC", true, {"C", "B", "A", "E", "D"}},
        {"ABC", false, {"E", "D", "A", "B", "C"}},
        {"EA", true, {"A", "E", "D", "C", "B"}},
        {"DB", false, {"E", "C", "A", "D", "B"}},
    };
    for (const Case& c : cases) {
        // Both lists are emptied together so no selection refers to an item of the previous case.
        page_->Items.clear();
        page_->SelectedItems.clear();
        AddFive();
        ASSERT_EQ(Letters(), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
        Select(c.selection);
        if (c.front)
            page_->BringFront();
        else
            page_->SendBack();
        EXPECT_EQ(Letters(), c.stack) << c.selection << (c.front ? " front" : " back");
    }
}

TEST_F(PageTest, SelectionBoxNeedsACornerStrictlyInside) {
    cItem* item = AddBox(*page_, 100, 100, 50, 50);  // corners at 100 and 150
    struct Case {
        std::array<int32_t, 4> box;
        bool selected;
    };
    // Corners may be given in either order; the item is chosen only when one of its corners lies
    // strictly inside the box, so a corner on the box's edge or a box wholly inside the item
    // chooses nothing.
    const Case cases[] = {
        {{90, 90, 110, 110}, true},      // the top-left corner inside
        {{110, 110, 90, 90}, true},      // the same box drawn the other way
        {{140, 140, 200, 200}, true},    // the bottom-right corner inside
        {{100, 90, 120, 120}, false},    // corner on the box's left edge
        {{110, 110, 140, 140}, false},   // the box inside the item, no corner in it
        {{0, 0, 99, 99}, false},
    };
    for (const Case& c : cases) {
        page_->ClearSelectedItems();
        // A value no case produces, so the test can tell whether SelectionBox moved the insert
        // point.
        page_->CurrentX = page_->CurrentY = 7;
        page_->SelectionBox(c.box[0], c.box[1], c.box[2], c.box[3]);
        EXPECT_EQ(item->IsSelected, c.selected) << c.box[0] << "," << c.box[1];
        if (c.selected) {
            // With a selection, the insert point goes to the box's top-left in normalized form:
            // both {90, 90, 110, 110} and {110, 110, 90, 90} give (90, 90).
            EXPECT_EQ(page_->CurrentX, std::min(c.box[0], c.box[2]));
            EXPECT_EQ(page_->CurrentY, std::min(c.box[1], c.box[3]));
        } else {
            EXPECT_EQ(page_->CurrentX, 7);  // insert point kept when nothing is selected
        }
    }
}

TEST_F(PageTest, DeleteRestoreAndAddSelectedIgnoresDuplicates) {
    cItem* a = AddBox(*page_, 10, 10, 40, 20);
    cItem* b = AddBox(*page_, 100, 10, 40, 20);
    // b is already selected by AddBox, so adding it again must leave one entry.
    page_->AddSelectedItem(b);
    EXPECT_EQ(page_->SelectedItems.size(), 1u);

    b->SetDragMode(cItem::kRightEdge);
    // In right-edge mode a move of 40 widens b from 40 to 80; Restore then brings back the size
    // from before the drag.
    b->MoveRelative(40, 0);
    EXPECT_EQ(b->Width, 80);
    page_->Restore();
    EXPECT_EQ(b->Width, 40);

    // Only b is selected, so deleting removes b alone and a stays as the only item.
    page_->DeleteSelectedItems();
    EXPECT_TRUE(page_->SelectedItems.empty());
    ASSERT_EQ(page_->Items.size(), 1u);
    EXPECT_EQ(page_->Items[0].get(), a);
}

TEST_F(PageTest, GroupDragMovesTheOthersWhileTheHitItemResizes) {
    cItem* a = AddBox(*page_, 10, 10, 100, 50);
    cItem* b = AddBox(*page_, 300, 10, 100, 50);
    // b stays selected from AddBox, so both boxes are selected here.
    page_->AddSelectedItem(a);
    page_->Redraw();  // frames of selected items
    // b's own corner handle was hit last time something tested it; a press on a's corner.
    b->SetDragMode(cItem::kCorner);
    // One pixel inside a's bottom-right corner: the hit both returns a and puts a in corner mode.
    cItem* hit = page_->ItemHitTest(a->Frame().right - 1, a->Frame().bottom - 1);
    ASSERT_EQ(hit, a);
    ASSERT_EQ(a->GetDragMode(), cItem::kCorner);
    // Every other selected item is switched to plain moving, even b, whose corner mode was set by
    // hand above.
    page_->SetGroupDragMode(hit);
    EXPECT_EQ(b->GetDragMode(), cItem::kMove);

    // Trace of one (20, 10) move: a resizes from 100 by 50 to 120 by 60 at its place, while b
    // shifts from (300, 10) to (320, 20) and keeps its width of 100.
    page_->MoveSelectedItems(20, 10);
    EXPECT_EQ(a->Width, 120);
    EXPECT_EQ(a->Height, 60);
    EXPECT_EQ(b->Left, 320);
    EXPECT_EQ(b->Top, 20);
    EXPECT_EQ(b->Width, 100);
}

TEST_F(PageTest, PageRecordKeepsStackingOrder) {
    storage::cBinaryFile empty;
    page_->Save(empty);
    // A page with no items writes 43 zero bytes.
    EXPECT_EQ(empty.SaveToString(), std::string(42, '\0') + '\0');

    AddBox(*page_, 1, 2, 30, 20, plat::Rgb(255, 0, 0), "Equation", "data-1");
    // This later box lands on top, so after the round trip copy.Items[0] is it (Left 3) and
    // Items[1] the Equation box: loading keeps the stacking order.
    AddBox(*page_, 3, 4, 10, 40);
    storage::cBinaryFile file;
    page_->Save(file);
    file.Reset();
    cPage copy;
    copy.Load(file);
    // The load uses up every byte the save wrote.
    EXPECT_EQ(file.Position(), file.BufferSize());
    ASSERT_EQ(copy.Items.size(), 2u);
    EXPECT_EQ(copy.Items[0]->Left, 3);
    EXPECT_EQ(copy.Items[1]->ItemType, "Equation");
    EXPECT_EQ(copy.Items[1]->ItemData, "data-1");
    // Loaded items take fresh names.
    EXPECT_NE(copy.Items[0]->ItemName, page_->Items[0]->ItemName);
    storage::cBinaryFile again;
    copy.Save(again);
    // A second save matches byte for byte even though the names differ, so item names are not part
    // of the record.
    EXPECT_EQ(again.SaveToString(), file.SaveToString());
}

TEST_F(PageTest, CopyAndPasteMoveTheGroupToTheInsertPoint) {
    cItem* a = AddBox(*page_, 120, 130, 40, 20, plat::Rgb(0, 0, 255), "Equation", "eq");
    cItem* b = AddBox(*page_, 200, 100, 30, 30);
    a->IsAligned = true;
    page_->ClearSelectedItems();
    page_->AddSelectedItem(a);
    page_->AddSelectedItem(b);
    page_->Redraw();
    page_->CurrentX = 100;
    page_->CurrentY = 100;

    // The stream starts with the source insert point as two 4-byte ints and then a 2-byte item
    // count.
    const std::string stream = page_->CopyItems();
    storage::cBinaryFile head;
    head.LoadFromString(stream);
    EXPECT_EQ(head.GetInt(4), 100);
    EXPECT_EQ(head.GetInt(4), 100);
    EXPECT_EQ(head.GetInt(2), 2);

    page_->Copy();
    // Copy puts the picture format first and the page's own stream format after it.
    EXPECT_EQ(clipboard.Formats(), (std::vector<plat::ClipFormat>{plat::kCfEnhMetaFile, ClipboardFormat}));

    // The picture beside the stream: the selection without frames or handles.
    ASSERT_TRUE(clipboard.Open());
    std::optional<std::string> emf = clipboard.GetData(plat::kCfEnhMetaFile);
    std::optional<std::string> data = clipboard.GetData(ClipboardFormat);
    clipboard.Close();
    ASSERT_TRUE(emf && data);
    EXPECT_EQ(*data, stream);
    plat::MetaHandle picture = plat::SetEnhMetaFileBits(reinterpret_cast<const uint8_t*>(emf->data()), emf->size());
    ASSERT_NE(picture, 0u);
    storage::cMetaFile info;
    info.hMF = picture;
    info.GetInfo();
    EXPECT_NEAR(info.Width, 110, 2);  // 120..230
    EXPECT_NEAR(info.Height, 50, 2);  // 100..150
    // Played at twice its size, the picture shows no red, so the frames Redraw drew on the page
    // are not in it.
    EXPECT_EQ(RedPixels(picture, 220, 100), 0);
    info.Delete();
    // The page itself still draws its frames.
    EXPECT_GT(plat::test::CountColor(window.dc.Image(), 0xFF0000, 60), 0);

    // Paste onto another page whose insert point is (300, 50).
    cPage* other = project_->AddPage();
    cItem* resident = AddBox(*other, 0, 0, 10, 10);
    other->CurrentX = 300;
    other->CurrentY = 50;
    // Pasted items keep their offsets from the source insert point (100, 100): a at offset (20,
    // 30) lands at (320, 80) and b at offset (100, 0) lands at (400, 50).
    other->Paste();
    ASSERT_EQ(other->Items.size(), 3u);
    // The resident item stays at Items[0] and the pasted ones follow in stream order; IsAligned is
    // not carried over, names are fresh and only the pasted items end up selected.
    EXPECT_EQ(other->Items[0].get(), resident);
    const cItem& pa = *other->Items[1];
    const cItem& pb = *other->Items[2];
    EXPECT_EQ(pa.Left, 320);
    EXPECT_EQ(pa.Top, 80);
    EXPECT_EQ(pb.Left, 400);
    EXPECT_EQ(pb.Top, 50);
    EXPECT_EQ(pa.ItemData, "eq");
    EXPECT_FALSE(pa.IsAligned);
    EXPECT_EQ(pa.Width, 40);
    EXPECT_NE(pa.ItemName, a->ItemName);
    EXPECT_NE(pb.ItemName, b->ItemName);
    EXPECT_EQ(other->SelectedItems, (std::vector<cItem*>{other->Items[1].get(), other->Items[2].get()}));
    EXPECT_FALSE(resident->IsSelected);

    // Pasting into the source page gives new items too.
    page_->Paste();
    // The two selected items are pasted again beside the two originals.
    EXPECT_EQ(page_->Items.size(), 4u);
}

TEST_F(PageTest, PastedStreamMayHaveExtraBytesAtItsEnd) {
    AddBox(*page_, 10, 10, 20, 20);
    // Thirteen zero bytes after a sound stream are ignored and the one copied box is pasted again.
    std::string stream = page_->CopyItems() + std::string(13, '\0');
    EXPECT_TRUE(page_->PasteItems(stream));
    EXPECT_EQ(page_->Items.size(), 2u);
}

TEST_F(PageTest, DamagedStreamsPasteNothing) {
    AddBox(*page_, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Equation", "abc");
    AddBox(*page_, 40, 10, 20, 20);
    page_->ClearSelectedItems();
    // Items[1] is the lower Equation box and it is selected first, so the stream's first record is
    // that item.
    page_->AddSelectedItem(page_->Items[1].get());
    page_->AddSelectedItem(page_->Items[0].get());
    const std::string good = page_->CopyItems();
    ASSERT_EQ(good.back(), '\0');

    // Copies the sound stream and overwrites bytes from offset at; callers keep at plus the byte
    // count inside the stream.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::string s = good;
        for (size_t i = 0; i < bytes.size(); ++i) s[at + i] = static_cast<char>(bytes[i]);
        return s;
    };
    // The first item record starts at 10: its type "Equation" (1 + 8), position and size (16),
    // flags (5), scales (12), then the data's length at 52 and the picture's at 59.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"spare byte only", std::string(1, '\0')},
        {"huge count", patched(8, {0xFF, 0xFF})},
        {"count one too many", patched(8, {0x03, 0x00})},
        {"negative data length", patched(52, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"data length past the end", patched(52, {0x00, 0x00, 0x00, 0x10})},
        {"picture length past the end", patched(59, {0x00, 0x00, 0x01, 0x00})},
        {"type length past the end", patched(10, {0xFF})},
        {"anchor far away", patched(0, {0x00, 0x00, 0x00, 0x80})},
    };
    // Every prefix from 1 to 79 bytes, then one every 23 bytes; cut + 1 < size keeps each prefix
    // at least two bytes short, so it lacks the final spare byte and at least one more.
    for (size_t cut = 1; cut + 1 < good.size(); cut += (cut < 80 ? 1 : 23))
        cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));

    // The names before any attempt, so a paste that added some items and then failed would show.
    const std::vector<std::string> before = Names(*page_);
    for (const auto& [what, stream] : cases) {
        EXPECT_FALSE(page_->PasteItems(stream)) << what;
        EXPECT_EQ(Names(*page_), before) << what;
    }
    // The stream itself is sound.
    EXPECT_TRUE(page_->PasteItems(good));
}

TEST_F(PageTest, StreamsWithFlippedBytesPasteWholeOrNotAtAll) {
    AddBox(*page_, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Equation", "abc");
    AddBox(*page_, 40, 10, 20, 20);
    // The box covers both items' corners, so both are selected and copied.
    page_->SelectionBox(0, 0, 100, 100);
    const std::string good = page_->CopyItems();
    // A fixed seed, so every run flips the same bytes and a failing round can be replayed by its
    // number.
    std::mt19937 rng(4711);
    for (int round = 0; round < 500; ++round) {
        std::string stream = good;
        // Three bytes are set to random values, which may equal the old ones, so some rounds leave
        // the stream intact.
        for (int flips = 0; flips < 3; ++flips)
            stream[rng() % stream.size()] = static_cast<char>(rng() & 0xFF);
        // A pasted stream must add items; a refused one must leave the count as it was.
        const size_t before = page_->Items.size();
        const bool pasted = page_->PasteItems(stream);
        if (pasted)
            EXPECT_GT(page_->Items.size(), before) << round;
        else
            EXPECT_EQ(page_->Items.size(), before) << round;
        // Draws whatever was pasted, so a damaged item that got through still has to draw.
        page_->Redraw();
        while (page_->Items.size() > 2) page_->Items.pop_back();
        // Pasted items sit after the two originals, so popping from the back removes them; they
        // were the selection, so it is emptied too.
        page_->SelectedItems.clear();
    }
}

TEST_F(PageTest, PasteOfAForeignPictureMakesOnePictureItem) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG bytes of a 200 by 100 green image go on the clipboard under the bitmap format.
    image.save(&buffer, "PNG");
    ASSERT_TRUE(clipboard.Open());
    clipboard.Empty();
    clipboard.SetData(plat::kCfBitmap, std::string_view(png.constData(), static_cast<size_t>(png.size())));
    clipboard.Close();

    page_->CurrentX = 33;
    page_->CurrentY = 44;
    // A foreign picture becomes one picture item at the insert point (33, 44), sized by the
    // image's pixels.
    page_->Paste();
    ASSERT_EQ(page_->Items.size(), 1u);
    const cItem& item = *page_->Items[0];
    EXPECT_EQ(item.ItemType, kPictureType);
    EXPECT_EQ(item.Left, 33);
    EXPECT_EQ(item.Top, 44);
    EXPECT_EQ(item.Width, 200);
    EXPECT_EQ(item.Height, 100);

    // Nothing usable on the clipboard: nothing happens.
    ASSERT_TRUE(clipboard.Open());
    clipboard.Empty();
    clipboard.Close();
    // With the clipboard emptied, Paste finds no usable format and adds nothing.
    page_->Paste();
    EXPECT_EQ(page_->Items.size(), 1u);
}

// Printing or exporting a project that is not the current one records its pages at its own size.
TEST_F(PageTest, APagePictureTakesItsOwnProjectsSizeWhenAnotherIsCurrent) {
    // The first project is made landscape, so its page picture must differ in size from the new
    // portrait project's.
    project_->SetPageSize(27940, 21590);  // landscape
    cPage* landscapePage = page_;
    // Making a second project makes it current, leaving landscapePage in a project that is not.
    cProject& portrait = MakeProject("Untitled2");
    ASSERT_EQ(CurrentProject, &portrait);
    // With equal sizes the test could not tell which project's size the picture took.
    ASSERT_NE(portrait.WidthPixels, project_->WidthPixels);

    storage::cMetaFile info;
    info.hMF = landscapePage->PageMetaFile();
    ASSERT_NE(info.hMF, 0u);
    info.GetInfo();
    EXPECT_EQ(info.Width, project_->WidthPixels);
    EXPECT_EQ(info.Height, project_->HeightPixels);
    info.Delete();
}

TEST_F(PageTest, PagePictureIsFramedToThePage) {
    cItem* item = AddBox(*page_, 100, 200, 50, 40, plat::Rgb(0, 0, 255));
    page_->Redraw();  // selected: the window shows its frame
    // Recording the page picture must not leave drawing redirected: afterwards DrawDC is back on
    // the window's page DC and the item is in edit mode again.
    plat::MetaHandle picture = page_->PageMetaFile();
    ASSERT_NE(picture, 0u);
    EXPECT_EQ(DrawDC, window.PageDC());
    EXPECT_TRUE(item->IsEditMode);

    storage::cMetaFile info;
    info.hMF = picture;
    info.GetInfo();
    EXPECT_EQ(info.Width, project_->WidthPixels);
    EXPECT_EQ(info.Height, project_->HeightPixels);
    std::optional<plat::EmfHeader> header = plat::GetEnhMetaFileHeader(picture);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame.left, 0);
    EXPECT_EQ(header->frame.top, 0);
    // The frame in HIMETRIC of the reference screen, 2540 / 96 per pixel.
    EXPECT_NEAR(header->frame.right, project_->WidthPixels * 2540.0 / 96, 1);
    EXPECT_NEAR(header->frame.bottom, project_->HeightPixels * 2540.0 / 96, 1);

    // The picture is played at the page's own pixel size, so picture pixels map one to one onto
    // page pixels.
    plat::RasterDC dc(project_->WidthPixels, project_->HeightPixels, false);
    plat::PlayEnhMetaFile(dc, picture, plat::Rect{0, 0, project_->WidthPixels, project_->HeightPixels});
    const QImage& image = dc.Image();
    // (125, 220) lies inside the box at 100..150 by 200..240 and shows blue; (90, 220) lies left
    // of it and shows white; the red count shows the selection frame was left out.
    EXPECT_EQ(image.pixel(125, 220) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(90, 220) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(plat::test::CountColor(image, 0xFF0000, 60), 0);
    info.Delete();
}

TEST_F(PageTest, PartialRedrawFindsAnItemAtTheAreaItTookSinceItWasLastAsked) {
    // Each change takes the item from (20, 20) across (235, 35) without drawing it: drawing
    // that part of the page must draw it there, and a press there must then hit it.
    struct Change {
        const char* name;
        // Changes the item without drawing it.
        std::function<void(cItem&)> apply;
    };
    const Change changes[] = {
        {"moved by a drag", [](cItem& item) { Drag(item, cItem::kMove, 200, 0); }},
        {"moved in place, as a paste does", [](cItem& item) { item.Left += 200; }},
        {"widened at its right edge", [](cItem& item) { Drag(item, cItem::kRightEdge, 200, 0); }},
        {"scaled at its corner", [](cItem& item) { Drag(item, cItem::kCorner, 200, 200); }},
        {"given a wider picture",
         [](cItem& item) { item.UpdateItem("", PictureString(260, 40, plat::Rgb(0, 0, 255))); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        page_->Items.clear();
        page_->SelectedItems.clear();
        cItem* item = AddBox(*page_, 20, 20, 40, 40, plat::Rgb(0, 0, 255));
        page_->Redraw();
        // Before the change the item's drawn area ends left of x 235.
        EXPECT_TRUE(page_->Items.front()->DrawnArea().right < 235);
        change.apply(*item);
        // Painting the window white first means a blue pixel at (235, 35) can only come from
        // RedrawArea.
        window.dc.FillRect(plat::Rect{0, 0, 900, 1200}, WhiteBrush);
        // A 10 by 10 area around (235, 35); for the moving drag the box goes from 20..60 to
        // 220..260, which covers x 235, while its rows 20..60 cover y 35.
        page_->RedrawArea(plat::Rect{230, 30, 240, 40});
        EXPECT_EQ(window.dc.Image().pixel(235, 35) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(page_->ItemHitTest(235, 35), item);
    }
}

}  // namespace
}  // namespace host::test
