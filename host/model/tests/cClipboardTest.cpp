/*
 * Tests cClipboard's memory blocks and their transfer through an in-memory clipboard backend,
 * installed per test and restored by the destructor. LiveBlockCount tracks the blocks cClipboard
 * owns, so a test sees when the clipboard takes a block over. cBitmap tests check that a bitmap
 * read from the clipboard becomes a private copy drawn at its own size.
 */
#include "host/model/tests/HostTestSupport.h"
#include "host/model/cBitmap.h"
#include "host/model/cClipboard.h"

#include "platform/Clipboard.h"
#include "platform/PainterDC.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace host {
namespace {

class ClipboardTest : public ::testing::Test {
protected:
    plat::InMemoryClipboard clipboard;
    // Members initialise in declaration order, so the backend exists before it is installed, and
    // previous is restored in the destructor.
    plat::ClipboardBackend* previous = plat::SetClipboard(&clipboard);
    cClipboard cb;
    // Registered after the backend is installed, since it is declared later.
    const plat::ClipFormat format = plat::RegisterClipboardFormat("Orvanel1");
    ~ClipboardTest() override { plat::SetClipboard(previous); }
};

TEST_F(ClipboardTest, ByteStringGoesThroughTheClipboardUnchanged) {
    const size_t blocksBefore = cClipboard::LiveBlockCount();
    // The explicit length of 10 keeps the NUL and 0xFF bytes.
    const std::string data("\x0A\x00\x00\x00\xFF\x01\x02\x00\x00\x00", 10);
    const MemHandle block = cb.SetDataString(data);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(cb.GetDataString(block), data);  // exactly its bytes

    ASSERT_TRUE(cb.OpenCB());
    cb.Clear();
    // SetData hands the block to the clipboard. The live count returns to its baseline and the old
    // handle now reads empty.
    cb.SetData(format, block);
    cb.CloseCB();
    EXPECT_EQ(cClipboard::LiveBlockCount(), blocksBefore);  // the clipboard took the block over
    EXPECT_EQ(cb.GetDataString(block), "");

    ASSERT_TRUE(cb.OpenCB());
    const MemHandle read = cb.GetInteger(format);
    ASSERT_NE(read, 0u);
    const std::string back = cb.GetDataString(read);
    cb.CloseCB();
    // The block read back may be longer than what was written, so only the prefix is compared.
    ASSERT_GE(back.size(), data.size());
    EXPECT_EQ(back.substr(0, data.size()), data);
    // Blocks read from the clipboard belong to it and are gone once it is closed.
    EXPECT_EQ(cClipboard::LiveBlockCount(), blocksBefore);
}

TEST_F(ClipboardTest, FormatNotOfferedGivesNoBlock) {
    ASSERT_TRUE(cb.OpenCB());
    cb.Clear();
    EXPECT_EQ(cb.GetInteger(format), 0u);
    EXPECT_EQ(cb.GetInteger(plat::kCfEnhMetaFile), 0u);
    cb.CloseCB();
    // A zero handle and an unknown handle both read as empty strings.
    EXPECT_EQ(cb.GetDataString(0), "");
    EXPECT_EQ(cb.GetDataString(0xDEAD), "");
    cb.SetData(format, 0xDEAD);  // an unknown block sets nothing
    EXPECT_FALSE(clipboard.IsFormatAvailable(format));
}

TEST_F(ClipboardTest, BitmapTakesAPrivateCopyAndDrawsAtItsOwnSize) {
    ASSERT_TRUE(test::PutBitmapOnClipboard(clipboard, 30, 20, QColor(255, 0, 0)));

    plat::RasterDC dc(60, 40, false);
    {
        cBitmap bitmap;
        ASSERT_TRUE(bitmap.FromClipboard());
        EXPECT_EQ(bitmap.Width, 30);
        EXPECT_EQ(bitmap.Height, 20);
        EXPECT_NE(bitmap.hBitmap, 0u);
        // The bitmap is drawn into a 60 x 40 surface. Pixel (29,19), its last, is red, and (30,20)
        // is still white, so it is drawn at 30 x 20 and not stretched.
        bitmap.Render(dc);
        // Delete frees the private copy and zeroes the handle, while the clipboard still offers
        // its own bitmap.
        bitmap.Delete();
        EXPECT_EQ(bitmap.hBitmap, 0u);
    }
    EXPECT_EQ(dc.Image().pixel(29, 19) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(dc.Image().pixel(30, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(clipboard.IsFormatAvailable(plat::kCfBitmap));  // still the clipboard's

    // No bitmap, or a damaged one: nothing taken.
    ASSERT_TRUE(clipboard.Open());
    // With the clipboard emptied, FromClipboard fails and the handle stays 0.
    clipboard.Empty();
    clipboard.Close();
    cBitmap none;
    EXPECT_FALSE(none.FromClipboard());
    EXPECT_EQ(none.hBitmap, 0u);
}

}  // namespace
}  // namespace host
