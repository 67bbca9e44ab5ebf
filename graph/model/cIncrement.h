// Ticks along one axis. The step is a multiple of the axis constant (1, pi or the person's own)
// given as text, a decimal, a stacked fraction or a list of words to use as labels; from it
// come the tick indices in view and each tick's label, with the constant's symbol if asked.
#pragma once

#include "storage/cBinaryFile.h"
#include "graph/model/cFont.h"
#include "graph/model/cRational.h"

#include <cstdint>
#include <memory>
#include <string>

namespace graph {

class cIncrement {
public:
    cIncrement();

    // Tick step in graph units: ConstantValue times the multiplier of the text.
    double IncrementValue = 1;
    double ConstantValue = 1;
    // Symbol drawn after each label; empty for none.
    std::string ConstantText;
    std::string ConstantFontName = "Times New Roman";
    // Rebuilt by CreateConstant.
    cFont ConstantFont;
    // Labels on every n-th tick (index divisible by n); 0: no labels.
    int32_t SkipInterval = 1;
    // Placement of the label block against the point given to Draw: 0 starts (top) at it,
    // 1 centred on it, 2 ends (bottom) at it.
    int32_t AlignX = 0;
    int32_t AlignY = 0;
    // The labels' font, shared with the grid that owns this increment.
    std::shared_ptr<cFont> Font = std::make_shared<cFont>();
    bool EndOfRange = false;

    // The ticks that lie within MinValue..MaxValue: indices from MinValue / IncrementValue
    // rounded up to MaxValue / IncrementValue rounded down (a tick a rounding error outside
    // counts as inside). A step of 0 or below, or indices beyond 32 bits, give an empty range.
    void SetRange(double MinValue, double MaxValue);
    // The value of the first tick; EndOfRange tells whether the range has any.
    double MoveFirst();
    // The value of the next tick, also past the end, where EndOfRange becomes true.
    double MoveNext();
    // The label of the current tick at the given pixel point.
    void Draw(int32_t PosX, int32_t PosY);
    // The same placed by the alignments given instead of the increment's own.
    void Draw(int32_t PosX, int32_t PosY, int32_t alignX, int32_t alignY);
    // Always false.
    bool SetValue(const std::string& Text);
    void CreateConstant();
    std::string ToString() const { return text_; }
    // The increment record. A constant or a unit of 0 in it (which would divide by zero) loads
    // as 1, the value of a new axis.
    void Save(storage::cBinaryFile& BinFile) const;
    void Load(storage::cBinaryFile& BinFile);

    // The step SetValue(Text) gives with that constant.
    static double StepOf(const std::string& Text, double ConstantValue);
    // Why an axis constant cannot be kept, or "" when it can: it must fit the record's float
    // field and not come back from it as 0.
    static std::string CheckConstant(double ConstantValue);

    int32_t CurrentIndex() const { return current_; }

private:
    enum LabelKind { kDecimal = 0, kFraction = 1, kList = 2 };

    void GetLabelText();

    std::string text_ = "1";
    LabelKind kind_ = kDecimal;
    double multiplier_ = 1;
    int32_t decimals_ = 0;
    cRational rational_;
    std::string labelText_;
    int32_t labelWidth_ = 0;
    int32_t labelHeight_ = 0;
    int32_t symbolWidth_ = 0;
    int32_t symbolHeight_ = 0;
    int32_t first_ = 0;
    int32_t last_ = 0;
    int32_t current_ = 0;
};

}  // namespace graph
