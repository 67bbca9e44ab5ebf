// Fuzz entry for the metafile reader: parse, then play into a small raster (plainly, stretched
// and mirrored), into a page-sized one and into a recording, whose result must be a sound
// picture again.
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fonts and images need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "emf_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = plat::ParseEmf(std::vector<uint8_t>(data, data + size));
    if (!image) return 0;
    {
        plat::RasterDC dc(48, 32);
        plat::PlayEnhMetaFile(dc, *image, {0, 0, 48, 32});
        plat::PlayEnhMetaFile(dc, *image, {40, 30, 2, 4});
        if (dc.SaveDepth() != 0) std::abort();
    }
    {
        // A page (US Letter at 96 dpi), the size a picture item is drawn at: work that grows
        // with the size of what is drawn shows as a timeout here, not in the small raster.
        plat::RasterDC page(816, 1056);
        plat::PlayEnhMetaFile(page, *image, {0, 0, 816, 1056});
    }
    plat::EmfRecorder recorder;
    plat::PlayEnhMetaFile(recorder, *image, {0, 0, 100, 100});
    plat::EmfImage recorded = recorder.Finish();
    std::string why;
    if (!plat::ParseEmf(recorded.bytes, &why)) {
        std::fprintf(stderr, "recording of a played picture is unsound: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
