// A point of a point set, in graph units, with its marker and optional label.
#pragma once

#include "platform/GdiTypes.h"
#include "graph/model/cFont.h"
#include "graph/model/cGraphSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {
class DeviceContext;
}

namespace graph {

class cPoint : public cGraphItem {
public:
    std::string Label;
    double x = 0;
    double y = 0;
    // 0 filled circle, 1 hollow circle, 2 square, 3 diamond, 4 cross; others draw no marker.
    int32_t Style = 0;
    int32_t Radius = 4;
    int32_t PenWidth = 2;
    plat::ColorRef PenColor = 0;
    int32_t FillStyle = 1;
    plat::ColorRef FillColor = 0;
    // Stored and restored only.
    bool IsVisible = true;
    int32_t LabelLocation = 0;
    // Not part of the record.
    cFont LabelFont;

    // Each coordinate is the leading number of its text ("" gives 0); the point has
    // coordinates only when both texts are whole numbers.
    void SetPoint(const std::string& XValue, const std::string& YValue);
    void Edit() override;
    void Draw() override;
    // "(x,y)", or "" while the point has no coordinates.
    std::string ToString() const override;
    void Save(storage::cBinaryFile& BinFile) const override;
    void Load(storage::cBinaryFile& BinFile) override;

    bool HasCoordinates() const { return hasCoordinates_; }

    // Points are made and dropped by the ten thousand: they come from blocks the program keeps
    // (cPoint.cpp says why).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

private:
    // The marker of this style centred on (px, py), in screen pixels.
    void DrawMarker(plat::DeviceContext& dc, int64_t px, int64_t py, int64_t r) const;

    bool hasCoordinates_ = false;
};

}  // namespace graph
