// The protocol by which a line drives the structures it holds (fractions, roots, scripts,
// tables, fences, marks) without knowing their classes. A line owns its structures; a
// structure owns its child lines.
//
// Every structure lists its child lines once, in record order (a table lists its cells row by
// row). What is the same for all of them is written here, once, over that list: hit
// forwarding, the record's child lines and its common head, finding the caret's line, the
// nesting depth, and giving the lines a new format. The classes keep their layout and drawing.
#pragma once

#include "storage/cBinaryFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace equation {

class cLine;

// Layout sizes are held within kMaxExtent pixels and positions within kMaxPosition, so that no
// sum or difference of a few of them leaves 32 bits however large or deep an equation is.
inline constexpr int64_t kMaxExtent = int64_t{1} << 22;
inline constexpr int64_t kMaxPosition = int64_t{1} << 26;
inline int32_t Extent(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kMaxExtent, kMaxExtent));
}
inline int32_t Position(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kMaxPosition, kMaxPosition));
}

// The type codes of the structure classes (a table, fraction, roots, long division, scripts,
// over-below, fences and marks).
bool IsStructureCode(int32_t OType);

class EquationStructure {
public:
    virtual ~EquationStructure();
    EquationStructure(const EquationStructure&) = delete;
    EquationStructure& operator=(const EquationStructure&) = delete;

    // Top-left corner where the structure was last drawn.
    int32_t Left = 0;
    int32_t Top = 0;
    // Valid after Update. A containing line aligns the structure on the point
    // Height - BelowHeight below its top.
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BelowHeight = 0;
    int32_t MaxFontHeight = 0;
    // Colour-table index of the structure's strokes and glyphs; lines write it.
    int32_t ColorCode = 0;

    // Sets up a structure just made: which kind it is, the FontScale where it lands, and what
    // was selected when it was inserted (a selection buffer to wrap, or ""). Returning false
    // drops the insertion.
    virtual bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) = 0;
    // Updates the child lines and sets the four sizes.
    virtual void Update() = 0;
    virtual void Redraw(int32_t PosX, int32_t PosY) = 0;
    // Passes the hit to every line that takes hits and whose last drawn box holds the point
    // (strictly inside; HitSlack widens the box sideways).
    virtual void FindItem(int32_t PosX, int32_t PosY, int32_t Reason);

    // The record that follows the structure's item record: the type code, the head (see
    // SaveHead), then every child line in order.
    void Save(storage::cBinaryFile& Binfile) const;
    // Reads a record of one of the class's own codes. A damaged or inconsistent record raises
    // the buffer's error and leaves the structure as it was.
    void Load(storage::cBinaryFile& Binfile);

    int32_t OType() const { return oType_; }
    // The child lines in record order.
    size_t LineTotal() const { return lines_.size(); }
    cLine& ChildLine(size_t index) const { return *lines_[index]; }

    // True when `line` is one of the child lines or nested in one.
    bool Holds(const cLine* line) const;
    // The nesting level of `line` counted from this structure's lines (1), or 0 when it is not
    // held here.
    int32_t LevelOf(const cLine* line) const;
    // How many levels of lines this structure holds (1 when its lines hold only characters).
    int32_t Depth() const;
    // Gives every item of every child line the current format, as a re-pasted selection takes
    // it, and the structure the current colour.
    void TakeCurrentFormat();

protected:
    EquationStructure(int32_t OType, size_t lineCount);

    // The common part of Define: the code, each line's FontScale (FScale times its factor),
    // and the cut items into the main line, which otherwise becomes the active line.
    void DefineLines(int32_t OType, float FScale, const std::vector<float>& factors,
                     size_t mainLine, const std::string& DefaultBuffer);

    // Which lines take hits (some take none for some codes), and how far beyond its sides a
    // line's box reaches for hits.
    virtual bool TakesHits(size_t) const { return true; }
    virtual int32_t HitSlack() const { return 0; }

    virtual bool IsOwnCode(int32_t OType) const = 0;
    // The head after the type code. By default the colour byte and 19 reserved bytes.
    virtual void SaveHead(storage::cBinaryFile& Binfile) const;
    // Reads and checks the head of a record of `OType`; answers how many lines follow and what
    // to keep once they have all loaded.
    struct Head {
        size_t lines = 0;
        std::function<void()> adopt;
    };
    virtual Head LoadHead(storage::cBinaryFile& Binfile, int32_t OType);
    // Reads a colour byte as a structure record holds it: an index into the colour table.
    static int32_t LoadColorByte(storage::cBinaryFile& Binfile);

    int32_t oType_;
    std::vector<std::unique_ptr<cLine>> lines_;
};

// Makes a new, empty structure for a type code, or null for a code it does not know. The
// structure factory installs itself here; until then lines hold characters only.
using StructureFactory = std::unique_ptr<EquationStructure> (*)(int32_t OType);
extern StructureFactory StructureFactoryHook;

// The hook's answer, or null when no factory is installed.
std::unique_ptr<EquationStructure> NewStructure(int32_t OType);

}  // namespace equation
