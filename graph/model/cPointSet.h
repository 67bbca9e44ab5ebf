// A set of points, optionally joined in order or underlaid with their least-squares line.
#pragma once

#include "platform/GdiTypes.h"
#include "graph/model/ItemList.h"
#include "graph/model/cPoint.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

class cPointSet : public cGraphSet {
public:
    // In creation order; names are unique within the set. SetOperation: 0 points only,
    // 1 connect the points in order, 2 regression line.
    std::vector<std::unique_ptr<cPoint>> Points;
    int32_t LineStyle = 0;
    int32_t LineWidth = 2;
    plat::ColorRef LineColor = 255;
    // Stored only.
    std::string LineLabel;

    static const SetKind kKind;
    const SetKind& Kind() const override { return kKind; }
    std::vector<cGraphItem*> Items() const override { return ItemPointers(Points); }
    // "Point" followed by the raised item counter; a name still in use is skipped.
    cPoint* CreateItem() override;
    void DeleteItem(std::string_view Name) override;
    cPoint* Find(std::string_view Name) const;
    // Removes every point; the counter stays.
    void ClearPoints();
    void Edit() override;
    // The line first, then the markers over it.
    void Draw() override;
    void Save(storage::cBinaryFile& BinFile) const override;
    // Two points of one name are refused.
    void Load(storage::cBinaryFile& BinFile) override;

private:
    void DrawConnectingLine();
    // No points, or all at one x, draw no line: the slope is undefined.
    void DrawRegressionLine();

    ItemList<cPoint> items_{"Point", "points"};
};

}  // namespace graph
