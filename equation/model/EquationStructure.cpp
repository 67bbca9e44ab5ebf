/*
 * Implements what all equation structures share over their list of owned child lines. It creates
 * structures through an installable factory, sets up line fonts and the first content, forwards
 * hits, and walks nested lines. Save writes the two-byte code, the head and each line in order.
 * Load reads the same order but builds the new lines aside, and commits code, colour and lines
 * only after everything has been read.
 */
#include "equation/model/EquationStructure.h"

#include "equation/model/cLine.h"
#include "equation/model/mFont.h"

namespace equation {

StructureFactory StructureFactoryHook = nullptr;

// With no hook installed every code yields null, so callers must handle an empty result.
std::unique_ptr<EquationStructure> NewStructure(int32_t OType) {
    if (StructureFactoryHook == nullptr) return nullptr;
    return StructureFactoryHook(OType);
}

bool IsStructureCode(int32_t OType) {
    switch (OType) {
    case 50: case 100: case 110: case 111: case 115: case 120: case 221: case 222:
    case 123: case 224: case 225: case 130: case 131: case 132: case 133: case 134:
    case 137: case 138: case 139: case 140: case 141: case 142: case 143: case 144: case 145:
        return true;
    default:
        return false;
    }
}

// Each child line starts empty; the subclass fixes the count, and Load keeps that count.
EquationStructure::EquationStructure(int32_t OType, size_t lineCount) : oType_(OType) {
    for (size_t i = 0; i < lineCount; ++i) lines_.push_back(std::make_unique<cLine>());
}

EquationStructure::~EquationStructure() = default;

void EquationStructure::DefineLines(int32_t OType, float FScale, const std::vector<float>& factors,
                                    size_t mainLine, const std::string& DefaultBuffer) {
    oType_ = OType;
    // Runs over the shorter of the two lists, so a line without a factor keeps its FontScale.
    for (size_t i = 0; i < lines_.size() && i < factors.size(); ++i)
        lines_[i]->FontScale = FScale * factors[i];
    // mainLine must index an existing line. A non-empty selection is pasted into it; otherwise it
    // becomes the active line.
    if (!DefaultBuffer.empty()) lines_[mainLine]->PasteSelection(DefaultBuffer);
    else ActiveLine = lines_[mainLine].get();
}

// ---- Walks over the child lines -------------------------------------------------------------

void EquationStructure::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    const int64_t slack = HitSlack();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!TakesHits(i)) continue;
        cLine& line = *lines_[i];
        // The bounds are summed in 64 bits, so Left + Width + slack cannot overflow. The
        // comparisons are strict: Left 10, Width 50 and slack 2 accept x from 9 to 61 only.
        const int64_t x = PosX, y = PosY;
        if (line.Left - slack < x && x < int64_t{line.Left} + line.Width + slack && line.Top < y &&
            y < int64_t{line.Top} + line.Height)
            line.FindItem(PosX, PosY, Reason);
    }
}

bool EquationStructure::Holds(const cLine* line) const {
    for (const auto& child : lines_)
        if (child->Holds(line)) return true;
    return false;
}

int32_t EquationStructure::LevelOf(const cLine* line) const {
    for (const auto& child : lines_) {
        // The first child that reports a positive level wins; 0 from every child means the line is
        // not held here.
        const int32_t level = child->LevelOf(line);
        if (level > 0) return level;
    }
    return 0;
}

int32_t EquationStructure::Depth() const {
    int32_t depth = 0;
    // A structure with no lines reports depth 0.
    for (const auto& child : lines_) depth = std::max(depth, child->Depth());
    return depth;
}

void EquationStructure::TakeCurrentFormat() {
    ColorCode = CurrentFormat.ColorIndex;
    for (const auto& child : lines_) child->TakeCurrentFormat();
}

// ---- Record ---------------------------------------------------------------------------------

void EquationStructure::SaveHead(storage::cBinaryFile& Binfile) const {
    // One colour byte plus 19 reserved bytes make the 20-byte default head, which LoadHead reads
    // back in the same layout.
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
}

int32_t EquationStructure::LoadColorByte(storage::cBinaryFile& Binfile) {
    const int32_t color = Binfile.GetInt(1);
    // Colours are 1-based: 0, or anything above the table size, rejects the record.
    if (color < 1 || color > ColorCount()) throw storage::BinaryFileError("no such colour");
    return color;
}

EquationStructure::Head EquationStructure::LoadHead(storage::cBinaryFile& Binfile, int32_t OType) {
    const int32_t color = LoadColorByte(Binfile);
    Binfile.SkipBytes(19);
    // The line count is the one the structure already has. Code and colour are only captured here
    // and are written when adopt runs.
    return {lines_.size(), [this, OType, color] {
                oType_ = OType;
                ColorCode = color;
            }};
}

void EquationStructure::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    SaveHead(Binfile);
    for (const auto& line : lines_) line->Save(Binfile);
}

void EquationStructure::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (!IsOwnCode(oType)) throw storage::BinaryFileError("a record of another structure");
    const Head head = LoadHead(Binfile, oType);
    // Lines load into a local vector, so a throw partway through leaves lines_ and the head fields
    // untouched.
    std::vector<std::unique_ptr<cLine>> lines;
    lines.reserve(head.lines);
    for (size_t i = 0; i < head.lines; ++i) {
        lines.push_back(std::make_unique<cLine>());
        lines.back()->Load(Binfile);
    }
    // adopt may be empty when an override supplies none; it runs only after every line has loaded.
    if (head.adopt) head.adopt();
    lines_ = std::move(lines);
}

}  // namespace equation
