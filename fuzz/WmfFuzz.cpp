// Fuzz entry for the Windows-metafile converter behind Insert Picture: whatever it accepts
// must be a sound enhanced metafile that plays without leaving state behind.
#include "platform/EmfPlayer.h"
#include "platform/PainterDC.h"
#include "platform/WmfConverter.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "wmf_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto converted = plat::ConvertWmfToEmf(std::span<const uint8_t>(data, size), &why);
    if (!converted) return 0;
    auto image = plat::ParseEmf(converted->bytes, &why);
    if (!image) {
        std::fprintf(stderr, "a converted metafile is unsound: %s\n", why.c_str());
        std::abort();
    }
    plat::RasterDC dc(48, 32);
    plat::PlayEnhMetaFile(dc, *image, {0, 0, 48, 32});
    if (dc.SaveDepth() != 0) std::abort();
    return 0;
}
