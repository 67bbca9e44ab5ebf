// Saving and loading a project file: 100 and 1000 pages of ten picture items each. A save is
// set against writing the same bytes the safe way (temporary file, fsync, rename, folder
// fsync), a load against copying the file: a floor for the load, which also parses every
// record, not a peer doing the same work. At the end the ratios and the growth from 100 to
// 1000 pages are printed (linear growth gives a factor near 10).
#include "host/model/cItem.h"
#include "storage/cMetaFile.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/GdiObjects.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>
#include "bench/BenchRatios.h"

namespace {

// Ten items a page, so the 100- and 1000-page files hold 1,000 and 10,000 picture items.
constexpr int kItemsPerPage = 10;

// One temporary folder for the whole run, made on the first call and removed as the program exits;
// every file the benches write goes in it.
std::string Folder() {
    static QTemporaryDir dir;
    return dir.path().toStdString();
}

// Records a small picture (a filled box with a frame and a line of text) and returns its bytes, as
// an item's UpdateItem takes them; the brush and the recording are freed once the bytes are taken.
std::string PictureString() {
    storage::cMetaFile picture;
    plat::DeviceContext* dc = picture.StartRecordBox(0, 0, 120, 60);
    plat::GdiHandle brush = plat::CreateSolidBrush(plat::Rgb(0, 0, 255));
    dc->FillRect(plat::Rect{0, 0, 120, 60}, brush);
    dc->Rectangle(10, 10, 110, 50);
    dc->TextOut(20, 20, "x + y");
    picture.EndRecord();
    std::string bytes = picture.SaveToString();
    picture.Delete();
    plat::DeleteObject(brush);
    return bytes;
}

// A project as the program makes one, made current.
host::cProject& NewProject(const std::string& path) {
    // Set on every new project, so each one is made at the default scale whichever bench ran
    // before.
    host::Scale = host::kDefaultScale;
    host::Projects.push_back(std::make_shared<host::cProject>());
    host::cProject& project = *host::Projects.back();
    host::CurrentProject = &project;
    project.FilePath = path;
    project.SetPageSize(21590, 27940);
    return project;
}

// Clears the current page and project pointers along with the list, so neither is left pointing
// into a project the list frees.
void DropProjects() {
    host::CurrentPage = nullptr;
    host::CurrentProject = nullptr;
    host::Projects.clear();
}

// The project file of `pages` pages, written once per size.
const std::string& ProjectFile(int pages) {
    // Files are kept by page count, so each size is built and saved once per run however many
    // benches ask; the reference returned stays valid, since a std::map never moves its entries.
    static std::map<int, std::string> files;
    auto found = files.find(pages);
    if (found != files.end()) return found->second;
    // For 100 pages this is <folder>/pages100.ovd.
    const std::string path = Folder() + "/pages" + std::to_string(pages) + ".ovd";
    host::cProject& project = NewProject(path);
    const std::string picture = PictureString();
    for (int p = 0; p < pages; ++p) {
        host::cPage* page = project.AddPage();
        for (int i = 0; i < kItemsPerPage; ++i) {
            // Items step 70 right and 40 down: item 0 sits at (20, 30), item 9 at (650, 390).
            page->CurrentX = 20 + 70 * i;
            page->CurrentY = 30 + 40 * i;
            page->AddItem(host::kPictureType)->UpdateItem("", picture);
        }
    }
    // A failed save is only reported; the path is still kept, and the benches that load the file
    // then skip with an error.
    if (!project.SaveProject(true)) std::fprintf(stderr, "could not write %s\n", path.c_str());
    // The maker leaves no current project behind for the bench that asked for the file.
    DropProjects();
    return files.emplace(pages, path).first->second;
}

void BM_SaveProject(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::string source = ProjectFile(pages);
    host::cProject& project = NewProject(source);
    // Loaded and checked by page count, so each save writes a project as a load makes it.
    if (!project.LoadProject() || project.PageCount() != pages) {
        state.SkipWithError("the project file did not load");
        DropProjects();
        return;
    }
    // Saves go to another file, leaving the source as it was for the loads and copies that read
    // it.
    project.FilePath = Folder() + "/saved.ovd";
    for (auto _ : state) benchmark::DoNotOptimize(project.SaveProject(true));
    // Throughput is counted at the source file's size for each save.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(source)));
    DropProjects();
}
BENCHMARK(BM_SaveProject)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::string source = ProjectFile(pages);
    for (auto _ : state) {
        host::cProject& project = NewProject(source);
        const bool loaded = project.LoadProject();
        // Only making the project and loading it are timed; the check and the freeing run with the
        // clock paused, and on a failed load the clock stays paused as the loop ends.
        state.PauseTiming();
        if (!loaded || project.PageCount() != pages) {
            state.SkipWithError("the project file did not load");
            DropProjects();
            break;
        }
        DropProjects();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(source)));
}
BENCHMARK(BM_LoadProject)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor: copying the same file through the file system.
void BM_CopyFile(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::string source = ProjectFile(pages);
    const std::string target = Folder() + "/copy.ovd";
    for (auto _ : state)
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(source)));
}
BENCHMARK(BM_CopyFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor of a safe save: the same bytes written as a save must write them, to a new file
// beside the target, synced, renamed over it, and the folder synced.
void BM_WriteSyncRename(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    // The bytes are read once, before the timed loop, so each run only writes.
    const std::string bytes = [&] {
        std::ifstream in(ProjectFile(pages), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    const std::string target = Folder() + "/peer.ovd";
    const std::string temp = Folder() + "/.peer.ovd.tmp";
    for (auto _ : state) {
        // O_EXCL makes the open fail if a temporary file is left over; a failed run unlinks it
        // before stopping, and a good one renames it away.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        bool ok = fd >= 0;
        // A write may take fewer bytes than asked, so it loops until all are written; a zero or
        // negative return ends the loop with the run failed.
        for (size_t done = 0; ok && done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
        ok = ok && ::fsync(fd) == 0;
        // The descriptor is closed whatever fsync gave, before the rename.
        if (fd >= 0) ::close(fd);
        ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
        // The folder is opened whatever went before, but its fsync only runs, and only counts,
        // when every earlier step succeeded.
        const int dirFd = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dirFd >= 0 && ::fsync(dirFd) == 0;
        if (dirFd >= 0) ::close(dirFd);
        if (!ok) {
            ::unlink(temp.c_str());
            state.SkipWithError("the peer could not write its file");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteSyncRename)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A bench missing from the times counts as 0, and any ratio with a 0 side is left out rather than
// printed.
void PrintSummary(const std::map<std::string, double>& times) {
    auto at = [&](const std::string& name) {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    };
    std::printf("\nSummary (ratios of real time):\n");
    for (int pages : {100, 1000}) {
        const std::string suffix = "/" + std::to_string(pages);
        // A save of 30 ms against the peer's 10 ms prints 3.0 x.
        const double peer = at("BM_WriteSyncRename" + suffix), save = at("BM_SaveProject" + suffix);
        if (peer > 0 && save > 0)
            std::printf("  BM_SaveProject%s: %.1f x writing the same bytes with fsync and rename\n",
                        suffix.c_str(), save / peer);
    }
    for (const char* op : {"BM_SaveProject", "BM_LoadProject"}) {
        for (int pages : {100, 1000}) {
            const std::string suffix = "/" + std::to_string(pages);
            const double copy = at("BM_CopyFile" + suffix);
            if (copy > 0 && at(op + suffix) > 0)
                std::printf("  %s%s: %.1f x copying the file (a floor, not the same work: the copy parses nothing)\n",
                            op, suffix.c_str(), at(op + suffix) / copy);
        }
        // With 100 pages at 5 ms and 1000 at 50 ms this prints 10.0, linear growth.
        const double small = at(std::string(op) + "/100"), large = at(std::string(op) + "/1000");
        if (small > 0 && large > 0)
            std::printf("  %s: 1000 pages take %.1f x the time of 100 (10 is linear)\n", op, large / small);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless a platform was already chosen, so the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    host::CreateGdiObjects();
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary looks its times up by bench name and argument, as BM_SaveProject/100.
    PrintSummary(reporter.times);
    benchmark::Shutdown();
    // Any project a bench left is dropped before the GDI objects are deleted.
    DropProjects();
    host::DeleteGdiObjects();
    return 0;
}
