// A headless host for model tests: a recording page window over a raster image, the in-memory
// clipboard, the shared brushes and pen, and a fresh project made as the program makes one.
#pragma once

#include "host/model/HostWindow.h"
#include "host/model/cItem.h"
#include "storage/cMetaFile.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/Clipboard.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace host::test {

class RecordingWindow : public HostWindow {
public:
    // Raster surface that PageDC hands out; SetUp also makes it the global DrawDC, so model
    // drawing lands in this 900 x 1200 image where tests can read pixels.
    plat::RasterDC dc{900, 1200, false};
    int clears = 0;
    int invalidates = 0;
    std::vector<MousePointer> mainPointers;

    plat::DeviceContext* PageDC() override { return &dc; }
    // ClearWindow paints PageRect with WhiteBrush only while a DrawDC is set. After TearDown has
    // nulled DrawDC, a clear is still counted but draws nothing.
    void ClearWindow() override {
        ++clears;
        if (DrawDC) DrawDC->FillRect(PageRect, WhiteBrush);
    }
    void InvalidatePage() override { ++invalidates; }
    void SetPagePointer(MousePointer) override {}
    void UpdatePageSize(int32_t, int32_t) override {}
    // Pointer changes are appended in order, so a test can check the whole sequence and not just
    // the last pointer.
    void SetMainPointer(MousePointer pointer) override { mainPointers.push_back(pointer); }
    void UpdateMenu() override {}
    void CenterPage() override {}
};

class ModelTest : public ::testing::Test {
protected:
    // The order matters. The brushes and pen come first because ClearWindow fills with WhiteBrush.
    // The in-memory clipboard is installed before the format is registered, so the format is
    // registered with it, and the backend it replaces is kept for TearDown.
    void SetUp() override {
        CreateGdiObjects();
        previousClipboard_ = plat::SetClipboard(&clipboard);
        ClipboardFormat = plat::RegisterClipboardFormat(kClipboardFormatName);
        SetWindow(&window);
        DrawDC = window.PageDC();
        Scale = kDefaultScale;
        ASSERT_TRUE(dir.isValid());
    }
    // Every global that SetUp or MakeProject sets is reset here, so no project, page or window
    // carries into the next test. CurrentPage and CurrentProject are nulled before Projects
    // releases the objects they point into. GDI objects go last.
    void TearDown() override {
        CurrentPage = nullptr;
        CurrentProject = nullptr;
        CurrentProjectIndex = 0;
        Projects.clear();
        SetWindow(nullptr);
        DrawDC = nullptr;
        Scale = kDefaultScale;
        PageRect = plat::Rect{};
        plat::SetClipboard(previousClipboard_);
        DeleteGdiObjects();
    }

    // A project as the program creates it: letter portrait at scale 26, made current.
    cProject& MakeProject(const std::string& name = "Untitled1", bool withPage = true) {
        // Scale is reset so each project starts at the default, even if the test changed it
        // earlier.
        Scale = kDefaultScale;
        Projects.push_back(std::make_shared<cProject>());
        cProject& project = *Projects.back();
        CurrentProject = &project;
        // The index is one-based. After the first push_back the size, and so the index, is 1.
        CurrentProjectIndex = static_cast<int32_t>(Projects.size());
        project.Name = name;
        // The file lands in the temporary directory, for example "Untitled1" becomes
        // "<dir>/Untitled1.ovd".
        project.FilePath = Path(name + ".ovd");
        project.PaperSize = 1;
        project.Orientation = 1;
        project.SetPageSize(21590, 27940);
        // With withPage false, CurrentPage is left as it was.
        if (withPage) CurrentPage = project.AddPage();
        return project;
    }

    // A picture's metafile string: a w x h box filled with one colour.
    static std::string PictureString(int32_t w, int32_t h, plat::ColorRef color) {
        // The picture is recorded into a metafile and serialised to a string. The metafile and
        // brush are freed only after SaveToString, and the returned string is all that remains.
        storage::cMetaFile picture;
        plat::DeviceContext* dc = picture.StartRecordBox(0, 0, w, h);
        plat::GdiHandle brush = plat::CreateSolidBrush(color);
        dc->FillRect(plat::Rect{0, 0, w, h}, brush);
        picture.EndRecord();
        std::string bytes = picture.SaveToString();
        picture.Delete();
        plat::DeleteObject(brush);
        return bytes;
    }

    // A new item on the page at (x, y) showing a w x h box of one colour.
    static cItem* AddBox(cPage& page, int32_t x, int32_t y, int32_t w, int32_t h,
                         plat::ColorRef color = plat::Rgb(0, 0, 255),
                         const std::string& type = kPictureType, const std::string& data = "") {
        // The position goes through the page's CurrentX and CurrentY before AddItem, and those
        // fields stay at x, y afterwards.
        page.CurrentX = x;
        page.CurrentY = y;
        cItem* item = page.AddItem(type);
        // data becomes the item's data and the one-colour metafile its picture. By default the
        // item is a picture type with empty data.
        item->UpdateItem(data, PictureString(w, h, color));
        return item;
    }

    // Item names in page order, for comparing pages at a glance.
    static std::vector<std::string> Names(const cPage& page) {
        std::vector<std::string> names;
        for (const auto& item : page.Items) names.push_back(item->ItemName);
        return names;
    }

    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // Reads the whole file as bytes. A file that cannot be opened yields an empty string.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Binary mode with truncate, so line endings such as CRLF are written exactly as given.
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A fresh temporary directory per test, removed when the fixture is destroyed.
    QTemporaryDir dir;
    RecordingWindow window;
    plat::InMemoryClipboard clipboard;

private:
    // The backend in use before SetUp, put back by TearDown.
    plat::ClipboardBackend* previousClipboard_ = nullptr;
};

}  // namespace host::test
