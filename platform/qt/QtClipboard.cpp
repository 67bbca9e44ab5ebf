#include "QtClipboard.h"

#include "FontEngine.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace plat {

namespace {

QClipboard* System() { return qGuiApp ? QGuiApplication::clipboard() : nullptr; }

QString Mime(const std::string& type) { return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())); }

// The MIME type a format is read from in this offer, if any.
std::optional<QString> OfferedType(const QMimeData& data, ClipFormat format) {
    for (const std::string& type : MimeTypesOf(format))
        if (data.hasFormat(Mime(type))) return Mime(type);
    return std::nullopt;
}

}  // namespace

QtClipboard::QtClipboard(QClipboard::Mode mode) : mode_(mode) {}

QtClipboard::~QtClipboard() = default;

void QtClipboard::DoOpen() {
    pending_.reset();
    bitmapSet_ = false;
}

void QtClipboard::DoClose() {
    QClipboard* system = System();
    if (pending_ && system) system->setMimeData(pending_.release(), mode_);
    pending_.reset();
}

void QtClipboard::DoEmpty() {
    pending_ = std::make_unique<QMimeData>();
    bitmapSet_ = false;
}

const QMimeData* QtClipboard::Offer() const {
    if (pending_) return pending_.get();
    QClipboard* system = System();
    return system ? system->mimeData(mode_) : nullptr;
}

bool QtClipboard::DoIsFormatAvailable(ClipFormat format) const {
    const QMimeData* data = Offer();
    if (!data) return false;
    if (format == kCfText) return data->hasText();
    if (format == kCfBitmap && data->hasImage()) return true;
    return OfferedType(*data, format).has_value();
}

bool QtClipboard::DoSetData(ClipFormat format, std::string bytes) {
    if (!System()) return false;
    if (!pending_) {
        // Setting without emptying first adds to what the clipboard holds.
        pending_ = std::make_unique<QMimeData>();
        if (const QMimeData* current = System()->mimeData(mode_))
            for (const QString& type : current->formats()) pending_->setData(type, current->data(type));
    }
    const QByteArray data = QByteArray::fromStdString(bytes);
    switch (format) {
    case kCfText: {
        // Text in the model is a C string of Windows-1252 bytes.
        const size_t end = bytes.find('\0');
        pending_->setText(AnsiToUnicode(std::string_view(bytes).substr(0, end)));
        return true;
    }
    case kCfBitmap:
        pending_->setData(QString::fromLatin1(kMimePng), data);
        bitmapSet_ = true;
        return true;
    case kCfEnhMetaFile:
        pending_->setData(QString::fromLatin1(kMimeEmf), data);
        pending_->setData(QString::fromLatin1(kMimeEmfAlt), data);
        if (!bitmapSet_) {
            if (const std::optional<std::string> png = RenderEmfAsPng(bytes))
                pending_->setData(QString::fromLatin1(kMimePng), QByteArray::fromStdString(*png));
        }
        return true;
    default: break;
    }
    const std::vector<std::string> types = MimeTypesOf(format);
    if (types.empty()) return false;
    pending_->setData(Mime(types.front()), data);
    return true;
}

std::optional<std::string> QtClipboard::DoGetData(ClipFormat format) {
    const QMimeData* data = Offer();
    if (!data) return std::nullopt;
    if (format == kCfText) {
        if (!data->hasText()) return std::nullopt;
        return UnicodeToAnsi(data->text());
    }
    if (const std::optional<QString> type = OfferedType(*data, format)) return data->data(*type).toStdString();
    if (format == kCfBitmap && data->hasImage()) {
        // Any image the toolkit decodes (BMP, JPEG, ...) is handed on as PNG.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) return std::nullopt;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return std::nullopt;
        return png.toStdString();
    }
    return std::nullopt;
}

void InstallQtClipboard() {
    static QtClipboard clipboard;
    SetClipboard(&clipboard);
}

}  // namespace plat
