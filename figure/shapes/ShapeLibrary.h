// The shape library's files, read without widgets: the index ShapeList.txt that the library
// dialog shows as a tree, and the shape files that fill a library shape.
//
// Index lines are comma-separated fields taken as they stand: "F,parent,key,text" adds a folder,
// any other first field an entry "x,parent,text,reference"; a parent is named by its key and
// must come earlier ("Root" is the tree's root, shown as "Shapes").
//
// Shape files are plain text, one command a line ("moveto 1,2,a", "bezierto ...", "ellipse ...",
// "drawpath 1,1", "center ...", "defaultpen ...", "include name", "#section"), case-insensitive.
// A reference names a file of the library folder, optionally followed by "#" and the section
// wanted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace figure {

class cPath;

namespace library {

// The library folder: "ShapePaths" beside the program, with a trailing separator.
std::string Folder();

// ---- The index ----

struct ShapeListNode {
    std::string key;        // folders and the root: the key their children name
    std::string text;       // shown in the tree; an entry's text becomes the shape's name
    std::string reference;  // entries: the shape reference, relative to the library folder
    bool folder = false;
    int parent = -1;        // index of the parent node; -1 for the root
};

struct ShapeList {
    // nodes[0] is the root (key "Root", text "Shapes"); every parent comes before its children.
    std::vector<ShapeListNode> nodes;
    bool ok = false;
    int line = 0;          // the line an error was found on (0 when the file would not open)
    std::string message;   // the message shown, empty when all went well
};

constexpr std::string_view kRootKey = "Root";
constexpr std::string_view kRootText = "Shapes";

// Reads the index at Path. A file that will not open, a line of fewer than four fields, a
// parent not defined on an earlier line or a folder key used twice ends the reading with
// "Unable to load shape list. Line " & n (title "Error"), keeping the nodes read so far; a file
// that will not open (line 0) is named, with whether it is missing or unreadable.
ShapeList ReadShapeList(const std::string& Path);

// ---- Shape files ----

struct LoadResult {
    bool ok = false;
    int line = 0;          // the line an error was found on (0 when the file would not open)
    std::string message;   // the message shown, empty when all went well
};

// Pen and fill values a shape file may set: those the Format menu offers (Solid, Dashes, Dots;
// None, Solid and five hatches; widths 1 to 20) and RGB colours. Others are taken into range.
constexpr int32_t kMaxPenStyle = 2;
constexpr int32_t kMaxFillStyle = 6;
constexpr int32_t kMinPenWidth = 1;
constexpr int32_t kMaxPenWidth = 20;
constexpr int32_t kMaxColour = 0xFFFFFF;

// Reads Reference, a library reference "file" or "file#section", into NewPath.
LoadResult LoadFile(std::string_view Reference, cPath& NewPath);

// Reads the section Section (empty: the lines before the first header) of the file File, a
// path taken whole ("#" and all), into NewPath: cleared first, normalised about the file's
// centre at the end. Commands it does not know are reported and skipped; a damaged line (no
// blank after the command, a field that is not a number), a file that will not open, a Bezier
// segment cut short or an outline of no size end the reading with the shape as read so far,
// not normalised, and say why. Messages go through the dialog service.
LoadResult LoadFile(std::string_view File, std::string_view Section, cPath& NewPath);

// Gives To the outline, anchors (without points), name, pen and fill of From, a shape read
// completely: how a shape read on the side becomes the one inserted.
void CopyOutline(const cPath& From, cPath& To);

}  // namespace library
}  // namespace figure
