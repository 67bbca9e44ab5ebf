#include "equation/model/cLine.h"

#include "platform/DialogService.h"
#include "platform/GdiObjects.h"
#include "platform/Runtime.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"
#include "storage/mGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace equation {

namespace {

// Nearest whole number, halves to even, held to [lo, hi] (values beyond 32 bits included).
int32_t RoundClamped(double value, int32_t lo, int32_t hi) {
    if (std::isnan(value)) return lo;
    if (value <= lo) return lo;
    if (value >= hi) return hi;
    return std::clamp(plat::RoundHalfEven(value).value_or(lo), lo, hi);
}

int32_t RoundInt(double value) {
    return RoundClamped(value, std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max());
}

// The size a character typed into a line of this factor gets: one byte in the item.
uint8_t ScaledSize(float fontScale, int32_t size) {
    return static_cast<uint8_t>(RoundClamped(fontScale * static_cast<float>(size), 0, MaxCharSize()));
}

// A scale that the pixel <-> HIMETRIC conversions of a record can divide by.
float RecordScale() {
    return std::isfinite(Scale) && Scale > 0 ? Scale : kDefaultScale;
}

// Nested structures in a record each read a line of their own: the loader refuses lines nested
// deeper than the editor lets anyone build.
int loadDepth = 0;

class NestingGuard {
public:
    NestingGuard() {
        if (loadDepth >= kMaxNesting) throw storage::BinaryFileError("lines nested too deeply");
        ++loadDepth;
    }
    ~NestingGuard() { --loadDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

void ShowTooDeep() {
    plat::MsgBox(QStringLiteral("An equation can nest structures at most %1 levels deep.")
                     .arg(kMaxNesting - 1),
                 plat::kMbCritical, QStringLiteral("Sumbrel"));
}

// The level a line stands at in the equation: 1 for the root, and for a line that is not (yet)
// part of it.
int32_t LevelInEquation(const cLine* line) {
    const int32_t level = RootLine != nullptr ? RootLine->LevelOf(line) : 0;
    return std::max(level, 1);
}

// How many levels of lines the structures among items add below the line that holds them.
int32_t DepthBelow(const std::vector<LineItem>::const_iterator first,
                   const std::vector<LineItem>::const_iterator last) {
    int32_t depth = 0;
    for (auto it = first; it != last; ++it)
        if (it->Structure) depth = std::max(depth, it->Structure->Depth());
    return depth;
}

}  // namespace

cLine::cLine() { rows_.push_back(LineRow{}); LineCount = 1; }

cLine::~cLine() {
    // The program-wide references must never outlive the line they name.
    if (ActiveLine == this) ActiveLine = nullptr;
    if (RootLine == this) RootLine = nullptr;
}

// ---- Layout -------------------------------------------------------------------------------

void cLine::Measure() {
    MaxFontHeight = 0;
    for (LineItem& item : items_) {
        int32_t width = 0;
        int32_t height = 0;
        int32_t descent = 0;
        if (item.IsStructure()) {
            if (item.Structure) {
                EquationStructure& s = *item.Structure;
                s.Update();
                width = Extent(s.Width);
                height = Extent(s.Height);
                descent = Extent(s.BelowHeight);
                MaxFontHeight = Extent(s.MaxFontHeight);
            }
        } else if (item.Char != 13) {
            SelectFont(item.FontIndex, -static_cast<int32_t>(item.Size), item.Weight, item.Italic,
                       item.Underline, item.Strikeout, 1);
            if (DrawDC != nullptr) {
                const char c = static_cast<char>(item.Char);
                const plat::Size extent = DrawDC->GetTextExtent(std::string_view(&c, 1));
                width = extent.cx;
                height = extent.cy;
            }
            MaxFontHeight = std::max(MaxFontHeight, height);
            descent = SelectedMetrics.descent;
        } else {
            height = RoundInt(FontScale * static_cast<float>(CurrentFormat.Size));
            descent = SelectedMetrics.descent;
        }
        item.Width = width;
        item.Descent = descent;
        item.Ascent = Extent(int64_t{height} - descent);
    }
    if (items_.empty()) MaxFontHeight = CurrentFormat.Size;
}

void cLine::Update() {
    rows_.assign(1, LineRow{});
    LineCount = 1;
    Width = 0;
    Height = 0;
    BelowHeight = 0;
    // The height of an empty row.
    int32_t e = RoundInt(FontScale * static_cast<float>(CurrentFormat.Size));
    Measure();
    for (int32_t i = 1; i <= ItemCount; ++i) {
        const LineItem& item = Item(i);
        LineRow& row = rows_.back();
        row.LastItem = i;
        row.Width = Extent(int64_t{row.Width} + item.Width);
        row.Descent = std::max(row.Descent, item.Descent);
        row.Ascent = std::max(row.Ascent, item.Ascent);
        row.Height = Extent(int64_t{row.Ascent} + row.Descent);
        if (item.IsRowBreak() || i == ItemCount) {
            Height = Extent(int64_t{Height} + row.Height);
            BelowHeight = Extent(int64_t{BelowHeight} + row.Descent);
            Width = std::max(Width, row.Width);
            if (item.IsRowBreak()) {
                LineRow next;
                next.FirstItem = i + 1;
                next.Height = e;
                rows_.push_back(next);
                ++LineCount;
            } else {
                e = 0;
            }
        }
    }
    Height = Extent(int64_t{Height} + e);
    // An empty line keeps a visible box the size of an em.
    if (ItemCount == 0 || Width == 0) {
        Width = RoundInt(e * 0.65);
        BelowHeight = SelectedMetrics.descent;
    }
}

int32_t cLine::RowStartX(const LineRow& row) const {
    switch (HAlign) {
    case 0: return Left;
    case 1: return Left + (Width - row.Width) / 2;
    case 2: return Left + Width - row.Width;
    default: return 0;
    }
}

// ---- Drawing ------------------------------------------------------------------------------

void cLine::DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t style,
                    plat::ColorRef color) const {
    storage::mGraphics::SetPen(*DrawDC, static_cast<int32_t>(style), 1, color);
    const plat::GdiHandle previous = DrawDC->SelectObject(plat::GetStockObject(plat::kNullBrush));
    DrawDC->Rectangle(left, top, right, bottom);
    if (previous != 0) DrawDC->SelectObject(previous);
}

void cLine::Redraw(int32_t PosX, int32_t PosY) {
    Left = Position(PosX);
    Top = Position(PosY);
    if (DrawDC == nullptr) return;
    // Glyph cells must not paint their background over the strokes beside and under them (a
    // division bar, a radical's bar under a script): whatever context the equation is drawn
    // on, the outermost line draws text transparent and gives the context its mode back.
    plat::DeviceContext& dc = *DrawDC;
    const int previousBkMode = dc.BkMode();
    if (previousBkMode != plat::kTransparent) dc.SetBkMode(plat::kTransparent);
    RedrawRows();
    if (previousBkMode != plat::kTransparent) dc.SetBkMode(previousBkMode);
}

void cLine::RedrawRows() {
    const bool active = ActiveLine == this;
    int32_t y = Top;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const LineRow& row = rows_[r];
        int32_t x = RowStartX(row);
        // The row of an empty line has no height, but its box is an em tall: so is the caret.
        if (active && static_cast<int32_t>(r) + 1 == caretRow_)
            SetCaret(x, y, row.Height > 0 ? row.Height : Height);
        const int32_t baseline = Position(int64_t{y} + row.Height - row.Descent);
        const int32_t last = std::min(row.LastItem, ItemCount);
        for (int32_t i = row.FirstItem; i <= last; ++i) {
            LineItem& item = items_[static_cast<size_t>(i) - 1];
            if (item.IsStructure()) {
                if (item.Structure) item.Structure->Redraw(x, Position(int64_t{baseline} - item.Ascent));
            } else if (item.Char != 13) {
                SelectFont(item.FontIndex, -static_cast<int32_t>(item.Size), item.Weight,
                           item.Italic, item.Underline, item.Strikeout, item.ColorIndex);
                if (DrawDC->TextAlign() != (plat::kTaLeft | plat::kTaTop))
                    DrawDC->SetTextAlign(plat::kTaLeft | plat::kTaTop);
                const char c = static_cast<char>(item.Char);
                DrawDC->TextOut(x, Position(int64_t{baseline} - item.Ascent), std::string_view(&c, 1));
            }
            if (SelectionStatus >= 2 && EditDecorations && active && selStart_ <= i &&
                i <= selEnd_) {
                DrawDC->InvertRect({x, y, x + item.Width, y + row.Height});
            }
            x = Position(int64_t{x} + item.Width);
            if (active && i == caretPos_) {
                if (item.IsRowBreak()) {
                    const int32_t nextHeight = r + 1 < rows_.size() ? rows_[r + 1].Height : 0;
                    SetCaret(Left, Position(int64_t{y} + row.Height), nextHeight);
                } else {
                    SetCaret(x, y, row.Height);
                }
            }
        }
        y = Position(int64_t{y} + row.Height);
    }
    if (EditDecorations) {
        if (active) {
            DrawBox(Left, Top, Left + Width, Top + Height, plat::kPsDot, plat::Rgb(255, 0, 0));
        } else if (ItemCount == 0) {
            DrawBox(Left + 1, Top + 1, Left + Width - 1, Top + Height - 1, plat::kPsSolid,
                    plat::Rgb(0, 0, 255));
        }
    }
}

// ---- Editing ------------------------------------------------------------------------------

std::unique_ptr<EquationStructure> cLine::InsertStructure(int32_t OType) {
    // The new structure's lines stand a level below this one and take the selected items with
    // whatever they nest; the loader would refuse anything deeper than kMaxNesting.
    int32_t carried = 0;
    if (SelectionStatus == 2 && selStart_ >= 1 && selEnd_ <= ItemCount && selStart_ <= selEnd_)
        carried = DepthBelow(items_.begin() + (selStart_ - 1), items_.begin() + selEnd_);
    if (IsStructureCode(OType) && LevelInEquation(this) + 1 + carried > kMaxNesting) {
        ShowTooDeep();
        return nullptr;
    }
    // What an abandoned insertion gives back.
    const int32_t caretPos = caretPos_;
    const int32_t caretRow = caretRow_;
    const int32_t selectionStatus = SelectionStatus;
    const int32_t selStart = selStart_, selEnd = selEnd_, selCount = selCount_;
    std::string buffer;
    if (SelectionStatus == 2) {
        buffer = CopySelection();
        DeleteSelection();
    }
    std::unique_ptr<EquationStructure> structure = NewStructure(OType);
    if (structure && !structure->Define(OType, FontScale, buffer)) structure.reset();
    if (!structure) {
        // A structure that made one of its lines active and was then abandoned took that line
        // with it; the caret comes back here.
        if (ActiveLine == nullptr) ActiveLine = this;
        // Nothing was inserted: the cut items go back where they were, still selected, with
        // the caret where it stood.
        if (!buffer.empty()) PasteSelection(buffer);
        caretPos_ = std::clamp(caretPos, 0, ItemCount);
        caretRow_ = caretRow;
        SelectionStatus = selectionStatus;
        selStart_ = selStart;
        selEnd_ = selEnd;
        selCount_ = selCount;
    }
    return structure;
}

void cLine::AddTypedCharacter(uint8_t Char, bool EquationMode) {
    if (!EquationMode) {
        AddItem(1, Char);
        return;
    }
    const int32_t savedFont = CurrentFormat.FontIndex;
    const int32_t savedItalic = CurrentFormat.Italic;
    const bool letter = (Char >= 'A' && Char <= 'Z') || (Char >= 'a' && Char <= 'z');
    if (letter) {
        CurrentFormat.FontIndex = 1;
        CurrentFormat.Italic = 1;
    } else if (Char == '+' || Char == '-') {
        CurrentFormat.FontIndex = 2;
        CurrentFormat.Italic = 0;
    } else {
        CurrentFormat.FontIndex = 1;
        CurrentFormat.Italic = 0;
    }
    AddItem(1, Char);
    CurrentFormat.FontIndex = savedFont;
    CurrentFormat.Italic = savedItalic;
}

void cLine::AddItem(int32_t ItemType, int32_t Data) {
    LineItem item;
    item.ItemType = ItemType;
    if (ItemType >= 10) {
        item.Structure = InsertStructure(ItemType);
        if (!item.Structure) return;
        item.Char = 0;
        item.FontIndex = 0;
        item.Italic = 0;
    } else if (ItemType == 1 || ItemType == 2) {
        if (Data < 0 || Data > 255) return;
        item.Char = static_cast<uint8_t>(Data);
        if (Data == 13) ++caretRow_;
        if (ItemType == 1) {
            item.FontIndex = static_cast<uint8_t>(std::clamp(CurrentFormat.FontIndex, 0, 255));
            item.Italic = CurrentFormat.Italic != 0 ? 1 : 0;
        } else {
            item.FontIndex = 2;
            item.Italic = 0;
        }
    } else {
        return;
    }
    item.Size = ScaledSize(FontScale, CurrentFormat.Size);
    item.Weight = CurrentFormat.Weight;
    item.Underline = CurrentFormat.Underline != 0 ? 1 : 0;
    item.Strikeout = CurrentFormat.Strikeout != 0 ? 1 : 0;
    item.ColorIndex = static_cast<uint8_t>(std::clamp(CurrentFormat.ColorIndex, 0, kMaxColors));
    caretPos_ = std::clamp(caretPos_, 0, ItemCount);
    items_.insert(items_.begin() + caretPos_, std::move(item));
    ItemCount = static_cast<int32_t>(items_.size());
    caretPos_ = std::min(caretPos_ + 1, ItemCount);
    SelectionStatus = 0;
}

void cLine::SetFormatFromItem(int32_t i) {
    if (i < 1 || i > ItemCount) return;
    const LineItem& item = Item(i);
    if (item.IsStructure() || item.FontIndex < 3) return;
    CurrentFormat.FontIndex = item.FontIndex;
    if (std::isfinite(FontScale) && FontScale > 0)
        CurrentFormat.Size =
            RoundClamped(static_cast<float>(item.Size) / FontScale, 1, kMaxCharSize);
    CurrentFormat.Weight = item.Weight;
    CurrentFormat.Italic = item.Italic;
    CurrentFormat.Underline = item.Underline;
    CurrentFormat.Strikeout = item.Strikeout;
    CurrentFormat.ColorIndex = item.ColorIndex;
}

void cLine::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    SelectionStatus = 0;
    if (Reason == 1) ActiveLine = this;
    if (ItemCount == 0 || rows_.empty()) return;

    // The first row whose bottom lies below the point; past the last row, the last row.
    size_t r = rows_.size() - 1;
    int64_t y = Top;
    for (size_t k = 0; k < rows_.size(); ++k) {
        y += rows_[k].Height;
        if (PosY < y) {
            r = k;
            break;
        }
    }
    caretRow_ = static_cast<int32_t>(r) + 1;
    const LineRow& row = rows_[r];

    int32_t index = 0;
    int64_t x = RowStartX(row);
    int32_t hit = 0;
    const int32_t last = std::min(row.LastItem, ItemCount);
    for (int32_t i = row.FirstItem; i <= last; ++i) {
        const LineItem& item = Item(i);
        if (x + item.Width > PosX) {
            hit = i;
            break;
        }
        x += item.Width;
    }
    if (hit != 0) {
        LineItem& item = items_[static_cast<size_t>(hit) - 1];
        if (item.IsStructure() && item.Structure) {
            item.Structure->FindItem(PosX, PosY, Reason);
            if (ActiveLine != this) return;
        }
        index = PosX <= x + item.Width / 2 ? hit - 1 : hit;
    } else if (row.FirstItem > ItemCount) {
        index = ItemCount;
    } else {
        index = last;
        if (Item(last).IsRowBreak()) index = last - 1;
    }
    index = std::clamp(index, 0, ItemCount);
    if (Reason == 1) caretPos_ = index;

    if (ActiveLine == this) {
        if (Reason == 1) {
            SelectionStatus = 1;
            selStart_ = index + 1;
            SetFormatFromItem(caretPos_);
        } else if (Reason == 10) {
            selEnd_ = index;
            selCount_ = selEnd_ - selStart_ + 1;
            if (selCount_ > 0) {
                SelectionStatus = 2;
                SetFormatFromItem(selStart_);
            } else {
                SelectionStatus = 1;
            }
        }
    }
}

void cLine::DeleteBeforeCaret() {
    if (ItemCount < 1 || caretPos_ < 1) return;
    caretPos_ = std::min(caretPos_, ItemCount);
    items_.erase(items_.begin() + (caretPos_ - 1));
    ItemCount = static_cast<int32_t>(items_.size());
    --caretPos_;
    caretRow_ = RowOfCaret();
}

int32_t cLine::RowOfCaret() const {
    int32_t row = 1;
    const int32_t last = std::clamp(caretPos_, 0, ItemCount);
    for (int32_t i = 1; i <= last; ++i)
        if (Item(i).IsRowBreak()) ++row;
    return row;
}

void cLine::EditKey(int32_t KeyCode) {
    switch (KeyCode) {
    case 8:
        if (SelectionStatus == 2) DeleteSelection();
        else DeleteBeforeCaret();
        break;
    case 46:
        if (SelectionStatus == 2) {
            DeleteSelection();
        } else if (caretPos_ < ItemCount) {
            ++caretPos_;
            DeleteBeforeCaret();
        }
        break;
    case 37:
        if (caretPos_ >= 1) --caretPos_;
        caretRow_ = RowOfCaret();
        break;
    case 39:
        if (caretPos_ < ItemCount) ++caretPos_;
        caretRow_ = RowOfCaret();
        break;
    default: break;
    }
}

void cLine::DeleteSelection() {
    if (selStart_ < 1 || selEnd_ > ItemCount || SelectionStatus != 2) return;
    SelectionStatus = 0;
    if (selEnd_ >= selStart_) {
        items_.erase(items_.begin() + (selStart_ - 1), items_.begin() + selEnd_);
        ItemCount = static_cast<int32_t>(items_.size());
    }
    // The caret goes to the gap from either side: what comes next (typing, a structure that
    // takes the cut items, a format pasted back) belongs where the selection was.
    caretPos_ = std::clamp(selStart_ - 1, 0, ItemCount);
    caretRow_ = RowOfCaret();
}

void cLine::SelectAll() {
    selStart_ = 1;
    selEnd_ = ItemCount;
    selCount_ = ItemCount;
    SelectionStatus = 2;
}

// ---- Walks through the lines nested in this one ---------------------------------------------

bool cLine::Holds(const cLine* line) const {
    if (line == nullptr) return false;
    if (line == this) return true;
    for (const LineItem& item : items_)
        if (item.Structure && item.Structure->Holds(line)) return true;
    return false;
}

int32_t cLine::LevelOf(const cLine* line) const {
    if (line == nullptr) return 0;
    if (line == this) return 1;
    for (const LineItem& item : items_) {
        if (!item.Structure) continue;
        const int32_t level = item.Structure->LevelOf(line);
        if (level > 0) return level + 1;
    }
    return 0;
}

int32_t cLine::Depth() const { return 1 + DepthBelow(items_.begin(), items_.end()); }

void cLine::TakeCurrentFormat() {
    for (LineItem& item : items_) TakeCurrentFormat(item);
}

void cLine::TakeCurrentFormat(LineItem& item) const {
    item.Size = ScaledSize(FontScale, CurrentFormat.Size);
    item.Weight = CurrentFormat.Weight;
    item.Underline = CurrentFormat.Underline != 0 ? 1 : 0;
    item.Strikeout = CurrentFormat.Strikeout != 0 ? 1 : 0;
    item.ColorIndex = static_cast<uint8_t>(std::clamp(CurrentFormat.ColorIndex, 0, kMaxColors));
    // The equation face and the Symbol face stay what they are (an italic x stays italic);
    // the user's faces take the current one.
    if (item.FontIndex >= 3) {
        item.FontIndex = static_cast<uint8_t>(std::clamp(CurrentFormat.FontIndex, 0, 255));
        item.Italic = CurrentFormat.Italic != 0 ? 1 : 0;
    }
    // A structure's own lines take the format too, each at its own factor.
    if (item.Structure) item.Structure->TakeCurrentFormat();
}

// ---- Item buffer and record ---------------------------------------------------------------

void cLine::SaveItems(storage::cBinaryFile& Binfile, int32_t first, int32_t last) const {
    const float scale = RecordScale();
    for (int32_t i = first; i <= last; ++i) {
        const LineItem& item = Item(i);
        Binfile.PutInt(item.ItemType, 2);
        Binfile.PutInt(item.Char, 1);
        Binfile.PutInt(item.FontIndex, 1);
        Binfile.PutInt(RoundClamped(static_cast<float>(item.Size) * scale, 0, 0xFFFF), 2);
        const int32_t flags = std::min<int32_t>(item.ColorIndex, 15) * 16 +
                              (item.Strikeout != 0 ? 8 : 0) + (item.Underline != 0 ? 4 : 0) +
                              (item.Italic != 0 ? 2 : 0) + (item.Weight != 400 ? 1 : 0);
        Binfile.PutInt(flags, 1);
        if (item.IsStructure() && item.Structure) item.Structure->Save(Binfile);
    }
}

std::vector<LineItem> cLine::LoadItems(storage::cBinaryFile& Binfile, int32_t count) const {
    if (count < 0) throw storage::BinaryFileError("negative item count");
    NestingGuard guard;
    const float scale = RecordScale();
    std::vector<LineItem> items;
    // Every item record takes bytes, so a false count runs out of data, not memory.
    // Indexes must name entries of the tables read before the lines. Structures carry no face
    // (the editor writes 0 there).
    const int32_t fonts = FontCount();
    const int32_t colors = std::min(ColorCount(), kMaxColors);
    for (int32_t i = 0; i < count; ++i) {
        LineItem item;
        item.ItemType = Binfile.GetInt(2);
        if (item.ItemType != 1 && item.ItemType != 2 && !IsStructureCode(item.ItemType))
            throw storage::BinaryFileError("no such item type");
        item.Char = static_cast<uint8_t>(Binfile.GetInt(1));
        const int32_t font = Binfile.GetInt(1);
        if (font > fonts || (font < 1 && !item.IsStructure()))
            throw storage::BinaryFileError("no such face");
        item.FontIndex = static_cast<uint8_t>(font);
        // Sizes are stored in HIMETRIC: read at this scale they may come out larger than an
        // item holds, which is no damage.
        const int32_t size = Binfile.GetInt(2);
        item.Size = static_cast<uint8_t>(
            RoundClamped(static_cast<float>(size) / scale, 0, MaxCharSize()));
        const int32_t flags = Binfile.GetInt(1);
        item.Weight = (flags & 1) != 0 ? 700 : 400;
        item.Italic = (flags >> 1) & 1;
        item.Underline = (flags >> 2) & 1;
        item.Strikeout = (flags >> 3) & 1;
        item.ColorIndex = static_cast<uint8_t>(flags >> 4);
        if (item.ColorIndex < 1 || item.ColorIndex > colors)
            throw storage::BinaryFileError("no such colour");
        if (item.IsStructure()) {
            item.Structure = NewStructure(item.ItemType);
            if (!item.Structure) throw storage::BinaryFileError("unknown structure type");
            item.Structure->Load(Binfile);
            // The item and its record name one structure (a square root's item, a root with
            // index's record would make two).
            if (item.Structure->OType() != item.ItemType)
                throw storage::BinaryFileError("item and record of different structures");
        }
        items.push_back(std::move(item));
    }
    return items;
}

void cLine::LoadItemsWithCurrentFormat(std::vector<LineItem>& items) const {
    for (LineItem& item : items) TakeCurrentFormat(item);
}

std::string cLine::CopySelection() const {
    if (selStart_ < 1 || selEnd_ > ItemCount || SelectionStatus != 2) return {};
    storage::cBinaryFile buffer;
    const int32_t count = std::max(selEnd_ - selStart_ + 1, 0);
    buffer.PutInt(count, 4);
    SaveItems(buffer, selStart_, selEnd_);
    return buffer.SaveToString();
}

void cLine::PasteSelection(const std::string& DataBuffer) {
    std::vector<LineItem> pasted;
    try {
        storage::cBinaryFile buffer;
        buffer.LoadFromString(DataBuffer);
        pasted = LoadItems(buffer, buffer.GetInt(4));
    } catch (const storage::BinaryFileError&) {
        return;
    }
    if (LevelInEquation(this) + DepthBelow(pasted.begin(), pasted.end()) > kMaxNesting) {
        ShowTooDeep();
        return;
    }
    if (ApplyCurrentFormat) LoadItemsWithCurrentFormat(pasted);
    const int32_t n = static_cast<int32_t>(pasted.size());
    caretPos_ = std::clamp(caretPos_, 0, ItemCount);
    items_.insert(items_.begin() + caretPos_, std::make_move_iterator(pasted.begin()),
                  std::make_move_iterator(pasted.end()));
    ItemCount = static_cast<int32_t>(items_.size());
    caretPos_ += n;
}

void cLine::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutFloat(FontScale);
    Binfile.PutInt(HAlign, 1);
    Binfile.PutInt(lineFlag_ ? 255 : 0, 1);
    Binfile.ReserveBytes(20);
    Binfile.PutInt(ItemCount, 4);
    SaveItems(Binfile, 1, ItemCount);
}

void cLine::Load(storage::cBinaryFile& Binfile) {
    const float fontScale = Binfile.GetFloat();
    // Structures only ever shrink their lines (deep scripts down to nothing), so a sound
    // record holds a factor from 0 to 1.
    if (!(fontScale >= 0.0f && fontScale <= 1.0f))
        throw storage::BinaryFileError("a font factor outside 0 to 1");
    const int32_t hAlign = Binfile.GetInt(1);
    if (hAlign > 2) throw storage::BinaryFileError("no such alignment");
    const bool lineFlag = Binfile.GetInt(1) != 0;
    Binfile.SkipBytes(20);
    std::vector<LineItem> items = LoadItems(Binfile, Binfile.GetInt(4));
    FontScale = fontScale;
    HAlign = hAlign;
    lineFlag_ = lineFlag;
    items_ = std::move(items);
    ItemCount = static_cast<int32_t>(items_.size());
    caretPos_ = 0;
    caretRow_ = 1;
    SelectionStatus = 0;
}

}  // namespace equation
