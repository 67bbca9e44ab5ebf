// Writes the seeds of the equation data fuzz corpus: an empty equation, one equation per
// structure and one typed as deep as the editor allows, saved by the model, and truncations of
// them. (Hand-built hostile strings are kept in fuzz/regressions/equation as hostile-*.eqn.) Not
// built by default; run when the format changes, then merge as fuzz/CMakeLists.txt shows:
//   cmake --build <dir> --target fuzz_seeds_equation && <dir>/bin/fuzz_seeds_equation SEEDS
#include "fuzz/SeedWriter.h"

#include "equation/model/cLine.h"
#include "equation/model/mFont.h"
#include "equation/model/mMain.h"

#include "storage/cBinaryFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

using seeds::Write;
using seeds::WriteWithCuts;

namespace {

std::string SavedEquation(const equation::cLine& root) {
    storage::cBinaryFile file;
    equation::SaveEquation(file, root, 300, 120);
    return file.SaveToString();
}

void EquationSeeds() {
    using namespace equation;
    Scale = 26.0f;  // the host's
    std::unique_ptr<cLine> root;
    NewEquation(root);
    Write("equation", "empty.eqn", SavedEquation(*root));
    for (int32_t code : {50, 100, 110, 111, 115, 120, 221, 222, 123, 224, 225, 130, 131, 132, 133, 134, 137,
                         138, 139, 140, 141, 142, 143, 144, 145}) {
        NewEquation(root);
        root->AddItem(1, 'a');
        root->AddItem(code, 0);
        // The new structure's first line takes the caret: fill it, then go on in the root.
        if (ActiveLine && ActiveLine != root.get()) ActiveLine->AddItem(2, 'p');
        ActiveLine = root.get();
        CurrentFormat.Weight = 700;
        root->AddItem(1, 'b');
        root->Update();
        WriteWithCuts("equation", "structure-" + std::to_string(code) + ".eqn", SavedEquation(*root));
    }
    // Fractions typed into fractions until the editor refuses the next one.
    NewEquation(root);
    for (cLine* at = root.get(); at != nullptr;) {
        at->AddItem(2, 'p');
        at->AddItem(100, 0);
        at = ActiveLine != at ? ActiveLine : nullptr;
    }
    root->Update();
    WriteWithCuts("equation", "deepest-typed.eqn", SavedEquation(*root));
    RootLine = nullptr;
    ActiveLine = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    seeds::Corpus() = argv[1];
    EquationSeeds();
    return 0;
}
