// The reader comparison itself, on pictures recorded here: one that the reader draws as we do
// passes, and the faults it is there to catch (a text run moved, ink past the frame's content,
// a run lost) are reported. Needs emf2svg-conv, not a display.
#include "tests/e2e/ReaderCheck.h"
#include "tests/e2e/SuiteRun.h"

#include "platform/EmfRecorder.h"
#include "platform/GdiObjects.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace e2e {
namespace {

// A small picture: a thick framed box, a curve and two text runs, one centred.
std::string RecordPicture() {
    plat::EmfRecorder dc(plat::Rect{0, 0, 200 * 2540 / 96, 120 * 2540 / 96});
    plat::LogPen thick;
    thick.width = 5;
    thick.color = plat::Rgb(200, 30, 30);
    const plat::GdiHandle pen = plat::CreatePenIndirect(thick);
    const plat::GdiHandle old = dc.SelectObject(pen);
    dc.Rectangle(20, 20, 120, 90);
    const plat::Point curve[] = {{130, 100}, {150, 30}, {170, 80}, {190, 20}};
    dc.Polyline(curve);
    dc.SelectObject(old);
    plat::DeleteObject(pen);
    plat::LogFont font;
    font.height = -18;
    font.faceName = "Times New Roman";
    const plat::GdiHandle handle = plat::CreateFontIndirect(font);
    dc.SelectObject(handle);
    dc.SetBkMode(plat::kTransparent);
    dc.TextOut(30, 40, "x+1");
    dc.SetTextAlign(plat::kTaCenter | plat::kTaBaseline);
    dc.TextOut(100, 110, "Label");
    const std::vector<uint8_t> bytes = dc.Finish().bytes;
    plat::DeleteObject(handle);
    return std::string(bytes.begin(), bytes.end());
}

TEST(ReaderCheckTest, AgreesOnASoundPictureAndReportsMovedInkAndText) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("picture.emf").toStdString();
    WriteFile(path, RecordPicture());
    const std::vector<std::string> sound = CheckAgainstReader(path);
    EXPECT_TRUE(sound.empty()) << sound.front();

    std::string why;
    const Drawing ours = DrawOurs(ReadFile(path), why);
    ASSERT_FALSE(ours.image.isNull()) << why;
    EXPECT_EQ(ours.texts.size(), 2u);
    EXPECT_GE(ours.widestPen, 5);
    const std::string svg = ReadFile(path + ".svg");
    ASSERT_FALSE(svg.empty());

    struct Fault {
        const char* name;
        std::string from, to;  // a change to the reader's SVG
        const char* reported;
    };
    const Fault faults[] = {
        {"a text run moved", R"(x="30.0000")", R"(x="38.0000")", "text run 1 'x+1'"},
        {"ink past the content", "<text", R"(<path d="M 195,5 L 198,5" stroke="#000000" fill="none"/><text)",
         "the ink's extent differs"},
        {"a run lost", "<text", "<desc", "we draw 2 text runs, the reader 1"},
    };
    for (const Fault& fault : faults) {
        std::string changed = svg;
        const size_t at = changed.find(fault.from);
        ASSERT_NE(at, std::string::npos) << fault.name << ": " << svg;
        changed.replace(at, fault.from.size(), fault.to);
        if (std::string(fault.name) == "a run lost") changed.replace(changed.find("</text>", at), 7, "</desc>");
        const Drawing reader = DrawSvg(changed, ours.image.size(), ours.readerPlace, why);
        ASSERT_FALSE(reader.image.isNull()) << fault.name << ": " << why;
        const std::vector<std::string> found = CompareWithReader(ours, reader);
        bool named = false;
        for (const std::string& line : found) named = named || line.find(fault.reported) != std::string::npos;
        EXPECT_TRUE(named) << fault.name << ": " << (found.empty() ? "nothing reported" : found.front());
    }
}

// The reader keeps only some clips, and QtSvg here draws none: a picture that clips a line to a
// box is drawn longer there. That is not the picture's fault: only ours reaching past the
// reader's ink counts.
TEST(ReaderCheckTest, AClippedPictureMayBeDrawnWiderByTheReader) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("clipped.emf").toStdString();
    {
        plat::EmfRecorder dc(plat::Rect{0, 0, 200 * 2540 / 96, 120 * 2540 / 96});
        dc.IntersectClipRect(50, 40, 150, 80);
        const plat::Point line[] = {{20, 60}, {180, 60}};
        dc.Polyline(line);
        const std::vector<uint8_t> bytes = dc.Finish().bytes;
        WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }
    const std::vector<std::string> found = CheckAgainstReader(path);
    EXPECT_TRUE(found.empty()) << found.front();

    std::string why;
    const Drawing ours = DrawOurs(ReadFile(path), why);
    ASSERT_FALSE(ours.image.isNull()) << why;
    EXPECT_TRUE(ours.clipped);
    // Unclipped, the same two drawings disagree.
    Drawing unclipped = ours;
    unclipped.clipped = false;
    const Drawing reader = DrawSvg(ReadFile(path + ".svg"), ours.image.size(), ours.readerPlace, why);
    EXPECT_FALSE(CompareWithReader(unclipped, reader).empty());
}

}  // namespace
}  // namespace e2e
