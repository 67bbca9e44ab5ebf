// Reading the shape library's index and shape files.
#include "figure/shapes/ShapeLibrary.h"

#include "platform/DialogService.h"
#include "platform/Runtime.h"
#include "figure/shapes/cPath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace figure::library {

namespace {

// A line that cannot be read: the reading ends.
struct DamagedLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Lowers each byte through unsigned char, so a byte above 127 never reaches tolower as a negative
// value. Commands, fields and section headers are all compared in this lowered form.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips only the outer spaces, tabs, CRs and LFs; inner blanks stay, and the first inner space is
// what later splits a command from its arguments.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// At most seven comma-separated fields; missing ones are empty.
std::vector<std::string> Fields(std::string_view arguments) {
    // The list has seven fields whatever the line holds. Text after the seventh comma is dropped,
    // and missing fields are padded as empty strings, so f[6] is always in range. For example,
    // "1,2" gives {"1","2","","","","",""}, and a flag test on field 2 then sees "" and is false.
    std::vector<std::string> out;
    while (out.size() < 7) {
        const size_t comma = arguments.find(',');
        out.emplace_back(arguments.substr(0, comma));
        if (comma == std::string_view::npos) break;
        arguments.remove_prefix(comma + 1);
    }
    out.resize(7);
    return out;
}

// Checks the field before converting it, so text that is not a number ends the reading at this
// line instead of being taken as some value.
double Number(const std::string& field) {
    if (!plat::IsNumeric(field)) throw DamagedLine("not a number: " + field);
    return plat::Val(field);
}

// An empty result from RoundHalfEven refuses the line, so a count or style is never made up.
int32_t Whole(const std::string& field) {
    const std::optional<int32_t> v = plat::RoundHalfEven(Number(field));
    if (!v) throw DamagedLine("not a whole number: " + field);
    return *v;
}

// Below this share of its distance from the centre, an outline has no size.
constexpr double kNoSize = 1e-9;

// The larger side of the box around the path points (control points included).
double Spread(const std::vector<cPath::Element>& elements) {
    // The first path point seeds the box, so a shape far from the origin is not measured from
    // (0,0). Elements from kDrawPath up are skipped because they hold pen and fill values, not
    // coordinates. Points (0,0), (4,1) and (2,3) give a width of 4 and a height of 3, so the
    // spread is 4. An empty path gives 0.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const cPath::Element& e : elements) {
        if (e.command >= cPath::kDrawPath) continue;
        if (first) {
            minX = maxX = e.X;
            minY = maxY = e.Y;
            first = false;
        }
        minX = std::min(minX, e.X);
        maxX = std::max(maxX, e.X);
        minY = std::min(minY, e.Y);
        maxY = std::max(maxY, e.Y);
    }
    return std::max(maxX - minX, maxY - minY);
}

// The farthest path point's distance from the centre.
double Distance(const std::vector<cPath::Element>& elements, double centreX, double centreY) {
    // Skips the same draw elements as Spread, and gives 0 for an empty path.
    double r = 0;
    for (const cPath::Element& e : elements)
        if (e.command < cPath::kDrawPath) r = std::max(r, std::hypot(e.X - centreX, e.Y - centreY));
    return r;
}

// The cPath adders report false when they take no more elements. This turns that into a damaged
// line, so the reading stops at the line that overflowed.
void Full(bool added) {
    if (!added) throw DamagedLine("too many path elements");
}

}  // namespace

std::string Folder() { return plat::ProgramFolder() + "/ShapePaths/"; }

ShapeList ReadShapeList(const std::string& Path) {
    ShapeList list;
    // The root goes in first, so it is index 0 and every later parent index points backwards.
    list.nodes.push_back({std::string(kRootKey), std::string(kRootText), {}, true, -1});
    // Returns the list with the nodes read so far, after showing the message.
    const auto fail = [&](int line, const std::string& why = {}) {
        list.ok = false;
        list.line = line;
        list.message = "Unable to load shape list. Line " + std::to_string(line) + why;
        plat::MsgBox(QString::fromStdString(list.message), plat::kMbOKOnly, "Error");
        return list;
    };
    std::ifstream in(Path, std::ios::binary);
    // Without the list the dialog is empty: the person is told which file it looked for.
    if (!in) return fail(0, (errno == ENOENT ? ". File not found (" : ". The file cannot be read (") + Path + ").");
    // Folder keys to node indexes; entries have no key.
    std::unordered_map<std::string, int> keys{{std::string(kRootKey), 0}};
    int number = 0;
    std::string raw;
    while (std::getline(in, raw)) {
        ++number;
        // Binary mode leaves the CR of a CRLF ending. Removing it keeps the CR out of the last
        // field, the text or the reference.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A line of blanks is as empty as an empty one.
        if (Trim(raw).empty()) continue;
        std::vector<std::string> fields;
        // Fields are split without a limit and are not trimmed, so "F, Root,k,t" names the parent
        // " Root" and fails.
        for (std::string_view rest = raw;;) {
            const size_t comma = rest.find(',');
            fields.emplace_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        // Fewer than four fields fail; any fields after the fourth are ignored.
        if (fields.size() < 4) return fail(number);
        const auto parent = keys.find(fields[1]);
        // A parent must already be defined, which keeps every parent before its children in nodes.
        if (parent == keys.end()) return fail(number);
        ShapeListNode node;
        node.parent = parent->second;
        // Only an exact, case-sensitive "F" makes a folder; any other first field makes an entry.
        if (fields[0] == "F") {
            node.folder = true;
            node.key = fields[2];
            node.text = fields[3];
            // The index stored is the current size, which is the index this node takes at the
            // push_back below. A key used twice fails, and the map keeps the first node.
            if (!keys.emplace(node.key, static_cast<int>(list.nodes.size())).second) return fail(number);
        } else {
            node.text = fields[2];
            node.reference = fields[3];
        }
        list.nodes.push_back(std::move(node));
    }
    list.ok = true;
    return list;
}

LoadResult LoadFile(std::string_view Reference, cPath& NewPath) {
    // Splits at the first "#". For example, "arrows.txt#left" reads the section "left" of
    // "arrows.txt". Without a "#", the section is empty, which means the lines before the first
    // header.
    if (const size_t hash = Reference.find('#'); hash != std::string_view::npos)
        return LoadFile(Reference.substr(0, hash), Reference.substr(hash + 1), NewPath);
    return LoadFile(Reference, {}, NewPath);
}

void CopyOutline(const cPath& From, cPath& To) {
    // Rebuilds To through its own adders instead of copying elements, so To keeps its own state.
    To.Clear();
    const std::vector<cPath::Element>& e = From.Elements();
    for (size_t i = 0; i < e.size(); ++i) {
        switch (e[i].command) {
            case cPath::kMoveTo: To.AddMoveTo(e[i].X, e[i].Y); break;
            case cPath::kLineTo: To.AddLineTo(e[i].X, e[i].Y); break;
            case cPath::kBezier:
                // A Bezier spans three elements, and i skips the two it used. When fewer than
                // three remain, nothing is added.
                if (i + 2 < e.size()) To.AddBezierTo(e[i].X, e[i].Y, e[i + 1].X, e[i + 1].Y, e[i + 2].X, e[i + 2].Y);
                i += 2;
                break;
            case cPath::kDrawPath: To.AddDrawPath(e[i].X, e[i].Y); break;
            default: break;
        }
    }
    for (const cPath::Anchor& a : From.Anchors()) To.AddAnchor(a.X, a.Y);
    // The box is computed only once the whole outline is in place.
    To.CalculateBoundBox();
    To.ShapeName = From.ShapeName;
    To.PenStyle = From.PenStyle;
    To.PenWidth = From.PenWidth;
    To.PenColor = From.PenColor;
    To.FillStyle = From.FillStyle;
    To.FillColor = From.FillColor;
}

LoadResult LoadFile(std::string_view File, std::string_view Section, cPath& NewPath) {
    const std::string file(File);
    // Lowered because every line is lowered before headers are compared.
    std::string wanted = Lower(Section);
    // Cleared first, so a failed read leaves only what this read added.
    NewPath.Clear();
    LoadResult result;
    // Message given: the reading failed for another cause than a line.
    const auto fail = [&](int line, const std::string& text, std::string message = {}) {
        result.ok = false;
        result.line = line;
        result.message = message.empty() ? "Error. Line: " + std::to_string(line) + "Text: " + text : message;
        // Each byte of the message becomes one Latin-1 character.
        plat::MsgBox(QString::fromLatin1(result.message.data(), static_cast<qsizetype>(result.message.size())),
                     plat::kMbExclamation, "Load Shape Error");
        return result;
    };
    std::ifstream in{file, std::ios::binary};
    // Says which file, since no line of it can be shown.
    if (!in) return fail(0, "", "Unable to open shape file " + file);

    // Starts true, so the lines before any header form the empty section. A bare "#" header gives
    // an empty name and so turns that section back on.
    bool inSection = true;
    double centreX = 0, centreY = 0;
    int number = 0;
    std::string raw;
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = Lower(Trim(raw));
        // A line starting with an apostrophe is a comment.
        if (line.empty() || line.front() == '\'') continue;
        if (line.front() == '#') {
            // Each header switches reading on or off. A section split over several headers is read
            // in every part.
            inSection = line.substr(1) == wanted;
            continue;
        }
        if (!inSection) continue;
        try {
            // Only a space ends the command. Since Trim removed the outer blanks, "drawpath"
            // alone, or "moveto\t1,2", has no space and ends the reading as damaged.
            const size_t blank = line.find(' ');
            if (blank == std::string::npos) throw DamagedLine("no arguments");
            const std::string command = line.substr(0, blank);
            const std::vector<std::string> f = Fields(std::string_view(line).substr(blank + 1));
            // The anchor flag stands right after its comma.
            const auto flagged = [&](size_t i) { return f[i] == "a"; };
            if (command == "center") {
                centreX = Number(f[0]);
                centreY = Number(f[1]);
            } else if (command == "defaultpen") {
                const int32_t style = Whole(f[0]), width = Whole(f[1]), colour = Whole(f[2]);
                // Only what the Format menu can show and set again.
                NewPath.PenStyle = std::clamp(style, 0, kMaxPenStyle);
                NewPath.PenWidth = std::clamp(width, kMinPenWidth, kMaxPenWidth);
                NewPath.PenColor = static_cast<plat::ColorRef>(std::clamp(colour, 0, kMaxColour));
            } else if (command == "defaultfill") {
                const int32_t style = Whole(f[0]), colour = Whole(f[1]);
                NewPath.FillStyle = std::clamp(style, 0, kMaxFillStyle);
                NewPath.FillColor = static_cast<plat::ColorRef>(std::clamp(colour, 0, kMaxColour));
            } else if (command == "anchor") {
                const double x = Number(f[0]), y = Number(f[1]);
                Full(NewPath.AddAnchor(x, y));
            } else if (command == "moveto" || command == "lineto") {
                const double x = Number(f[0]), y = Number(f[1]);
                Full(command == "moveto" ? NewPath.AddMoveTo(x, y) : NewPath.AddLineTo(x, y));
                // The anchor goes on the point just moved or drawn to.
                if (flagged(2)) Full(NewPath.AddAnchor(x, y));
            } else if (command == "bezierto") {
                double v[6];
                for (size_t i = 0; i < 6; ++i) v[i] = Number(f[i]);
                Full(NewPath.AddBezierTo(v[0], v[1], v[2], v[3], v[4], v[5]));
                // The anchor goes on the curve's end point, the last pair.
                if (flagged(6)) Full(NewPath.AddAnchor(v[4], v[5]));
            } else if (command == "ellipse") {
                double v[4];
                for (size_t i = 0; i < 4; ++i) v[i] = Number(f[i]);
                Full(NewPath.AddEllipse(v[0], v[1], v[2], v[3]));
                // The anchor goes on the centre of the two corners: (0,0,4,2) anchors at (2,1).
                if (flagged(4)) Full(NewPath.AddAnchor((v[0] + v[2]) / 2, (v[1] + v[3]) / 2));
            } else if (command == "drawpath") {
                const double pen = Number(f[0]), fill = Number(f[1]);
                Full(NewPath.AddDrawPath(pen, fill));
            } else if (command == "include") {
                // This only changes which later headers turn reading on. The file is not reread,
                // so a section above this line is not reached, and whether the current lines are
                // read stays as it was.
                wanted = f[0];
            } else {
                // An unknown command is reported, and reading continues with the next line.
                const std::string text = "Command not recognized." + std::to_string(number) + "Text: " + line;
                plat::MsgBox(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), plat::kMbOKOnly,
                             "Load Shape Error");
            }
        } catch (const DamagedLine&) {
            // Only DamagedLine ends the reading here; any other exception passes to the caller.
            return fail(number, line);
        }
    }
    // Whole segments only, and an outline that has a size: anything else is no shape.
    if (!cPath::WholeSegments(NewPath.Elements())) return fail(number, "Bezier segment cut short");
    // Points that all coincide (or nearly, beside their distance from the centre) would be
    // blown up to a speck on the unit circle: no outline to draw or to grab.
    if (Spread(NewPath.Elements()) <= kNoSize * Distance(NewPath.Elements(), centreX, centreY) ||
        !NewPath.Normalize(centreX, centreY))
        return fail(number, "The shape has no size");
    result.ok = true;
    return result;
}

}  // namespace figure::library
