#include "graph/model/cProject.h"

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"
#include "platform/Runtime.h"
#include "graph/model/mGlobals.h"
#include "graph/model/mPlot.h"
#include "graph/model/mNumbers.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace graph {

namespace {

constexpr int32_t kReservedAfterGrid = 40;
constexpr int32_t kReservedAtEnd = 10;
// What the buffer raises for a read beyond the data (storage's own wording).
constexpr std::string_view kReadPastEnd = "read past the end of the data";

// The clip box is held within this many pixels of the origin: nothing drawn farther out could
// ever be seen, and region arithmetic overflows near the ends of the 32-bit range.
constexpr int64_t kClipLimit = int64_t(1) << 29;
// An ellipse is cut into at most this many horizontal bands, so a huge polar graph clips at
// a bounded cost (each band a little wider than the ellipse within it, never narrower).
constexpr int64_t kMaxBands = 8192;

int64_t HeldInClipLimit(int64_t v) { return std::clamp(v, -kClipLimit, kClipLimit); }

// The ellipse inscribed in the box (right and bottom exclusive), as bands of whole pixel rows:
// each band spans the ellipse's widest extent within its rows, from its row nearest the centre.
QRegion EllipseRegion(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const int64_t width = right - left;
    const int64_t height = bottom - top;
    if (width <= 0 || height <= 0) return {};
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double a = width / 2.0;
    const double b = height / 2.0;
    const int64_t step = std::max<int64_t>(1, (height + kMaxBands - 1) / kMaxBands);
    std::vector<QRect> bands;
    for (int64_t y = top; y < bottom; y += step) {
        const int64_t end = std::min(y + step, bottom);
        // The pixel row of the band nearest the centre line, measured at its middle.
        const double nearest = std::clamp(cy, y + 0.5, end - 0.5);
        const double dy = (nearest - cy) / b;
        if (dy * dy >= 1) continue;
        const double half = a * std::sqrt(1 - dy * dy);
        const int64_t x0 = std::max(left, static_cast<int64_t>(std::llround(cx - half)));
        const int64_t x1 = std::min(right, static_cast<int64_t>(std::llround(cx + half)));
        if (x1 <= x0) continue;
        const QRect band(static_cast<int>(x0), static_cast<int>(y), static_cast<int>(x1 - x0),
                         static_cast<int>(end - y));
        // Rows of one extent make one band.
        if (!bands.empty() && bands.back().left() == band.left() && bands.back().right() == band.right() &&
            bands.back().bottom() + 1 == band.top())
            bands.back().setBottom(band.bottom());
        else
            bands.push_back(band);
    }
    QRegion region;
    region.setRects(bands.data(), static_cast<int>(bands.size()));
    return region;
}

}  // namespace

cProject::SpaceReset::SpaceReset() { GraphSpace = cSpace(); }

cProject::cProject() = default;

void cProject::CreateDefaultSets() {
    GraphSets.clear();
    CurrentSet = nullptr;
    CreateInequalitySet("Inequalities");
    CreateEquationSet("Equations");
    CreatePointSet("Points");
    CurrentSet = Find("Equations");
}

cGraphSet* cProject::CreateSet(const SetKind& Kind, std::string_view ItemName) {
    std::unique_ptr<cGraphSet> set = Kind.Make();
    const std::string_view word = Kind.Word;
    auto next = [this] {
        setCounter_ = setCounter_ == std::numeric_limits<int32_t>::max() ? 1 : setCounter_ + 1;
        return std::to_string(setCounter_);
    };
    // The counter moves on for every set made, named or not.
    const std::string number = next();
    std::string name = ItemName.empty() ? std::string(word) + number : std::string(ItemName);
    // Two sets of one name could not be told apart in the record; the number moves on until
    // the name is free (bounded: the count of sets is far below the counter's range).
    const std::string base = ItemName.empty() ? std::string(word) : std::string(ItemName);
    while (Find(name)) name = base + next();
    set->Name = std::move(name);
    cGraphSet* made = set.get();
    GraphSets.push_back(std::move(set));
    CurrentSet = made;
    return made;
}

cEquationSet* cProject::CreateEquationSet(std::string_view ItemName) {
    return static_cast<cEquationSet*>(CreateSet(cEquationSet::kKind, ItemName));
}

cInequalitySet* cProject::CreateInequalitySet(std::string_view ItemName) {
    return static_cast<cInequalitySet*>(CreateSet(cInequalitySet::kKind, ItemName));
}

cPointSet* cProject::CreatePointSet(std::string_view ItemName) {
    return static_cast<cPointSet*>(CreateSet(cPointSet::kKind, ItemName));
}

void cProject::DeleteItem(std::string_view Name) {
    EraseNamed(GraphSets, Name);
    // The first set becomes current, not the neighbour of the one deleted; with none left
    // there is no current set (never a set that is gone).
    if (!GraphSets.empty())
        CurrentSet = GraphSets.front().get();
    else
        CurrentSet = nullptr;
}

cGraphSet* cProject::Find(std::string_view Name) const { return FindNamed(GraphSets, Name); }

void cProject::Draw() {
    if (!DrawDC) return;
    plat::DeviceContext& dc = *DrawDC;
    const int32_t border = Grid.GetBorderSize();
    GraphSpace.SetOffset(border, border);
    Grid.Update();
    if (!Grid.GridOnTop) Grid.Draw();

    const int64_t left = HeldInClipLimit(GraphSpace.XUnitToScreen(GraphSpace.MinX));
    const int64_t top = HeldInClipLimit(GraphSpace.YUnitToScreen(GraphSpace.MaxY));
    const int64_t right = HeldInClipLimit(GraphSpace.XUnitToScreen(GraphSpace.MaxX));
    const int64_t bottom = HeldInClipLimit(GraphSpace.YUnitToScreen(GraphSpace.MinY));
    const plat::GdiHandle clip =
        Grid.GridSystem != 0
            ? plat::CreateRegion(EllipseRegion(left, top, right, bottom))
            : plat::CreateRectRgn(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                                  static_cast<int32_t>(bottom));
    // The clip region keeps what our own player draws within the area; the sets also cut
    // their curves and outlines to it, for readers that leave the region out.
    dc.SelectClipRgn(clip);
    CurrentPlotArea = PlotArea{true, Grid.GridSystem != 0, double(left), double(top), double(right), double(bottom)};
    for (const auto& set : GraphSets) set->Draw();
    CurrentPlotArea = PlotArea{};
    dc.SelectClipRgn(0);
    plat::DeleteObject(clip);

    if (Grid.GridOnTop) Grid.Draw();
}

void cProject::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutInt(kMagic, 2);
    BinFile.PutInt(kFormatVersion, 2);
    BinFile.PutInt(plat::AppVersion().Packed(), 4);
    BinFile.PutString("", 1);
    BinFile.PutFloat(0);
    BinFile.PutFloat(0);
    BinFile.PutInt(setCounter_, 4);
    BinFile.PutString(Name, 1);
    GraphSpace.Save(BinFile);
    Grid.Save(BinFile);
    BinFile.ReserveBytes(kReservedAfterGrid);
    // The loader refuses a graph without sets (zeroed bytes read as one), so none is written.
    if (GraphSets.empty()) throw storage::BinaryFileError("the graph holds no sets");
    PutItemCount(BinFile, GraphSets.size(), "the graph's list of sets");
    for (const auto& set : GraphSets) {
        BinFile.PutString(set->ClassName(), 1);
        set->Save(BinFile);
    }
    BinFile.PutString(CurrentSet ? CurrentSet->Name : std::string(), 1);
    BinFile.ReserveBytes(kReservedAtEnd);
}

void cProject::Load(storage::cBinaryFile& BinFile) {
    LoadNotice.clear();
    try {
        LoadRecord(BinFile);
    } catch (const storage::BinaryFileError& e) {
        if (e.what() == kReadPastEnd) throw storage::BinaryFileError("The data ends before the graph does.");
        throw;
    }
    // The data string is the graph record and nothing else: bytes after it mean the string
    // is not the one this editor wrote.
    if (const int32_t after = BinFile.BufferSize() - BinFile.Position(); after > 0)
        throw storage::BinaryFileError("The data goes on for " + std::to_string(after) +
                                       (after == 1 ? " byte" : " bytes") + " after the end of the graph.");
    LoadNotice = Grid.LoadNotice;
}

void cProject::LoadRecord(storage::cBinaryFile& BinFile) {
    // The head (magic number, format version, writer's version and three unused fields) is
    // read and dropped: every graph record is read the same way.
    BinFile.GetInt(2);
    BinFile.GetInt(2);
    BinFile.GetInt(4);
    BinFile.GetString(1);
    BinFile.GetFloat();
    BinFile.GetFloat();
    const int32_t counter = BinFile.GetInt(4);
    std::string name = BinFile.GetString(1);
    GraphSpace.Load(BinFile);
    Grid.Load(BinFile);
    BinFile.SkipBytes(kReservedAfterGrid);

    const int32_t count = BinFile.GetInt(2);
    // The editor never leaves a graph without a set; zeroed bytes read as one.
    if (count == 0) throw storage::BinaryFileError("The graph holds no sets.");
    std::vector<std::unique_ptr<cGraphSet>> sets;
    // The names of the sets read, looked up by hash: a record may hold thousands of sets.
    NameSet names(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const std::string className = BinFile.GetString(1);
        std::unique_ptr<cGraphSet> set = SetKinds::Make(className);
        if (!set) throw storage::BinaryFileError("The graph holds a set of an unknown kind (\"" + className + "\").");
        set->Load(BinFile);
        if (!names.Insert(set->Name))
            throw storage::BinaryFileError("Two sets of the graph are named \"" + set->Name + "\".");
        sets.push_back(std::move(set));
    }
    const std::string current = BinFile.GetString(1);
    cGraphSet* currentSet = FindNamed(sets, current);
    if (!currentSet) throw storage::BinaryFileError("The current set \"" + current + "\" is not in the graph.");
    BinFile.SkipBytes(kReservedAtEnd);

    setCounter_ = counter;
    Name = std::move(name);
    GraphSets = std::move(sets);
    CurrentSet = currentSet;
}

}  // namespace graph
