// Fuzz entry for the graph editor's data string: the input is loaded as the add-in loads the
// host's data string, into a new graph. Damaged data must be refused with the loader's own
// error and nothing else. A graph that loads must hold what the editor can work with (set
// names unique, the current set one of them), must save, and the saved string must load whole
// again to the very same bytes. It is then drawn as the editor draws it, and worked on as a
// user would (a set added, the current set deleted), after which it must still save and load.
#include "graph/model/cProject.h"
#include "graph/model/mGlobals.h"

#include "platform/PainterDC.h"
#include "storage/cBinaryFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace graph;

void Fail(const char* what) {
    std::fprintf(stderr, "graph data: %s\n", what);
    std::abort();
}

std::string Saved(const cProject& project) {
    storage::cBinaryFile file;
    try {
        project.Save(file);
    } catch (const storage::BinaryFileError&) {
        Fail("a graph that loaded cannot be saved");
    }
    return file.SaveToString();
}

// True when the data loads; a refusal must be the loader's own error.
bool Load(cProject& project, std::string_view data) {
    storage::cBinaryFile file;
    file.LoadFromString(data);
    try {
        project.Load(file);
    } catch (const storage::BinaryFileError&) {
        return false;
    }
    return true;
}

void Check(const cProject& project) {
    std::set<std::string> names;
    bool currentFound = false;
    for (const auto& set : project.GraphSets) {
        if (!names.insert(set->Name).second) Fail("two sets of one name");
        currentFound = currentFound || set.get() == project.CurrentSet;
    }
    if (project.GraphSets.empty() ? project.CurrentSet != nullptr : !currentFound)
        Fail("the current set is not one of the graph's");
}

void MustReload(const cProject& project, const char* what) {
    const std::string made = Saved(project);
    cProject again;
    if (!Load(again, made)) Fail(what);
    Check(again);
    if (Saved(again) != made) Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "graph_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scale = 26;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    cProject project;
    if (!Load(project, input)) return 0;
    Check(project);
    MustReload(project, "a saved graph does not load to the same bytes");

    // Drawn as the window records it (a small raster stands in for the picture).
    plat::RasterDC raster(64, 48, false);
    DrawDC = &raster;
    project.Draw();
    DrawDC = nullptr;
    if (Scale != 26) Fail("loading or drawing changed the scale");

    // What the window's commands do to the sets.
    project.CreateEquationSet("");
    if (project.GraphSets.size() >= 2 && project.CurrentSet) project.DeleteItem(std::string(project.CurrentSet->Name));
    Check(project);
    MustReload(project, "an edited graph does not load to the same bytes");
    return 0;
}
