// A closed, optionally filled outline through figure points in order. It holds no coordinates
// of its own: it is a dependant of its vertices and is redrawn from them.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/PointLinks.h"
#include "figure/shapes/cPoint.h"

#include <vector>

namespace figure {

class cPolygon : public FigureShape {
public:
    cPolygon() = default;

    // Stored in the record; nothing else reads it.
    bool IsOutlined = true;

    std::string_view ClassName() const override { return "cPolygon"; }

    // Only names the polygon; the vertices come by AddPoint.
    void Create(std::string_view Name);
    // Appends a vertex.
    void AddPoint(const std::shared_ptr<cPoint>& Point) override;
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    // Copies the vertex positions into the drawing array.
    void Update(FigureShape* Sender) override;
    // Hit on an edge only, never in the interior.
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    // Keeps the vertex's place in the polygon's order.
    void ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) override;
    bool CheckDrop(int32_t, int32_t, const std::shared_ptr<cPoint>&) override { return false; }
    void Delete() override;
    void MouseOver() override;
    void Edit() override {}
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    const ShapeCollection& Vertices() const { return vertices_.Collection(); }
    std::vector<std::shared_ptr<cPoint>> DefiningPoints() const override { return vertices_.Points(); }
    // The drawing copy of the vertex positions, as the last Update left it.
    const std::vector<plat::Point>& VertexArray() const { return array_; }

private:
    std::shared_ptr<cPolygon> Self();

    PointList vertices_;
    std::vector<plat::Point> array_;
};

}  // namespace figure
