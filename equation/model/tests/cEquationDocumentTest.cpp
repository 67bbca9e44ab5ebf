// The equation document with no window: keys as their codes and the characters they type,
// clicks at view pixels, scrolling, what the backing image shows and the picture recorded.
#include "equation/model/tests/ModelState.h"
#include "equation/model/tests/PictureRecords.h"
#include "equation/model/tests/LinePlaces.h"

#include "equation/model/cEquationDocument.h"
#include "equation/model/cLine.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"
#include "equation/model/mMain.h"
#include "platform/EnhMetaFile.h"
#include "storage/cMetaFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace equation::test {
namespace {

// Key codes as the window hands them over.
constexpr int32_t kBackspace = 8, kEnter = 13, kShift = 16, kEscape = 27, kPageUp = 33, kPageDown = 34,
                  kHome = 36, kLeft = 37, kDelete = 46;

// An equation document at a scale of 26 (12 points are 16 pixels) in a view of 600 x 300
// pixels, holding a new equation.
class DocumentTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(ApplyHostScale(26.0));
        Fresh();
    }
    void TearDown() override { doc.reset(); }

    void Fresh() {
        doc.reset();
        doc = std::make_unique<cEquationDocument>();
        doc->Resize(600, 300, 1.0);
        doc->Display();
        doc->NewPage();
    }

    void Key(int32_t code, std::optional<uint8_t> typed = std::nullopt) { doc->Key(code, typed); }
    // Letters and digits with the codes of their keys, Enter as Enter.
    void Type(const std::string& text) {
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            const int32_t code = c == '\r' ? kEnter : std::isalnum(u) ? std::toupper(u) : 0;
            Key(code, static_cast<uint8_t>(c));
        }
    }
    void MouseClick(int x, int y) {
        doc->MouseDown(MouseButton::Left, x, y);
        doc->MouseUp(MouseButton::Left);
    }
    // The x of the left edge of item i (1-based) of the root line's first row.
    int ItemX(int i) const { return ItemLeft(*doc->Root(), i); }

    testing::ScopedModelState state;
    std::unique_ptr<cEquationDocument> doc;
};

TEST_F(DocumentTest, EnterMakesTwoRowsWithTheCaretOnTheSecond) {
    Type("ab");
    Key(kEnter, '\r');
    Type("c");
    const cLine& root = *doc->Root();
    EXPECT_EQ(root.LineCount, 2);
    EXPECT_EQ(root.Height, root.Row(1).Height + root.Row(2).Height);
    EXPECT_EQ(CaretY, root.Top + root.Row(1).Height);
}

// ---- Scrolling, redraw and the picture ----

TEST_F(DocumentTest, HomeBringsAScrolledEquationBackBelowTheToolbars) {
    Type("a");
    Key(kPageDown);
    Key(kPageDown);
    EXPECT_EQ(doc->Root()->Top, cEquationDocument::kViewMargin - 2 * cEquationDocument::kScrollStep);
    Key(kPageUp);
    EXPECT_EQ(doc->Root()->Top, cEquationDocument::kViewMargin - cEquationDocument::kScrollStep);
    Key(kHome);
    EXPECT_EQ(doc->Root()->Top, cEquationDocument::kViewMargin);
    EXPECT_EQ(doc->Root()->Left, cEquationDocument::kViewMargin);
}

TEST_F(DocumentTest, AfterARecordingInAScrolledViewClicksAndTheCaretUseTheWindowsPositions) {
    Type("abc");
    for (int i = 0; i < 3; ++i) Key(kPageUp);
    const int top = doc->Root()->Top;
    ASSERT_EQ(top, cEquationDocument::kViewMargin + 3 * cEquationDocument::kScrollStep);
    storage::cMetaFile picture;
    doc->DrawMetaFile(picture);
    picture.Delete();
    EXPECT_EQ(doc->Root()->Top, top);
    EXPECT_EQ(CaretY, top);
    // The view shows exactly what a fresh layout draws.
    const QImage afterRecording = doc->BackingImage().copy();
    Key(kShift);
    EXPECT_EQ(doc->BackingImage(), afterRecording);
    // A click on the right half of "a" where the view shows it puts the caret after it.
    MouseClick(ItemX(2) - 1, top + 2);
    EXPECT_EQ(doc->Root()->CaretPos(), 1);
}

TEST_F(DocumentTest, ThePictureHoldsNoCaretSelectionOrBoxesAndIsAsLargeAsWhatIsDrawn) {
    // A fraction with an empty denominator (a box on screen), everything selected.
    Type("ab");
    doc->SelectAll();
    doc->AddStructure(StructureCodeFromName("Fraction"));
    doc->SelectAll();
    ASSERT_EQ(doc->Root()->SelectionStatus, 2);
    storage::cMetaFile picture;
    doc->DrawMetaFile(picture);
    const std::vector<uint8_t> bytes = plat::GetEnhMetaFileBits(picture.hMF);
    const std::optional<plat::EmfHeader> header = plat::GetEnhMetaFileHeader(picture.hMF);
    ASSERT_TRUE(header);
    EXPECT_EQ(picture.Width, header->bounds.right - header->bounds.left + 1);
    EXPECT_EQ(picture.Height, header->bounds.bottom - header->bounds.top + 1);
    EXPECT_EQ(DecorationsIn(bytes), std::vector<std::string>{});
    EXPECT_EQ(TextRecordsIn(bytes), 2);
    picture.Delete();
    // The view still shows the selection and the boxes.
    EXPECT_EQ(doc->Root()->SelectionStatus, 2);
    EXPECT_TRUE(EditDecorations);
}

TEST_F(DocumentTest, EveryKeyDrawsTheEquationOnceAndShowsWhatAFreshDrawingShows) {
    struct KeyCase {
        const char* name;
        int32_t code;
        std::optional<uint8_t> typed;
        int items;  // root items afterwards, from "abc" with the caret after "b"
    };
    const KeyCase cases[] = {
        {"a letter", 'X', 'x', 4},
        {"'%', typed on the 5 key", '5', '%', 4},
        {"'.', typed on its own key", 190, '.', 4},
        {"Enter", kEnter, '\r', 4},
        {"Backspace", kBackspace, std::nullopt, 2},
        {"Delete", kDelete, std::nullopt, 2},
        {"Left", kLeft, std::nullopt, 3},
        {"Page Down", kPageDown, std::nullopt, 3},
        {"Escape", kEscape, std::nullopt, 3},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Type("abc");
        Key(kLeft);
        const int64_t before = doc->Drawings();
        Key(c.code, c.typed);
        EXPECT_EQ(doc->Drawings() - before, 1);
        EXPECT_EQ(doc->Root()->ItemCount, c.items);
        // Drawn again from scratch, the view, the caret and the scrolling stay as they are.
        const QImage shown = doc->BackingImage().copy();
        const int caretX = CaretX, caretY = CaretY, top = doc->Root()->Top;
        Key(kShift);
        EXPECT_EQ(doc->BackingImage(), shown);
        EXPECT_EQ(CaretX, caretX);
        EXPECT_EQ(CaretY, caretY);
        EXPECT_EQ(doc->Root()->Top, top);
    }
}

}  // namespace
}  // namespace equation::test
