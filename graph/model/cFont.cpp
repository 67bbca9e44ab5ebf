#include "graph/model/cFont.h"

#include "platform/DeviceContext.h"
#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/GdiObjects.h"
#include "platform/Runtime.h"
#include "graph/model/mGlobals.h"

#include <cmath>
#include <limits>
#include <utility>

namespace graph {

namespace {

constexpr double kHiMetricPerPoint = 35.28;
// The screen the sizes are meant for: the reference device's twips per pixel.
constexpr double kTwipsPerPixelY = 1440.0 / plat::refdev::kLogPixels;

// round() of the model, with values beyond 32 bits held at the nearest limit and an undefined
// value read as 0, so no input can make a font size undefined.
int32_t RoundClamped(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    if (value <= kLow) return std::numeric_limits<int32_t>::min();
    if (value >= kHigh) return std::numeric_limits<int32_t>::max();
    return plat::RoundHalfEven(value).value_or(0);
}

// A scale of 0 would make every stored size infinite; the usual value stands in for it.
double ScaleValue() { return Scale > 0 ? Scale : kDefaultScale; }

bool IsSymbolFace(const std::string& face) {
    if (face.size() != 6) return false;
    static const char kSymbol[] = "symbol";
    for (size_t i = 0; i < 6; ++i) {
        char c = face[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kSymbol[i]) return false;
    }
    return true;
}

}  // namespace

cFont::cFont(const cFont& other) { CopyDescription(other); }

cFont& cFont::operator=(const cFont& other) {
    if (this != &other) {
        Destroy();
        CopyDescription(other);
    }
    return *this;
}

cFont::cFont(cFont&& other) noexcept {
    CopyDescription(other);
    handle_ = std::exchange(other.handle_, 0);
    previousFont_ = std::exchange(other.previousFont_, 0);
}

cFont& cFont::operator=(cFont&& other) noexcept {
    if (this != &other) {
        Destroy();
        CopyDescription(other);
        handle_ = std::exchange(other.handle_, 0);
        previousFont_ = std::exchange(other.previousFont_, 0);
    }
    return *this;
}

cFont::~cFont() {
    if (handle_ != 0) plat::DeleteObject(handle_);
}

void cFont::CopyDescription(const cFont& other) {
    Name = other.Name;
    Size = other.Size;
    IsItalic = other.IsItalic;
    IsBold = other.IsBold;
    IsUnderline = other.IsUnderline;
    IsStrikethru = other.IsStrikethru;
    Color = other.Color;
    Angle = other.Angle;
    Width = other.Width;
    Height = other.Height;
}

void cFont::Create() {
    // A second Create without Destroy would otherwise lose the first handle.
    if (handle_ != 0) plat::DeleteObject(handle_);
    plat::LogFont lf;
    lf.height = -RoundClamped(kTwipsPerPixelY / 20.0 * Size);
    lf.width = 0;
    lf.escapement = Angle;
    lf.orientation = 0;
    lf.weight = IsBold ? plat::kFwBold : plat::kFwNormal;
    lf.italic = IsItalic;
    lf.underline = IsUnderline;
    lf.strikeOut = IsStrikethru;
    // Character set 0 asks for Windows-1252 text; the "Symbol" face is mapped by name to its
    // own encoding, so that "p" in it reads as pi.
    lf.charSet = IsSymbolFace(Name) ? plat::kSymbolCharset : plat::kAnsiCharset;
    lf.outPrecision = 7;
    lf.clipPrecision = 16;
    lf.quality = 2;
    lf.pitchAndFamily = 4;
    lf.faceName = Name;
    handle_ = plat::CreateFontIndirect(lf);
}

void cFont::Destroy() {
    if (previousFont_ != 0 && DrawDC != nullptr) DrawDC->SelectObject(previousFont_);
    previousFont_ = 0;
    if (handle_ != 0) plat::DeleteObject(handle_);
    handle_ = 0;
}

void cFont::Select() {
    if (DrawDC == nullptr || handle_ == 0) return;
    const plat::GdiHandle old = DrawDC->SelectObject(handle_);
    // Selecting again must not make this font its own predecessor: Destroy would then put
    // back the font it is deleting instead of the context's own.
    if (old != handle_) previousFont_ = old;
}

void cFont::DrawText(int32_t x, int32_t y, const std::string& str) {
    if (DrawDC == nullptr) return;
    Select();
    DrawDC->SetTextColor(Color);
    DrawDC->TextOut(x, y, str);
}

void cFont::TextSize(const std::string& str) {
    if (DrawDC == nullptr) {
        Width = 0;
        Height = 0;
        return;
    }
    Select();
    const plat::Size extent = DrawDC->GetTextExtent(str);
    Width = extent.cx;
    Height = extent.cy;
}

cFont cFont::Clone() const {
    cFont font;
    font.Name = Name;
    font.Size = Size;
    font.IsBold = IsBold;
    font.IsItalic = IsItalic;
    font.IsUnderline = IsUnderline;
    font.IsStrikethru = IsStrikethru;
    font.Color = Color;
    return font;
}

void cFont::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutString(Name, 1);
    BinFile.PutInt(RoundClamped(static_cast<double>(Size) * ScaleValue()), 4);
    BinFile.PutInt(IsBold ? 255 : 0, 1);
    BinFile.PutInt(IsItalic ? 255 : 0, 1);
    BinFile.PutInt(IsUnderline ? 255 : 0, 1);
    BinFile.PutInt(IsStrikethru ? 255 : 0, 1);
    BinFile.PutInt(static_cast<int32_t>(Color), 4);
    BinFile.PutInt(Angle, 4);
}

void cFont::Load(storage::cBinaryFile& BinFile) {
    Name = BinFile.GetString(1);
    Size = RoundClamped(BinFile.GetInt(4) / ScaleValue());
    IsBold = BinFile.GetInt(1) != 0;
    IsItalic = BinFile.GetInt(1) != 0;
    IsUnderline = BinFile.GetInt(1) != 0;
    IsStrikethru = BinFile.GetInt(1) != 0;
    Color = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    Angle = BinFile.GetInt(4);
}

void cFont::ShowDialog() {
    plat::FontChoice initial;
    initial.face = plat::AnsiToUnicode(Name);
    initial.size = PixelToPoint(Size);
    initial.bold = IsBold;
    initial.italic = IsItalic;
    initial.underline = IsUnderline;
    initial.strikethrough = IsStrikethru;
    initial.color = Color;
    // A cancelled dialog hands back what it was given.
    const plat::FontChoice chosen = plat::Dialogs().ChooseFont(initial).value_or(initial);
    Name = plat::UnicodeToAnsi(chosen.face);
    Size = PointToPixel(chosen.size);
    IsBold = chosen.bold;
    IsItalic = chosen.italic;
    IsUnderline = chosen.underline;
    IsStrikethru = chosen.strikethrough;
    Color = chosen.color;
}

int32_t cFont::PointToPixel(double Points) {
    return RoundClamped(Points * kHiMetricPerPoint / ScaleValue());
}

double cFont::PixelToPoint(int32_t Pixels) { return ScaleValue() * Pixels / kHiMetricPerPoint; }

}  // namespace graph
