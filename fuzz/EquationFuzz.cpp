// Fuzz entry for the equation editor's data string: the input is loaded as the add-in loads
// the host's data string, then laid out and drawn. An equation that loads whole must save,
// and the saved string must load whole again and save to the very same bytes.
#include "cLine.h"
#include "mFont.h"
#include "mMain.h"

#include "PainterDC.h"
#include "cBinaryFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "equation data: %s\n", what);
    std::abort();
}

std::string Saved(const equation::cLine& root) {
    storage::cBinaryFile file;
    equation::SaveEquation(file, root, 400, 300);
    return file.SaveToString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "equation_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace equation;
    Scale = kDefaultScale;
    plat::RasterDC raster(64, 48, false);
    DrawDC = &raster;
    std::unique_ptr<cLine> root;
    const LoadResult result =
        LoadEquationData(std::string_view(reinterpret_cast<const char*>(data), size), root);
    if (!root || RootLine != root.get()) Fail("no root line after loading");
    root->Update();
    root->Redraw(0, 0);
    const std::string first = Saved(*root);
    if (result == LoadResult::Loaded) {
        std::unique_ptr<cLine> again;
        if (LoadEquationData(first, again) != LoadResult::Loaded)
            Fail("a saved equation does not load");
        if (Saved(*again) != first) Fail("saving a reloaded equation changed its bytes");
    }
    RootLine = nullptr;
    ActiveLine = nullptr;
    DrawDC = nullptr;
    return 0;
}
