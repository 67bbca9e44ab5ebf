#include "platform/qt/QtClipboard.h"

#include "platform/FontEngine.h"
#include "platform/qt/X11Selection.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QObject>

namespace plat {

namespace {

QClipboard* System() { return qGuiApp ? QGuiApplication::clipboard() : nullptr; }

QString Mime(const std::string& type) { return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())); }

// Whether the offer's data under a type may be read as the format. A metafile under the office
// suites' name counts only when its bytes start as one, so that anything else there leaves the
// picture's other forms to be read instead.
bool Readable(const QMimeData& data, const QString& type, ClipFormat format) {
    if (format != kCfEnhMetaFile || type == QLatin1String(kMimeEmf) || type == QLatin1String(kMimeEmfAlt))
        return true;
    return HasEmfHeader(data.data(type).toStdString());
}

// The MIME type a format is read from in this offer, if any: one of its own names, else a type
// the offer lists that reads as the format (another program's spelling of it).
std::optional<QString> OfferedType(const QMimeData& data, ClipFormat format) {
    for (const std::string& type : MimeTypesOf(format))
        if (data.hasFormat(Mime(type)) && Readable(data, Mime(type), format)) return Mime(type);
    for (const QString& type : data.formats())
        if (FormatOfMimeType(type.toStdString()) == format && Readable(data, type, format)) return type;
    return std::nullopt;
}

// How long another program is given to say what it offers. One that takes longer is stopped or
// stuck; a live one answers in milliseconds.
constexpr std::chrono::milliseconds kOwnerLimit{1500};

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

const char* SelectionName(QClipboard::Mode mode) { return mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD"; }

std::vector<ClipFormat> FormatsOf(const QMimeData* data) {
    std::vector<std::string> types;
    if (data)
        for (const QString& type : data->formats()) types.push_back(type.toStdString());
    return FormatsOfMimeTypes(types);
}

}  // namespace

// What this process offers. A metafile's PNG rendering, at four times its size, can take a
// second for a large picture: it is made when first asked for, so that a copy does not wait
// for it and a program that never asks never pays for it.
class ClipboardOffer : public QMimeData {
public:
    // Offer the PNG rendering of this metafile in place of any PNG there; none when the
    // picture has no area to render.
    void RenderPngFrom(std::string emfBytes) {
        removeFormat(QLatin1String(kMimePng));
        source_.reset();
        rendered_.reset();
        if (EmfRenderSize(emfBytes)) source_ = std::move(emfBytes);
    }
    QStringList formats() const override {
        QStringList types = QMimeData::formats();
        if (source_ && !types.contains(QLatin1String(kMimePng))) types.append(QLatin1String(kMimePng));
        return types;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override {
        if (source_ && type == QLatin1String(kMimePng) && !QMimeData::formats().contains(type)) {
            if (!rendered_) rendered_ = QByteArray::fromStdString(RenderEmfAsPng(*source_).value_or(std::string()));
            return *rendered_;
        }
        return QMimeData::retrieveData(type, metaType);
    }

private:
    std::optional<std::string> source_;
    mutable std::optional<QByteArray> rendered_;
};

QtClipboard::QtClipboard(QClipboard::Mode mode) : mode_(mode), context_(std::make_unique<QObject>()) {
    QClipboard* system = System();
    if (!system) return;
    QObject::connect(system, &QClipboard::changed, context_.get(), [this](QClipboard::Mode changed) {
        if (changed == mode_) Learn();
    });
    Learn();
}

QtClipboard::~QtClipboard() {
    // Each worker ends within the time limit; its answer then goes nowhere.
    for (Worker& worker : workers_) worker.thread.join();
}

bool QtClipboard::Owned() const {
    QClipboard* system = System();
    if (!system) return false;
    return mode_ == QClipboard::Selection ? system->ownsSelection() : system->ownsClipboard();
}

void QtClipboard::Learn() {
    silent_ = false;
    const uint64_t generation = ++generation_;
    // Our own offer, or a desktop that hands the types over with the change itself: nobody to wait for.
    if (Owned() || !OnX11()) {
        LearnThroughToolkit();
        return;
    }
    std::erase_if(workers_, [](Worker& worker) {
        if (!*worker.done) return false;
        worker.thread.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    QObject* context = context_.get();
    const char* selection = SelectionName(mode_);
    workers_.push_back({std::thread([this, context, selection, generation, done] {
                            const std::optional<SelectionOffer> offer = AskSelectionTargets(selection, kOwnerLimit);
                            std::optional<std::vector<std::string>> types;
                            const bool answered = offer && offer->answered;
                            if (offer) types = offer->types;
                            QMetaObject::invokeMethod(
                                context, [this, generation, types, answered] { Learnt(generation, types, answered); },
                                Qt::QueuedConnection);
                            *done = true;
                        }),
                        done});
}

void QtClipboard::Learnt(uint64_t generation, const std::optional<std::vector<std::string>>& types, bool answered) {
    if (generation != generation_) return;
    if (!types) {
        // The display could not be asked on a connection of our own: the toolkit asks instead.
        LearnThroughToolkit();
    } else if (!answered) {
        silent_ = true;
        SetOffered({});
    } else {
        SetOffered(FormatsOfMimeTypes(*types));
    }
}

void QtClipboard::LearnThroughToolkit() {
    QClipboard* system = System();
    SetOffered(system ? FormatsOf(system->mimeData(mode_)) : std::vector<ClipFormat>{});
}

bool QtClipboard::DoOwnerAnswers() {
    if (pending_ || Owned()) return true;
    if (silent_) return false;
    if (!OnX11()) return true;
    const std::optional<SelectionOffer> offer = AskSelectionTargets(SelectionName(mode_), kOwnerLimit);
    if (!offer) return true;  // cannot ask on our own: the toolkit's reads decide
    silent_ = !offer->answered;
    return offer->answered;
}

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
    pending_ = std::make_unique<ClipboardOffer>();
    bitmapSet_ = false;
}

const QMimeData* QtClipboard::Offer() const {
    if (pending_) return pending_.get();
    QClipboard* system = System();
    return system ? system->mimeData(mode_) : nullptr;
}

bool QtClipboard::DoIsFormatAvailable(ClipFormat format) const {
    if (Silent()) return false;
    const QMimeData* data = Offer();
    if (!data) return false;
    if (format == kCfText || format == kCfUnicodeText) return data->hasText();
    if (format == kCfBitmap && data->hasImage()) return true;
    return OfferedType(*data, format).has_value();
}

bool QtClipboard::DoSetData(ClipFormat format, std::string bytes) {
    if (!System()) return false;
    if (!pending_) {
        // Setting without emptying first adds to what the clipboard holds.
        pending_ = std::make_unique<ClipboardOffer>();
        if (const QMimeData* current = Silent() ? nullptr : System()->mimeData(mode_))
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
    case kCfUnicodeText: pending_->setText(QString::fromUtf8(data)); return true;
    case kCfBitmap:
        pending_->setData(QString::fromLatin1(kMimePng), data);
        bitmapSet_ = true;
        return true;
    case kCfEnhMetaFile:
        for (const std::string& type : MimeTypesOf(kCfEnhMetaFile)) pending_->setData(Mime(type), data);
        if (const std::optional<std::string> rtf = EmfAsRtf(bytes))
            pending_->setData(QString::fromLatin1(kMimeRtf), QByteArray::fromStdString(*rtf));
        if (!bitmapSet_) pending_->RenderPngFrom(std::move(bytes));
        return true;
    default: break;
    }
    const std::vector<std::string> types = MimeTypesOf(format);
    if (types.empty()) return false;
    pending_->setData(Mime(types.front()), data);
    return true;
}

std::optional<std::string> QtClipboard::DoGetData(ClipFormat format) {
    if (Silent()) return std::nullopt;
    const QMimeData* data = Offer();
    if (!data) return std::nullopt;
    if (format == kCfText) {
        if (!data->hasText()) return std::nullopt;
        return UnicodeToAnsi(data->text());
    }
    if (format == kCfUnicodeText) {
        if (!data->hasText()) return std::nullopt;
        return data->text().toUtf8().toStdString();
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
