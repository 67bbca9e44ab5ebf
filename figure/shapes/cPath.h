// A library shape: an outline of path commands (move, line, cubic Bezier, draw) in a normalised
// unit space, read from the shape library, with anchors where free points attach. On the page
// it stands at a reference point, scaled in x and y, rotated, mirrored, outlined and filled,
// and is resized, rotated and moved by three handles.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/cPoint.h"

#include <array>
#include <string>
#include <vector>

namespace figure {

class cPath : public FigureShape {
public:
    cPath() = default;

    std::string ShapeName;  // the library entry's title
    double SizeX = 0;       // pixels per normalised unit
    double SizeY = 0;
    double RotationX = 1;  // cosine and sine of the turn (screen coordinates, y down)
    double RotationY = 0;

    // Element commands.
    enum Command : int16_t { kMoveTo = 1, kLineTo = 2, kBezier = 3, kEllipse = 4, kDrawPath = 10 };
    enum DragMode : int32_t { kDragNone = 0, kDragResize = 1, kDragRotate = 2, kDragMove = 3 };
    struct Element {
        int16_t command = kMoveTo;
        double X = 0;  // for a draw element: the pen flag
        double Y = 0;  // for a draw element: the fill flag
        int32_t px = 0, py = 0;  // pixel offset from (Left, Top), set by Update
    };
    struct Anchor {
        double X = 0;
        double Y = 0;
        std::weak_ptr<cPoint> point;
        int32_t px = 0, py = 0;
    };

    // What the record's 2-byte counts hold; the building operations stop there.
    static constexpr size_t kMaxElements = 0xFFFF;
    static constexpr size_t kMaxAnchors = 0xFFFF;
    // A unit size is never dragged below this.
    static constexpr double kMinSize = 10;
    static constexpr int32_t kHandleReach = 8;
    // A dropped point attaches to an anchor nearer than this (after rounding).
    static constexpr int32_t kAnchorReach = 5;

    std::string_view ClassName() const override { return "cPath"; }

    // With ShowOpen the shape library chooses the outline (false: nothing chosen, the page
    // drops the shape); without, the outline is already there and the shape is a preview.
    bool Create(int32_t PosX, int32_t PosY, int32_t Size, std::string_view Name, bool ShowOpen);
    void Clear();
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    void Update(FigureShape* Sender) override;
    // A point held by an anchor stays on it.
    void ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) override;
    // The resize, rotate and move handles, selected or not; the body is not hot.
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    // A free anchor within reach of the position.
    bool CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& Point) override;
    // Attaches a free point to the anchor CheckDrop found.
    void AddPoint(const std::shared_ptr<cPoint>& Point) override;
    void ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) override;
    void RemovePoint(const std::shared_ptr<cPoint>& Point) override;
    void Delete() override;
    void MouseOver() override;
    void Edit() override;
    void Save(storage::cBinaryFile& BinFile) override;
    // Refuses unknown commands, a Bezier segment cut short and an outline of no size.
    bool Load(storage::cBinaryFile& BinFile) override;
    std::vector<std::shared_ptr<cPoint>> AttachedPoints() const override;

    // Building the outline (the library loader). False when the list is full.
    bool AddMoveTo(double X, double Y);
    bool AddLineTo(double X, double Y);
    bool AddBezierTo(double CX1, double CY1, double CX2, double CY2, double X, double Y);
    bool AddDrawPath(double PenIndex, double FillIndex);
    bool AddAnchor(double X, double Y);
    // A move and four Bezier segments inscribed in the box.
    bool AddEllipse(double X1, double Y1, double X2, double Y2);
    // Shifts the outline by -Center and scales it so that its farthest path point (control
    // points included) lies on the unit circle; false (nothing scaled) for an outline of no size.
    bool Normalize(double CenterX, double CenterY);
    // The anchors as the record keeps them (ten-thousandths of a unit).
    void SettleAnchorsToStored();
    void CalculateBoundBox();
    // The largest distance of a path point (control points included) from the origin.
    double Extent() const;
    // Multiplies every x by X and every y by Y (-1 mirrors an axis).
    void FlipShape(int32_t X, int32_t Y);

    const std::vector<Element>& Elements() const { return elements_; }
    const std::vector<Anchor>& Anchors() const { return anchors_; }
    plat::Point ResizeHandle() const { return resize_; }
    plat::Point RotateHandle() const { return rotate_; }
    plat::Point MoveHandle() const { return move_; }
    const std::array<plat::Point, 4>& BoxCorners() const { return corners_; }
    int32_t DragMode() const { return dragMode_; }
    bool IsPreview() const { return preview_; }
    // True when every Bezier element belongs to a whole segment of three.
    static bool WholeSegments(const std::vector<Element>& Elements);

private:
    void ComputePixels();
    void FillAndStroke(double PenIndex, double FillIndex);
    void DrawBoundBox();
    plat::Point ToPixels(double X, double Y) const;
    bool Room(size_t n) const { return elements_.size() + n <= kMaxElements; }

    std::vector<Element> elements_;
    std::vector<Anchor> anchors_;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    std::array<plat::Point, 4> corners_{};
    plat::Point resize_{0, 0}, rotate_{0, 0}, move_{0, 0};
    int32_t dragMode_ = kDragNone;
    size_t dropAnchor_ = 0;
    bool preview_ = false;
    // Where the pointer of a rotate drag is: the press position plus the moves since.
    double pointerX_ = 0, pointerY_ = 0;
};

}  // namespace figure
