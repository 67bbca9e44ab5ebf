// The list of items that holds text and structures, and the unit of editing: the caret and the
// selection always live in one line, the active one. Code 13 breaks a line into rows. The root
// line is the equation; every structure owns further lines (a numerator, a radicand...).
//
// Positions are computed, not stored: call Update after changing items, then Redraw, and only
// then FindItem, which hit-tests against what the last Redraw placed.
#pragma once

#include "equation/model/EquationStructure.h"
#include "platform/GdiTypes.h"
#include "storage/cBinaryFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace equation {

// The deepest level a line may stand at, the root being level 1 (so structures nest at most
// kMaxNesting - 1 deep). The editor refuses to build deeper, and the loader to read deeper.
inline constexpr int32_t kMaxNesting = 200;

// One item: a character or a structure. Sizes are measured by Update.
struct LineItem {
    int32_t ItemType = 0;  // 1 text character, 2 Symbol-face character, 10 and up a structure
    uint8_t Char = 0;      // 13 ends a row
    uint8_t FontIndex = 0;
    uint8_t Size = 0;      // em height in pixels, the line's FontScale already applied
    int32_t Weight = 400;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t Strikeout = 0;
    uint8_t ColorIndex = 0;
    int32_t Width = 0;
    int32_t Descent = 0;
    int32_t Ascent = 0;
    std::unique_ptr<EquationStructure> Structure;

    bool IsStructure() const { return ItemType >= 10; }
    bool IsRowBreak() const { return !IsStructure() && Char == 13; }
};

// One row. An empty last row (after a final 13) has FirstItem = ItemCount + 1.
struct LineRow {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Descent = 0;
    int32_t Ascent = 0;
    int32_t FirstItem = 1;
    int32_t LastItem = 0;
};

class cLine {
public:
    cLine();
    ~cLine();
    cLine(const cLine&) = delete;
    cLine& operator=(const cLine&) = delete;

    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BelowHeight = 0;
    int32_t MaxFontHeight = 0;
    float FontScale = 1.0f;
    int32_t HAlign = 0;  // 0 left, 1 centre, 2 right
    int32_t ItemCount = 0;
    int32_t LineCount = 0;
    int32_t SelectionStatus = 0;  // 0 nothing, 1 anchor set, 2 a selection exists

    void Update();
    void Redraw(int32_t PosX, int32_t PosY);
    // Characters (1, 2) or a new structure (10 and up) at the caret. A structure that would
    // stand deeper than kMaxNesting is refused with a message.
    void AddItem(int32_t ItemType, int32_t Data);
    // A character typed on the keyboard. In equation mode it takes the look of its kind for this
    // item only (letters italic in face 1, "+" and "-" in the symbol face 2, anything else upright
    // in face 1); the current format stays as it was. Otherwise it takes the current format.
    void AddTypedCharacter(uint8_t Char, bool EquationMode);
    // Reason 1 click, 10 drag, 5 double-click, 6 double-click with Ctrl.
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason);
    // Backspace (8), Left (37), Right (39), Delete (46); other codes do nothing.
    void EditKey(int32_t KeyCode);
    void DeleteSelection();
    void SelectAll();
    // The selected items as a selection buffer, or "".
    std::string CopySelection() const;
    // Inserts a selection buffer at the caret; a damaged buffer inserts nothing, and one that
    // would nest deeper than kMaxNesting inserts nothing after a message.
    void PasteSelection(const std::string& DataBuffer);
    void Save(storage::cBinaryFile& Binfile) const;
    // Replaces the items by the record's. Damaged data raises the buffer's error and leaves
    // the line as it was.
    void Load(storage::cBinaryFile& Binfile);

    // True when `line` is this line or a line nested in it (the caret's line, for instance).
    bool Holds(const cLine* line) const;
    // The level of `line` counted from this one (1), or 0 when it is not held here.
    int32_t LevelOf(const cLine* line) const;
    // How many levels of lines this line makes with those nested in it (1 without structures).
    int32_t Depth() const;
    // Every item, down through the structures, takes the current format (at this line's
    // factor), as a re-pasted selection does.
    void TakeCurrentFormat();

    // Read access for the window and for tests (1-based, as the rows and items are counted).
    const LineItem& Item(int32_t index) const { return items_[static_cast<size_t>(index) - 1]; }
    const LineRow& Row(int32_t index) const { return rows_[static_cast<size_t>(index) - 1]; }
    int32_t CaretPos() const { return caretPos_; }
    int32_t CaretRow() const { return caretRow_; }
    int32_t SelStart() const { return selStart_; }
    int32_t SelEnd() const { return selEnd_; }
    int32_t SelCount() const { return selCount_; }
    bool LineFlag() const { return lineFlag_; }

private:
    void Measure();
    void RedrawRows();
    std::unique_ptr<EquationStructure> InsertStructure(int32_t OType);
    void SetFormatFromItem(int32_t i);
    int32_t RowStartX(const LineRow& row) const;
    void DeleteBeforeCaret();
    // The row the caret stands in, read from the row breaks before it: after items are removed
    // the row it was in may be gone, and a caret outside the rows is never placed.
    int32_t RowOfCaret() const;
    void SaveItems(storage::cBinaryFile& Binfile, int32_t first, int32_t last) const;
    std::vector<LineItem> LoadItems(storage::cBinaryFile& Binfile, int32_t count) const;
    void LoadItemsWithCurrentFormat(std::vector<LineItem>& items) const;
    void TakeCurrentFormat(LineItem& item) const;
    void DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t style,
                 plat::ColorRef color) const;

    std::vector<LineItem> items_;
    std::vector<LineRow> rows_;
    int32_t caretPos_ = 0;
    int32_t caretRow_ = 1;
    int32_t selStart_ = 0;
    int32_t selEnd_ = 0;
    int32_t selCount_ = 0;
    bool lineFlag_ = true;
};

}  // namespace equation
