// The graph document: the graph being edited and everything the editor does with it that needs
// no window. It owns the graph (cProject), its picture (recorded anew by every Redraw: the one
// the window shows and the one sent to the host), the image the picture was last played into,
// the data string (written for sending, read from the host, refused with the reason said), and
// the commands the window's buttons and menus route here. The window keeps the controls and the
// view: it shows the cached image where the person has panned it, and rebuilds its tabs and list
// whenever Redrawn says the graph was drawn again.
//
// One document draws at a time: between redraws the model measures text in the document's own
// live context (DrawDC), never in a finished recording.
#pragma once

#include "storage/cMetaFile.h"
#include "graph/model/cProject.h"
#include "graph/model/SetKinds.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat {
class RasterDC;
}  // namespace plat

namespace storage {
class cBinaryFile;
}  // namespace storage

namespace graph {

class cGraphDocument {
public:
    cGraphDocument();
    ~cGraphDocument();
    cGraphDocument(const cGraphDocument&) = delete;
    cGraphDocument& operator=(const cGraphDocument&) = delete;

    cProject& Project() { return *project_; }
    const cProject& Project() const { return *project_; }

    // ---- Drawing ----
    // A new graph with its default sets, drawn.
    void NewGraph();
    // Records the graph anew as its picture, forgets the cached image, then calls Redrawn.
    void Redraw();
    // What shows a redrawn graph (the window's tabs, list and view); may be empty.
    std::function<void()> Redrawn;
    // The picture of the last Redraw.
    const storage::cMetaFile& Picture() const { return picture_; }

    // ---- Commands (each but SelectSet and EditItem ends with a Redraw) ----
    // A new item of the current set, through its dialog; one left empty (Cancel, or nothing
    // given) goes again, and only the set's counter has moved on.
    void AddItem();
    // The current set's own dialog, and the grid's.
    void EditSet();
    void EditGrid();
    // Deletes the item of that name from the current set (none: nothing).
    void DeleteItem(std::string_view ItemName);
    // Opens the dialog of the current set's item of that name and returns its text afterwards.
    // Raises std::exception when there is no such item, or when the dialog failed.
    std::string EditItem(std::string_view ItemName);
    // A new set of the kind, named by the kind's word and the set counter, made current.
    void AddSet(const SetKind& Kind);
    // Deletes the current set, unless it is the last; the first set becomes current.
    void DeleteCurrentSet();
    // Makes the set of that name current (no redraw); false when there is none.
    bool SelectSet(std::string_view Name);

    // ---- The data string ----
    // The graph as it would be sent now. Raises (storage::BinaryFileError) when a value cannot
    // be kept.
    std::string Data() const;
    // Writes the graph for Data; empty: the graph's own Save. Tests make it fail.
    std::function<void(storage::cBinaryFile&)> SaveGraph;
    // The picture as sent with the data: the last Redraw's (a graph never drawn is drawn first).
    std::string PictureData();
    struct LoadResult {
        bool Loaded = true;
        // Refused: why ("The data ends before the graph does.").
        std::string Reason;
        // Read, with a part put back to its defaults: the sentence saying so.
        std::string Notice;
    };
    // Reads a graph data string into a new graph and draws it. A refused string leaves a new
    // default graph, drawn (so it is on screen before the caller says why). Shows nothing.
    LoadResult Load(const std::string& Data);

    // ---- The cached image of the picture ----
    // The picture played at Ratio device pixels per pixel: all of it, or (when it has more
    // pixels than kMaxCachedPixels) the part InView shows (in the picture's pixels) with a
    // margin of one view on every side, so panning plays it again only after a whole view.
    void CachePicture(QRect InView, double Ratio);
    // Whether the cached image holds all of the picture that InView shows.
    bool CacheCovers(QRect InView) const;
    void DropCache();
    const QImage& CachedImage() const { return cache_; }
    // The part of the picture the cached image holds, in the picture's pixels.
    QRect CachedPart() const { return cachedPart_; }
    // How many times the picture was played into the cached image.
    int PicturePlays() const { return picturePlays_; }

    // Pictures with more pixels than this are cached only around the part in view.
    static constexpr int64_t kMaxCachedPixels = 4096LL * 4096;

private:
    std::unique_ptr<cProject> project_;
    storage::cMetaFile picture_;
    // What the model draws into between redraws.
    std::unique_ptr<plat::RasterDC> idleDC_;
    QImage cache_;
    QRect cachedPart_;
    int picturePlays_ = 0;
};

}  // namespace graph
