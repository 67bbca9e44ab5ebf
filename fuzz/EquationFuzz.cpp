// Fuzz entry for the equation editor's data string: the input is loaded as the add-in loads
// the host's data string, then laid out and drawn on a context that paints text backgrounds.
// Damaged data must leave a new, empty equation; data that loads must hold only what the
// editor itself can write (faces and colours of its tables, factors 0..1, tables of 1..100,
// lines no deeper than the limit), must save, and the saved string must load whole again to
// the very same bytes. Then the editor works on it where it is deepest (a structure typed in,
// the whole equation pasted, a format applied): whatever it builds must load again.
#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"
#include "equation/model/cTable.h"
#include "equation/model/mFont.h"
#include "equation/model/mMain.h"

#include "platform/PainterDC.h"
#include "storage/cBinaryFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace equation;

void Fail(const char* what) {
    std::fprintf(stderr, "equation data: %s\n", what);
    std::abort();
}

std::string Saved(const cLine& root) {
    storage::cBinaryFile file;
    SaveEquation(file, root, 400, 300);
    return file.SaveToString();
}

// Checks a loaded line and everything nested in it; answers the deepest line.
cLine* Check(cLine& line, int32_t level, int32_t& deepestLevel) {
    if (level > kMaxNesting) Fail("lines nested deeper than the limit");
    if (!(line.FontScale >= 0.0f && line.FontScale <= 1.0f)) Fail("font factor outside 0..1");
    if (line.HAlign < 0 || line.HAlign > 2) Fail("alignment");
    cLine* deepest = &line;
    deepestLevel = level;
    for (int32_t i = 1; i <= line.ItemCount; ++i) {
        const LineItem& item = line.Item(i);
        if (item.IsStructure()) {
            if (!item.Structure || !IsStructureCode(item.ItemType)) Fail("structure");
            if (item.Structure->OType() != item.ItemType) Fail("structure of another code");
            if (item.Structure->ColorCode < 0 || item.Structure->ColorCode > ColorCount())
                Fail("structure colour");
            if (const auto* t = dynamic_cast<const cTable*>(item.Structure.get())) {
                if (t->RowCount < 1 || t->RowCount > kMaxTableSize || t->ColCount < 1 ||
                    t->ColCount > kMaxTableSize)
                    Fail("table size");
                if (t->BorderWidth < 1 || t->BorderWidth > kMaxBorderWidth) Fail("border width");
            }
            for (size_t k = 0; k < item.Structure->LineTotal(); ++k) {
                int32_t childLevel = 0;
                cLine* d = Check(item.Structure->ChildLine(k), level + 1, childLevel);
                if (childLevel > deepestLevel) {
                    deepestLevel = childLevel;
                    deepest = d;
                }
            }
        } else {
            if (item.ItemType != 1 && item.ItemType != 2) Fail("item type");
            if (item.FontIndex < 1 || item.FontIndex > FontCount()) Fail("face");
        }
        if (item.ColorIndex < 1 || item.ColorIndex > kMaxColors || item.ColorIndex > ColorCount())
            Fail("item colour");
    }
    return deepest;
}

void Draw(cLine& root) {
    SelectFont(-1, 0, 0, 0, 0, 0, 0);
    root.Update();
    root.Redraw(8, 8);
}

// Whatever the editor made must load whole and save to the same bytes. Loading makes its own
// line the root; the edited equation stays the one worked on.
void MustReload(cLine& root, const char* what) {
    const std::string made = Saved(root);
    cLine* const active = ActiveLine;
    {
        std::unique_ptr<cLine> again;
        if (LoadEquationData(made, again) != LoadResult::Loaded) Fail(what);
        if (Saved(*again) != made) Fail(what);
    }
    RootLine = &root;
    ActiveLine = active;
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
    Scale = 26.0f;
    plat::RasterDC raster(64, 48, false);
    DrawDC = &raster;
    std::unique_ptr<cLine> root;
    const LoadResult result =
        LoadEquationData(std::string_view(reinterpret_cast<const char*>(data), size), root);
    if (!root || RootLine != root.get() || ActiveLine != root.get()) Fail("no root line after loading");
    if (result != LoadResult::Loaded &&
        (root->ItemCount != 0 || FontCount() != 3 || ColorCount() != 1))
        Fail("a refused string left something of itself");
    int32_t deepestLevel = 0;
    cLine* deepest = Check(*root, 1, deepestLevel);
    Draw(*root);
    if (raster.BkMode() != plat::kOpaque) Fail("the context's background mode was not given back");
    const std::string first = Saved(*root);
    if (result == LoadResult::Loaded) {
        std::unique_ptr<cLine> again;
        if (LoadEquationData(first, again) != LoadResult::Loaded)
            Fail("a saved equation does not load");
        if (Saved(*again) != first) Fail("saving a reloaded equation changed its bytes");
        root = std::move(again);
        RootLine = ActiveLine = root.get();
        deepest = Check(*root, 1, deepestLevel);

        // Typing a structure at the deepest line, and pasting the whole equation there.
        ActiveLine = deepest;
        deepest->AddItem(100, 0);
        Draw(*root);
        MustReload(*root, "a structure typed at the deepest line does not reload");
        root->SelectAll();
        const std::string all = root->CopySelection();
        deepest->PasteSelection(all);
        Draw(*root);
        MustReload(*root, "a paste at the deepest line does not reload");

        // A format applied to everything.
        ActiveLine = root.get();
        root->SelectAll();
        CurrentFormat.Weight = 700;
        CurrentFormat.Italic = 1;
        ApplyFormatToSelection();
        Draw(*root);
        MustReload(*root, "a restyled equation does not reload");
    }
    RootLine = nullptr;
    ActiveLine = nullptr;
    DrawDC = nullptr;
    SelectFont(-1, 0, 0, 0, 0, 0, 0);
    return 0;
}
