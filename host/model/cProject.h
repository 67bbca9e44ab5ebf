// An open document: same-size pages, which one is shown, the alignment grid, name, file and
// changed flag. Saving, loading, the viewer export and printing go through here, and so do the
// running item numbers, so that two items of one project never share a name.
#pragma once

#include "platform/GdiTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class DeviceContext;
}

namespace host {

class cItem;
class cPage;

// The printer PrintProject draws into, as the print dialog hands it over: one sheet per page.
class PagePrinter {
public:
    virtual ~PagePrinter() = default;
    // The context of the sheet being printed, in reference pixels; the first drawing starts the
    // first sheet. Null when the printer cannot be used.
    virtual plat::DeviceContext* Context() = 0;
    // The printable area in reference pixels (the printer's scaled width and height).
    virtual plat::Size PageSize() const = 0;
    // Starts the next sheet; false on failure.
    virtual bool NewPage() = 0;
    // Ends the document; false when it could not be finished.
    virtual bool EndDoc() = 0;
};

// A printer writing a PDF file: the printer of tests and of printing to a file.
class PdfPagePrinter : public PagePrinter {
public:
    // Landscape turns the letter sheet. Title becomes the document's title (the project's name).
    explicit PdfPagePrinter(const std::string& FilePath, bool Landscape = false,
                            const QString& Title = QString());
    ~PdfPagePrinter() override;
    plat::DeviceContext* Context() override;
    plat::Size PageSize() const override;
    bool NewPage() override;
    bool EndDoc() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A project's name as text. Names are file titles, kept in the file system's encoding as the
// paths are ("Untitled1" reads the same in any).
QString NameText(std::string_view Name);

class cProject {
public:
    cProject();
    ~cProject();
    cProject(const cProject&) = delete;
    cProject& operator=(const cProject&) = delete;

    // The pages in document order (Pages[0] is page 1).
    std::vector<std::unique_ptr<cPage>> Pages;
    // 1-based index of the page shown.
    int32_t PageIndex = 0;
    std::string Name;
    std::string FilePath;
    int32_t PaperSize = 1;
    int32_t Orientation = 1;
    int32_t WidthPixels = 0;
    int32_t HeightPixels = 0;
    int32_t WidthHiM = 0;
    int32_t HeightHiM = 0;
    int32_t GridXPixels = 0;
    int32_t GridYPixels = 0;
    bool IsUpdated = false;

    int32_t PageCount() const { return static_cast<int32_t>(Pages.size()); }
    // The page at a 1-based index; null outside 1..PageCount.
    cPage* Page(int32_t Index) const;

    int32_t GetGUID();
    void SetPageSize(int32_t NewWidthHiM, int32_t NewHeightHim);
    // A page side in HIMETRIC as pixels at the program-wide Scale, as SetPageSize sizes a page.
    static int32_t PagePixels(int32_t HiM);
    cPage* AddPage();
    cPage* DeletePage();
    cPage* GotoPage(int32_t Index);
    cPage* PageUp();
    cPage* PageDown();
    cItem* GetItemByName(std::string_view ItemName) const;
    bool SaveProject(bool ReplaceFile);
    bool LoadProject();
    bool CloseProject();
    // Prints the pages FromPage..ToPage, one sheet each; false (after the message) on failure.
    bool PrintProject(int32_t FromPage, int32_t ToPage, PagePrinter& Printer);
    // Writes the viewer file; false (after the message) on failure.
    bool ExportProject(const std::string& FilePath);

    // The file format versions this program writes.
    static constexpr int32_t kProjectMagic = 1000;
    static constexpr int32_t kViewerMagic = 1010;
    static constexpr int32_t kFormatVersion = 100;
    // Page sizes a file may give, in pixels.
    static constexpr int32_t kMinPagePixels = 1;
    static constexpr int32_t kMaxPagePixels = 20000;
    // US Letter, the only paper, in HIMETRIC (portrait; landscape swaps them).
    static constexpr int32_t kLetterWidthHiM = 21590;
    static constexpr int32_t kLetterHeightHiM = 27940;

private:
    // Reads the file at FilePath; anything but Ok means no sound project file was read (the
    // message is shown by the caller). Missing: no file of that name. NotRegular: the path
    // names a device, FIFO, folder or dangling link, and why says so.
    enum class LoadResult { Ok, Invalid, Newer, Missing, NotRegular };
    LoadResult ReadProjectFile(int32_t& newerVersion, std::string& why);

    int32_t ItemCounter = 0;
};

// A project never saved: its file is still the "UntitledN.ovd" it was given.
bool IsUntitled(const cProject& project);

// "c:\a\b.c.ovd" and "/a/b.c.ovd" give "b.c": the name after the last "\" or "/", without its
// last extension.
std::string FileTitle(const std::string& Path);

// True when both paths name one file: the same device and inode where both exist (so links
// and other spellings count), else the same canonical path.
bool IsSameFile(const std::string& PathA, const std::string& PathB);

// The 1-based index of the open project, other than Except, whose file is the file at
// FilePath; 0 when there is none. Projects never saved have no file yet.
int32_t OpenProjectOfFile(const std::string& FilePath, const cProject* Except = nullptr);

}  // namespace host
