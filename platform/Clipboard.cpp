/*
 * Maps numeric clipboard formats to MIME types and back, keeps a process-wide table of registered
 * format names, and turns enhanced metafiles into PNG or rich text for programs that do not paste
 * metafiles. ClipboardBackend's public methods check the open state, track the formats set in the
 * current session and call the Do hooks; on Close a changed session becomes the offer through
 * SetOffered, which calls every offer listener. InMemoryClipboard keeps bytes per format and
 * converts text and metafiles when read. One current-backend pointer starts at the built-in
 * in-memory clipboard and is swapped by SetClipboard.
 */
#include "platform/Clipboard.h"

#include "platform/EmfPlayer.h"
#include "platform/EnhMetaFile.h"
#include "platform/FontEngine.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace plat {

namespace {

// Only ASCII letters change; any other byte, including each byte of a UTF-8 character, is kept as
// it is.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Entries are only ever appended, so an id stays valid for the life of the process; the mutex
// guards both vectors, which always have the same length.
struct FormatTable {
    std::mutex mutex;
    std::vector<std::string> names;  // index i is id kCfFirstRegistered + i, as first registered
    std::vector<std::string> keys;   // the same names in lower case
};

FormatTable& Formats() {
    static FormatTable table;
    return table;
}

// A registered name N is offered as this prefix followed by N in lower case.
constexpr std::string_view kPrivatePrefix = "application/x-";

// The type without its parameters (after ';') and surrounding blanks, in lower case.
std::string BaseType(std::string_view mime) {
    // With no ';' find gives npos and the whole text is kept; " Image/EMF ; a=b" becomes
    // "image/emf".
    std::string_view base = mime.substr(0, mime.find(';'));
    while (!base.empty() && (base.front() == ' ' || base.front() == '\t')) base.remove_prefix(1);
    while (!base.empty() && (base.back() == ' ' || base.back() == '\t')) base.remove_suffix(1);
    return Lower(base);
}

}  // namespace

// The lookup is by lower-case key, so "MyFormat" and "MYFORMAT" get the same id, and the first
// spelling is the one kept as the name.
ClipFormat RegisterClipboardFormat(std::string_view name) {
    if (name.empty()) return 0;
    FormatTable& table = Formats();
    std::lock_guard lock(table.mutex);
    const std::string key = Lower(name);
    const auto found = std::find(table.keys.begin(), table.keys.end(), key);
    if (found != table.keys.end())
        return kCfFirstRegistered + static_cast<ClipFormat>(found - table.keys.begin());
    // The range holds 0x4000 ids: with 0x3FFF names stored the next one gets 0xFFFF, and once
    // 0x4000 are stored every new name gets 0.
    if (table.keys.size() > kCfLastRegistered - kCfFirstRegistered) return 0;
    table.names.emplace_back(name);
    table.keys.push_back(key);
    return kCfFirstRegistered + static_cast<ClipFormat>(table.keys.size() - 1);
}

std::string ClipboardFormatName(ClipFormat format) {
    // Checked before locking, so standard ids such as 1 or 14 never touch the table.
    if (format < kCfFirstRegistered || format > kCfLastRegistered) return {};
    FormatTable& table = Formats();
    std::lock_guard lock(table.mutex);
    const size_t index = format - kCfFirstRegistered;
    return index < table.names.size() ? table.names[index] : std::string();
}

// An empty result marks a format with no mapping, which SetData refuses.
std::vector<std::string> MimeTypesOf(ClipFormat format) {
    switch (format) {
    case kCfText:
    case kCfUnicodeText: return {kMimeText};
    case kCfBitmap: return {kMimePng};
    case kCfEnhMetaFile: return {kMimeEmf, kMimeEmfAlt, kMimeEmfOffice};
    default: break;
    }
    const std::string name = ClipboardFormatName(format);
    if (name.empty()) return {};
    return {std::string(kPrivatePrefix) + Lower(name)};
}

std::optional<ClipFormat> FormatOfMimeType(std::string_view mime) {
    const std::string type = Lower(mime);
    // Only the bare type matches here; FormatsOfMimeTypes separately accepts "text/plain" followed
    // by parameters.
    if (type == kMimeText) return kCfText;
    if (type == kMimePng) return kCfBitmap;
    if (type == kMimeEmf || type == kMimeEmfAlt) return kCfEnhMetaFile;
    // The suite's name comes with parameters whose spelling and spacing may vary.
    if (BaseType(type) == BaseType(kMimeEmfOffice)) return kCfEnhMetaFile;
    // The size test keeps "application/x-" alone from looking up an empty key; the table is only
    // searched, never added to.
    if (type.size() > kPrivatePrefix.size() && type.starts_with(kPrivatePrefix)) {
        const std::string key = type.substr(kPrivatePrefix.size());
        FormatTable& table = Formats();
        std::lock_guard lock(table.mutex);
        const auto found = std::find(table.keys.begin(), table.keys.end(), key);
        if (found != table.keys.end())
            return kCfFirstRegistered + static_cast<ClipFormat>(found - table.keys.begin());
    }
    return std::nullopt;
}

std::vector<ClipFormat> FormatsOfMimeTypes(const std::vector<std::string>& types) {
    std::vector<ClipFormat> formats;
    // Keeps each format once, however many of the types map to it.
    auto add = [&formats](ClipFormat format) {
        if (std::find(formats.begin(), formats.end(), format) == formats.end()) formats.push_back(format);
    };
    for (const std::string& spelled : types) {
        const std::string type = Lower(spelled);
        // X11 programs offer text under these older names as well as, or in place of, a MIME type.
        if (type.starts_with("text/plain") || type == "utf8_string" || type == "string" || type == "text") {
            add(kCfText);
            add(kCfUnicodeText);
            continue;
        }
        const std::optional<ClipFormat> format = FormatOfMimeType(type);
        if (format) add(*format);
        else if (type.starts_with("image/")) add(kCfBitmap);
    }
    std::sort(formats.begin(), formats.end());
    return formats;
}

// ---- Rendering a metafile for programs that only paste images ----

namespace {

std::optional<EmfImage> ParseBytes(std::string_view bytes) {
    // ParseEmf takes a byte vector, so the bytes are copied.
    return ParseEmf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The picture's natural size in 96-dpi pixels: its frame, else its bounds; empty without area.
std::optional<std::pair<double, double>> NaturalSize(const EmfHeader& header) {
    // The frame is in HIMETRIC; the reference device has 96 pixels per inch.
    constexpr double kPixelsPerHiMetric = 96.0 / 2540.0;
    // Worked in double so that frame values far apart cannot overflow; a frame 2540 HIMETRIC wide,
    // one inch, gives 96 pixels.
    double width = (static_cast<double>(header.frame.right) - header.frame.left) * kPixelsPerHiMetric;
    double height = (static_cast<double>(header.frame.bottom) - header.frame.top) * kPixelsPerHiMetric;
    if (!(width >= 1 && height >= 1)) {
        // No usable frame: the device bounds, which are inclusive.
        width = static_cast<double>(header.bounds.right) - header.bounds.left + 1;
        height = static_cast<double>(header.bounds.bottom) - header.bounds.top + 1;
    }
    if (!(width >= 1 && height >= 1)) return std::nullopt;
    return std::make_pair(width, height);
}

std::optional<EmfRendering> Rendering(const EmfHeader& header) {
    const auto natural = NaturalSize(header);
    if (!natural) return std::nullopt;
    const auto [width, height] = *natural;
    // The smallest of the three limits wins: for a 3000 by 2000 picture the pixel limit gives
    // about 1.672, below kRenderScale, so the picture is capped.
    const double fit = std::min({kMaxRenderSide / width, kMaxRenderSide / height,
                                 std::sqrt(static_cast<double>(kMaxRenderPixels) / width / height)});
    const bool capped = fit < kRenderScale;
    const double scale = capped ? fit : kRenderScale;
    // Rounding down when capped keeps both limits; a side never drops below one pixel.
    auto side = [&](double extent) -> std::optional<int32_t> {
        const double pixels = extent * scale;
        // Continuing that case: 5016.6 and 3344.4 round down to 5016 by 3344, 16,773,504 pixels,
        // within the limit; rounding to nearest could have gone over.
        const std::optional<int32_t> rounded = capped ? RoundHalfEven(std::floor(pixels)) : RoundHalfEven(pixels);
        if (!rounded) return std::nullopt;
        return std::clamp(*rounded, 1, kMaxRenderSide);
    };
    // An empty result from RoundHalfEven for either side makes the whole rendering empty.
    const std::optional<int32_t> cx = side(width), cy = side(height);
    if (!cx || !cy) return std::nullopt;
    // Pixels per metre from the sizes as rounded, so the paper size is the picture's own.
    constexpr double kMetresPerPixel = 0.0254 / 96;
    // For a picture 96 natural pixels wide, one inch, rendered 384 pixels wide: 384 / 0.0254 m
    // gives 15118 dots per metre.
    auto perMetre = [](int32_t pixels, double extent) {
        return RoundHalfEven(pixels / (extent * kMetresPerPixel)).value_or(0);
    };
    return EmfRendering{Size{*cx, *cy}, perMetre(*cx, width), perMetre(*cy, height)};
}

}  // namespace

std::optional<EmfRendering> EmfRenderingOf(std::string_view emfBytes) {
    const std::optional<EmfImage> image = ParseBytes(emfBytes);
    if (!image) return std::nullopt;
    return Rendering(image->header);
}

std::optional<Size> EmfRenderSize(std::string_view emfBytes) {
    const std::optional<EmfRendering> rendering = EmfRenderingOf(emfBytes);
    if (!rendering) return std::nullopt;
    return rendering->size;
}

// Parses once and computes the rendering from the parsed header, instead of calling EmfRenderingOf
// and parsing again.
std::optional<std::string> RenderEmfAsPng(std::string_view emfBytes) {
    const std::optional<EmfImage> image = ParseBytes(emfBytes);
    if (!image) return std::nullopt;
    const std::optional<EmfRendering> rendering = Rendering(image->header);
    if (!rendering) return std::nullopt;
    const Size size = rendering->size;
    QImage picture;
    {
        RasterDC dc(size.cx, size.cy);
        // A picture that stops early still shows what it drew.
        PlayEnhMetaFile(dc, *image, Rect{0, 0, size.cx, size.cy});
        picture = dc.Image();
    }
    // The device is gone, so the image is not shared and takes its resolution without a copy.
    picture.setDotsPerMeterX(rendering->dotsPerMeterX);
    picture.setDotsPerMeterY(rendering->dotsPerMeterY);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding gives an empty result rather than partial bytes.
    if (!picture.save(&buffer, "PNG")) return std::nullopt;
    return png.toStdString();
}

std::optional<std::string> EmfAsRtf(std::string_view emfBytes) {
    const std::optional<EmfImage> image = ParseBytes(emfBytes);
    if (!image) return std::nullopt;
    const auto natural = NaturalSize(image->header);
    if (!natural) return std::nullopt;
    // A metafile's extent in HIMETRIC, its size on the page in twips (15 to a 96-dpi pixel).
    const auto [width, height] = *natural;
    // A natural size of 96 by 48 pixels gives picw 2540, pich 1270, picwgoal 1440 and pichgoal
    // 720.
    const auto himetricX = RoundHalfEven(width * 2540 / 96), himetricY = RoundHalfEven(height * 2540 / 96);
    const auto twipsX = RoundHalfEven(width * 15), twipsY = RoundHalfEven(height * 15);
    if (!himetricX || !himetricY || !twipsX || !twipsY) return std::nullopt;
    std::string rtf = "{\\rtf1\\ansi{\\pict\\emfblip\\picw" + std::to_string(*himetricX) + "\\pich" +
                      std::to_string(*himetricY) + "\\picwgoal" + std::to_string(*twipsX) + "\\pichgoal" +
                      std::to_string(*twipsY) + "\n";
    static constexpr char kHex[] = "0123456789abcdef";
    // Two hex digits per byte, one line break per 64 bytes, and room for the closing braces.
    rtf.reserve(rtf.size() + emfBytes.size() * 2 + emfBytes.size() / 64 + 8);
    for (size_t i = 0; i < emfBytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(emfBytes[i]);
        rtf += kHex[byte >> 4];
        rtf += kHex[byte & 15];
        // A line break after each 64 bytes keeps lines at 128 hex digits.
        if (i % 64 == 63) rtf += '\n';
    }
    rtf += "}}";
    return rtf;
}

bool HasEmfHeader(std::string_view bytes) {
    // EMR_HEADER (type 1) first, with the signature " EMF" at offset 40.
    constexpr size_t kMinHeader = 88;
    // The type is compared as a little-endian 1; 88 bytes is the size of the header record being
    // looked for.
    return bytes.size() >= kMinHeader && bytes.substr(0, 4) == std::string_view("\x01\0\0\0", 4) &&
           bytes.substr(40, 4) == " EMF";
}

// ---- Common rules ----

namespace {

bool IsText(ClipFormat format) { return format == kCfText || format == kCfUnicodeText; }

// Ids start at 1 and only grow, so an id once removed is never handed out again.
struct OfferListeners {
    int next = 1;
    std::map<int, std::function<void()>> byId;
};

OfferListeners& Listeners() {
    static OfferListeners listeners;
    return listeners;
}

void TellOfferListeners() {
    // A copy: a listener may add or remove listeners.
    const std::map<int, std::function<void()>> listeners = Listeners().byId;
    // Listeners are called in order of their ids.
    for (const auto& entry : listeners) entry.second();
}

}  // namespace

int AddClipboardOfferListener(std::function<void()> listener) {
    const int id = Listeners().next++;
    Listeners().byId.emplace(id, std::move(listener));
    return id;
}

void RemoveClipboardOfferListener(int id) { Listeners().byId.erase(id); }

bool ClipboardBackend::Open() {
    if (open_) return false;
    open_ = true;
    // Starting from the current offer, formats set without Empty are added to what was already
    // offered.
    session_ = offered_;
    sessionChanged_ = false;
    DoOpen();
    return true;
}

void ClipboardBackend::Close() {
    if (!open_) return;
    open_ = false;
    // A session with no changes leaves the offer alone and calls no listener.
    DoClose();
    // What this program put there is known without asking anyone.
    if (sessionChanged_) SetOffered(std::move(session_));
    session_.clear();
}

bool ClipboardBackend::Empty() {
    if (!open_) return false;
    DoEmpty();
    // After Empty, Close publishes an empty offer even if nothing was set.
    session_.clear();
    sessionChanged_ = true;
    return true;
}

bool ClipboardBackend::IsFormatAvailable(ClipFormat format) const {
    // Format 0, what a failed registration returns, is refused without asking the backend.
    return format != 0 && DoIsFormatAvailable(format);
}

bool ClipboardBackend::IsFormatOffered(ClipFormat format) const {
    if (format == 0) return false;
    return std::any_of(offered_.begin(), offered_.end(), [format](ClipFormat offered) {
        // An offered metafile also offers the bitmap, and either text format offers both: an offer
        // of {14} answers true for 2.
        return offered == format || (format == kCfBitmap && offered == kCfEnhMetaFile) ||
               (IsText(format) && IsText(offered));
    });
}

void ClipboardBackend::SetOffered(std::vector<ClipFormat> formats) {
    offered_ = std::move(formats);
    TellOfferListeners();
}

bool ClipboardBackend::SetData(ClipFormat format, std::string_view bytes) {
    // Refused calls leave the session untouched, so Close publishes nothing from them.
    if (!open_ || MimeTypesOf(format).empty()) return false;
    if (format == kCfEnhMetaFile && !ParseBytes(bytes)) return false;
    if (!DoSetData(format, std::string(bytes))) return false;
    // The session keeps one text id, the latest: setting 1 then 13 leaves 13 alone.
    if (IsText(format)) std::erase_if(session_, [](ClipFormat f) { return IsText(f); });
    if (std::find(session_.begin(), session_.end(), format) == session_.end()) session_.push_back(format);
    sessionChanged_ = true;
    return true;
}

std::optional<std::string> ClipboardBackend::GetData(ClipFormat format) {
    if (!open_ || format == 0) return std::nullopt;
    return DoGetData(format);
}

// ---- In memory ----

std::vector<ClipFormat> InMemoryClipboard::Formats() const {
    std::vector<ClipFormat> formats;
    for (const auto& entry : data_) formats.push_back(entry.first);
    std::sort(formats.begin(), formats.end());
    return formats;
}

// The same equivalences as IsFormatOffered, checked against the stored data instead of the offer.
bool InMemoryClipboard::DoIsFormatAvailable(ClipFormat format) const {
    for (const auto& entry : data_)
        if (entry.first == format || (format == kCfBitmap && entry.first == kCfEnhMetaFile) ||
            (IsText(format) && IsText(entry.first)))
            return true;
    return false;
}

bool InMemoryClipboard::DoSetData(ClipFormat format, std::string bytes) {
    // The two text formats are one text: the new one replaces the other.
    if (IsText(format))
        std::erase_if(data_, [format](const auto& entry) { return IsText(entry.first) && entry.first != format; });
    // Formats keep the order they were first set in; a format set again keeps its place.
    for (auto& entry : data_) {
        if (entry.first == format) {
            entry.second = std::move(bytes);
            return true;
        }
    }
    data_.emplace_back(format, std::move(bytes));
    return true;
}

std::optional<std::string> InMemoryClipboard::DoGetData(ClipFormat format) {
    const std::string* metafile = nullptr;
    const std::string* otherText = nullptr;
    for (const auto& entry : data_) {
        // Exact data wins over any conversion.
        if (entry.first == format) return entry.second;
        if (entry.first == kCfEnhMetaFile) metafile = &entry.second;
        if (IsText(format) && IsText(entry.first)) otherText = &entry.second;
    }
    // The PNG is rendered on each read and not stored.
    if (format == kCfBitmap && metafile) return RenderEmfAsPng(*metafile);
    // One text format read as the other, as the desktop's clipboard converts them.
    if (otherText && format == kCfText) return UnicodeToAnsi(QString::fromUtf8(*otherText));
    if (otherText && format == kCfUnicodeText) {
        const std::string_view ansi(*otherText);
        // Text stored in the other format is read only up to its first NUL byte.
        return AnsiToUnicode(ansi.substr(0, ansi.find('\0'))).toUtf8().toStdString();
    }
    return std::nullopt;
}

// ---- The process-wide clipboard ----

namespace {

InMemoryClipboard& BuiltIn() {
    static InMemoryClipboard builtIn;
    return builtIn;
}

// A reference to the pointer, so that SetClipboard can replace it; it starts at the built-in
// clipboard.
ClipboardBackend*& Current() {
    static ClipboardBackend* current = &BuiltIn();
    return current;
}

}  // namespace

ClipboardBackend& Clipboard() { return *Current(); }

ClipboardBackend* SetClipboard(ClipboardBackend* backend) {
    ClipboardBackend* previous = Current();
    Current() = backend ? backend : &BuiltIn();
    // Installing the backend already current calls no listener.
    if (Current() != previous) TellOfferListeners();
    return previous;
}

}  // namespace plat
