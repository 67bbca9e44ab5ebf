// Fuzz entry for the private clipboard stream ("Orvanel1"): the input is offered on the
// clipboard and pasted onto a page, as Paste does. Pasted items are drawn and pictured; copied
// again and pasted onto another page at the same insert point, they must copy to the very same
// stream. Pictures, drawing objects and clipboard memory blocks must all be released again.
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/Clipboard.h"
#include "host/model/cClipboard.h"
#include "platform/EnhMetaFile.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "clipboard stream: %s\n", what);
    std::abort();
}

host::cPage& NewPageAt(host::cProject& project, int32_t x, int32_t y) {
    host::cPage* page = project.AddPage();
    host::CurrentPage = page;
    page->CurrentX = x;
    page->CurrentY = y;
    return *page;
}

void PasteCopyAndPasteAgain(const uint8_t* data, size_t size) {
    plat::RasterDC raster(64, 48, false);
    host::DrawDC = &raster;
    host::Scale = host::kDefaultScale;
    host::Projects.push_back(std::make_shared<host::cProject>());
    host::cProject& project = *host::Projects.back();
    host::CurrentProject = &project;
    host::CurrentProjectIndex = 1;
    project.SetPageSize(21590, 27940);

    plat::ClipboardBackend& clipboard = plat::Clipboard();
    if (clipboard.Open()) {
        clipboard.Empty();
        clipboard.SetData(host::ClipboardFormat,
                          std::string_view(reinterpret_cast<const char*>(data), size));
        clipboard.Close();
    }
    host::cPage& first = NewPageAt(project, 10, 20);
    first.Paste();
    if (!first.SelectedItems.empty()) {
        plat::DeleteEnhMetaFile(first.CopyMetaFile());
        const std::string copied = first.CopyItems();
        if (copied.empty()) Fail("pasted items could not be copied");
        first.Copy();
        host::cPage& second = NewPageAt(project, 10, 20);
        second.Paste();
        if (second.SelectedItems.size() != first.SelectedItems.size())
            Fail("a copied stream does not paste whole");
        if (second.CopyItems() != copied) Fail("copying pasted items changed the stream");
    }

    host::CurrentPage = nullptr;
    host::CurrentProject = nullptr;
    host::CurrentProjectIndex = 0;
    host::Projects.clear();
    host::DrawDC = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "clipstream_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    host::CreateGdiObjects();
    host::ClipboardFormat = plat::RegisterClipboardFormat(host::kClipboardFormatName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t pictures = plat::LiveMetaFileCount();
    const size_t objects = plat::LiveObjectCount();
    PasteCopyAndPasteAgain(data, size);
    // Every picture and drawing object made on the way is given back.
    if (plat::LiveMetaFileCount() != pictures) Fail("a picture was not released");
    if (plat::LiveObjectCount() != objects) Fail("a drawing object was not deleted");
    if (host::cClipboard::LiveBlockCount() != 0) Fail("a memory block was not released");
    return 0;
}
