// Reading the shape library's shape files into a library shape: plain text, one command a line
// ("moveto 1,2,a", "bezierto ...", "ellipse ...", "drawpath 1,1", "center ...", "defaultpen ...",
// "include name", "#section"), case-insensitive. A reference names a file of the library folder,
// optionally followed by "#" and the section wanted. The library dialog calls it for a preview
// and for Insert.
#pragma once

#include <string>
#include <string_view>

namespace figure {

class cPath;

namespace library {

// The library folder: "ShapePaths" beside the program, with a trailing separator.
std::string Folder();

struct LoadResult {
    bool ok = false;
    int line = 0;          // the line an error was found on (0 when the file would not open)
    std::string message;   // the message shown, empty when all went well
};

// Reads the file (and section) of Reference, a path as given, into NewPath: cleared first,
// normalised about the file's centre at the end. Commands it does not know are reported and
// skipped; a damaged line (no blank after the command, a field that is not a number), a file
// that will not open, a Bezier segment cut short or an outline of no size end the reading with
// the shape as read so far, not normalised. Messages go through the dialog service.
LoadResult LoadFile(std::string_view Reference, cPath& NewPath);

}  // namespace library
}  // namespace figure
