// Fuzz entry for the project file loader: the input is written to a file and opened as a
// project, as the Open command does. Anything that does not start with the project magic (a
// viewer file among them) must be refused. A file that loads is drawn, pictured, saved, and
// the saved file must load again and save to the very same bytes. Every picture and drawing
// object made on the way must be released again.
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/EnhMetaFile.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

std::string PathOf(const char* name) { return Folder().filePath(name).toStdString(); }

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A project made current as the main window makes one before loading into it.
host::cProject& OpenProject(const std::string& path) {
    host::Projects.push_back(std::make_shared<host::cProject>());
    host::cProject& project = *host::Projects.back();
    host::CurrentProject = &project;
    host::CurrentProjectIndex = static_cast<int32_t>(host::Projects.size());
    project.Name = "Fuzz";
    project.FilePath = path;
    return project;
}

void Fail(const char* what) {
    std::fprintf(stderr, "project loader: %s\n", what);
    std::abort();
}

void OpenSaveAndReopen(const uint8_t* data, size_t size) {
    // Items draw into a small raster: enough to run every drawing path, cheap to clip.
    plat::RasterDC raster(64, 48, false);
    host::DrawDC = &raster;
    host::Scale = host::kDefaultScale;
    const std::string input = PathOf("input.ovd");
    WriteFile(input, data, size);

    host::cProject& project = OpenProject(input);
    const bool loaded = project.LoadProject();
    const bool projectMagic = size >= 2 && data[0] == 0xE8 && data[1] == 0x03;
    if (loaded && !projectMagic) Fail("a file without the project magic was loaded");
    if (loaded) {
        if (project.PageCount() < 1) Fail("a loaded project has no page");
        for (const auto& page : project.Pages) {
            host::CurrentPage = page.get();
            page->Redraw();
            plat::DeleteEnhMetaFile(page->PageMetaFile());
        }
        project.FilePath = PathOf("first.ovd");
        if (!project.SaveProject(true)) Fail("a loaded project could not be saved");
        const std::string first = ReadFile(project.FilePath);

        host::cProject& again = OpenProject(project.FilePath);
        if (!again.LoadProject()) Fail("a saved project does not load");
        again.FilePath = PathOf("second.ovd");
        if (!again.SaveProject(true)) Fail("a reloaded project could not be saved");
        if (ReadFile(again.FilePath) != first) Fail("saving a reloaded project changed its bytes");
    }

    host::CurrentPage = nullptr;
    host::CurrentProject = nullptr;
    host::CurrentProjectIndex = 0;
    host::Projects.clear();
    host::DrawDC = nullptr;
    host::Scale = host::kDefaultScale;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fonts and pictures need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "project_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    if (!Folder().isValid()) Fail("no temporary folder");
    host::CreateGdiObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t pictures = plat::LiveMetaFileCount();
    const size_t objects = plat::LiveObjectCount();
    OpenSaveAndReopen(data, size);
    // Every picture and drawing object made on the way is given back.
    if (plat::LiveMetaFileCount() != pictures) Fail("a picture was not released");
    if (plat::LiveObjectCount() != objects) Fail("a drawing object was not deleted");
    return 0;
}
