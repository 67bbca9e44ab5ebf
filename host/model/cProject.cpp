/*
 * Holds a project's pages, numbered from 1 by PageIndex, and turns HiM sizes into pixels by
 * dividing by Scale and rounding halves to even. SaveProject and ReadProjectFile write and read
 * the same record: a header, the page count, then each page's own record through cPage. A load
 * checks the header before taking any value, and LoadProject puts Scale and PageRect back when it
 * fails. Printing and export turn each page into a metafile with PageMetaFile and then play or
 * store it. PdfPagePrinter is one printer, drawing in 96-per-inch units onto a Letter PDF, and the
 * functions at the end tell whether two paths name one file and which open project holds a file.
 */
#include "host/model/cProject.h"

#include "storage/cBinaryFile.h"
#include "host/model/cItem.h"
#include "storage/cMetaFile.h"
#include "host/model/cPage.h"
#include "host/model/mMain.h"

#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

#include <cerrno>

#include <sys/stat.h>

namespace host {

namespace {

constexpr const char* kInvalidFormat = "Unable to open file. Invalid file format.";
// Written as one byte after the grid; the reader skips it together with the reserved block.
constexpr int32_t kHeaderFlag = 10;
constexpr int32_t kHeaderReserved = 99;
constexpr int32_t kViewerReserved = 20;
// The picture-kind byte written before each page's picture in an export.
constexpr int32_t kPictureKindEmf = 14;
// Counts are stored in two bytes.
constexpr int32_t kMaxCount16 = 0xFFFF;

// round() of the stored values: nearest, halves to even; empty when out of the 32-bit range.
std::optional<int32_t> Round(double value) { return plat::RoundHalfEven(value); }

// Out-of-range values become 0: 3.5 gives 4, 2.5 gives 2, and 1e12 gives 0.
int32_t RoundOrZero(double value) { return Round(value).value_or(0); }

QString Ansi(std::string_view text) { return plat::AnsiToUnicode(text); }

// The pointer shows the hourglass for the life of the object, also when leaving by an error.
class BusyPointer {
public:
    // The destructor sets the default pointer, not the one shown before.
    BusyPointer() { SetPointer(MousePointer::Hourglass); }
    ~BusyPointer() { SetPointer(MousePointer::Default); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    static void SetPointer(MousePointer pointer) { Window().SetMainPointer(pointer); }
};

void ShowInvalidFormat() { plat::MsgBox(kInvalidFormat, plat::kMbCritical, "Open"); }


}  // namespace

// Decoded the way Qt decodes local file names, for names shown in messages.
QString NameText(std::string_view Name) {
    return QFile::decodeName(QByteArray(Name.data(), static_cast<qsizetype>(Name.size())));
}

// ---- PDF printer -------------------------------------------------------------------------------

struct PdfPagePrinter::Impl {
    QPdfWriter writer;
    std::unique_ptr<plat::PainterDC> dc;
    double scale = 1.0;
    bool ended = false;
    explicit Impl(const QString& path) : writer(path) {}
};

PdfPagePrinter::PdfPagePrinter(const std::string& FilePath, bool Landscape, const QString& Title)
    : impl_(std::make_unique<Impl>(QString::fromStdString(FilePath))) {
    impl_->writer.setTitle(Title);
    impl_->writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                            Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0)));
    // Drawing is done in 96-per-inch units: at a resolution of 1200 the scale is 12.5.
    impl_->scale = impl_->writer.resolution() / 96.0;
    impl_->dc = std::make_unique<plat::PainterDC>(&impl_->writer, impl_->scale);
}

PdfPagePrinter::~PdfPagePrinter() { EndDoc(); }

// Null once the document has ended, which PrintProject treats as a failure.
plat::DeviceContext* PdfPagePrinter::Context() { return impl_->ended ? nullptr : impl_->dc.get(); }

plat::Size PdfPagePrinter::PageSize() const {
    // Converts back to 96-per-inch units; a margin-free portrait Letter sheet comes out at about
    // 816 x 1056.
    return {RoundOrZero(impl_->writer.width() / impl_->scale),
            RoundOrZero(impl_->writer.height() / impl_->scale)};
}

// False after EndDoc, so no sheet is added to a finished document.
bool PdfPagePrinter::NewPage() { return !impl_->ended && impl_->writer.newPage(); }

// A second call returns true without ending the painter again; the destructor relies on this.
bool PdfPagePrinter::EndDoc() {
    if (impl_->ended) return true;
    impl_->ended = true;
    impl_->dc->End();
    return true;
}

// ---- Project -----------------------------------------------------------------------------------

cProject::cProject() {
    // The grid starts at the same value in both directions, worked out from the current Scale.
    GridXPixels = RoundOrZero(635.0 / Scale);
    GridYPixels = GridXPixels;
}

cProject::~cProject() = default;

cPage* cProject::Page(int32_t Index) const {
    // Pages are numbered from 1; 0 or a number past the last gives null.
    if (Index < 1 || Index > PageCount()) return nullptr;
    return Pages[static_cast<size_t>(Index - 1)].get();
}

// Pre-incremented: with ItemCounter at 0 the first number handed out is 1.
int32_t cProject::GetGUID() { return ++ItemCounter; }

// Example: with Scale 2, 1001 HiM is 500.5 and rounds to 500; results outside the 32-bit range
// give 0.
int32_t cProject::PagePixels(int32_t HiM) { return RoundOrZero(static_cast<double>(HiM) / Scale); }

void cProject::SetPageSize(int32_t NewWidthHiM, int32_t NewHeightHim) {
    WidthHiM = NewWidthHiM;
    HeightHiM = NewHeightHim;
    WidthPixels = PagePixels(WidthHiM);
    HeightPixels = PagePixels(HeightHiM);
    // PageRect follows the pixel size and always starts at 0, 0.
    PageRect = plat::Rect{0, 0, WidthPixels, HeightPixels};
}

cPage* cProject::AddPage() {
    // The new page is placed last and becomes the page shown; the window is cleared before it is
    // drawn.
    Pages.push_back(std::make_unique<cPage>(this));
    PageIndex = PageCount();
    cPage* page = Pages.back().get();
    Window().ClearWindow();
    page->Redraw();
    return page;
}

cPage* cProject::DeletePage() {
    // The only page is never deleted, and an out-of-range PageIndex deletes nothing.
    if (PageCount() < 2 || PageIndex < 1 || PageIndex > PageCount()) return nullptr;
    // The removed page lives until the page now shown has taken its place as CurrentPage.
    std::unique_ptr<cPage> removed = std::move(Pages[static_cast<size_t>(PageIndex - 1)]);
    Pages.erase(Pages.begin() + (PageIndex - 1));
    // Shows the page before the removed one, or the new first page: deleting page 1 of 3 shows the
    // former page 2 as page 1.
    PageIndex = std::max(1, PageIndex - 1);
    cPage* shown = GotoPage(PageIndex);
    // CurrentPage moves only if it pointed at the removed page, which is destroyed when this
    // returns.
    if (CurrentPage == removed.get()) CurrentPage = shown;
    return shown;
}

cPage* cProject::GotoPage(int32_t Index) {
    cPage* page = Page(Index);
    // An out-of-range index leaves PageIndex and the window as they were.
    if (!page) return nullptr;
    PageIndex = Index;
    Window().ClearWindow();
    page->Redraw();
    return page;
}

cPage* cProject::PageUp() {
    // Goes to the next higher number; at the last page it stays, and nothing is redrawn.
    if (PageIndex < PageCount()) return GotoPage(PageIndex + 1);
    return Page(PageIndex);
}

cPage* cProject::PageDown() {
    // Goes to the next lower number; at page 1 it stays, and nothing is redrawn.
    if (PageIndex > 1) return GotoPage(PageIndex - 1);
    return Page(PageIndex);
}

cItem* cProject::GetItemByName(std::string_view ItemName) const {
    // Pages in order, each searched from its top item, so the first match in page order wins.
    for (const auto& page : Pages)
        if (cItem* item = page->GetItemByName(ItemName)) return item;
    return nullptr;
}

bool cProject::SaveProject(bool ReplaceFile) {
    std::error_code ec;
    // Only a save to another name over a file that exists asks; the prompt shows the project's
    // name, not the path.
    if (!ReplaceFile && !FilePath.empty() && std::filesystem::exists(FilePath, ec)) {
        plat::MsgResult answer =
            plat::MsgBox(NameText(Name) + " already exists. Do you want to replace it?",
                         plat::kMbExclamation | plat::kMbYesNo, "Save Project As");
        if (answer != plat::MsgResult::Yes) return false;
    }

    bool saved = false;
    std::string why;
    {
        // The busy pointer ends with this block, before any message box is shown.
        BusyPointer busy;
        try {
            storage::cBinaryFile file;
            // Header order, which ReadProjectFile reads back field by field: magic, format
            // version, program version, an empty string, the scale twice, page size in HiM,
            // orientation, paper size, grid, flag byte, reserved block and page count.
            file.PutInt(kProjectMagic, 2);
            file.PutInt(kFormatVersion, 2);
            file.PutInt(plat::AppVersion().Packed(), 4);
            file.PutString("", 1);
            file.PutFloat(Scale);
            file.PutFloat(Scale);
            file.PutInt(WidthHiM, 4);
            file.PutInt(HeightHiM, 4);
            file.PutInt(Orientation, 1);
            file.PutInt(PaperSize, 1);
            // The grid is stored in HiM: 24 pixels at Scale 2 are written as 48.
            file.PutInt(RoundOrZero(static_cast<double>(GridXPixels) * Scale), 4);
            file.PutInt(RoundOrZero(static_cast<double>(GridYPixels) * Scale), 4);
            file.PutInt(kHeaderFlag, 1);
            file.ReserveBytes(kHeaderReserved);
            // Checked before the count is written; a page holding too many items throws from
            // cPage::Save and fails the save as well.
            if (PageCount() > kMaxCount16) throw storage::BinaryFileError("too many pages");
            file.PutInt(PageCount(), 2);
            for (const auto& page : Pages) page->Save(file);
            saved = file.SaveToDisk(FilePath, &why);
        } catch (const std::exception&) {
            saved = false;
        }
    }
    if (!saved) {
        plat::MsgBox(plat::WithReason("Unable to save file " + Ansi(FilePath) + ".", why), plat::kMbCritical,
                     "Save Project");
        return false;
    }
    // IsUpdated is cleared only after the file is written.
    IsUpdated = false;
    return true;
}

cProject::LoadResult cProject::ReadProjectFile(int32_t& newerVersion, std::string& why) {
    storage::cBinaryFile file;
    if (!file.LoadFromDisk(FilePath, &why)) {
        // A missing file is said to be missing (not of invalid format: a mistyped name should
        // not read as a damaged file); a device, FIFO, folder or dangling link is refused with
        // what it is.
        struct stat st {};
        // lstat sees a link itself and stat what it points at. A folder or FIFO is present but not
        // regular, so NotRegular; a dangling link is present to lstat but fails stat, also
        // NotRegular; an unreadable regular file is Invalid.
        const bool present = ::lstat(FilePath.c_str(), &st) == 0;
        // errno is read straight after lstat, before any other call can change it.
        if (!present && errno == ENOENT) return LoadResult::Missing;
        const bool regular = ::stat(FilePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        return present && !regular ? LoadResult::NotRegular : LoadResult::Invalid;
    }
    // An empty file is invalid.
    if (file.BufferSize() <= 0) return LoadResult::Invalid;
    if (file.GetInt(2) != kProjectMagic) return LoadResult::Invalid;
    const int32_t version = file.GetInt(2);
    // A newer format is refused before any further field is read.
    if (version > kFormatVersion) {
        newerVersion = version;
        return LoadResult::Newer;
    }
    file.GetInt(4);        // program version
    file.GetString(1);     // empty string
    const float fileScale = file.GetFloat();
    file.GetFloat();       // the scale again
    const int32_t widthHiM = file.GetInt(4);
    const int32_t heightHiM = file.GetInt(4);
    const int32_t orientation = file.GetInt(1);
    const int32_t paperSize = file.GetInt(1);
    const int32_t gridX = file.GetInt(4);
    const int32_t gridY = file.GetInt(4);
    // The flag byte and the reserved block are skipped unread.
    file.SkipBytes(1 + kHeaderReserved);
    const int32_t pageCount = file.GetInt(2);

    // Everything is checked before the file's scale becomes the program's.
    if (pageCount < 1 || !(fileScale >= 1.0f)) return LoadResult::Invalid;
    const auto inPage = [](std::optional<int32_t> pixels) {
        return pixels && *pixels >= kMinPagePixels && *pixels <= kMaxPagePixels;
    };
    // Example: at scale 2 a width of 1001 HiM gives 500 pixels, which must lie between
    // kMinPagePixels and kMaxPagePixels; a quotient outside the 32-bit range is refused.
    if (!inPage(Round(widthHiM / static_cast<double>(fileScale))) ||
        !inPage(Round(heightHiM / static_cast<double>(fileScale))))
        return LoadResult::Invalid;

    // From here on the file's values are taken; a later throw is undone by LoadProject.
    Scale = fileScale;
    SetPageSize(widthHiM, heightHiM);
    Orientation = orientation;
    PaperSize = paperSize;
    // Grid in pixels, kept between 1 and the page size; a stored 0 or an out-of-range value
    // becomes 1. SetPageSize must run first to set WidthPixels and HeightPixels.
    GridXPixels = std::clamp(Round(gridX / static_cast<double>(Scale)).value_or(1), 1, WidthPixels);
    GridYPixels = std::clamp(Round(gridY / static_cast<double>(Scale)).value_or(1), 1, HeightPixels);
    // The pages are read first and drawn once by the caller: a page window cleared and drawn
    // per page made a file of many pages slow to open. As AddPage leaves it, the last page
    // read is the one shown.
    Pages.reserve(static_cast<size_t>(pageCount));
    for (int32_t i = 0; i < pageCount; ++i) {
        Pages.push_back(std::make_unique<cPage>(this));
        Pages.back()->Load(file);
    }
    // The last page read is shown, as AddPage would leave it.
    PageIndex = PageCount();
    return LoadResult::Ok;
}

bool cProject::LoadProject() {
    // Kept so a failed load can put them back.
    const float oldScale = Scale;
    const plat::Rect oldPageRect = PageRect;
    LoadResult result = LoadResult::Invalid;
    int32_t newerVersion = 0;
    std::string why;
    {
        BusyPointer busy;
        try {
            result = ReadProjectFile(newerVersion, why);
        } catch (const std::exception&) {
            result = LoadResult::Invalid;
        }
        if (result != LoadResult::Ok) {
            // A failed load changes nothing outside this project, which the caller closes.
            Scale = oldScale;
            PageRect = oldPageRect;
            // Pages read before the failure are dropped.
            Pages.clear();
            PageIndex = 0;
        }
    }
    switch (result) {
    case LoadResult::Ok:
        IsUpdated = false;
        return true;
    case LoadResult::Newer:
        plat::MsgBox("Unable to open file. File was saved in a newer version (" +
                         QString::number(newerVersion) + ").",
                     plat::kMbCritical, "Open");
        return false;
    case LoadResult::Missing:
        // The title and icon of the other refusals to open.
        plat::MsgBox("Unable to open file. File not found (" + QFile::decodeName(QByteArray::fromStdString(FilePath)) +
                         ").",
                     plat::kMbCritical, "Open");
        return false;
    case LoadResult::NotRegular:
        // Shows the reason LoadFromDisk gave.
        plat::MsgBox(plat::WithReason("Unable to open file.", why), plat::kMbCritical, "Open");
        return false;
    case LoadResult::Invalid:
        break;
    }
    // Invalid, and any read that threw, ends here.
    ShowInvalidFormat();
    return false;
}

bool cProject::CloseProject() {
    // An unchanged project closes without a question.
    if (!IsUpdated) return true;
    plat::MsgResult answer = plat::MsgBox("Do you want to save the changes to " + NameText(Name) + "?",
                                          plat::kMbExclamation | plat::kMbYesNoCancel, "Orvanel");
    switch (answer) {
    case plat::MsgResult::Yes:
        // Yes saves without the overwrite question; a failed save keeps the project open.
        return SaveProject(true);
    case plat::MsgResult::No:
        return true;
    default:
        // Any other answer keeps the project open.
        return false;
    }
}

bool cProject::PrintProject(int32_t FromPage, int32_t ToPage, PagePrinter& Printer) {
    bool ok = true;
    storage::cMetaFile picture;
    try {
        // The first failure stops the loop; EndDoc below still runs.
        for (int32_t index = FromPage; ok && index <= ToPage; ++index) {
            cPage* page = Page(index);
            plat::DeviceContext* dc = Printer.Context();
            // A sheet is started only for a page that follows, so none is left blank at the end.
            if (!page || !dc || (index > FromPage && !Printer.NewPage())) {
                ok = false;
                break;
            }
            // Each page's picture is made fresh, played stretched over the whole sheet and deleted
            // before the next.
            picture.hMF = page->PageMetaFile();
            picture.GetInfo();
            dc->SetPixel(0, 0, plat::Rgb(255, 255, 255));
            const plat::Size area = Printer.PageSize();
            picture.Play(*dc, 0, 0, area.cx, area.cy);
            picture.Delete();
        }
        // EndDoc runs even after a failure, and its result counts only when it is false.
        ok = Printer.EndDoc() && ok;
    } catch (const std::exception&) {
        // The picture in hand when an error was thrown is freed here.
        picture.Delete();
        ok = false;
    }
    if (!ok)
        plat::MsgBox("Unable to print. Make sure you have a default printer.", plat::kMbCritical,
                     "Print");
    return ok;
}

bool cProject::ExportProject(const std::string& ExportPath) {
    bool saved = false;
    std::string why;
    try {
        storage::cBinaryFile file;
        // Viewer file: fixed header fields, mostly blank, the export date, orientation, paper
        // size, the scale twice, a reserved block and the page count, then per page its size in
        // HiM and its picture.
        file.PutInt(kViewerMagic, 2);
        file.PutInt(kFormatVersion, 2);
        file.PutInt(0, 1);
        file.PutInt(0, 1);
        file.PutString("", 1);
        file.PutInt(0, 1);
        file.PutInt(0, 2);
        file.PutString("", 1);
        file.PutString("", 2);
        file.PutString("", 1);
        file.PutString("", 1);
        file.PutString("", 1);
        // Date and time in the system locale's short format, converted to the ANSI code page.
        file.PutString(plat::UnicodeToAnsi(QLocale::system().toString(
                           QDateTime::currentDateTime(), QLocale::ShortFormat)),
                       1);
        file.PutString("", 1);
        file.PutInt(Orientation, 1);
        file.PutInt(PaperSize, 1);
        file.PutFloat(Scale);
        file.PutFloat(Scale);
        file.ReserveBytes(kViewerReserved);
        if (PageCount() > kMaxCount16) throw storage::BinaryFileError("too many pages");
        file.PutInt(PageCount(), 2);
        storage::cMetaFile picture;
        for (const auto& page : Pages) {
            file.PutInt(0, 1);
            file.PutString("", 1);
            file.ReserveBytes(4);
            file.PutInt(WidthHiM, 4);
            file.PutInt(HeightHiM, 4);
            file.PutInt(kPictureKindEmf, 1);
            picture.hMF = page->PageMetaFile();
            // The page picture's bytes go in as a byte string, and the handle is freed straight
            // after.
            file.PutByteString(picture.SaveToString());
            picture.Delete();
            file.PutInt(0, 1);
        }
        saved = file.SaveToDisk(ExportPath, &why);
    } catch (const std::exception&) {
        saved = false;
    }
    // The pointer is set back to the default whether or not the export worked.
    Window().SetMainPointer(MousePointer::Default);
    if (!saved)
        plat::MsgBox(plat::WithReason("Unable to export file " + Ansi(ExportPath) + ".", why), plat::kMbCritical,
                     "Export");
    return saved;
}

bool IsUntitled(const cProject& project) {
    // The whole path must match: "Untitled3.ovd" does, while "docs/Untitled3.ovd" and
    // "Untitled.ovd" do not.
    static const std::regex untitled("Untitled[0-9]+\\.ovd");
    return std::regex_match(project.FilePath, untitled);
}

std::string FileTitle(const std::string& Path) {
    // Example: "C:\docs\plan.v2.ovd" gives "plan.v2"; either slash counts as a separator, and only
    // the text from the name's last dot is removed.
    std::string title = Path;
    const size_t slash = title.find_last_of("\\/");
    if (slash != std::string::npos) title.erase(0, slash + 1);
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos) title.erase(dot);
    return title;
}

bool IsSameFile(const std::string& PathA, const std::string& PathB) {
    struct stat a {}, b {};
    // Device and inode are equal for one file reached by different spellings or by hard links.
    if (::stat(PathA.c_str(), &a) == 0 && ::stat(PathB.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // A file that is gone (or not yet made) is still the one its project would save to.
    std::error_code errorA, errorB;
    // weakly_canonical resolves the part of each path that exists and normalises the rest; an
    // error on either side means not the same file.
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(PathA, errorA);
    const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(PathB, errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

// Returns the 1-based index of the open project saved at that path, or 0 when there is none;
// Except, unsaved projects and untitled projects are passed over.
int32_t OpenProjectOfFile(const std::string& FilePath, const cProject* Except) {
    for (size_t i = 0; i < Projects.size(); ++i) {
        const cProject& project = *Projects[i];
        if (&project == Except || project.FilePath.empty() || IsUntitled(project)) continue;
        if (IsSameFile(project.FilePath, FilePath)) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

}  // namespace host
