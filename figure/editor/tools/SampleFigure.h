// The sample figure the project's own tools show: a triangle ABC in its circumcircle with the
// centre O, the radii OA and OC, and the angle marks that show the angle at the centre is twice
// the angle at the circle (x at B, 2x at O). The reviewers' screenshot (figure_scene) draws it
// on a grid with more around it; the shipped Worksheet sample (e2e_make_samples) holds it as a
// figure data string sent into the real figure add-in. Built with the page's own operations, so
// what the tools show is what the editor makes. Not installed with the programs.
#pragma once

#include <cstdint>
#include <string>

namespace figure {

class cFigureDocument;

namespace sample {

// Adds the figure to page, its circle about (centreX, centreY) with radius pixels, in front
// of what the page already holds. The page must be the drawing page (Display was called).
void AddInscribedAngle(cFigureDocument& page, int32_t centreX, int32_t centreY, int32_t radius);

// The figure alone on a new page, its grid hidden, as a figure data string. Sets the program's
// Scale (HIMETRIC per pixel) to scale, which the string's lengths are kept in.
std::string InscribedAngleData(int32_t scale = 26);

}  // namespace sample
}  // namespace figure
