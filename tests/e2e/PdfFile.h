// Just enough of a PDF reader to check what the host printed, without a PDF library: the pages
// in order, each with its media box and its content stream (inflated when compressed).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct PdfPage {
    double width = 0;   // points
    double height = 0;
    std::string content;
};

// A point something visible is drawn at, in the page's user space (points, origin bottom left).
struct PdfInk {
    double x = 0;
    double y = 0;
};

// Where a content stream puts ink: the points of its paths and the origins of its text runs,
// through the transformations in force; what is painted white on white is left out. A reader
// of the operators the host's printer writes (q Q cm m l c v y re BT Tm Tj TJ and the colours),
// not of every PDF.
std::vector<PdfInk> InkOf(const std::string& content);

// A stroked path: its line width in the page's user space (points), and the stroke colour's
// operands as given (one grey value, or red, green and blue).
struct PdfStroke {
    double width = 0;
    std::vector<double> colour;
};

// Every stroke of a content stream, in order, through the same operators as InkOf.
std::vector<PdfStroke> StrokesOf(const std::string& content);

// The pages of the file, or nothing (with the reason) when it cannot be read.
std::optional<std::vector<PdfPage>> ReadPdf(const std::string& bytes, std::string& why);

}  // namespace e2e
