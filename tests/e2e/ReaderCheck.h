// Compares what an independent reader (emf2svg-conv) draws of a picture with what our player
// draws, where that reader is known to be right. It closes every stroked path, draws every pen
// one pixel wide and keeps only some clips (and QtSvg, which draws its SVG here, none), so a pixel comparison would fail on good pictures; but it
// places the picture's records where the picture says: the ink's extent inside the frame and
// the origins of the text runs agree with ours when the picture is sound. Where the picture
// clips, the reader draws more than we do, never less.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <string>
#include <vector>

namespace e2e {

// A text run as drawn: its string and the point it is anchored at, on the baseline at its start,
// middle or end as `anchor` says (0, 1 or 2), in pixels of the drawing. Our runs also know their
// baseline from start to end (`along`), so they can be anchored as the reader's are.
struct TextRun {
    QString text;
    QPointF origin;
    int anchor = 0;
    QPointF along;
    QPointF At(int where) const { return origin + along * ((where - anchor) / 2.0); }
};

struct Drawing {
    QImage image;                // white ground
    std::vector<TextRun> texts;  // in the order drawn
    double widestPen = 1;        // device pixels; readers may draw it thinner
    bool clipped = false;        // something was drawn through a clip smaller than the image
    // Where the reader's SVG units lie on this drawing: it draws the picture's bounds (reference
    // device pixels) from its origin, we draw the frame into the image.
    QTransform readerPlace;
};

// Our player's drawing of the enhanced metafile at its natural size (the frame at 96 pixels per
// inch), its text runs anchored at their start. Empty image
// with the reason when the picture is not sound.
Drawing DrawOurs(const std::string& emfBytes, std::string& why);
// The reader's SVG of the same picture, rasterised onto an image of `size` placed as `place`
// says (ours' readerPlace), and its <text> elements' anchors after their transforms.
Drawing DrawSvg(const std::string& svgBytes, QSize size, const QTransform& place, std::string& why);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Runs the independent reader (emf2svg-conv) on the picture written at path; empty when it read
// the picture into an SVG without complaint, else what went wrong.
std::string ReadWithEmf2Svg(const std::string& emfPath);

// The box around every pixel that is not (nearly) white; empty when there is none.
QRect InkBox(const QImage& image);

// What differs between ours and the reader's drawing beyond the tolerances: the ink's box by
// more than `slack` pixels plus half the widest pen (when ours is clipped: ours reaching past the
// reader's), a text run's anchor by more than `textSlack` pixels, or a text run missing. Empty
// when they agree.
std::vector<std::string> CompareWithReader(const Drawing& ours, const Drawing& reader, int slack = 3,
                                           double textSlack = 3);

// Runs emf2svg-conv on the picture at emfPath (writing emfPath + ".svg") and compares the two
// drawings; the reasons they disagree, or why no comparison could be made.
std::vector<std::string> CheckAgainstReader(const std::string& emfPath);

}  // namespace e2e
