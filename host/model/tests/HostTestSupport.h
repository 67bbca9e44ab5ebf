// Shared test doubles of the host model: a window that records what the model asked of it, an
// add-in list that records the items opened, and small pictures.
#pragma once

#include "host/model/HostWindow.h"
#include "storage/cMetaFile.h"
#include "host/model/mMain.h"

#include "platform/Clipboard.h"
#include "platform/GdiObjects.h"

#include <QBuffer>
#include <QImage>

#include <string>
#include <vector>

namespace host::test {

class FakeHostWindow : public HostWindow {
public:
    plat::DeviceContext* pageDC = nullptr;
    std::vector<std::string> calls;  // "ClearWindow", "InvalidatePage", "UpdateMenu", ...
    std::vector<MousePointer> pagePointers;
    std::vector<MousePointer> mainPointers;

    plat::DeviceContext* PageDC() override { return pageDC; }
    void ClearWindow() override { calls.push_back("ClearWindow"); }
    void InvalidatePage() override { calls.push_back("InvalidatePage"); }
    void SetPagePointer(MousePointer pointer) override { pagePointers.push_back(pointer); }
    void UpdatePageSize(int32_t w, int32_t h) override {
        calls.push_back("UpdatePageSize " + std::to_string(w) + " " + std::to_string(h));
    }
    void SetMainPointer(MousePointer pointer) override { mainPointers.push_back(pointer); }
    void UpdateMenu() override { calls.push_back("UpdateMenu"); }
    void CenterPage() override { calls.push_back("CenterPage"); }
};

class FakeAddIns : public AddInOpener {
public:
    struct Opened {
        std::string type, name, data;
    };
    std::vector<Opened> opened;
    void OpenAddIn(const std::string& type, const std::string& name, const std::string& data) override {
        opened.push_back({type, name, data});
    }
};

// The metafile string of a picture whose frame is width x height pixels, filled with one
// colour over the rectangle `fill` (the whole frame by default).
inline std::string PictureString(int32_t width, int32_t height, plat::ColorRef color = plat::Rgb(0, 0, 255),
                                 plat::Rect fill = {}) {
    if (fill.IsEmpty()) fill = plat::Rect{0, 0, width, height};
    storage::cMetaFile picture;
    plat::DeviceContext* dc = picture.StartRecordBox(0, 0, width, height);
    const plat::GdiHandle brush = plat::CreateSolidBrush(color);
    dc->FillRect(fill, brush);
    picture.EndRecord();
    plat::DeleteObject(brush);
    std::string bytes = picture.SaveToString();
    picture.Delete();
    return bytes;
}

// Installs the program-wide objects a test needs and puts the state back at the end.
// Puts a solid-colour bitmap of that size on the clipboard (as the desktop offers bitmaps: PNG).
inline bool PutBitmapOnClipboard(plat::ClipboardBackend& clipboard, int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || !clipboard.Open()) return false;
    const bool set = clipboard.SetData(plat::kCfBitmap, std::string_view(png.constData(), png.size()));
    clipboard.Close();
    return set;
}

class ProgramState {
public:
    FakeHostWindow window;
    FakeAddIns addIns;

    ProgramState() {
        CreateGdiObjects();
        SetWindow(&window);
        AddIns = &addIns;
    }
    ~ProgramState() {
        DeleteGdiObjects();
        SetWindow(nullptr);
        AddIns = nullptr;
        DrawDC = nullptr;
    }
};

}  // namespace host::test
