#include "ShapeLibrary.h"

#include "DialogService.h"
#include "Runtime.h"
#include "cPath.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace figure::library {

namespace {

// A line that cannot be read: the reading ends.
struct DamagedLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// At most seven comma-separated fields; missing ones are empty.
std::vector<std::string> Fields(std::string_view arguments) {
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

double Number(const std::string& field) {
    if (!plat::IsNumeric(field)) throw DamagedLine("not a number: " + field);
    return plat::Val(field);
}

int32_t Whole(const std::string& field) {
    const std::optional<int32_t> v = plat::RoundHalfEven(Number(field));
    if (!v) throw DamagedLine("not a whole number: " + field);
    return *v;
}

void Full(bool added) {
    if (!added) throw DamagedLine("too many path elements");
}

}  // namespace

std::string Folder() { return plat::ProgramFolder() + "/ShapePaths/"; }

LoadResult LoadFile(std::string_view Reference, cPath& NewPath) {
    std::string_view file = Reference;
    std::string wanted;
    if (const size_t hash = Reference.find('#'); hash != std::string_view::npos) {
        file = Reference.substr(0, hash);
        wanted = Lower(Reference.substr(hash + 1));
    }
    NewPath.Clear();
    LoadResult result;
    const auto fail = [&](int line, const std::string& text) {
        result.ok = false;
        result.line = line;
        result.message = "Error. Line: " + std::to_string(line) + "Text: " + text;
        plat::MsgBox(QString::fromLatin1(result.message.data(), static_cast<qsizetype>(result.message.size())),
                     plat::kMbExclamation, "Load Shape Error");
        return result;
    };
    std::ifstream in{std::string(file), std::ios::binary};
    if (!in) return fail(0, "");

    bool inSection = true;
    double centreX = 0, centreY = 0;
    int number = 0;
    std::string raw;
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = Lower(Trim(raw));
        if (line.empty() || line.front() == '\'') continue;
        if (line.front() == '#') {
            inSection = line.substr(1) == wanted;
            continue;
        }
        if (!inSection) continue;
        try {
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
                NewPath.PenStyle = style;
                NewPath.PenWidth = width;
                NewPath.PenColor = static_cast<plat::ColorRef>(colour);
            } else if (command == "defaultfill") {
                const int32_t style = Whole(f[0]), colour = Whole(f[1]);
                NewPath.FillStyle = style;
                NewPath.FillColor = static_cast<plat::ColorRef>(colour);
            } else if (command == "anchor") {
                const double x = Number(f[0]), y = Number(f[1]);
                Full(NewPath.AddAnchor(x, y));
            } else if (command == "moveto" || command == "lineto") {
                const double x = Number(f[0]), y = Number(f[1]);
                Full(command == "moveto" ? NewPath.AddMoveTo(x, y) : NewPath.AddLineTo(x, y));
                if (flagged(2)) Full(NewPath.AddAnchor(x, y));
            } else if (command == "bezierto") {
                double v[6];
                for (size_t i = 0; i < 6; ++i) v[i] = Number(f[i]);
                Full(NewPath.AddBezierTo(v[0], v[1], v[2], v[3], v[4], v[5]));
                if (flagged(6)) Full(NewPath.AddAnchor(v[4], v[5]));
            } else if (command == "ellipse") {
                double v[4];
                for (size_t i = 0; i < 4; ++i) v[i] = Number(f[i]);
                Full(NewPath.AddEllipse(v[0], v[1], v[2], v[3]));
                if (flagged(4)) Full(NewPath.AddAnchor((v[0] + v[2]) / 2, (v[1] + v[3]) / 2));
            } else if (command == "drawpath") {
                const double pen = Number(f[0]), fill = Number(f[1]);
                Full(NewPath.AddDrawPath(pen, fill));
            } else if (command == "include") {
                wanted = f[0];
            } else {
                const std::string text = "Command not recognized." + std::to_string(number) + "Text: " + line;
                plat::MsgBox(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), plat::kMbOKOnly,
                             "Load Shape Error");
            }
        } catch (const DamagedLine&) {
            return fail(number, line);
        }
    }
    // Whole segments only, and an outline that has a size: anything else is no shape.
    if (!cPath::WholeSegments(NewPath.Elements())) return fail(number, "Bezier segment cut short");
    if (!NewPath.Normalize(centreX, centreY)) return fail(number, "The shape has no size");
    result.ok = true;
    return result;
}

}  // namespace figure::library
