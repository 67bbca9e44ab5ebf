/*
 * Tests a metafile picture holder: recording through a device context, working out its size,
 * converting it to and from a string form and a disk file, playing it onto a raster target and
 * passing it through the clipboard. The fixture swaps in an in-memory clipboard for each test and
 * puts the previous backend back afterwards. Each test releases the pictures it made with Delete
 * or DeleteEnhMetaFile. The disk tests make a save fail when it creates its temporary file, and
 * use a FIFO with a watchdog to check that neither saving nor loading waits on it.
 */
#include "storage/cMetaFile.h"

#include "platform/Clipboard.h"
#include "platform/EmfFormat.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"

#include "storage/DiskFile.h"
#include "storage/tests/SaveFailure.h"
#include "platform/tests/FifoWatchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

// Each test gets a fresh in-memory clipboard.
class MetaFile : public ::testing::Test {
protected:
    // SetClipboard returns the backend it replaces, and TearDown restores it, so no later code
    // keeps using clipboard_ after the fixture is destroyed.
    void SetUp() override { previous_ = plat::SetClipboard(&clipboard_); }
    void TearDown() override { plat::SetClipboard(previous_); }
    plat::InMemoryClipboard clipboard_;
    plat::ClipboardBackend* previous_ = nullptr;
};

// The brush is a handle the caller owns, so it is deleted once the fill is done.
void DrawFilledBox(plat::DeviceContext& dc, int32_t w, int32_t h, plat::ColorRef color) {
    plat::GdiHandle brush = plat::CreateSolidBrush(color);
    dc.FillRect(plat::Rect{0, 0, w, h}, brush);
    plat::DeleteObject(brush);
}

// Both ratios come to about 26.458 hundredths of a millimetre per pixel, so the reference pixels
// are square.
TEST_F(MetaFile, ReferenceScreenScale) {
    cMetaFile mf;
    EXPECT_FLOAT_EQ(mf.HiMPerPixelX(), 50800.0f / 1920.0f);
    EXPECT_FLOAT_EQ(mf.HiMPerPixelY(), 38100.0f / 1440.0f);
}

// With a box, Width and Height are taken from the box when recording starts, and the drawing does
// not change them.
TEST_F(MetaFile, BoxRecordingMeasuresItsBox) {
    cMetaFile mf;
    plat::DeviceContext* dc = mf.StartRecordBox(0, 0, 200, 100);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(mf.Width, 200);
    EXPECT_EQ(mf.Height, 100);
    EXPECT_EQ(dc->BkMode(), plat::kTransparent);
    DrawFilledBox(*dc, 50, 20, plat::Rgb(255, 0, 0));  // smaller than the box: the box wins
    mf.EndRecord();
    EXPECT_NE(mf.hMF, 0u);
    EXPECT_EQ(mf.Width, 200);
    EXPECT_EQ(mf.Height, 100);
    mf.Delete();
}

// Without a box, the size comes from the extent of what was drawn, here 200 by 100.
TEST_F(MetaFile, FramelessRecordingMeasuresWhatWasDrawn) {
    cMetaFile mf;
    DrawFilledBox(*mf.StartRecord(), 200, 100, plat::Rgb(0, 0, 255));
    mf.EndRecord();
    EXPECT_EQ(mf.Width, 200);
    EXPECT_EQ(mf.Height, 100);
    mf.Delete();
}

TEST_F(MetaFile, StringFormRoundTrips) {
    cMetaFile mf;
    DrawFilledBox(*mf.StartRecordBox(0, 0, 120, 80), 120, 80, plat::Rgb(0, 128, 0));
    mf.EndRecord();
    const std::string s = mf.SaveToString();
    // The string form is the image bytes plus one trailing zero.
    ASSERT_EQ(s.size(), plat::GetEnhMetaFileSize(mf.hMF) + 1);
    EXPECT_EQ(s.back(), '\0');

    cMetaFile copy;
    copy.LoadFromString(s);
    ASSERT_NE(copy.hMF, 0u);
    // Loading makes a handle of its own and reads Width and Height back from the image.
    EXPECT_NE(copy.hMF, mf.hMF);
    EXPECT_EQ(copy.Width, 120);
    EXPECT_EQ(copy.Height, 80);
    EXPECT_EQ(copy.SaveToString(), s);

    // It plays: the box is green where it lands.
    plat::RasterDC target(60, 40, false);
    // The 120 by 80 picture is scaled into 60 by 40, so the centre pixel lies inside the green
    // box.
    copy.Play(target, 0, 0, 60, 40);
    EXPECT_EQ(target.Image().pixel(30, 20), qRgb(0, 128, 0));
    mf.Delete();
    copy.Delete();
}

// Strings shorter than two bytes are ignored. Longer bytes that do not parse clear the handle but
// keep Width and Height.
TEST_F(MetaFile, ShortAndBrokenStrings) {
    cMetaFile mf;
    DrawFilledBox(*mf.StartRecordBox(0, 0, 30, 40), 30, 40, 0);
    mf.EndRecord();
    const plat::MetaHandle picture = mf.hMF;
    // Empty and one-byte strings change nothing.
    for (const std::string& s : {std::string(), std::string(1, '\0'), std::string(1, 'x')}) {
        mf.LoadFromString(s);
        EXPECT_EQ(mf.hMF, picture);
        EXPECT_EQ(mf.Width, 30);
        EXPECT_EQ(mf.Height, 40);
    }
    // Bytes that are no metafile give no picture; the size of the last header stays.
    mf.LoadFromString(std::string("garbage, not a picture at all") + '\0');
    EXPECT_EQ(mf.hMF, 0u);
    EXPECT_EQ(mf.Width, 30);
    // The first picture is released through its saved handle, because mf no longer holds it.
    plat::DeleteEnhMetaFile(picture);

    cMetaFile none;
    EXPECT_EQ(none.SaveToString(), std::string(1, '\0'));
    plat::RasterDC target(10, 10);
    none.Play(target, 0, 0, 10, 10);  // draws nothing, harmless
    none.Delete();
    // Deleting an empty holder twice is allowed and leaves the handle at 0.
    none.Delete();
    EXPECT_EQ(none.hMF, 0u);
}

// ToClipboard places a copy, so deleting mf afterwards does not affect what FromClipboard gets
// back: the same size and the same bytes.
TEST_F(MetaFile, ClipboardKeepsItsOwnCopy) {
    cMetaFile mf;
    DrawFilledBox(*mf.StartRecordBox(0, 0, 64, 32), 64, 32, plat::Rgb(10, 20, 30));
    mf.EndRecord();
    const std::string bytes = mf.SaveToString();
    mf.ToClipboard();
    mf.Delete();
    EXPECT_TRUE(clipboard_.IsFormatAvailable(plat::kCfEnhMetaFile));

    cMetaFile other;
    other.FromClipboard();
    ASSERT_NE(other.hMF, 0u);
    EXPECT_EQ(other.Width, 64);
    EXPECT_EQ(other.Height, 32);
    EXPECT_EQ(other.SaveToString(), bytes);
    other.Delete();
}

// With only text on the clipboard, FromClipboard keeps the current picture and leaves the
// clipboard closed.
TEST_F(MetaFile, FromClipboardWithoutAPictureChangesNothing) {
    cMetaFile mf;
    DrawFilledBox(*mf.StartRecordBox(0, 0, 10, 10), 10, 10, 0);
    mf.EndRecord();
    const plat::MetaHandle picture = mf.hMF;
    ASSERT_TRUE(clipboard_.Open());
    clipboard_.Empty();
    clipboard_.SetData(plat::kCfText, "text only");
    clipboard_.Close();
    mf.FromClipboard();
    EXPECT_EQ(mf.hMF, picture);
    EXPECT_FALSE(clipboard_.IsOpen());
    mf.Delete();
}

// The file holds the image alone, with no trailing zero, so its size equals the image size. A
// missing file loads as no picture.
TEST_F(MetaFile, DiskFilesAreBareImages) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "cmetafile-test.emf").string();
    cMetaFile mf;
    DrawFilledBox(*mf.StartRecordBox(0, 0, 20, 10), 20, 10, 0);
    mf.EndRecord();
    ASSERT_TRUE(mf.SaveToDisk(path));
    EXPECT_EQ(std::filesystem::file_size(path), plat::GetEnhMetaFileSize(mf.hMF));
    cMetaFile back;
    back.LoadFromDisk(path);
    EXPECT_NE(back.hMF, 0u);
    EXPECT_EQ(back.Width, 20);
    back.Delete();
    back.LoadFromDisk(path + ".missing");
    EXPECT_EQ(back.hMF, 0u);
    mf.Delete();
    std::filesystem::remove(path);
}

TEST_F(MetaFile, DiskFilesAreReplacedWholeOrNotAtAll) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cmetafile-disk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "picture.emf").string();
    {
        std::ofstream(path) << "old picture";
    }
    cMetaFile mf;
    DrawFilledBox(*mf.StartRecordBox(0, 0, 20, 10), 20, 10, 0);
    mf.EndRecord();
    // A folder where nothing can be made beside the file: refused, the old file untouched.
    testing::InjectSaveFailure(testing::SaveStep::MakeTemp, EACCES);
    EXPECT_FALSE(mf.SaveToDisk(path));
    // Cleared at once, so the FIFO saves below are not also failed by the injection.
    testing::ClearSaveFailure();
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old picture");

    // A FIFO is neither replaced nor waited on.
    const std::string fifo = (dir / "fifo.emf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_FALSE(mf.SaveToDisk(fifo));
    EXPECT_FALSE(std::filesystem::is_regular_file(fifo));
    cMetaFile back;
    plat::test::FifoWatchdog watchdog(fifo);
    back.LoadFromDisk(fifo);
    EXPECT_FALSE(watchdog.Stop()) << "opening the FIFO blocked";
    EXPECT_EQ(back.hMF, 0u);
    mf.Delete();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace storage
