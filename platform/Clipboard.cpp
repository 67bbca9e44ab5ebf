#include "Clipboard.h"

#include "EmfPlayer.h"
#include "EnhMetaFile.h"
#include "PainterDC.h"
#include "Runtime.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace plat {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

struct FormatTable {
    std::mutex mutex;
    std::vector<std::string> names;  // index i is id kCfFirstRegistered + i, as first registered
    std::vector<std::string> keys;   // the same names in lower case
};

FormatTable& Formats() {
    static FormatTable table;
    return table;
}

constexpr std::string_view kPrivatePrefix = "application/x-";

}  // namespace

ClipFormat RegisterClipboardFormat(std::string_view name) {
    if (name.empty()) return 0;
    FormatTable& table = Formats();
    std::lock_guard lock(table.mutex);
    const std::string key = Lower(name);
    const auto found = std::find(table.keys.begin(), table.keys.end(), key);
    if (found != table.keys.end())
        return kCfFirstRegistered + static_cast<ClipFormat>(found - table.keys.begin());
    if (table.keys.size() > kCfLastRegistered - kCfFirstRegistered) return 0;
    table.names.emplace_back(name);
    table.keys.push_back(key);
    return kCfFirstRegistered + static_cast<ClipFormat>(table.keys.size() - 1);
}

std::string ClipboardFormatName(ClipFormat format) {
    if (format < kCfFirstRegistered || format > kCfLastRegistered) return {};
    FormatTable& table = Formats();
    std::lock_guard lock(table.mutex);
    const size_t index = format - kCfFirstRegistered;
    return index < table.names.size() ? table.names[index] : std::string();
}

std::vector<std::string> MimeTypesOf(ClipFormat format) {
    switch (format) {
    case kCfText: return {kMimeText};
    case kCfBitmap: return {kMimePng};
    case kCfEnhMetaFile: return {kMimeEmf, kMimeEmfAlt};
    default: break;
    }
    const std::string name = ClipboardFormatName(format);
    if (name.empty()) return {};
    return {std::string(kPrivatePrefix) + Lower(name)};
}

std::optional<ClipFormat> FormatOfMimeType(std::string_view mime) {
    const std::string type = Lower(mime);
    if (type == kMimeText) return kCfText;
    if (type == kMimePng) return kCfBitmap;
    if (type == kMimeEmf || type == kMimeEmfAlt) return kCfEnhMetaFile;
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

// ---- Rendering a metafile for programs that only paste images ----

namespace {

std::optional<EmfImage> ParseBytes(std::string_view bytes) {
    return ParseEmf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<Size> RenderSize(const EmfHeader& header) {
    // The frame is in HIMETRIC; the reference device has 96 pixels per inch.
    constexpr double kPixelsPerHiMetric = 96.0 / 2540.0;
    double width = (static_cast<double>(header.frame.right) - header.frame.left) * kPixelsPerHiMetric;
    double height = (static_cast<double>(header.frame.bottom) - header.frame.top) * kPixelsPerHiMetric;
    if (!(width >= 1 && height >= 1)) {
        // No usable frame: the device bounds, which are inclusive.
        width = static_cast<double>(header.bounds.right) - header.bounds.left + 1;
        height = static_cast<double>(header.bounds.bottom) - header.bounds.top + 1;
    }
    if (!(width >= 1 && height >= 1)) return std::nullopt;
    const double shrink = std::min({1.0, kMaxRenderSide / width, kMaxRenderSide / height});
    const auto cx = RoundHalfEven(width * shrink);
    const auto cy = RoundHalfEven(height * shrink);
    if (!cx || !cy) return std::nullopt;
    return Size{std::clamp(*cx, 1, kMaxRenderSide), std::clamp(*cy, 1, kMaxRenderSide)};
}

}  // namespace

std::optional<Size> EmfRenderSize(std::string_view emfBytes) {
    const std::optional<EmfImage> image = ParseBytes(emfBytes);
    if (!image) return std::nullopt;
    return RenderSize(image->header);
}

std::optional<std::string> RenderEmfAsPng(std::string_view emfBytes) {
    const std::optional<EmfImage> image = ParseBytes(emfBytes);
    if (!image) return std::nullopt;
    const std::optional<Size> size = RenderSize(image->header);
    if (!size) return std::nullopt;
    RasterDC dc(size->cx, size->cy);
    // A picture that stops early still shows what it drew.
    PlayEnhMetaFile(dc, *image, Rect{0, 0, size->cx, size->cy});
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!dc.Image().save(&buffer, "PNG")) return std::nullopt;
    return png.toStdString();
}

// ---- Common rules ----

bool ClipboardBackend::Open() {
    if (open_) return false;
    open_ = true;
    DoOpen();
    return true;
}

void ClipboardBackend::Close() {
    if (!open_) return;
    open_ = false;
    DoClose();
}

bool ClipboardBackend::Empty() {
    if (!open_) return false;
    DoEmpty();
    return true;
}

bool ClipboardBackend::IsFormatAvailable(ClipFormat format) const {
    return format != 0 && DoIsFormatAvailable(format);
}

bool ClipboardBackend::SetData(ClipFormat format, std::string_view bytes) {
    if (!open_ || MimeTypesOf(format).empty()) return false;
    if (format == kCfEnhMetaFile && !ParseBytes(bytes)) return false;
    return DoSetData(format, std::string(bytes));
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

bool InMemoryClipboard::DoIsFormatAvailable(ClipFormat format) const {
    for (const auto& entry : data_)
        if (entry.first == format || (format == kCfBitmap && entry.first == kCfEnhMetaFile)) return true;
    return false;
}

bool InMemoryClipboard::DoSetData(ClipFormat format, std::string bytes) {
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
    for (const auto& entry : data_) {
        if (entry.first == format) return entry.second;
        if (entry.first == kCfEnhMetaFile) metafile = &entry.second;
    }
    if (format == kCfBitmap && metafile) return RenderEmfAsPng(*metafile);
    return std::nullopt;
}

// ---- The process-wide clipboard ----

namespace {

InMemoryClipboard& BuiltIn() {
    static InMemoryClipboard builtIn;
    return builtIn;
}

ClipboardBackend*& Current() {
    static ClipboardBackend* current = &BuiltIn();
    return current;
}

}  // namespace

ClipboardBackend& Clipboard() { return *Current(); }

ClipboardBackend* SetClipboard(ClipboardBackend* backend) {
    ClipboardBackend* previous = Current();
    Current() = backend ? backend : &BuiltIn();
    return previous;
}

}  // namespace plat
