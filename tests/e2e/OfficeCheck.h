// LibreOffice as a reader of our pictures, where it is installed: it converts each picture to a
// PDF, and the widths it strokes there are compared with the pens our player draws. It scales a
// picture's coordinates by its world transform but not its pen widths, so a picture that reaches
// its device widths through a scaling world transform strokes many times too thick in it;
// emf2svg, which draws every pen one pixel wide, cannot see that.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// Converts the pictures at emfPaths with one start of LibreOffice (PDFs beside them, in an
// "office" folder) and compares each one's widest stroke with our widest pen: within a tenth
// (and half a pixel) of it, after LibreOffice's own scale of the picture onto its page. The
// reasons they disagree; `skipped` says why nothing was compared (LibreOffice is missing or
// made no PDF), empty when it ran.
std::vector<std::string> CheckStrokesWithOffice(const std::vector<std::string>& emfPaths, std::string& skipped);

}  // namespace e2e
