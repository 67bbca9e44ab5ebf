// The figure data string (the page file).
#include "figure/editor/document/cFigureDocument.h"

#include "figure/editor/document/ShapeFactory.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/editor/document/mMain.h"

#include "platform/Runtime.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cGraph.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cPoint.h"
#include "storage/cMetaFile.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>

namespace figure {

namespace {

constexpr int32_t kReservedHeader = 40;

// The count fields of the file hold 2 bytes.
int32_t Count16(size_t n) { return static_cast<int32_t>(std::min<size_t>(n, 0xFFFF)); }

// Keeps the page's name lookups on the objects being read for as long as it lives.
class LoadingScope {
public:
    LoadingScope(ScreenObjectList*& slot, ScreenObjectList& loading) : slot_(slot) { slot_ = &loading; }
    ~LoadingScope() { slot_ = nullptr; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    ScreenObjectList*& slot_;
};

// Both sides of every point link agree among the objects read: a shape built on a point is
// among its dependants and the other way round; a point attached to a shape has it as its
// constraint and the other way round. Data where they disagree was not written by the editor,
// and a figure built on it could later save what no page can read. Each side is gathered
// once, so the check stays linear in the number of links however they are shared.
bool LinksHold(const ScreenObjectList& objects) {
    using Link = std::pair<const FigureShape*, const FigureShape*>;  // (shape, point)
    struct LinkHash {
        size_t operator()(const Link& l) const {
            return std::hash<const void*>()(l.first) * 31 + std::hash<const void*>()(l.second);
        }
    };
    std::unordered_set<Link, LinkHash> built, listed, attached, constrained;
    for (size_t i = 0; i < objects.Count(); ++i) {
        const std::shared_ptr<FigureShape>& shape = objects.At(i);
        for (const std::shared_ptr<cPoint>& p : shape->DefiningPoints()) {
            if (!p || !objects.Contains(p.get())) return false;
            built.emplace(shape.get(), p.get());
        }
        for (const std::shared_ptr<cPoint>& p : shape->AttachedPoints()) {
            if (!p || !objects.Contains(p.get())) return false;
            attached.emplace(shape.get(), p.get());
        }
        const std::shared_ptr<cPoint> point = AsPoint(shape);
        if (!point) continue;
        for (const std::shared_ptr<FigureShape>& d : point->UpdateObjects.Items()) listed.emplace(d.get(), point.get());
        if (const std::shared_ptr<FigureShape> c = point->ConstraintObject.lock())
            constrained.emplace(c.get(), point.get());
    }
    return built == listed && attached == constrained;
}

}  // namespace

void cFigureDocument::Save(storage::cBinaryFile& BinFile) {
    BinFile.PutInt(kMagic, 2);
    BinFile.PutInt(kFormatVersion, 2);
    BinFile.PutInt(plat::AppVersion().Packed(), 4);
    BinFile.PutString("", 1);
    record::PutSingle(BinFile, static_cast<float>(Scale));
    record::PutSingle(BinFile, static_cast<float>(Scale));
    record::PutPixels(BinFile, pageRect_.right);
    record::PutPixels(BinFile, pageRect_.bottom);
    BinFile.ReserveBytes(kReservedHeader);
    grid_->Save(BinFile);
    const int32_t graphs = Count16(GraphItems.size());
    BinFile.PutInt(graphs, 2);
    for (int32_t i = 0; i < graphs; ++i) GraphItems[static_cast<size_t>(i)]->Save(BinFile);
    BinFile.PutInt(0, 2);
    BinFile.PutInt(ObjectCounter, 4);
    const std::vector<std::shared_ptr<FigureShape>> objects = objects_.Snapshot();
    const int32_t count = Count16(objects.size());
    BinFile.PutInt(count, 2);
    // The whole directory comes first, so that every record may name any object.
    for (int32_t i = 0; i < count; ++i) {
        const FigureShape& obj = *objects[static_cast<size_t>(i)];
        record::PutName(BinFile, obj.ClassName());
        record::PutName(BinFile, obj.ObjName);
    }
    for (int32_t i = 0; i < count; ++i) objects[static_cast<size_t>(i)]->Save(BinFile);
}

PageLoadResult cFigureDocument::Refuse(PageLoadResult Result, std::string Reason, int32_t NewerVersion) {
    loadRefusal_ = std::move(Reason);
    loadNewerVersion_ = NewerVersion;
    return Result;
}

PageLoadResult cFigureDocument::Load(storage::cBinaryFile& BinFile) {
    // A new document is read beside the one on the page, and takes its place only when the
    // whole string has been read: data that turns out damaged leaves the page as it was.
    loadRefusal_.clear();
    loadNewerVersion_ = 0;
    ScreenObjectList loaded;
    std::shared_ptr<cGrid> grid;
    std::vector<std::shared_ptr<cGraph>> graphs;
    int32_t counter = 0;
    int32_t width = 0;
    int32_t height = 0;
    try {
        if (BinFile.GetInt(2) != kMagic) return Refuse(PageLoadResult::BadMagic, "not figure data");
        const int32_t version = BinFile.GetInt(2);
        if (version > kFormatVersion)
            return Refuse(PageLoadResult::NewerVersion, "format version " + std::to_string(version), version);
        BinFile.GetInt(4);
        BinFile.GetString(1);
        BinFile.GetFloat();
        BinFile.GetFloat();
        // The page keeps its size in HIMETRIC: read back with the scale in effect now.
        width = record::GetPixels(BinFile);
        height = record::GetPixels(BinFile);
        if (width < 0 || height < 0) return Refuse(PageLoadResult::Invalid, "a page of negative size");
        BinFile.SkipBytes(kReservedHeader);

        LoadingScope scope(loading_, loaded);
        grid = std::make_shared<cGrid>();
        if (!grid->Load(BinFile)) return Refuse(PageLoadResult::Invalid, "grid: " + grid->LoadRefusal());
        const int32_t graphCount = BinFile.GetInt(2);
        for (int32_t i = 0; i < graphCount; ++i) {
            auto graph = std::make_shared<cGraph>();
            if (!graph->Load(BinFile)) return Refuse(PageLoadResult::Invalid, "graph: " + graph->LoadRefusal());
            graph->CurrentGrid = grid;
            graphs.push_back(std::move(graph));
        }
        BinFile.GetInt(2);
        counter = BinFile.GetInt(4);
        const int32_t count = BinFile.GetInt(2);
        // Every object on a page used up at least one number of the counter, which only grows.
        if (counter < count)
            return Refuse(PageLoadResult::Invalid,
                          "an object counter of " + std::to_string(counter) + " for " + std::to_string(count) +
                              " objects");
        std::vector<std::string> names;
        const ShapeFactory& factory = ShapeFactory::Instance();
        for (int32_t i = 0; i < count; ++i) {
            const std::string className = record::GetName(BinFile);
            // Only a class a page file can hold; a tool word is no class name.
            std::shared_ptr<FigureShape> obj =
                factory.IsClassName(className) ? factory.Make(className) : nullptr;
            std::string name = record::GetName(BinFile);
            if (!obj) return Refuse(PageLoadResult::Invalid, "unknown class " + className);
            obj->ObjName = name;
            // Names are keys: a second object of the same name could never be found.
            if (!loaded.Insert(loaded.Count(), name, obj))
                return Refuse(PageLoadResult::Invalid, "a second object named " + name);
            names.push_back(std::move(name));
        }
        const std::vector<std::shared_ptr<FigureShape>> objects = loaded.Snapshot();
        for (size_t i = 0; i < objects.size(); ++i) {
            if (!objects[i]->Load(BinFile))
                return Refuse(PageLoadResult::Invalid, names[i] + ": " + objects[i]->LoadRefusal());
            // A record that names itself otherwise than its directory entry would be held
            // under a key that is not its name.
            if (!SameKey(objects[i]->ObjName, names[i]))
                return Refuse(PageLoadResult::Invalid, names[i] + ": its record names " + objects[i]->ObjName);
        }
        // The object records end the figure. Bytes after them are another document or the
        // rest of this one behind a count that was zeroed: loading the front would drop them.
        const int64_t left = int64_t{BinFile.BufferSize()} - BinFile.Position();
        if (left != 0)
            return Refuse(PageLoadResult::Invalid,
                          std::to_string(left) + (left == 1 ? " byte" : " bytes") + " after the end of the figure");
        if (!LinksHold(loaded)) return Refuse(PageLoadResult::Invalid, "point links that disagree");
        {
            // One budget for the whole figure: its shapes' updates reach each other.
            const CascadeScope scope;
            for (const std::shared_ptr<FigureShape>& obj : objects) obj->Update(nullptr);
        }
    } catch (const storage::BinaryFileError& e) {
        return Refuse(PageLoadResult::Invalid, e.what());
    }

    ClearSelection();
    objects_ = std::move(loaded);
    grid_ = std::move(grid);
    GraphItems = std::move(graphs);
    ObjectCounter = counter;
    currentItem_.reset();
    currentType_ = "cGrid";
    dragging_ = false;
    attachPending_ = false;
    dropTarget_.reset();
    ResizePage(width, height);
    UpdateMenus();
    return PageLoadResult::Loaded;
}

bool cFigureDocument::IsEmpty() const { return objects_.Empty() && GraphItems.empty() && !grid_->IsVisible; }

}  // namespace figure
