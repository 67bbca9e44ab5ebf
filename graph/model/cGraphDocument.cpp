#include "graph/model/cGraphDocument.h"

#include "platform/PainterDC.h"
#include "storage/cBinaryFile.h"
#include "storage/mGraphics.h"
#include "graph/model/mGlobals.h"


#include <stdexcept>

namespace graph {

cGraphDocument::cGraphDocument()
    : project_(std::make_unique<cProject>()), idleDC_(std::make_unique<plat::RasterDC>(1, 1)) {
    DrawDC = idleDC_.get();
}

cGraphDocument::~cGraphDocument() {
    if (DrawDC == idleDC_.get()) DrawDC = nullptr;
    picture_.Delete();
}

// ---- Drawing ---------------------------------------------------------------------------------

void cGraphDocument::NewGraph() {
    // The graph and its space go together: the old one goes before the new one is made.
    project_.reset();
    project_ = std::make_unique<cProject>();
    project_->CreateDefaultSets();
    Redraw();
}

void cGraphDocument::Redraw() {
    picture_.Delete();
    DrawDC = picture_.StartRecord();
    storage::mGraphics::ReleaseBrush(*DrawDC);
    project_->Draw();
    picture_.EndRecord();
    // Model code that measures text between redraws draws into a live context.
    DrawDC = idleDC_.get();
    DropCache();
    if (Redrawn) Redrawn();
}

// ---- Commands --------------------------------------------------------------------------------

void cGraphDocument::AddItem() {
    cGraphSet* set = project_->CurrentSet;
    if (!set) return;
    cGraphItem* item = set->CreateItem();
    const std::string name = item->Name;
    item->Edit();
    if (item->ToString().empty()) set->DeleteItem(name);
    Redraw();
}

void cGraphDocument::EditSet() {
    if (project_->CurrentSet) project_->CurrentSet->Edit();
    Redraw();
}

void cGraphDocument::EditGrid() {
    project_->Edit();
    Redraw();
}

void cGraphDocument::DeleteItem(std::string_view ItemName) {
    if (!project_->CurrentSet) return;
    project_->CurrentSet->DeleteItem(ItemName);
    Redraw();
}

std::string cGraphDocument::EditItem(std::string_view ItemName) {
    cGraphItem* item = project_->CurrentSet ? project_->CurrentSet->FindItem(ItemName) : nullptr;
    if (!item) throw std::runtime_error("no such item");
    item->Edit();
    return item->ToString();
}

void cGraphDocument::AddSet(const SetKind& Kind) {
    project_->CreateSet(Kind, "");
    Redraw();
}

void cGraphDocument::DeleteCurrentSet() {
    // The last set stays.
    if (project_->GraphSets.size() < 2 || !project_->CurrentSet) return;
    project_->DeleteItem(std::string(project_->CurrentSet->Name));
    Redraw();
}

bool cGraphDocument::SelectSet(std::string_view Name) {
    cGraphSet* set = project_->Find(Name);
    if (set) project_->CurrentSet = set;
    return set != nullptr;
}

// ---- The data string -------------------------------------------------------------------------

std::string cGraphDocument::Data() const {
    storage::cBinaryFile file;
    if (SaveGraph)
        SaveGraph(file);
    else
        project_->Save(file);
    return file.SaveToString();
}

std::string cGraphDocument::PictureData() {
    if (picture_.hMF == 0) Redraw();
    return picture_.SaveToString();
}

cGraphDocument::LoadResult cGraphDocument::Load(const std::string& Data) {
    // The graph and its space go together: the old one goes before the new one is read.
    project_.reset();
    project_ = std::make_unique<cProject>();
    std::string refusal;
    try {
        storage::cBinaryFile data;
        data.LoadFromString(Data);
        project_->Load(data);
    } catch (const std::exception& e) {
        refusal = e.what();
        if (refusal.empty()) refusal = "damaged data";
    }
    if (!refusal.empty()) {
        // A new graph takes its place, on screen before whoever loaded the data says why.
        NewGraph();
        return {false, refusal, {}};
    }
    Redraw();
    // Parts read with their defaults (an axis the check now refuses): the graph stays linked.
    return {true, {}, project_->LoadNotice};
}

// ---- The cached image of the picture ---------------------------------------------------------

void cGraphDocument::CachePicture(QRect InView, double Ratio) {
    const int64_t width = picture_.Width;
    const int64_t height = picture_.Height;
    if (picture_.hMF == 0 || width <= 0 || height <= 0) {
        DropCache();
        return;
    }
    QRect part(0, 0, static_cast<int>(width), static_cast<int>(height));
    if (static_cast<double>(width) * height * Ratio * Ratio > kMaxCachedPixels) {
        const QSize view = InView.size();
        part = InView.adjusted(-view.width(), -view.height(), view.width(), view.height()).intersected(part);
        if (part.isEmpty()) part = QRect(0, 0, 1, 1);
    }
    plat::RasterDC target(part.width(), part.height(), true, Ratio);
    picture_.Play(target, -part.left(), -part.top(), static_cast<int32_t>(width), static_cast<int32_t>(height));
    cache_ = target.Image().copy();
    cache_.setDevicePixelRatio(target.PixelRatio());
    cachedPart_ = part;
    ++picturePlays_;
}

bool cGraphDocument::CacheCovers(QRect InView) const {
    const QRect inView = InView.intersected(QRect(0, 0, picture_.Width, picture_.Height));
    return inView.isEmpty() || cachedPart_.contains(inView);
}

void cGraphDocument::DropCache() {
    cache_ = QImage();
    cachedPart_ = QRect();
}

}  // namespace graph
