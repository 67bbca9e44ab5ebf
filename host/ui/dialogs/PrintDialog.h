// Printing the current project: the print dialog the host drives (a replaceable object, a Qt
// print dialog in the program, a scripted one in tests), the current printer it starts from
// and returns to, and ShowPrintDialog, which ties them to cProject::PrintProject.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace host {

class PagePrinter;
class cProject;

// One installed printer. A printer whose driver is kPdfDriver writes a PDF file at Port.
struct InstalledPrinter {
    std::string DeviceName;
    std::string DriverName;
    std::string Port;
};

inline constexpr const char* kPdfDriver = "PDF";
inline constexpr const char* kCupsDriver = "CUPS";

// The five settings passed between the current printer and the dialog without being read by
// the host. What each one is on this platform:
//   S1 copies (1..999), S2 colour mode (1 monochrome, 2 colour), S3 duplex (1 simplex,
//   2 long edge, 3 short edge), S4 resolution in dots per inch, S5 collate (0 or 1).
struct PrintSettings {
    int32_t S1 = 1;
    int32_t S2 = 2;
    int32_t S3 = 1;
    int32_t S4 = 600;
    int32_t S5 = 1;
    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

// The program's current printer and the printers it may choose from.
struct CurrentPrinter {
    std::string DeviceName;
    std::string DriverName;
    std::string Port;
    int32_t Orientation = 1;  // 1 portrait, 2 landscape
    int32_t PaperSize = 1;    // the classic paper codes: 1 letter, 5 legal, 9 A4, ...
    PrintSettings Settings;
    // Follows the system's default printer while set.
    bool TrackDefault = true;
    std::vector<InstalledPrinter> Printers;

    // Makes the printer current (device, driver, port).
    void Select(const InstalledPrinter& printer);
};

// The program-wide current printer. On first use it holds the system's printers (CUPS) and a
// PDF printer (kPdfPrinterName) with no file yet; the system default, else the first, is
// current. Printing to the PDF printer without a file, or with one in a folder that is gone,
// offers DefaultPdfPath.
CurrentPrinter& Printer();
// The PDF file offered for a project: "<name>.pdf" in the project's folder, else in the home
// folder (a folder that exists in either case).
std::string DefaultPdfPath(const cProject* project);
// Replaces the current printer and its list outright, without asking the system (tests).
void InstallPrinter(CurrentPrinter printer);
// The system's printers followed by the PDF printer.
std::vector<InstalledPrinter> SystemPrinters();

inline constexpr const char* kPdfPrinterName = "Print to PDF";

// The dialog the host drives: the members it sets, shows and reads back.
class PrintDialogObject {
public:
    virtual ~PrintDialogObject() = default;

    std::string DeviceName;
    std::string DriverName;
    std::string Port;
    int32_t Orientation = 1;
    int32_t PaperSize = 1;
    PrintSettings Settings;
    uint32_t Flags = 0;
    int32_t FromPage = 1;
    int32_t ToPage = 1;
    int32_t Min = 1;
    int32_t Max = 1;

    // Shows the dialog owned by the window; true when the user confirmed. May throw
    // std::exception on failure.
    virtual bool ShowPrinter(QWidget* owner) = 0;
};

// The flags the host sets: no print-to-file box, a context returned, no selection choice.
inline constexpr uint32_t kPrintDialogFlags = 0x100104;

// Makes the dialog objects: by default one over QPrintDialog. A factory that returns null
// stands for a dialog that cannot be created. Returns the factory it replaces; an empty
// factory puts the default back.
using PrintDialogFactory = std::function<std::unique_ptr<PrintDialogObject>()>;
PrintDialogFactory SetPrintDialogFactory(PrintDialogFactory factory);

// The dialog over QPrintDialog that the program uses.
std::unique_ptr<PrintDialogObject> MakeQtPrintDialog();

// Makes the page printer for the current printer: a PDF file for the PDF driver, else the
// system printer of that name through QPrinter. `title` names the document (the PDF's title,
// the printer job's name): the project's name. Null when it cannot be made.
std::unique_ptr<PagePrinter> MakePagePrinter(const CurrentPrinter& printer, const QString& title = QString());

// Shows the print dialog owned by the window and prints the chosen pages of the current
// project on the chosen printer. True when printing was started; false when the user
// cancelled or the dialog failed ("Unable to process print dialog").
bool ShowPrintDialog(QWidget* owner);

}  // namespace host
