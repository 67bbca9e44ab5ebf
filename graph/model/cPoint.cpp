#include "graph/model/cPoint.h"

#include "graph/model/GraphWindow.h"
#include "platform/Runtime.h"
#include "graph/model/mGlobals.h"
#include "storage/mGraphics.h"
#include "graph/model/mNumbers.h"
#include "graph/model/mPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace graph {
namespace {

// A scale of 0 would make every stored length infinite; the usual value stands in for it.
double ScaleValue() { return Scale > 0 ? Scale : kDefaultScale; }

int32_t ToHiMetric(int32_t pixels) {
    const double value = static_cast<double>(pixels) * ScaleValue();
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

int32_t FromHiMetric(int32_t stored) {
    return plat::RoundHalfEven(stored / ScaleValue()).value_or(0);
}

// A large point set is read, dropped and read again as a whole. From the general allocator each
// of its points cost a call to make and one to free, and once the set was dropped the freed
// pages went back to the system, to be faulted in afresh at the next load. Here points are cut
// from large blocks that are kept for the program's life, in the order they are made, and a
// dropped point's place serves the next one. The model has one thread, so no lock is taken.
class PointSlots {
public:
    void* Take() {
        if (free_) {
            Slot* slot = free_;
            free_ = slot->next;
            return slot;
        }
        if (next_ == end_) Grow();
        std::byte* slot = next_;
        next_ += kSlotBytes;
        return slot;
    }
    void Give(void* memory) noexcept {
        auto* slot = static_cast<Slot*>(memory);
        slot->next = free_;
        free_ = slot;
    }

private:
    struct Slot {
        Slot* next;
    };
    static constexpr std::size_t kSlotBytes =
        (sizeof(cPoint) + alignof(cPoint) - 1) / alignof(cPoint) * alignof(cPoint);
    static constexpr std::size_t kSlotsPerBlock = 1024;
    static_assert(alignof(cPoint) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && kSlotBytes >= sizeof(Slot));

    void Grow() {
        // Left uninitialised: a page is first touched when a point is made in it.
        blocks_.emplace_back(new std::byte[kSlotBytes * kSlotsPerBlock]);
        next_ = blocks_.back().get();
        end_ = next_ + kSlotBytes * kSlotsPerBlock;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    Slot* free_ = nullptr;
};

// Never destroyed: a point may still be dropped while the program ends.
PointSlots& Slots() {
    static PointSlots* made = new PointSlots;
    return *made;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnSlots = false;  // each point its own allocation, so that misuse is still caught
#else
constexpr bool kOwnSlots = true;
#endif

}  // namespace

void* cPoint::operator new(std::size_t size) {
    if (!kOwnSlots || size != sizeof(cPoint)) return ::operator new(size);
    return Slots().Take();
}

void cPoint::operator delete(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (!kOwnSlots || size != sizeof(cPoint)) {
        ::operator delete(memory);
        return;
    }
    Slots().Give(memory);
}

void cPoint::SetPoint(const std::string& XValue, const std::string& YValue) {
    x = plat::Val(XValue);
    y = plat::Val(YValue);
    hasCoordinates_ = plat::IsNumeric(XValue) && plat::IsNumeric(YValue);
}

void cPoint::Edit() {
    Window().EditPoint(*this);
}

void cPoint::Draw() {
    if (!DrawDC) return;
    plat::DeviceContext& dc = *DrawDC;
    const int64_t px = GraphSpace.XUnitToScreen(x);
    const int64_t py = GraphSpace.YUnitToScreen(y);
    // The marker's corners are summed in 64 bits and held to 32, so a point at the edge of the
    // pixel range cannot overflow them; a hostile radius is held as well.
    const int64_t r = std::clamp(Radius, -1000000, 1000000);
    // Readers that ignore the clip region would show a marker beyond the plot, and a marker
    // cannot be cut as a curve is: one wholly outside is not drawn. The box takes in the
    // outline's pen and the ellipse's exclusive edge, so no marker that shows is left out.
    const double reach = static_cast<double>(std::abs(r)) + 1 + std::max(PenWidth, 1) / 2.0;
    const PlotPoint centre{static_cast<double>(px), static_cast<double>(py)};
    if (!WhollyOutside(CurrentPlotArea, {centre.x - reach, centre.y - reach}, {centre.x + reach, centre.y + reach}))
        DrawMarker(dc, px, py, r);
    if (!Label.empty()) {
        LabelFont.Create();
        LabelFont.DrawText(Clamp32(px + r), Clamp32(py + r), Label);
        LabelFont.Destroy();
    }
}

void cPoint::DrawMarker(plat::DeviceContext& dc, int64_t px, int64_t py, int64_t r) const {
    storage::mGraphics::SetStyledPen(dc, 0, PenWidth, PenColor);
    switch (Style) {
    case 0:
        storage::mGraphics::SetBrush(dc, FillColor, FillStyle);
        dc.Ellipse(Clamp32(px - r), Clamp32(py - r), Clamp32(px + r + 1), Clamp32(py + r + 1));
        storage::mGraphics::ReleaseBrush(dc);
        break;
    case 1:
        // Only the outline: whatever brush the context held would paint over the line below.
        storage::mGraphics::ReleaseBrush(dc);
        dc.Ellipse(Clamp32(px - r), Clamp32(py - r), Clamp32(px + r + 1), Clamp32(py + r + 1));
        break;
    case 2:
    case 3: {
        const int32_t left = Clamp32(px - r), right = Clamp32(px + r);
        const int32_t top = Clamp32(py - r), bottom = Clamp32(py + r);
        const int32_t cx = Clamp32(px), cy = Clamp32(py);
        std::array<plat::Point, 5> vertices{};
        if (Style == 2)
            vertices = {{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
        else
            vertices = {{{left, cy}, {cx, top}, {right, cy}, {cx, bottom}, {left, cy}}};
        storage::mGraphics::SetStyledPen(dc, 0, 1, 4);
        storage::mGraphics::SetBrush(dc, FillColor, FillStyle);
        dc.Polygon(vertices);
        storage::mGraphics::ReleaseBrush(dc);
        break;
    }
    case 4:
        dc.MoveTo(Clamp32(px - r), Clamp32(py - r));
        dc.LineTo(Clamp32(px + r), Clamp32(py + r));
        dc.MoveTo(Clamp32(px + r), Clamp32(py - r));
        dc.LineTo(Clamp32(px - r), Clamp32(py + r));
        break;
    default:
        break;
    }
}

std::string cPoint::ToString() const {
    if (!hasCoordinates_) return "";
    // A coordinate read back from its single-precision field shows as it was typed.
    return "(" + FieldNumberText(x) + "," + FieldNumberText(y) + ")";
}

void cPoint::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutString(Name, 1);
    BinFile.PutString(Label, 1);
    PutUserFloat(BinFile, x, "the x coordinate of the point \"" + Name + "\"");
    PutUserFloat(BinFile, y, "the y coordinate of the point \"" + Name + "\"");
    BinFile.PutInt(ToHiMetric(Radius), 4);
    BinFile.PutInt(Style, 1);
    BinFile.PutInt(IsVisible ? 255 : 0, 1);
    BinFile.PutInt(PenWidth, 2);
    BinFile.PutInt(static_cast<int32_t>(PenColor), 4);
    BinFile.PutInt(FillStyle, 1);
    BinFile.PutInt(static_cast<int32_t>(FillColor), 4);
    BinFile.PutInt(LabelLocation, 1);
    BinFile.ReserveBytes(10);
}

void cPoint::Load(storage::cBinaryFile& BinFile) {
    std::string name = BinFile.GetString(1);
    std::string label = BinFile.GetString(1);
    const double px = BinFile.GetFloat();
    const double py = BinFile.GetFloat();
    const int32_t radius = FromHiMetric(BinFile.GetInt(4));
    const int32_t style = BinFile.GetInt(1);
    const bool visible = BinFile.GetInt(1) != 0;
    const int32_t penWidth = BinFile.GetInt(2);
    const auto penColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    const int32_t fillStyle = BinFile.GetInt(1);
    const auto fillColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    const int32_t labelLocation = BinFile.GetInt(1);
    BinFile.SkipBytes(10);
    // Kept even though the fixed-point field cannot give NaN: no coordinate may carry one.
    if (!std::isfinite(px) || !std::isfinite(py))
        throw storage::BinaryFileError("A point's coordinates are not numbers.");
    Name = std::move(name);
    Label = std::move(label);
    x = px;
    y = py;
    Radius = radius;
    Style = style;
    IsVisible = visible;
    PenWidth = penWidth;
    PenColor = penColor;
    FillStyle = fillStyle;
    FillColor = fillColor;
    LabelLocation = labelLocation;
    hasCoordinates_ = true;
}

}  // namespace graph
