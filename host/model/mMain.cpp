/*
 * Defines the program-wide state declared in mMain.h with its starting values, plus a few helpers
 * around it. The shared brushes and pen are made by CreateGdiObjects and must exist before
 * anything draws with them; DeleteGdiObjects releases them afterwards. DrawIdentText writes two
 * lines into DrawDC. NewItemName takes its numbers from the current project when there is one.
 * RoundPixels turns model doubles into 32-bit pixel values.
 */
#include "host/model/mMain.h"

#include "platform/GdiObjects.h"
#include "platform/Runtime.h"
#include "host/model/cProject.h"

#include <cmath>
#include <limits>

namespace host {

std::vector<std::shared_ptr<cProject>> Projects;
cProject* CurrentProject = nullptr;
int32_t CurrentProjectIndex = 0;
cPage* CurrentPage = nullptr;
float Scale = kDefaultScale;
plat::DeviceContext* DrawDC = nullptr;
plat::Rect PageRect;
AddInOpener* AddIns = nullptr;
plat::ClipFormat ClipboardFormat = 0;
int32_t UntitledCount = 0;

plat::GdiHandle NullBrush = 0;
plat::GdiHandle WhiteBrush = 0;
plat::GdiHandle RedBrush = 0;
plat::GdiHandle RedPen = 0;

namespace {

// The second line of the identification text: the suite has no web site, so it names the
// publisher instead of an address.
constexpr const char* kWebAddress = "Orvanel Team";

}  // namespace

void CreateGdiObjects() {
    NullBrush = plat::GetStockObject(plat::kNullBrush);
    WhiteBrush = plat::CreateSolidBrush(plat::Rgb(255, 255, 255));
    RedBrush = plat::CreateSolidBrush(plat::Rgb(255, 0, 0));
    RedPen = plat::CreatePen(plat::kPsDot, 1, plat::Rgb(255, 0, 0));
}

void DeleteGdiObjects() {
    plat::DeleteObject(WhiteBrush);
    plat::DeleteObject(RedBrush);
    plat::DeleteObject(RedPen);
    // Zeroing the handles lets later code see 0 instead of a deleted handle; NullBrush came from
    // GetStockObject and is neither deleted nor reset here.
    WhiteBrush = RedBrush = RedPen = 0;
}

std::string IdentText() { return "Orvanel " + plat::AppVersion().Text(); }

void DrawIdentText(int32_t X, int32_t Y) {
    if (!DrawDC) return;
    plat::LogFont lf;
    lf.height = 2;
    lf.width = 0;
    lf.weight = plat::kFwNormal;
    lf.charSet = 1;
    lf.outPrecision = 7;
    lf.clipPrecision = 16;
    lf.quality = 2;
    lf.pitchAndFamily = 4;
    lf.faceName = "New Times Roman";
    plat::GdiHandle font = plat::CreateFontIndirect(lf);
    // The previous object is kept so the font can be selected out again before it is deleted.
    plat::GdiHandle previous = DrawDC->SelectObject(font);
    // Drawn white into the picture's corner, where it is practically invisible; the text colour
    // is left white.
    DrawDC->SetTextColor(plat::Rgb(255, 255, 255));
    DrawDC->TextOut(X, Y, IdentText());
    // The second line sits 2 units lower, the same as the font height set above, so the two lines
    // do not overlap.
    DrawDC->TextOut(X, Y + 2, kWebAddress);
    DrawDC->SelectObject(previous);
    plat::DeleteObject(font);
}

std::string NewItemName() {
    static int32_t looseItems = 0;
    // With a current project, GetGUID numbers the item, so names stay unique within that project.
    // Without one, the static counter is used: the first loose name is "S1", then "S2".
    const int32_t number = CurrentProject ? CurrentProject->GetGUID() : ++looseItems;
    return "S" + std::to_string(number);
}

int32_t RoundPixels(double value) {
    // NaN gives 0. Values at or beyond the int32 limits clamp, so 3e9 gives 2147483647. Halves go
    // to even, so 2.5 gives 2 and 3.5 gives 4.
    if (std::isnan(value)) return 0;
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (value <= kMin) return std::numeric_limits<int32_t>::min();
    if (value >= kMax) return std::numeric_limits<int32_t>::max();
    return plat::RoundHalfEven(value).value_or(0);
}

}  // namespace host
