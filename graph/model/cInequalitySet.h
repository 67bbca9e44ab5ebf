// A system of inequalities in x and y: the region of the visible band where all of them hold
// is shaded, column by column, and every curve is then drawn over it with its own pen.
#pragma once

#include "platform/GdiTypes.h"
#include "graph/model/ItemList.h"
#include "graph/model/cEquation.h"

#include <memory>
#include <string_view>
#include <vector>

namespace graph {

class cInequalitySet : public cGraphSet {
public:
    cInequalitySet() { SetOperation = 1; }

    // Shaded x domain; an end that is not the set's own follows the space and is written here
    // on each drawing.
    double MinX = 0;
    double MaxX = 0;
    bool HasMinX = false;
    bool HasMaxX = false;
    // SetOperation 1 shades the region; any other value draws the curves only.
    // 0 no fill, 1 solid, 2..7 the hatch patterns 0..5.
    int32_t ShadeStyle = 5;
    plat::ColorRef ShadeColor = plat::Rgb(170, 170, 170);
    // Stored and restored only.
    plat::ColorRef ShadeColor2 = 0;
    // In creation order; names are unique within the set. Operator < 0 bounds the region from
    // above, > 0 from below, 0 takes no part in the shading.
    std::vector<std::unique_ptr<cEquation>> Equations;

    // The shading scans at most this many pixel columns: a wider domain takes a coarser
    // column, so a hostile range cannot make a drawing endless.
    static constexpr int32_t kMaxColumns = 20000;

    static const SetKind kKind;
    const SetKind& Kind() const override { return kKind; }
    std::vector<cGraphItem*> Items() const override { return ItemPointers(Equations); }
    // "Equation" followed by the raised item counter, with Operator "<"; a name still in use
    // (from a damaged record) is skipped.
    cEquation* CreateItem() override;
    void DeleteItem(std::string_view Name) override;
    cEquation* Find(std::string_view Name) const;
    void Edit() override;
    void Draw() override;
    void Save(storage::cBinaryFile& BinFile) const override;
    // Two curves of one name are refused.
    void Load(storage::cBinaryFile& BinFile) override;

private:
    // The x values where the region starts and ends, alternating, over a..b.
    std::vector<double> FindIntervals(double a, double b);
    double UpperBound(double x);
    double LowerBound(double x);
    bool Inside(double x) { return UpperBound(x) >= LowerBound(x); }
    double FindEdge(double a, double b);
    void ShadeRegion();
    void FillInterval(double x1, double x2);

    ItemList<cEquation> items_{"Equation", "inequalities"};
    double fineStep_ = 0;
    double coarseStep_ = 0;
    std::vector<cExpression*> lessThan_;
    std::vector<cExpression*> greaterThan_;
};

}  // namespace graph
