/*
 * Reads a PDF without a PDF library. Objects splits the file into numbered object bodies, ReadPdf
 * walks the page tree's kids to each page, reads its media box and resolves its Contents reference
 * through StreamOf, which inflates Flate streams with qUncompress. Interpret then reads one
 * content stream token by token, keeping a graphics-state stack, the path being built and a text
 * matrix. InkOf and StrokesOf each run it once and keep one of its two results. Nothing is kept
 * between calls, so each ReadPdf reads the whole file again.
 */
#include "tests/e2e/PdfFile.h"

#include <QByteArray>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>
#include <regex>

namespace e2e {

namespace {

// Objects by number: the text between "N 0 obj" and "endobj" (streams included).
std::map<int, std::string> Objects(const std::string& bytes) {
    // The pattern also matches headers inside stream data. Each body ends at the first "endobj"
    // after its header, and a later object with the same number replaces an earlier one in the
    // map.
    std::map<int, std::string> objects;
    static const std::regex kStart(R"((\d+) 0 obj\b)");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kStart); it != std::sregex_iterator(); ++it) {
        const size_t begin = size_t(it->position(0) + it->length(0));
        const size_t end = bytes.find("endobj", begin);
        // A header with no "endobj" after it is dropped rather than taking the rest of the file.
        if (end == std::string::npos) continue;
        objects[std::stoi((*it)[1])] = bytes.substr(begin, end - begin);
    }
    return objects;
}

// Finds the first "/Key N 0 R" in the object and gives N. Only generation 0 references match, and
// the key is placed into the pattern as written.
std::optional<int> Reference(const std::string& object, const std::string& key) {
    const std::regex pattern("/" + key + R"(\s+(\d+)\s+0\s+R)");
    std::smatch match;
    if (!std::regex_search(object, match, pattern)) return std::nullopt;
    return std::stoi(match[1]);
}

// A stream's bytes, inflated when it is compressed with Flate.
std::optional<std::string> StreamOf(const std::string& object, const std::map<int, std::string>& objects) {
    // The first "stream" in the object is taken as the keyword, and the text before it as the
    // dictionary.
    const size_t keyword = object.find("stream");
    if (keyword == std::string::npos) return std::nullopt;
    const std::string dictionary = object.substr(0, keyword);
    // After the keyword, a CRLF or a lone LF belongs to the keyword and not to the data. For
    // example, "stream\r\n" moves begin eight bytes past the keyword.
    size_t begin = keyword + 6;
    if (object.compare(begin, 2, "\r\n") == 0)
        begin += 2;
    else if (object[begin] == '\n')
        begin += 1;
    std::smatch match;
    size_t length = 0;
    // The indirect form must be tried first, because the direct pattern would also match the
    // object number in "/Length 12 0 R" and read it as a length of 12. The referenced object's
    // text starts with the number, which stoul reads past leading whitespace.
    if (std::regex_search(dictionary, match, std::regex(R"(/Length\s+(\d+)\s+0\s+R)"))) {
        const auto it = objects.find(std::stoi(match[1]));
        if (it == objects.end()) return std::nullopt;
        length = std::stoul(it->second);
    } else if (std::regex_search(dictionary, match, std::regex(R"(/Length\s+(\d+))"))) {
        length = std::stoul(match[1]);
    } else {
        return std::nullopt;
    }
    // A length that runs past the object's text means the object was cut short, so nothing is
    // returned.
    if (begin + length > object.size()) return std::nullopt;
    std::string data = object.substr(begin, length);
    if (dictionary.find("/FlateDecode") == std::string::npos) return data;
    // qUncompress reads a zlib stream behind a 4-byte size hint; it grows past a short hint.
    QByteArray packed(4, '\0');
    // The hint is a big-endian guess of eight times the packed size plus 1024; a 1000-byte stream
    // gives 9024.
    const uint32_t hint = uint32_t(data.size()) * 8 + 1024;
    packed[0] = char(hint >> 24);
    packed[1] = char(hint >> 16);
    packed[2] = char(hint >> 8);
    packed[3] = char(hint);
    packed.append(data.data(), qsizetype(data.size()));
    const QByteArray plain = qUncompress(packed);
    // An empty result from non-empty data is qUncompress's failure, not an empty stream.
    if (plain.isEmpty() && !data.empty()) return std::nullopt;
    return plain.toStdString();
}

// An affine matrix [a b c d e f] as PDF writes it: (x, y) -> (a x + c y + e, b x + d y + f).
struct Matrix {
    // The identity by default. Then composes in PDF's row-vector order, so "cm" puts the new
    // matrix before the current one: "2 0 0 2 10 0 cm" under an identity CTM maps (1, 1) to (12,
    // 2).
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied first, then the other.
    Matrix Then(const Matrix& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
    }
    PdfInk Map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
};

// What q saves and Q restores. The fill and stroke whiteness are tracked separately, and the
// stroke colour defaults to a single grey operand of 0.
struct GraphicsState {
    Matrix ctm;
    bool whiteFill = false;
    bool whiteStroke = false;
    double lineWidth = 1;
    std::vector<double> strokeColour{0};
};

// White only when there is at least one operand and every operand is at least 0.999. An operator
// with no numbers therefore counts as a coloured paint.
bool IsWhite(const std::vector<double>& operands) {
    if (operands.empty()) return false;
    for (const double v : operands)
        if (v < 0.999) return false;
    return true;
}

// Reads a content stream once, giving where it puts ink and what it strokes (either may be
// left out).
void Interpret(const std::string& content, std::vector<PdfInk>* inkOut, std::vector<PdfStroke>* strokes) {
    // Numbers collect as operands until the next operator, which always clears them, including
    // numbers read inside skipped arrays such as TJ's.
    std::vector<PdfInk> ink;
    std::vector<GraphicsState> stack;
    GraphicsState state;
    Matrix text;
    std::vector<double> numbers;
    // The path being built, kept until it is painted (or dropped by n).
    std::vector<PdfInk> path;
    size_t i = 0;
    const size_t n = content.size();
    // Painting always ends the path, whether or not it left ink. A stroke is recorded even when it
    // is white.
    auto paint = [&](bool fill, bool stroke) {
        const bool visible = (fill && !state.whiteFill) || (stroke && !state.whiteStroke);
        if (visible) ink.insert(ink.end(), path.begin(), path.end());
        if (stroke && strokes) {
            // A width scales with the transformation's area factor (exact for the uniform
            // scales a writer uses).
            const Matrix& m = state.ctm;
            // For example, "2 0 0 2 0 0 cm" and "0.5 w" give a stroke width of 0.5 × sqrt(4) = 1
            // point.
            strokes->push_back({state.lineWidth * std::sqrt(std::abs(m.a * m.d - m.b * m.c)), state.strokeColour});
        }
        path.clear();
    };
    while (i < n) {
        const char ch = content[i];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            ++i;
        } else if (ch == '%') {
            while (i < n && content[i] != '\n') ++i;
        } else if (ch == '<' || ch == '(' || ch == '[' || ch == ']' || ch == '/') {
            // Strings, arrays and names: skipped (they carry no position).
            const char close = ch == '<' ? '>' : ch == '(' ? ')' : 0;
            // A backslash skips the next character, so an escaped ")" or ">" does not end the
            // string. For "<<", the skip stops at the first ">".
            ++i;
            if (close) {
                while (i < n && content[i] != close) i += content[i] == '\\' ? 2 : 1;
                ++i;
            } else if (ch == '/') {
                while (i < n && !std::isspace(static_cast<unsigned char>(content[i])) &&
                       std::string_view("/[]<>()").find(content[i]) == std::string_view::npos)
                    ++i;
            }
        } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '+' || ch == '.') {
            // Digits, signs, points and exponent letters are read greedily and parsed with strtod,
            // so "-1.5e2" becomes -150.
            size_t end = i;
            while (end < n && (std::isdigit(static_cast<unsigned char>(content[end])) ||
                               std::string_view("+-.eE").find(content[end]) != std::string_view::npos))
                ++end;
            numbers.push_back(std::strtod(content.substr(i, end - i).c_str(), nullptr));
            i = end;
        } else {
            size_t end = i;
            while (end < n && (std::isalpha(static_cast<unsigned char>(content[end])) || content[end] == '*' ||
                               content[end] == '\'' || content[end] == '"'))
                ++end;
            // A character that is neither letter, digit nor delimiter is taken alone as an unknown
            // operator. That still clears the operands collected so far.
            if (end == i) end = i + 1;
            const std::string op = content.substr(i, end - i);
            i = end;
            const auto& v = numbers;
            if (op == "q") {
                stack.push_back(state);
            } else if (op == "Q") {
                // A Q with nothing saved is ignored and the state is kept.
                if (!stack.empty()) {
                    state = stack.back();
                    stack.pop_back();
                }
            } else if (op == "cm" && v.size() == 6) {
                state.ctm = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]}.Then(state.ctm);
            } else if ((op == "m" || op == "l") && v.size() == 2) {
                path.push_back(state.ctm.Map(v[0], v[1]));
            } else if (op == "c" && v.size() == 6) {
                // Curves add only their end point, and "re" adds two opposite corners. The ink
                // points are therefore the path's vertices, not its full extent.
                path.push_back(state.ctm.Map(v[4], v[5]));
            } else if ((op == "v" || op == "y") && v.size() == 4) {
                path.push_back(state.ctm.Map(v[2], v[3]));
            } else if (op == "re" && v.size() == 4) {
                path.push_back(state.ctm.Map(v[0], v[1]));
                path.push_back(state.ctm.Map(v[0] + v[2], v[1] + v[3]));
            } else if (op == "f" || op == "F" || op == "f*") {
                paint(true, false);
            } else if (op == "S" || op == "s") {
                paint(false, true);
            } else if (op == "B" || op == "B*" || op == "b" || op == "b*") {
                paint(true, true);
            } else if (op == "n") {
                path.clear();
            } else if (op == "BT") {
                text = Matrix{};
            } else if (op == "Tm" && v.size() == 6) {
                text = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
            } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
                // A text run counts as ink at the text matrix's origin, mapped through the CTM,
                // unless the fill colour is white.
                if (!state.whiteFill) ink.push_back(text.Then(state.ctm).Map(0, 0));
            } else if (op == "scn" || op == "sc" || op == "rg" || op == "g") {
                state.whiteFill = IsWhite(v);
            } else if (op == "SCN" || op == "SC" || op == "RG" || op == "G") {
                state.whiteStroke = IsWhite(v);
                // The stroke colour is kept with its operands as given, so a grey and an RGB
                // colour differ in count.
                state.strokeColour = v;
            } else if (op == "w" && v.size() == 1) {
                state.lineWidth = v[0];
            }
            numbers.clear();
        }
    }
    // Strokes go straight to their output as they are painted; ink is only handed over at the end,
    // when it is wanted.
    if (inkOut) *inkOut = std::move(ink);
}

}  // namespace

std::vector<PdfInk> InkOf(const std::string& content) {
    std::vector<PdfInk> ink;
    Interpret(content, &ink, nullptr);
    return ink;
}

std::vector<PdfStroke> StrokesOf(const std::string& content) {
    std::vector<PdfStroke> strokes;
    Interpret(content, nullptr, &strokes);
    return strokes;
}

std::optional<std::vector<PdfPage>> ReadPdf(const std::string& bytes, std::string& why) {
    // The header must be at the very start of the file, but "%%EOF" may be anywhere in it.
    if (bytes.rfind("%PDF-", 0) != 0) {
        why = "no PDF header";
        return std::nullopt;
    }
    if (bytes.find("%%EOF") == std::string::npos) {
        why = "the file is not finished (no %%EOF)";
        return std::nullopt;
    }
    const std::map<int, std::string> objects = Objects(bytes);
    // The page tree's kids, in order (the writer keeps one level).
    std::vector<int> kids;
    // Kids from every /Type /Pages object are appended in object-number order. The "\b" keeps
    // "/Type /Page" objects out.
    for (const auto& [number, object] : objects) {
        if (!std::regex_search(object, std::regex(R"(/Type\s*/Pages\b)"))) continue;
        std::smatch match;
        if (!std::regex_search(object, match, std::regex(R"(/Kids\s*\[([^\]]*)\])"))) continue;
        const std::string list = match[1];
        static const std::regex kRef(R"((\d+)\s+0\s+R)");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), kRef); it != std::sregex_iterator(); ++it)
            kids.push_back(std::stoi((*it)[1]));
    }
    std::vector<PdfPage> pages;
    for (const int kid : kids) {
        const auto it = objects.find(kid);
        if (it == objects.end()) {
            why = "a page is missing";
            return std::nullopt;
        }
        const std::string& page = it->second;
        PdfPage read;
        std::smatch box;
        // The media box must be on the page itself and be written as four literal numbers. Width
        // and height are the differences of its corners.
        static const std::regex kBox(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
        if (!std::regex_search(page, box, kBox)) {
            why = "a page has no media box";
            return std::nullopt;
        }
        read.width = std::stod(box[3]) - std::stod(box[1]);
        read.height = std::stod(box[4]) - std::stod(box[2]);
        // Only a single Contents reference is followed. A page without one is kept with empty
        // content, but a reference that cannot be resolved or inflated fails the whole file.
        if (const std::optional<int> contents = Reference(page, "Contents")) {
            const auto stream = objects.find(*contents);
            std::optional<std::string> content =
                stream == objects.end() ? std::nullopt : StreamOf(stream->second, objects);
            if (!content) {
                why = "a page's content cannot be read";
                return std::nullopt;
            }
            read.content = std::move(*content);
        }
        pages.push_back(std::move(read));
    }
    if (pages.empty()) {
        why = "no pages";
        return std::nullopt;
    }
    return pages;
}

}  // namespace e2e
