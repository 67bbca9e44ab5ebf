// emfplay: plays an enhanced metafile into a PNG, for visual checks and debugging.
//   emfplay IN.emf OUT.png [WIDTH HEIGHT]
// Without a size the picture is drawn at its natural size: its frame at 96 pixels per inch.
#include "platform/EmfPlayer.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Upper bound for both sides, whether given on the command line or derived from the frame.
constexpr int kMaxSide = 20000;

// Prints ": detail" only when a detail is given, and returns 1 so callers can return it straight
// as the exit status.
int Fail(const char* message, const std::string& detail = {}) {
    std::fprintf(stderr, "emfplay: %s%s%s\n", message, detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

// Rejects empty text, trailing characters such as "640px", and values outside 1 to kMaxSide; out
// is left untouched on failure.
bool ParseSide(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > kMaxSide) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: emfplay IN.emf OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    // Must come before QGuiApplication is built, since the platform plugin is chosen then; a value
    // the user already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) return Fail("cannot read", argv[1]);
    QByteArray data = in.readAll();
    std::string why;
    auto image = plat::ParseEmf(std::vector<uint8_t>(data.begin(), data.end()), &why);
    if (!image) return Fail("not a sound enhanced metafile", why);

    int width = 0, height = 0;
    if (argc == 5) {
        if (!ParseSide(argv[3], width) || !ParseSide(argv[4], height)) {
            return Fail("width and height must be whole numbers from 1 to 20000");
        }
    } else {
        // HIMETRIC to pixels at 96 dpi.
        const plat::Rect& f = image->header.frame;
        // The frame is in HIMETRIC, 2540 units per inch: a frame 25400 wide gives 25400 * 96 /
        // 2540 = 960 pixels. Widening to double before subtracting keeps the difference from
        // overflowing int.
        double w = std::round((static_cast<double>(f.right) - f.left) * 96.0 / 2540.0);
        double h = std::round((static_cast<double>(f.bottom) - f.top) * 96.0 / 2540.0);
        // Catches empty or inverted frames (below 1) as well as oversized ones.
        if (!(w >= 1 && w <= kMaxSide && h >= 1 && h <= kMaxSide)) {
            return Fail("the picture's frame gives no usable size; give WIDTH and HEIGHT");
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }

    plat::RasterDC dc(width, height);
    // A damaged record only warns; the partly drawn image is still saved and the exit status stays
    // 0.
    if (!plat::PlayEnhMetaFile(dc, *image, {0, 0, width, height})) {
        std::fprintf(stderr, "emfplay: warning: playback stopped at a damaged record\n");
    }
    if (!dc.Image().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        return Fail("cannot write", argv[2]);
    }
    return 0;
}
