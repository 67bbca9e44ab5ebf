/*
 * Connects the host's printing to Qt: a program-wide current printer, made lazily from the
 * system's printers plus a PDF printer; a replaceable dialog object whose default runs
 * QPrintDialog; and page printers that draw onto a QPrinter. ShowPrintDialog drives the whole
 * flow. It repairs the PDF file path, copies the current printer and the project's page into the
 * dialog object and shows it. It then folds the answer back into the current printer, makes a page
 * printer and hands it to cProject::PrintProject. ApplySettings and SettingsOf translate between
 * QPrinter and the numeric codes S1..S5, orientation and paper. The current printer and the dialog
 * factory are function-local statics shared by every call.
 */
#include "host/ui/dialogs/PrintDialog.h"

#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/DialogService.h"
#include "platform/PainterDC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace host {
namespace {

// ---- Paper codes ----

struct PaperCode {
    // The paper code as the host keeps it in CurrentPrinter::PaperSize and the project.
    int32_t code;
    QPageSize::PageSizeId id;
};
// Each supported paper code paired with its Qt page size; anything outside the table falls back to
// letter (code 1) in both directions.
constexpr PaperCode kPapers[] = {
    {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {5, QPageSize::Legal},
    {7, QPageSize::Executive}, {8, QPageSize::A3}, {9, QPageSize::A4},
    {11, QPageSize::A5}, {13, QPageSize::B5},
};

// Linear search of kPapers; an unknown code such as 2 gives letter, so the QPrinter always gets a
// defined size.
QPageSize PageSizeOf(int32_t code) {
    for (const auto& paper : kPapers)
        if (paper.code == code) return QPageSize(paper.id);
    return QPageSize(QPageSize::Letter);
}

// A size the table does not know reads as letter, so a dialog answer is always a code we print.
int32_t PaperCodeOf(const QPageSize& size) {
    for (const auto& paper : kPapers)
        if (paper.id == size.id()) return paper.code;
    return 1;
}

// ---- Settings S1..S5 on a QPrinter ----

void ApplySettings(QPrinter& printer, int32_t orientation, int32_t paper, const PrintSettings& s) {
    // Only code 2 is landscape; 1 and any other value give portrait.
    printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(PageSizeOf(paper));
    // Copies are clamped, so 0 prints one copy and 5000 prints 999.
    printer.setCopyCount(std::clamp(s.S1, 1, 999));
    printer.setColorMode(s.S2 == 1 ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(s.S3 == 2 ? QPrinter::DuplexLongSide
                      : s.S3 == 3 ? QPrinter::DuplexShortSide
                                  : QPrinter::DuplexNone);
    // A resolution outside 72..4800 dpi is ignored, and the printer keeps the resolution it
    // already has.
    if (s.S4 >= 72 && s.S4 <= 4800) printer.setResolution(s.S4);
    printer.setCollateCopies(s.S5 != 0);
}

// Reverses ApplySettings from what the dialog left on the printer, so every field read back is a
// valid code: S2 is 1 or 2, S3 is 1..3 and S5 is 0 or 1.
PrintSettings SettingsOf(const QPrinter& printer) {
    PrintSettings s;
    s.S1 = printer.copyCount();
    s.S2 = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: s.S3 = 2; break;
    case QPrinter::DuplexShortSide: s.S3 = 3; break;
    // Any duplex mode other than the two sides, automatic duplex included, reads back as simplex
    // (1).
    default: s.S3 = 1; break;
    }
    s.S4 = printer.resolution();
    s.S5 = printer.collateCopies() ? 1 : 0;
    return s;
}

// Upper-cases ASCII letters only; other bytes, including UTF-8 sequences, are left as they are.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// ---- The current printer ----

std::optional<CurrentPrinter>& PrinterSlot() {
    // Empty until Printer() first fills it; InstallPrinter overwrites it.
    static std::optional<CurrentPrinter> printer;
    return printer;
}

// SystemPrinters always ends with the PDF printer, so the list is never empty and something is
// always selected.
CurrentPrinter FirstPrinter() {
    CurrentPrinter printer;
    printer.Printers = SystemPrinters();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    const InstalledPrinter* chosen = printer.Printers.empty() ? nullptr : &printer.Printers.front();
    // Keeps the last entry named like the system default; with no default or no match, the first
    // entry stays chosen (the first system printer, or the PDF printer when there is none).
    for (const auto& installed : printer.Printers)
        if (!defaultName.isEmpty() && installed.DeviceName == defaultName.toStdString()) chosen = &installed;
    if (chosen) printer.Select(*chosen);
    return printer;
}

// ---- The dialog over QPrintDialog ----

class QtPrintDialogObject : public PrintDialogObject {
public:
    // Builds a QPrinter from the object's fields and shows QPrintDialog over it; only on
    // acceptance are the fields overwritten with the user's choice.
    bool ShowPrinter(QWidget* owner) override {
        QPrinter printer(QPrinter::HighResolution);
        // For the PDF driver, Port is the output file; otherwise the device name picks the system
        // printer, and an empty name leaves QPrinter's default.
        if (DriverName == kPdfDriver) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(Port));
        } else if (!DeviceName.empty()) {
            printer.setPrinterName(QString::fromStdString(DeviceName));
        }
        ApplySettings(printer, Orientation, PaperSize, Settings);
        printer.setFromTo(FromPage, ToPage);

        QPrintDialog dialog(&printer, owner);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        dialog.setWindowTitle(QStringLiteral("Print"));
        // The PDF printer is offered as a printer of its own, so printing to a file stays.
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange |
                                                           QAbstractPrintDialog::PrintCollateCopies |
                                                           QAbstractPrintDialog::PrintShowPageSize |
                                                           QAbstractPrintDialog::PrintToFile;
        // The selection choice is added only when bit 0x4 of Flags is clear.
        if (!(Flags & 0x4)) options |= QAbstractPrintDialog::PrintSelection;
        dialog.setOptions(options);
        // Bounds the pages the user can type, e.g. 1..PageCount as ShowPrintDialog sets them.
        dialog.setMinMax(Min, Max);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        if (dialog.exec() != QDialog::Accepted) return false;

        // QPrintDialog reports a PDF target through the output format rather than through a
        // printer name.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            DeviceName = kPdfPrinterName;
            DriverName = kPdfDriver;
            Port = printer.outputFileName().toStdString();
            // The PDF printer writes where it was last told.
            CurrentPrinter& current = Printer();
            // The chosen file goes into the list's PDF entry, and into the current printer when
            // that is the PDF printer, so the next dialog offers the same file.
            for (auto& installed : current.Printers)
                if (installed.DriverName == kPdfDriver) installed.Port = Port;
            if (current.DriverName == kPdfDriver) current.Port = Port;
        } else {
            DeviceName = printer.printerName().toStdString();
            DriverName = kCupsDriver;
            // A system printer's port is its name, matching the entries SystemPrinters makes.
            Port = DeviceName;
        }
        Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        // A page size missing from kPapers comes back as letter (1).
        PaperSize = PaperCodeOf(printer.pageLayout().pageSize());
        Settings = SettingsOf(printer);
        if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
            FromPage = dialog.fromPage();
            ToPage = dialog.toPage();
        } else {
            // Any range other than typed pages reports the full Min..Max, e.g. 1..12 for a 12-page
            // project.
            FromPage = Min;
            ToPage = Max;
        }
        return true;
    }
};

// Empty by default, in which case ShowPrintDialog falls back to MakeQtPrintDialog.
PrintDialogFactory& Factory() {
    static PrintDialogFactory factory;
    return factory;
}

// ---- Page printers ----

// A system printer through QPrinter. The document starts with the first drawing.
class QtPagePrinter : public PagePrinter {
public:
    // Settings are applied before scale_ is taken, so the scale follows any resolution that S4
    // set.
    QtPagePrinter(const CurrentPrinter& current, const QString& title) : printer_(QPrinter::HighResolution) {
        printer_.setPrinterName(QString::fromStdString(current.DeviceName));
        // The job is known by the project's name in the printer's queue.
        printer_.setDocName(title.isEmpty() ? QStringLiteral("Orvanel") : title);
        ApplySettings(printer_, current.Orientation, current.PaperSize, current.Settings);
        // With full-page mode off, the page size and the drawing origin exclude the unprintable
        // margins.
        printer_.setFullPage(false);
        // Host drawing units are 96 per inch; at 600 dpi this makes each unit 6.25 device pixels.
        scale_ = printer_.resolution() / 96.0;
    }
    // Ending in the destructor finishes a job the caller never ended; the guard in EndDoc turns a
    // second call into a no-op.
    ~QtPagePrinter() override { EndDoc(); }

    plat::DeviceContext* Context() override {
        // No context once the document has ended or the printer is unusable, so drawing cannot
        // begin again.
        if (ended_ || !printer_.isValid()) return nullptr;
        // The PainterDC is made on the first call and reused afterwards; making it starts the
        // print document.
        if (!dc_) dc_ = std::make_unique<plat::PainterDC>(&printer_, scale_);
        return dc_.get();
    }
    plat::Size PageSize() const override {
        // The printable area in host units, e.g. 4800 device pixels at 600 dpi read as 768.
        return {static_cast<int32_t>(std::lround(printer_.width() / scale_)),
                static_cast<int32_t>(std::lround(printer_.height() / scale_))};
    }
    bool NewPage() override { return !ended_ && printer_.newPage(); }
    bool EndDoc() override {
        // Later calls return true without touching the printer again.
        if (ended_) return true;
        ended_ = true;
        // Ending the painter closes the document; with no drawing there is no painter to end.
        if (dc_) dc_->End();
        return printer_.printerState() != QPrinter::Error;
    }

private:
    QPrinter printer_;
    std::unique_ptr<plat::PainterDC> dc_;
    double scale_ = 1.0;
    bool ended_ = false;
};

// Stands for a printer that could not be made: the project reports the failure.
class UnusablePagePrinter : public PagePrinter {
public:
    // Every member fails, so PrintProject meets a printer that can neither draw nor page.
    plat::DeviceContext* Context() override { return nullptr; }
    plat::Size PageSize() const override { return {0, 0}; }
    bool NewPage() override { return false; }
    bool EndDoc() override { return false; }
};

}  // namespace

// Only the identity changes; orientation, paper, settings and the list stay.
void CurrentPrinter::Select(const InstalledPrinter& printer) {
    DeviceName = printer.DeviceName;
    DriverName = printer.DriverName;
    Port = printer.Port;
}

std::vector<InstalledPrinter> SystemPrinters() {
    std::vector<InstalledPrinter> printers;
    // Each system printer gets the CUPS driver and uses its own name as its port.
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const std::string name = info.printerName().toStdString();
        printers.push_back({name, kCupsDriver, name});
    }
    // No file yet: the print command names one beside the project (DefaultPdfPath).
    printers.push_back({kPdfPrinterName, kPdfDriver, std::string()});
    return printers;
}

// Folder order: the project's folder when the project is saved under an absolute path whose folder
// still exists, else home, else the temporary folder. E.g. a project saved in /data/p with Name
// "Notes" gives /data/p/Notes.pdf; an untitled project with an empty name gives print.pdf in home.
std::string DefaultPdfPath(const cProject* project) {
    auto isFolder = [](const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); };
    QString folder;
    QString name = QStringLiteral("print");
    if (project) {
        // Paths pass through Qt's local file-name encoding in both directions.
        const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(project->FilePath)));
        if (!IsUntitled(*project) && file.isAbsolute() && isFolder(file.absolutePath())) folder = file.absolutePath();
        if (!project->Name.empty()) name = QFile::decodeName(QByteArray::fromStdString(project->Name));
    }
    if (folder.isEmpty()) folder = QDir::homePath();
    if (!isFolder(folder)) folder = QDir::tempPath();
    return QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".pdf"))).toStdString();
}

CurrentPrinter& Printer() {
    auto& slot = PrinterSlot();
    // The system is asked for printers only on first use; printers added later are not seen.
    if (!slot) slot = FirstPrinter();
    return *slot;
}

void InstallPrinter(CurrentPrinter printer) { PrinterSlot() = std::move(printer); }

PrintDialogFactory SetPrintDialogFactory(PrintDialogFactory factory) {
    // The old factory is moved out before the new one moves in, so the caller gets it back intact;
    // an empty function restores the default dialog.
    PrintDialogFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

std::unique_ptr<PrintDialogObject> MakeQtPrintDialog() { return std::make_unique<QtPrintDialogObject>(); }

std::unique_ptr<PagePrinter> MakePagePrinter(const CurrentPrinter& printer, const QString& title) {
    if (printer.DriverName == kPdfDriver) {
        if (printer.Port.empty()) return nullptr;
        // Only the file, the landscape flag and the title reach a PDF; paper code and S1..S5 are
        // not passed.
        return std::make_unique<PdfPagePrinter>(printer.Port, printer.Orientation == 2, title);
    }
    // A name the system does not know would print nowhere without a word.
    if (QPrinterInfo::printerInfo(QString::fromStdString(printer.DeviceName)).isNull()) return nullptr;
    return std::make_unique<QtPagePrinter>(printer, title);
}

// Returns false only when there is no project or the dialog is cancelled or fails; a print that
// fails afterwards still returns true.
bool ShowPrintDialog(QWidget* owner) {
    cProject* project = CurrentProject;
    if (!project) return false;
    CurrentPrinter& current = Printer();
    // The PDF printer never offers a file in a folder that is not there (a folder since
    // removed, or none chosen yet): the project's own folder stands in.
    if (current.DriverName == kPdfDriver) {
        const QString port = QFile::decodeName(QByteArray::fromStdString(current.Port));
        // Only the folder is checked: a file in a removed folder is replaced by DefaultPdfPath,
        // while a not-yet-written file in an existing folder is kept.
        if (port.isEmpty() || !QFileInfo(QFileInfo(port).absolutePath()).isDir()) {
            current.Port = DefaultPdfPath(project);
            for (auto& installed : current.Printers)
                if (installed.DriverName == kPdfDriver) installed.Port = current.Port;
        }
    }

    std::unique_ptr<PrintDialogObject> dialog;
    try {
        // A factory returning null goes through the throw below into the catch, like a failing
        // dialog.
        dialog = Factory() ? Factory()() : MakeQtPrintDialog();
        if (!dialog) throw std::runtime_error("no print dialog");
        dialog->DeviceName = current.DeviceName;
        dialog->DriverName = current.DriverName;
        dialog->Port = current.Port;
        dialog->Settings.S3 = current.Settings.S3;
        dialog->Flags = kPrintDialogFlags;
        // The current printer stops following the system default as soon as the dialog is offered,
        // even if the user cancels.
        current.TrackDefault = false;
        // Orientation and paper come from the project rather than the current printer, so the
        // dialog opens on the project's page.
        dialog->Orientation = project->Orientation;
        dialog->Settings.S2 = current.Settings.S2;
        dialog->Settings.S4 = current.Settings.S4;
        dialog->PaperSize = project->PaperSize;
        dialog->Min = 1;
        dialog->Max = project->PageCount();
        dialog->FromPage = 1;
        dialog->ToPage = project->PageCount();

        if (!dialog->ShowPrinter(owner)) return false;

        // Matches the answer against the list by ASCII case; a match takes device, driver and port
        // from the list entry, and with no match the current identity stays.
        const std::string chosen = Upper(dialog->DeviceName);
        if (chosen != current.DeviceName) {
            // Every match becomes current in turn, so the last one stays.
            const std::vector<InstalledPrinter> printers = current.Printers;
            for (const auto& installed : printers)
                if (Upper(installed.DeviceName) == chosen) current.Select(installed);
        }
    } catch (const std::exception&) {
        // Any std::exception from making, filling or showing the dialog ends here, before the
        // current printer takes any of the dialog's settings.
        plat::MsgBox(QStringLiteral("Unable to process print dialog"), plat::kMbCritical, QStringLiteral("Print"));
        return false;
    }

    // Written back only after a confirmed dialog; the project's own Orientation and PaperSize are
    // not changed.
    current.Orientation = dialog->Orientation;
    current.Settings.S2 = dialog->Settings.S2;
    current.Settings.S1 = dialog->Settings.S1;
    current.Settings.S5 = dialog->Settings.S5;
    current.Settings.S3 = dialog->Settings.S3;
    current.PaperSize = dialog->PaperSize;
    current.Settings.S4 = dialog->Settings.S4;

    const int32_t from = dialog->FromPage;
    const int32_t to = dialog->ToPage;
    // The project's name titles the PDF or names the print job.
    std::unique_ptr<PagePrinter> printer = MakePagePrinter(current, NameText(project->Name));
    if (printer) {
        project->PrintProject(from, to, *printer);
    } else {
        // Printing still goes through the project with a printer that fails at every step, so the
        // project reports the failure itself.
        UnusablePagePrinter unusable;
        project->PrintProject(from, to, unusable);
    }
    return true;
}

}  // namespace host
