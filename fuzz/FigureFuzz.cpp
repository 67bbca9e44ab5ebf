// Fuzz entry for the figure editor's data string: the input is read by the figure page as the
// add-in reads the host's data string. Data the page refuses must leave the page as it was (it
// holds a small figure of its own beforehand). Data it takes must draw, record its picture and
// save, and the saved string must load whole again to the very same bytes. Then the page works
// on it as a user would (objects pressed and dragged, a free point dropped on the others,
// Delete, the transforms): whatever it builds must load again, and settle.
#include "figure/shapes/FigureShape.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

#include "platform/DialogService.h"
#include "storage/cBinaryFile.h"
#include "storage/cMetaFile.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace figure;

void Fail(const char* what, const std::string& why = {}) {
    std::fprintf(stderr, "figure data: %s%s%s\n", what, why.empty() ? "" : ": ", why.c_str());
    std::abort();
}

// Answers every message box (the refusals, a graph's syntax error) as a user who clicks OK.
class OkDialogs : public plat::DialogService {
public:
    plat::MsgResult Message(const plat::MessageRequest&) override { return plat::MsgResult::OK; }
    QString OpenFile(const plat::FileRequest&) override { return {}; }
    QString SaveFile(const plat::FileRequest&) override { return {}; }
    std::optional<plat::ColorRef> ChooseColor(plat::ColorRef) override { return std::nullopt; }
    std::optional<plat::FontChoice> ChooseFont(const plat::FontChoice&) override { return std::nullopt; }
};

std::string Saved(cFigureDocument& page) {
    storage::cBinaryFile file;
    page.Save(file);
    return file.SaveToString();
}

PageLoadResult Load(cFigureDocument& page, std::string_view data) {
    storage::cBinaryFile file;
    file.LoadFromString(data);
    return page.Load(file);
}

// Whatever the page holds now must load whole. The record keeps a point's place along its
// shape to four decimals, so a point the user attached may settle on another pixel when the
// figure is read back; from then on saving and reading give the same bytes.
void MustReload(cFigureDocument& page, const char* what) {
    if (Load(page, Saved(page)) != PageLoadResult::Loaded) Fail(what, page.LoadRefusal());
    const std::string settled = Saved(page);
    if (Load(page, settled) != PageLoadResult::Loaded) Fail(what, page.LoadRefusal());
    if (Saved(page) != settled) Fail(what, "saved again, its bytes changed");
}

void Record(cFigureDocument& page) {
    storage::cMetaFile picture;
    page.DrawMetaFile(picture);
    picture.Delete();
}

// Presses each of the first objects where it stands and drags it a little; the last drag goes
// over every other object, so a free point is dropped (attached or merged) where it can be.
void WorkOn(cFigureDocument& page) {
    const auto objects = page.ScreenObjects();
    const size_t n = std::min<size_t>(objects.size(), 12);
    for (size_t i = 0; i < n; ++i) {
        const auto& obj = objects[i];
        const int32_t x = std::clamp(obj->Left, 0, page.PageRect().right);
        const int32_t y = std::clamp(obj->Top, 0, page.PageRect().bottom);
        page.MouseDown(MouseButton::Left, x, y);
        page.MouseMove(x + 7, y + 3);
        if (i + 1 == n) {
            for (size_t k = 0; k < n; ++k) {
                if (k == i) continue;
                page.MouseMove(std::clamp(objects[k]->Left, 0, page.PageRect().right),
                               std::clamp(objects[k]->Top, 0, page.PageRect().bottom));
            }
        }
        page.MouseUp(MouseButton::Left);
    }
    page.MouseDown(MouseButton::Right, 5, 5);
    page.MouseUp(MouseButton::Right);
    page.KeyDown(cFigureDocument::kKeyDelete);
    page.TRotate(0.5f);
    page.TScale(1.5f);
    page.TTranslate(-1, 2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "figure_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    static OkDialogs dialogs;
    plat::SetDialogs(&dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scale = 26;
    ObjectCounter = 0;
    cFigureDocument page;
    page.Display();
    page.NewPage();
    // The page on screen before the input: a line, a circle on its end, and a visible grid.
    page.CreateScreenObject("Line", 60, 60, false);
    page.CreateScreenObject("Circle", 110, 60, false);
    page.CurrentGrid()->IsVisible = true;
    const std::string before = Saved(page);
    const int32_t counter = ObjectCounter;

    const PageLoadResult result = Load(page, std::string_view(reinterpret_cast<const char*>(data), size));
    if (result != PageLoadResult::Loaded) {
        if (Saved(page) != before || ObjectCounter != counter) Fail("a refused string changed the page");
        return 0;
    }
    page.Redraw();
    Record(page);
    const std::string first = Saved(page);
    if (Load(page, first) != PageLoadResult::Loaded) Fail("a saved figure does not load", page.LoadRefusal());
    if (Saved(page) != first) Fail("saving a reloaded figure changed its bytes");

    // Pages larger than any screen shows are only read, drawn and saved: worked on, their
    // graphs (a sample per pixel of a huge grid) take longer than a run may.
    const plat::Rect area = page.PageRect();
    const cGrid& grid = *page.CurrentGrid();
    if (std::max({area.right, area.bottom, grid.Width, grid.Height}) > cFigureDocument::kMaxImageSide) return 0;
    WorkOn(page);
    Record(page);
    MustReload(page, "a figure worked on does not reload");
    return 0;
}
