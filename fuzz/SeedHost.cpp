// Writes the seeds of the host's fuzz corpora (project and viewer files, clipboard streams,
// Windows metafiles): small valid files made by the model, and truncations of them. Not built
// by default; run when a format changes:
//   cmake --build <dir> --target fuzz_seeds_host && <dir>/bin/fuzz_seeds_host SEEDS
// The whole files go into the corpus folders under their names; the truncations are merged in
// (see fuzz/CMakeLists.txt), so only those that reach code of their own are kept.
#include "fuzz/SeedWriter.h"

#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/GdiObjects.h"
#include "platform/tests/WmfTestBuilder.h"
#include "storage/cMetaFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using seeds::Write;
using seeds::WriteWithCuts;

namespace {

// Reads the whole file in binary mode so the bytes come back unchanged; a file that cannot be
// opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- Host: projects, viewer files, clipboard streams ----

std::string PictureString(int32_t w, int32_t h, plat::ColorRef color) {
    // Records a w by h metafile holding a rectangle filled with the colour and a diagonal line
    // from corner to corner, and returns its saved bytes.
    storage::cMetaFile picture;
    plat::DeviceContext* dc = picture.StartRecordBox(0, 0, w, h);
    const plat::GdiHandle brush = plat::CreateSolidBrush(color);
    dc->FillRect(plat::Rect{0, 0, w, h}, brush);
    dc->MoveTo(0, 0);
    dc->LineTo(w, h);
    picture.EndRecord();
    // The brush is deleted only after EndRecord has closed the recording that drew with it.
    plat::DeleteObject(brush);
    std::string bytes = picture.SaveToString();
    // The bytes are taken before the picture is released.
    picture.Delete();
    return bytes;
}

// Resets the global scale, adds a project to host::Projects and makes it and its first page
// current. The returned reference stays valid while Projects keeps the shared_ptr, even when the
// vector grows. The project's file path is name.ovd in the temporary folder.
host::cProject& NewProject(const std::string& name) {
    host::Scale = host::kDefaultScale;
    host::Projects.push_back(std::make_shared<host::cProject>());
    host::cProject& project = *host::Projects.back();
    host::CurrentProject = &project;
    project.Name = name;
    project.FilePath = (fs::temp_directory_path() / (name + ".ovd")).string();
    project.SetPageSize(21590, 27940);
    host::CurrentPage = project.AddPage();
    return project;
}

host::cItem* AddItem(host::cPage& page, int32_t x, int32_t y, const std::string& type,
                     const std::string& data, const std::string& picture) {
    // page.AddItem takes only the type, so the position is passed through CurrentX and CurrentY,
    // which must be set first.
    page.CurrentX = x;
    page.CurrentY = y;
    host::cItem* item = page.AddItem(type);
    item->UpdateItem(data, picture);
    return item;
}

// Saves the project to its temporary path, reads the bytes back and deletes the file.
std::string Saved(host::cProject& project) {
    project.SaveProject(true);
    std::string bytes = ReadFile(project.FilePath);
    fs::remove(project.FilePath);
    return bytes;
}

std::string Exported(host::cProject& project) {
    // Every export uses the same temporary name, and the file is deleted right after it is read.
    const fs::path path = fs::temp_directory_path() / "seed.vrd";
    project.ExportProject(path.string());
    std::string bytes = ReadFile(path);
    fs::remove(path);
    return bytes;
}

void HostSeeds() {
    host::CreateGdiObjects();
    const std::string good = PictureString(8, 6, plat::Rgb(0, 0, 255));
    // This keeps the first half of a valid picture and appends one zero byte, so a 200-byte
    // picture gives 101 bytes.
    const std::string damaged = good.substr(0, good.size() / 2) + std::string(1, '\0');

    // A project with one empty page is written both as the saved file and as the export; only the
    // saved file gets cuts.
    host::cProject& empty = NewProject("empty");
    WriteWithCuts("project", "empty.ovd", Saved(empty));
    Write("project", "empty.vrd", Exported(empty));

    host::cProject& items = NewProject("items");
    host::cPage& first = *host::CurrentPage;
    host::cItem* equation = AddItem(first, 10, 20, "Equation", "eq-data", good);
    equation->IsOpaque = true;
    host::cItem* picture = AddItem(first, 40, 30, host::kPictureType, "", good);
    picture->IsAligned = true;
    picture->SetDragMode(host::cItem::kCorner);
    picture->MoveRelative(4, 4);
    host::cPage& second = *items.AddPage();
    AddItem(second, 5, 5, "Graph", "g", damaged);
    // The length 3 keeps the embedded zero byte, which a plain literal would end at.
    AddItem(second, 50, 60, "Figure", std::string("f\0g", 3), "");
    items.GridXPixels = 12;
    WriteWithCuts("project", "items.ovd", Saved(items));
    WriteWithCuts("project", "items.vrd", Exported(items));

    host::cProject& scaled = NewProject("scaled");
    // This comes after NewProject, which resets Scale, so this project is saved at a scale of 25.
    host::Scale = 25.0f;
    scaled.SetPageSize(27940, 21590);
    scaled.Orientation = 2;
    AddItem(*host::CurrentPage, 100, 100, host::kPictureType, "", good);
    Write("project", "scale25-landscape.ovd", Saved(scaled));
    // The default scale is restored so that the later seeds do not use 25.
    host::Scale = host::kDefaultScale;

    // Clipboard streams: the selection as Copy writes it.
    first.ClearSelectedItems();
    // first still refers into the items project, which stays in Projects until the end. The copy
    // position is set before copying.
    first.AddSelectedItem(picture);
    first.CurrentX = 30;
    first.CurrentY = 25;
    WriteWithCuts("clipstream", "one.clip", first.CopyItems());
    // The selection is not cleared here, so two.clip holds both the picture and the equation.
    first.AddSelectedItem(equation);
    WriteWithCuts("clipstream", "two.clip", first.CopyItems());
    second.ClearSelectedItems();
    // This selects every item on the second page: the one with the truncated picture and the one
    // with no picture.
    for (const auto& item : second.Items) second.AddSelectedItem(item.get());
    WriteWithCuts("clipstream", "damaged-and-empty.clip", second.CopyItems());

    // The current pointers are cleared before Projects is cleared, so none of them points to a
    // destroyed project; the GDI objects go last.
    host::CurrentPage = nullptr;
    host::CurrentProject = nullptr;
    host::Projects.clear();
    host::DeleteGdiObjects();
}

// ---- Windows metafiles ----

uint16_t Chars(char a, char b) { return static_cast<uint16_t>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b) << 8); }

// Each record is written alone as a placeable file, and all records are written together, once
// placeable and once plain, with cuts.
void WmfSeeds() {
    struct Record {
        const char* name;
        uint16_t function;
        std::initializer_list<uint16_t> words;
    };
    const Record records[] = {
        {"window", 0x020C, {500, 1000}},
        {"window-origin", 0x020B, {10, 20}},
        {"viewport", 0x020E, {250, 500}},
        {"viewport-origin", 0x020D, {5, 5}},
        {"offset-window", 0x020F, {3, 4}},
        {"map-mode", 0x0103, {8}},
        {"bk-mode", 0x0102, {1}},
        {"bk-color", 0x0201, {0x00FF, 0x0000}},
        {"text-color", 0x0209, {0x0000, 0x00FF}},
        {"text-align", 0x012E, {24}},
        {"fill-mode", 0x0106, {2}},
        {"rop2", 0x0104, {6}},
        {"brush", 0x02FC, {0, 0x00FF, 0x0000, 0}},
        {"hatch-brush", 0x02FC, {2, 0xFF00, 0x0000, 3}},
        {"pen", 0x02FA, {1, 3, 0, 0x00FF, 0}},
        {"font", 0x02FB, {0xFFEC, 0, 900, 0, 700, 0x0101, 0, 0, 0, Chars('A', 'r'), Chars('i', 'a'), Chars('l', 0)}},
        {"select", 0x012D, {0}},
        {"delete", 0x01F0, {0}},
        {"save-restore", 0x001E, {}},
        {"restore", 0x0127, {0xFFFF}},
        {"move-line", 0x0214, {100, 100}},
        {"line", 0x0213, {400, 900}},
        {"rectangle", 0x041B, {400, 500, 100, 50}},
        {"round-rect", 0x061C, {30, 40, 400, 500, 100, 50}},
        {"ellipse", 0x0418, {400, 900, 100, 600}},
        {"arc", 0x0817, {100, 900, 400, 600, 400, 900, 100, 600}},
        {"pie", 0x081A, {100, 900, 400, 600, 400, 900, 100, 600}},
        {"chord", 0x0830, {100, 900, 400, 600, 400, 900, 100, 600}},
        {"pixel", 0x041F, {0x00FF, 0, 200, 300}},
        {"polyline", 0x0325, {3, 10, 10, 500, 400, 900, 10}},
        {"polygon", 0x0324, {4, 10, 10, 500, 10, 500, 400, 10, 400}},
        {"polypolygon", 0x0538, {2, 3, 3, 0, 0, 100, 0, 0, 100, 200, 200, 300, 200, 200, 300}},
        {"text", 0x0521, {2, Chars('O', 'k'), 450, 20}},
        {"ext-text", 0x0A32, {300, 40, 3, 0x0006, 30, 280, 200, 320, Chars('a', 'b'), Chars('c', 0), 10, 10, 10}},
        {"clip-intersect", 0x0416, {400, 500, 100, 50}},
        {"clip-exclude", 0x0415, {200, 300, 150, 100}},
        {"palette", 0x00F7, {0x0300, 1, 0x00FF, 0}},
        {"region", 0x06FF, {0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"pattern-brush", 0x0142, {0, 0}},
    };
    // Room for every object the records make.
    const auto bytes = [](const plat::test::WmfBuilder& b, bool placeable) {
        // Every file is built with the same size and object-count arguments.
        const std::vector<uint8_t> v = b.Build(placeable, 1000, 500, 1000, 8);
        return std::string(v.begin(), v.end());
    };
    plat::test::WmfBuilder all;
    for (const Record& r : records) {
        plat::test::WmfBuilder one;
        one.Rec(r.function, r.words);
        Write("wmf", std::string(r.name) + ".wmf", bytes(one, true));
        all.Rec(r.function, r.words);
    }
    WriteWithCuts("wmf", "all-placeable.wmf", bytes(all, true));
    WriteWithCuts("wmf", "all-plain.wmf", bytes(all, false));
}

}  // namespace

int main(int argc, char** argv) {
    // The program needs exactly one argument, the corpus folder, and exits with 2 without it.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    // The offscreen platform must be set before the QGuiApplication is constructed, because Qt
    // chooses its platform at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Write places every file under Corpus(), so the folder must be set before any seed is
    // written.
    seeds::Corpus() = argv[1];
    HostSeeds();
    WmfSeeds();
    return 0;
}
