/*
 * Implements the label. Update trims the fields, builds a font turned by Rotation and swaps it in
 * for the one the label held. It then measures the text with that font and sizes the box that
 * Redraw, HotOrNot and the selection frame all use. Redraw writes the text from the box's corner
 * plus an offset that depends on the turn. Save and Load move the fields through a fixed record,
 * storing the font size as pixels times Scale and dividing by Scale on reading.
 */
#include "figure/shapes/cLabel.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigureGraphics.h"
#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "platform/GdiObjects.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"

#include <algorithm>
#include <cmath>

namespace figure {

namespace {

// A point is 1/72 inch: 35.28 HIMETRIC.
constexpr double kHimetricPerPoint = 35.28;
constexpr uint8_t kClipFollowsEscapement = 16;
constexpr uint8_t kQualityProof = 2;
constexpr uint8_t kPitchAndFamily = 4;

}  // namespace

// At Scale 26, 12 points give 12 x 35.28 / 26, about 16.3, which Pixel makes 16, the same as
// FontSize's initial value.
cLabel::cLabel() { FontSize = PointsToPixels(12); }

// The label owns its font handle and releases it here; Update deletes each earlier one as it makes
// the next.
cLabel::~cLabel() {
    if (font_ != 0) plat::DeleteObject(font_);
}

// Points become HIMETRIC, which is then divided by Scale (HIMETRIC per pixel), with 26 used while
// Scale is not positive, and never below one pixel. For example, 1000 points at Scale 26 give
// 35280 / 26 = 1356.9, so 1357.
int32_t cLabel::PointsToPixels(double Points) {
    return std::max(1, Pixel(Points * kHimetricPerPoint / (Scale > 0 ? Scale : 26)));
}

// Update makes the font and, when a drawing context exists, measures the caption and sizes the
// box.
void cLabel::Create(int32_t PosX, int32_t PosY, std::string_view Caption, std::string_view Name) {
    ObjName = std::string(Name);
    Left = PosX;
    Top = PosY;
    Text = std::string(Caption);
    Update(this);
}

void cLabel::Update(FigureShape* /*Sender*/) {
    // Within what the record holds (the size field is 2 bytes of pixels x Scale: 1000 points
    // always fit). No size, or a damaged negative one, is the default height.
    FontSize = FontSize <= 0 ? 0 : std::min(FontSize, PointsToPixels(kMaxPoints));
    if (Text.size() > kMaxText) Text.resize(kMaxText);
    if (FontName.size() > kMaxFontName) FontName.resize(kMaxFontName);

    plat::LogFont font;
    // Negative, so FontSize is the height of the characters themselves; 0 leaves the font at its
    // default height.
    font.height = -FontSize;
    font.width = 0;
    // Escapement is in tenths of a degree, so Rotation 90 gives 900; Clamp32 keeps a damaged
    // Rotation from overflowing.
    font.escapement = font.orientation = Clamp32(int64_t{Rotation} * 10);
    font.weight = FontWeight;
    font.italic = FontItalic != 0;
    font.underline = FontUnderline != 0;
    font.strikeOut = FontStrikethru != 0;
    font.charSet = 0;
    font.outPrecision = 0;
    font.clipPrecision = kClipFollowsEscapement;
    font.quality = kQualityProof;
    font.pitchAndFamily = kPitchAndFamily;
    font.faceName = FontName;
    const plat::GdiHandle made = plat::CreateFontIndirect(font);
    // The label holds one font: the new one replaces the old once it is selected.
    if (DrawingDC != nullptr) DrawingDC->SelectObject(made);
    // Deleted only after the new font is selected, so the context never holds a deleted handle.
    if (font_ != 0) plat::DeleteObject(font_);
    font_ = made;
    // Without a drawing context the last measured extent stays, and the box is sized from it.
    if (DrawingDC != nullptr) extent_ = DrawingDC->GetTextExtent(Text);

    const double phi = Rotation / 180.0 * kPi;
    // Squared cosine and sine weigh the extent: at 0 degrees a 60 x 16 text gives a 60 x 16 box,
    // at 90 degrees a 16 x 60 box.
    const double c2 = std::cos(phi) * std::cos(phi), s2 = std::sin(phi) * std::sin(phi);
    boxWidth_ = Pixel(c2 * extent_.cx + s2 * extent_.cy);
    boxHeight_ = Pixel(s2 * extent_.cx + c2 * extent_.cy);
    // Upward text starts at the bottom-left corner of its box.
    if (Rotation == 0) offset_ = {0, 0};
    else if (Rotation == 90) offset_ = {0, boxHeight_};
}

void cLabel::Redraw() {
    if (DrawingDC == nullptr) return;
    plat::DeviceContext& dc = *DrawingDC;
    // The frame is drawn even for a hidden label, so a selected one can still be seen.
    if (IsSelected) {
        mGraphics::SetStyledPen(dc, 1, 1, kSelectedColour);
        dc.Rectangle(Left, Top, Clamp32(int64_t{Left} + boxWidth_), Clamp32(int64_t{Top} + boxHeight_));
    }
    if (!IsVisible) return;
    // A label that holds no font gets one here before it is drawn.
    if (font_ == 0) Update(this);
    dc.SelectObject(font_);
    dc.SetTextColor(FontColor);
    dc.TextOut(Clamp32(int64_t{Left} + offset_.x), Clamp32(int64_t{Top} + offset_.y), Text);
}

void cLabel::MoveRelative(int32_t DiffX, int32_t DiffY) {
    // Clamp32 stops at the ends of the int32 range rather than wrapping.
    Left = Clamp32(int64_t{Left} + DiffX);
    Top = Clamp32(int64_t{Top} + DiffY);
}

bool cLabel::HotOrNot(int32_t PosX, int32_t PosY) {
    if (Text.empty()) return false;
    // Each side reaches out by half of what the box lacks of the least size.
    const int64_t growX = std::max<int64_t>(0, kMinHitSize - boxWidth_) / 2;
    const int64_t growY = std::max<int64_t>(0, kMinHitSize - boxHeight_) / 2;
    return Left - growX < PosX && PosX < int64_t{Left} + boxWidth_ + growX && Top - growY < PosY &&
           PosY < int64_t{Top} + boxHeight_ + growY;
}

// The label holds no points, so deleting it only takes it off the page.
void cLabel::Delete() { page::RemoveScreenObject(ObjName); }

void cLabel::MouseOver() {
    Window().SetStatusText("Select", 1);
    Window().SetStatusText("Label", 2);
}

void cLabel::Edit() { Window().ShowEditDialog(*this); }

void cLabel::Save(storage::cBinaryFile& BinFile) {
    // The field order here must match Load: opening with position, reserved byte, text, font name,
    // size, weight, three style bytes, colour, rotation, then 20 spare bytes.
    record::PutOpening(BinFile, *this, record::kPosition);
    BinFile.PutInt(reserved_, 1);
    BinFile.PutString(Text, 2);
    record::PutName(BinFile, FontName);
    // Stored as pixels times Scale in two bytes, so 16 pixels at Scale 26 is written as 416.
    BinFile.PutInt(static_cast<int32_t>(std::clamp<int64_t>(int64_t{FontSize} * Scale, 0, 0xFFFF)), 2);
    BinFile.PutInt(std::clamp(FontWeight, 0, 0xFFFF), 2);
    BinFile.PutInt(FontItalic & 0xFF, 1);
    BinFile.PutInt(FontUnderline & 0xFF, 1);
    BinFile.PutInt(FontStrikethru & 0xFF, 1);
    BinFile.PutInt(static_cast<int32_t>(FontColor), 4);
    // Only the low 16 bits are kept: -90 is written as 65446, and Load's int16 cast turns it back
    // into -90.
    BinFile.PutInt(Rotation & 0xFFFF, 2);
    BinFile.ReserveBytes(20);
}

bool cLabel::Load(storage::cBinaryFile& BinFile) {
    // Every field is read into a local before any is assigned, so a throw while reading, such as
    // the one for a missing Scale, leaves the label as it was.
    return ReadRecord([&] {
        const record::SharedFields shared = record::GetOpening(BinFile, record::kPosition);
        const int32_t reserved = BinFile.GetInt(1);
        std::string text = BinFile.GetString(2);
        std::string fontName = record::GetName(BinFile);
        const int32_t fontSize = BinFile.GetInt(2);
        const int32_t fontWeight = BinFile.GetInt(2);
        const int32_t italic = BinFile.GetInt(1);
        const int32_t underline = BinFile.GetInt(1);
        const int32_t strikethru = BinFile.GetInt(1);
        const auto fontColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
        // Two bytes of whole degrees, signed.
        const auto rotation = static_cast<int16_t>(BinFile.GetInt(2));
        BinFile.SkipBytes(20);
        if (Scale <= 0) throw storage::BinaryFileError("no scale to read the label's size with");

        shared.ApplyTo(*this);
        reserved_ = reserved;
        Text = std::move(text);
        FontName = std::move(fontName);
        // Example: 416 read at Scale 26 gives 16 pixels again.
        FontSize = Pixel(double(fontSize) / Scale);
        FontWeight = fontWeight;
        FontItalic = italic;
        FontUnderline = underline;
        FontStrikethru = strikethru;
        FontColor = fontColor;
        Rotation = rotation;
        // A loaded label starts unselected.
        IsSelected = false;
    });
}

}  // namespace figure
