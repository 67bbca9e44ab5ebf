// The figure document (the figure page): the figure and the work of its window, without the
// window. It owns every figure object (in z-order, points in front), the page's grid and its
// function graphs; turns mouse and key input into selection, dragging, attaching and merging of
// points and the making of shapes; draws the figure into its persistent backing image; applies
// the free-point transforms; records the figure as a picture; and reads and writes the figure
// data string (which the editor window sends to the host). The shapes reach it through the
// FigurePage seam; it and the shapes reach the program around them through FigureWindow; a thin
// widget shows BackingImage() and forwards its input here.
//
// One document is the shapes' page (figure::Page) at a time: the one made last, until it is
// destroyed. Coordinates are page pixels.
#pragma once

#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureShape.h"
#include "platform/GdiTypes.h"
#include "figure/editor/document/ScreenObjectList.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class DeviceContext;
class RasterDC;
}  // namespace plat

namespace storage {
class cBinaryFile;
class cMetaFile;
}  // namespace storage

namespace figure {

class cGraph;
class cGrid;
class cPath;
class cPoint;

enum class MouseButton { Left, Right, Middle };

// What Load made of a figure data string; anything but Loaded leaves the page as it was.
enum class PageLoadResult {
    Loaded,
    BadMagic,      // not figure data
    NewerVersion,  // saved in a newer version of the format
    Invalid,       // damaged data
};

class cFigureDocument : public FigurePage {
public:
    cFigureDocument();
    ~cFigureDocument() override;
    cFigureDocument(const cFigureDocument&) = delete;
    cFigureDocument& operator=(const cFigureDocument&) = delete;

    static constexpr int32_t kMagic = 1100;
    static constexpr int32_t kFormatVersion = 102;
    // A directory counts its objects and graphs in 2 bytes.
    static constexpr size_t kMaxObjects = 0xFFFF;
    // The backing image never grows beyond this many pixels a side, whatever size a file asks.
    static constexpr int32_t kMaxImageSide = 4096;
    // Key codes of the keys the page answers.
    static constexpr int32_t kKeyCtrl = 17;
    static constexpr int32_t kKeyDelete = 46;
    static constexpr int32_t kKeyA = 65;
    static constexpr int32_t kKeyP = 80;

    // ---- Public members ----
    // The selection, in the order of the clicks that made it; an object is held once.
    const std::vector<std::shared_ptr<FigureShape>>& SelectedItems() const { return selected_; }
    // The function graphs, drawn on the grid in this order. The graph dialog adds and removes
    // them (each with CurrentGrid set to the page's grid), then calls ResizePage or Redraw.
    std::vector<std::shared_ptr<cGraph>> GraphItems;
    // What the Format menu and the edit commands act on: the last object clicked, else the grid.
    std::shared_ptr<FigureShape> CurrentItem() const;
    // Its class name, "Group" when several objects are selected, "cGrid" when none is.
    const std::string& CurrentType() const { return currentType_; }
    const std::shared_ptr<cGrid>& CurrentGrid() const { return grid_; }

    // ---- Public operations ----
    // Makes the page's context the drawing context and draws the page.
    void Display();
    // An empty document: a new grid, no graphs, no objects, nothing selected; the page takes
    // the grid's size. The object counter goes on.
    void NewPage();
    // Puts obj into the page: a point in front of everything, anything else behind everything.
    void AddGeometricObject(const std::shared_ptr<FigureShape>& obj);
    // Moves obj in front of the other non-point objects (behind the points), or to the back;
    // an object that is not on the page is left alone.
    void BringToFront(const std::shared_ptr<FigureShape>& obj);
    void SendToBack(const std::shared_ptr<FigureShape>& obj);
    void Redraw();
    void CheckDrop();
    // The front-most object hot at the mouse writes the status bar; true when there was one.
    bool MouseOver();
    // Deletes the first selected object only.
    void DeleteSelection();
    // Opens obj's own editor (a double click, Format > Edit...). A label left without text by
    // its dialog goes, as a label made without text is never made.
    void EditObject(const std::shared_ptr<FigureShape>& obj);
    // The page area becomes PageWidth x PageHeight pixels; the graphs follow the grid.
    void ResizePage(int32_t PageWidth, int32_t PageHeight);
    // The free-point transforms about the grid's origin (rotation in radians, clockwise on the
    // screen; translation in grid cells, positive y down).
    void TRotate(float Rotation);
    void TScale(float Value);
    void TTranslate(float ValueX, float ValueY);
    // Records the figure without selection or handles; the picture's frame is what is drawn,
    // at least 2 pixels wide and high. The selection is gone afterwards.
    void DrawMetaFile(storage::cMetaFile& MF);
    void Save(storage::cBinaryFile& BinFile);
    // Reads a figure data string. Whatever goes wrong, the page stays as it was, nothing is
    // shown, and LoadRefusal() says what was wrong (in a few lower-case words) and
    // LoadNewerVersion() the version of data saved in a newer one (else 0): whoever loaded the
    // data for a person says why (plat::RefusedDataMessage).
    PageLoadResult Load(storage::cBinaryFile& BinFile);
    const std::string& LoadRefusal() const { return loadRefusal_; }
    int32_t LoadNewerVersion() const { return loadNewerVersion_; }
    // No object, no graph and the grid invisible: a figure that is never sent.
    bool IsEmpty() const;

    // ---- The shapes' seam ----
    std::shared_ptr<FigureShape> GetGeometricObject(std::string_view ObjName) override;
    void RemoveScreenObject(std::string_view ObjName) override;
    std::shared_ptr<FigureShape> CreateScreenObject(std::string_view ObjType, int32_t PosX, int32_t PosY,
                                                    bool UseCurrentLocation) override;

    // ---- Input (the widget, or a test) ----
    void MouseDown(MouseButton Button, int32_t X, int32_t Y);
    void MouseMove(int32_t X, int32_t Y);
    void MouseUp(MouseButton Button);
    void DoubleClick();
    void KeyDown(int32_t KeyCode);
    void KeyUp(int32_t KeyCode);

    // ---- State and views ----
    const plat::Rect& PageRect() const { return pageRect_; }
    bool CtrlDown() const { return ctrlDown_; }
    bool Dragging() const { return dragging_; }
    bool AttachPending() const { return attachPending_; }
    std::shared_ptr<FigureShape> DropTarget() const { return dropTarget_.lock(); }
    int32_t MouseX() const { return mouseX_; }
    int32_t MouseY() const { return mouseY_; }
    // The page's objects in z-order, front first.
    std::vector<std::shared_ptr<FigureShape>> ScreenObjects() const { return objects_.Snapshot(); }
    size_t ObjectCount() const { return objects_.Count(); }
    // The picture the last Redraw left (the window shows it).
    const QImage& BackingImage();
    // The page's own drawing context, the drawing context outside a recording.
    plat::DeviceContext* PageDC();
    // The backing image's context, for a window to show it.
    plat::RasterDC& BackingDC();
    // Device pixels per pixel of the backing image: the density of the screen the page is shown
    // on (whole numbers; see plat::SurfacePixelRatio). A change remakes the image and redraws.
    void SetPixelRatio(double Ratio);
    double PixelRatio() const { return pixelRatio_; }

private:

    void SelectAt();
    void ShowContextMenu();
    void DragSelection();
    void AddToSelection(const std::shared_ptr<FigureShape>& obj);
    void ClearSelection();
    int32_t CountSelectedPoints() const;
    // Forgets every hold of the page on obj (selection, current item, drop target).
    void Forget(const FigureShape* obj);
    // The name of a new object of a kind: the kind and the object counter, moved on past any
    // number a loaded page already uses under that kind.
    std::string NewName(std::string_view Kind);
    // Makes the object of a tool's word or Insert caption by the tool's recipe (see kFigureTools
    // and kObjectRecipes); null when none was made.
    std::shared_ptr<FigureShape> MakeObject(std::string_view ObjType, int32_t PosX, int32_t PosY);
    struct ObjectRecipe;
    static const ObjectRecipe kObjectRecipes[];
    std::shared_ptr<cPoint> NewPoint(int32_t PosX, int32_t PosY);
    // Moves every free point to the position Place gives it, then redraws.
    template <class Place>
    void TransformFreePoints(bool ClearAligned, Place&& place);
    void UpdateMenus();
    void DrawAll();
    void MakeBackingImage();
    PageLoadResult Refuse(PageLoadResult Result, std::string Reason, int32_t NewerVersion = 0);

    FigurePage* previousPage_ = nullptr;
    std::unique_ptr<plat::RasterDC> dc_;
    double pixelRatio_ = 1;
    plat::GdiHandle whiteBrush_ = 0;

    ScreenObjectList objects_;
    // While a page file is read: the objects being loaded, which references resolve against.
    ScreenObjectList* loading_ = nullptr;
    std::shared_ptr<cGrid> grid_;
    std::vector<std::shared_ptr<FigureShape>> selected_;
    // Where each selected object was grabbed, moved on with every drag step (see SelectAt).
    std::vector<plat::Point> grabs_;
    std::shared_ptr<FigureShape> currentItem_;
    std::string currentType_ = "cGrid";

    plat::Rect pageRect_{0, 0, 0, 0};
    bool ctrlDown_ = false;
    bool dragging_ = false;
    bool attachPending_ = false;
    std::weak_ptr<FigureShape> dropTarget_;
    // Why the shape under the dragged point will not take it, while the status bar says so.
    std::string dropRefusal_;
    bool refusalShown_ = false;
    int32_t mouseX_ = 0, mouseY_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
    bool moving_ = false;
    bool drawing_ = false;
    std::string loadRefusal_;
    int32_t loadNewerVersion_ = 0;
};

}  // namespace figure
