// Printing through the print dialog, the page preview, page setup, the sample projects window,
// the About box, and the shipped sample project.
#include "host/ui/dialogs/PrintDialog.h"
#include "host/ui/dialogs/fAbout.h"
#include "host/ui/fPagePreview.h"
#include "host/ui/dialogs/fPageSetup.h"
#include "host/ui/dialogs/fSamples.h"

#include "host/model/tests/ModelFixture.h"

#include "platform/qt/DialogsTesting.h"
#include "platform/Runtime.h"
#include "platform/qt/Shell.h"
#include "platform/qt/tests/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace host::test {
namespace {

// The shipped samples in the source tree.
QString ShippedSamples() { return QDir::cleanPath(QStringLiteral(ORV_TESTDATA "/../../../../data/samples")); }

int PdfPages(const std::string& bytes) {
    const QString pdf = QString::fromLatin1(QByteArray::fromStdString(bytes));
    return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

// The document title of a PDF: its /Title string with escapes undone, UTF-16 when it says so.
QString PdfTitle(const std::string& bytes) {
    const size_t key = bytes.find("/Title");
    if (key == std::string::npos) return {};
    size_t at = bytes.find('(', key);
    if (at == std::string::npos) return {};
    QByteArray raw;
    for (int depth = 1; ++at < bytes.size();) {
        char c = bytes[at];
        if (c == '\\' && at + 1 < bytes.size()) {
            c = bytes[++at];
            if (c >= '0' && c <= '7') {
                int v = 0;
                for (int n = 0; n < 3 && at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '7'; ++n)
                    v = v * 8 + (bytes[at++] - '0');
                --at;
                c = static_cast<char>(v);
            } else if (c == 'n') {
                c = '\n';
            } else if (c == 'r') {
                c = '\r';
            }
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            break;
        }
        raw += c;
    }
    if (raw.startsWith("\xFE\xFF")) {
        QString text;
        for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
            text += QChar(static_cast<char16_t>((uchar(raw[i]) << 8) | uchar(raw[i + 1])));
        return text;
    }
    return QString::fromLatin1(raw);
}

// Width and height of the first page box of a PDF.
std::pair<double, double> PdfPageBox(const std::string& bytes) {
    const QString pdf = QString::fromLatin1(QByteArray::fromStdString(bytes));
    const auto match = QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(pdf);
    if (!match.hasMatch()) return {0, 0};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// ---- Printing ----

// The members the host sent, kept after the dialog is gone.
struct SentFields : PrintDialogObject {
    bool ShowPrinter(QWidget*) override { return false; }
};

// The dialog double: records what the host sent and answers as the test says.
struct DialogScript {
    bool created = true;
    bool confirm = true;
    bool throwOnShow = false;
    std::string device;  // empty: keep what was sent
    int32_t orientation = 0;
    int32_t from = 0, to = 0;
    PrintSettings settings{3, 1, 2, 300, 0};
    // What the host sent.
    SentFields sent;
    bool trackDefaultWhenShown = true;
    int shows = 0;
};

class ScriptedPrintDialog : public PrintDialogObject {
public:
    explicit ScriptedPrintDialog(DialogScript& script) : script_(script) {}
    bool ShowPrinter(QWidget*) override {
        ++script_.shows;
        static_cast<PrintDialogObject&>(script_.sent) = *this;
        script_.trackDefaultWhenShown = Printer().TrackDefault;
        if (script_.throwOnShow) throw std::runtime_error("no dialog");
        if (!script_.confirm) return false;
        if (!script_.device.empty()) DeviceName = script_.device;
        if (script_.orientation) Orientation = script_.orientation;
        if (script_.from) FromPage = script_.from;
        if (script_.to) ToPage = script_.to;
        Settings = script_.settings;
        return true;
    }

private:
    DialogScript& script_;
};

class PrintTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        previous_ = SetPrintDialogFactory([this]() -> std::unique_ptr<PrintDialogObject> {
            if (!script.created) return nullptr;
            return std::make_unique<ScriptedPrintDialog>(script);
        });
        CurrentPrinter printer;
        printer.Printers = {{"Office Laser", kCupsDriver, "Office Laser"},
                            {kPdfPrinterName, kPdfDriver, Path("out.pdf")},
                            {"Spare", kCupsDriver, "first"},
                            {"SPARE", kCupsDriver, "second"}};
        printer.Select(printer.Printers[1]);
        InstallPrinter(printer);
    }
    void TearDown() override {
        SetPrintDialogFactory(previous_);
        InstallPrinter(CurrentPrinter{});
        ModelTest::TearDown();
    }
    cProject& ThreePages() {
        cProject& project = MakeProject();
        AddBox(*project.Page(1), 10, 10, 50, 40);
        AddBox(*project.AddPage(), 20, 20, 60, 30);
        AddBox(*project.AddPage(), 30, 30, 40, 80);
        return project;
    }

    DialogScript script;
    // Any message a test does not expect fails it rather than waiting for a click.
    plat::ScopedDialogScript dialogs;

private:
    PrintDialogFactory previous_;
};

TEST_F(PrintTest, PrintsTheChosenRangeToPdfInTheChosenOrientation) {
    for (int32_t orientation : {2, 1}) {
        SCOPED_TRACE(orientation);
        ThreePages();
        QFile::remove(QString::fromStdString(Path("out.pdf")));
        script.orientation = orientation;
        script.from = 2;
        script.to = 3;
        EXPECT_TRUE(ShowPrintDialog(nullptr));

        // What the dialog was given.
        EXPECT_EQ(script.sent.DeviceName, kPdfPrinterName);
        EXPECT_EQ(script.sent.Port, Path("out.pdf"));
        EXPECT_EQ(script.sent.Flags, 0x100104u);
        EXPECT_EQ(script.sent.Orientation, 1);
        EXPECT_EQ(script.sent.Min, 1);
        EXPECT_EQ(script.sent.Max, 3);
        EXPECT_EQ(script.sent.FromPage, 1);
        EXPECT_EQ(script.sent.ToPage, 3);
        EXPECT_FALSE(script.trackDefaultWhenShown);

        // What the printer took back.
        EXPECT_EQ(Printer().Orientation, orientation);
        EXPECT_EQ(Printer().Settings, script.settings);
        EXPECT_EQ(Printer().DeviceName, kPdfPrinterName);

        const std::string pdf = ReadFile(Path("out.pdf"));
        EXPECT_EQ(PdfPages(pdf), 2);
        const auto [width, height] = PdfPageBox(pdf);
        if (orientation == 2)
            EXPECT_GT(width, height);
        else
            EXPECT_LT(width, height);
        Projects.clear();
    }
}

TEST_F(PrintTest, ThePdfIsTitledWithTheProjectsName) {
    for (const char* name : {"Quadratics", "\xC3\x89quations (degr\xC3\xA9 2)"}) {
        SCOPED_TRACE(name);
        cProject& project = MakeProject(name);
        AddBox(*project.Page(1), 10, 10, 50, 40);
        QFile::remove(QString::fromStdString(Path("out.pdf")));
        EXPECT_TRUE(ShowPrintDialog(nullptr));
        EXPECT_EQ(PdfTitle(ReadFile(Path("out.pdf"))).toStdString(), name);
        Projects.clear();
    }
}

TEST_F(PrintTest, ThePdfPrinterNeverOffersAFileInAMissingFolder) {
    struct Case {
        const char* port;     // the PDF printer's file before printing
        bool saved;           // the project has a file of its own
        const char* folder;   // where the offered file lies: "project", "home" or "kept"
    };
    const Case cases[] = {
        {"/no/such/folder/print.pdf", true, "project"},
        {"", true, "project"},
        {"/no/such/folder/print.pdf", false, "home"},
        {"kept", true, "kept"},  // a file the user chose in a folder that exists stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        cProject& project = ThreePages();
        project.Name = "Worksheet";
        project.FilePath = c.saved ? Path("Worksheet.ovd") : "Untitled1.ovd";
        const std::string chosen = c.port == std::string("kept") ? Path("chosen.pdf") : c.port;
        InstallPrinter([&] {
            CurrentPrinter printer = Printer();
            printer.Printers[1].Port = chosen;
            printer.Select(printer.Printers[1]);
            return printer;
        }());
        script.confirm = false;  // nothing is written, in the home folder least of all
        ShowPrintDialog(nullptr);
        const std::string expected = c.folder == std::string("project") ? Path("Worksheet.pdf")
                                     : c.folder == std::string("home")
                                         ? QDir::home().filePath("Worksheet.pdf").toStdString()
                                         : chosen;
        EXPECT_EQ(script.sent.Port, expected);
        EXPECT_EQ(Printer().Port, expected);
        EXPECT_TRUE(QFileInfo(QFileInfo(QString::fromStdString(script.sent.Port)).absolutePath()).isDir());
        Projects.clear();
    }
    // The program's first printers offer no file before a project is printed.
    for (const InstalledPrinter& printer : SystemPrinters()) {
        if (printer.DriverName == kPdfDriver) {
            EXPECT_EQ(printer.Port, "");
        }
    }
}

TEST_F(PrintTest, CancellingPrintsNothingAndKeepsThePrinter) {
    ThreePages();
    script.confirm = false;
    script.device = "Office Laser";
    script.orientation = 2;
    EXPECT_FALSE(ShowPrintDialog(nullptr));
    EXPECT_EQ(script.shows, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.pdf"))));
    EXPECT_EQ(Printer().DeviceName, kPdfPrinterName);
    EXPECT_EQ(Printer().Orientation, 1);
    EXPECT_EQ(Printer().Settings, PrintSettings{});
}

TEST_F(PrintTest, ChoosesThePrinterByUpperCasedDeviceName) {
    struct Case {
        const char* chosen;
        const char* device;
        const char* port;
    };
    const Case cases[] = {
        {"no such printer", kPdfPrinterName, nullptr},  // keeps the current one
        {"print to pdf", kPdfPrinterName, nullptr},      // the current one again
        {"spare", "SPARE", "second"},                     // several match: the last stays
    };
    // "SPARE" is not a printer of this system: printing on it fails with the project's message.
    dialogs.AnswerMessage(plat::MsgResult::OK);
    ThreePages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        InstallPrinter([&] {
            CurrentPrinter printer = Printer();
            printer.Select(printer.Printers[1]);
            return printer;
        }());
        script.device = c.chosen;
        script.from = 1;
        script.to = 1;
        ShowPrintDialog(nullptr);
        EXPECT_EQ(Printer().DeviceName, c.device);
        if (c.port) EXPECT_EQ(Printer().Port, c.port);
        else EXPECT_EQ(Printer().Port, Path("out.pdf"));
    }
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "Unable to print. Make sure you have a default printer.");
}

TEST_F(PrintTest, ADialogThatFailsShowsTheMessageAndPrintsNothing) {
    ThreePages();
    for (bool created : {false, true}) {
        SCOPED_TRACE(created);
        script.created = created;
        script.throwOnShow = true;
        const size_t before = dialogs.Calls().size();
        dialogs.AnswerMessage(plat::MsgResult::OK);
        EXPECT_FALSE(ShowPrintDialog(nullptr));
        ASSERT_EQ(dialogs.Calls().size(), before + 1);
        EXPECT_EQ(dialogs.Calls().back().message.text, "Unable to process print dialog");
        EXPECT_EQ(dialogs.Calls().back().message.title, "Print");
        EXPECT_EQ(dialogs.Calls().back().message.icon, plat::MsgIcon::Critical);
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.pdf"))));
}

TEST_F(PrintTest, TheQtDialogCancelsAndPrintsToThePdfPrinter) {
    SetPrintDialogFactory({});
    ThreePages();
    {
        plat::test::ModalDriver<QPrintDialog> driver([](QPrintDialog* dialog) { dialog->reject(); });
        EXPECT_FALSE(ShowPrintDialog(nullptr));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.pdf"))));
    {
        plat::test::ModalDriver<QPrintDialog> driver([](QPrintDialog* dialog) { dialog->accept(); });
        EXPECT_TRUE(ShowPrintDialog(nullptr));
    }
    EXPECT_EQ(Printer().DeviceName, kPdfPrinterName);
    EXPECT_EQ(PdfPages(ReadFile(Path("out.pdf"))), 3);
}

// ---- Preview ----

class PreviewTest : public ModelTest {
protected:
    plat::ScopedDialogScript dialogs;
};

TEST_F(PreviewTest, ShowsTheWholePageKeepingItsProportions) {
    cProject& project = MakeProject();
    AddBox(*CurrentPage, 0, 0, 100, 100, plat::Rgb(255, 0, 0));
    auto preview = [&](int32_t orientation, QSize size) {
        project.Orientation = orientation;
        if (orientation == 2)
            project.SetPageSize(27940, 21590);
        else
            project.SetPageSize(21590, 27940);
        auto window = std::make_unique<fPagePreview>();
        window->resize(size);
        window->Display();
        return window;
    };
    auto inside = [](const fPagePreview& w) {
        const plat::Rect r = w.PageRect();
        return r.left >= 0 && r.top >= 0 && r.right <= w.width() && r.bottom <= w.height();
    };

    const auto portrait = preview(1, QSize(640, 860));
    const plat::Rect p = portrait->PageRect();
    EXPECT_EQ(p.top, 5);
    EXPECT_EQ(p.bottom - p.top, portrait->frameGeometry().height() - 45);
    EXPECT_LT(p.right - p.left, p.bottom - p.top);
    EXPECT_TRUE(inside(*portrait));
    // White sheet, black outline, the page's picture at its top-left corner.
    const QImage image = portrait->Picture();
    EXPECT_EQ(image.pixelColor(p.left, p.top + 200), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(p.right - 20, p.bottom - 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(p.left + 20, p.top + 20), QColor(Qt::red));

    // A landscape page keeps the portrait page's height where the window is wide enough...
    const auto wide = preview(2, QSize(1200, 860));
    const plat::Rect l = wide->PageRect();
    EXPECT_GT(l.right - l.left, l.bottom - l.top);
    EXPECT_EQ(l.bottom - l.top, p.bottom - p.top);
    EXPECT_NEAR((l.left + l.right) / 2.0, wide->width() / 2.0, 1.0);
    EXPECT_TRUE(inside(*wide));

    // ...and is made smaller, whole, where it is not.
    const auto narrow = preview(2, QSize(640, 860));
    const plat::Rect n = narrow->PageRect();
    EXPECT_TRUE(inside(*narrow));
    EXPECT_EQ(n.right - n.left, 640 - 2 * 2);
    EXPECT_NEAR(static_cast<double>(n.right - n.left) / (n.bottom - n.top), 1075.0 / 830.0, 0.01);

    // Resizing draws the page again to the new size.
    narrow->resize(1200, 860);
    EXPECT_EQ(narrow->PageRect(), l);
    EXPECT_EQ(narrow->Picture().size(), QSize(1200, 860));
    EXPECT_EQ(narrow->Picture().pixelColor(l.left + 20, l.top + 20), QColor(Qt::red));
}

TEST_F(PreviewTest, PreviewPageAgainBringsTheWindowToTheFront) {
    MakeProject();
    fPagePreview* preview = PagePreview();
    preview->Display();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_FALSE(preview->isActiveWindow());
    // The command shows the one open preview again.
    ASSERT_EQ(PagePreview(), preview);
    PagePreview()->Display();
    EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
    preview->close();
}

TEST_F(PreviewTest, AltF12PutsThePictureOnTheClipboard) {
    MakeProject();
    AddBox(*CurrentPage, 10, 10, 30, 30);
    fPagePreview preview;
    preview.Display();
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(&preview, &plain);
    EXPECT_FALSE(clipboard.IsFormatAvailable(plat::kCfEnhMetaFile));
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_F12, Qt::AltModifier);
    QApplication::sendEvent(&preview, &alt);
    EXPECT_TRUE(clipboard.IsFormatAvailable(plat::kCfEnhMetaFile));
}

// ---- Page setup ----

class SizeRecordingWindow : public RecordingWindow {
public:
    void UpdatePageSize(int32_t w, int32_t h) override { sizes.emplace_back(w, h); }
    std::vector<std::pair<int32_t, int32_t>> sizes;
};

class PageSetupTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        SetWindow(&sized);
    }
    SizeRecordingWindow sized;
    plat::ScopedDialogScript dialogs;
};

TEST_F(PageSetupTest, ShowsTheGridInCentimetresAndKeepsAnUneditedPage) {
    cProject& project = MakeProject();
    ASSERT_EQ(project.GridXPixels, 24);
    project.GridYPixels = 20;
    fPageSetup setup;
    setup.Fill();
    EXPECT_EQ(setup.txtX->text(), "0.62");
    EXPECT_EQ(setup.txtY->text(), "0.52");
    EXPECT_TRUE(setup.optPortrait->isChecked());

    setup.Apply();
    EXPECT_EQ(project.WidthHiM, 21590);
    EXPECT_EQ(project.HeightHiM, 27940);
    EXPECT_EQ(project.GridXPixels, 24);
    EXPECT_EQ(project.GridYPixels, 20);
    EXPECT_FALSE(project.IsUpdated);
    ASSERT_EQ(sized.sizes.size(), 1u);
    EXPECT_EQ(sized.sizes[0], std::make_pair(830, 1075));
}

TEST_F(PageSetupTest, LandscapeSwapsThePageAndMarksTheProjectChanged) {
    cProject& project = MakeProject();
    fPageSetup setup;
    setup.Fill();
    setup.optLandscape->setChecked(true);
    setup.Apply();
    EXPECT_EQ(project.Orientation, 2);
    EXPECT_EQ(project.WidthHiM, 27940);
    EXPECT_EQ(project.HeightHiM, 21590);
    EXPECT_EQ(project.PaperSize, 1);
    EXPECT_TRUE(project.IsUpdated);
    ASSERT_EQ(sized.sizes.size(), 1u);
    EXPECT_EQ(sized.sizes[0], std::make_pair(1075, 830));
}

TEST_F(PageSetupTest, GridEntries) {
    struct Case {
        const char* entry;
        int32_t pixels;  // 24 = unchanged
    };
    const Case cases[] = {
        {"abc", 24}, {"", 24}, {"0", 24}, {"-1", 24}, {"1,5", 24}, {"0.00", 24},
        {"1.04", 40}, {" 0.26 ", 10},
        {"0.001", 1},     // below one pixel
        {"1e9", 830},     // past the page: the page's width
        {"21.58", 830},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        cProject& project = MakeProject();
        fPageSetup setup;
        setup.Fill();
        setup.txtX->setText(QString::fromLatin1(c.entry));
        setup.txtY->setText(QString::fromLatin1(c.entry));
        setup.Apply();
        EXPECT_EQ(project.GridXPixels, c.pixels);
        EXPECT_EQ(project.GridYPixels, c.entry == std::string("1e9") ? 1075 : c.pixels);
        EXPECT_EQ(project.IsUpdated, c.pixels != 24);
        Projects.clear();
    }
}

TEST_F(PageSetupTest, OkAndCancelOnTheShownDialog) {
    cProject& project = MakeProject();
    {
        fPageSetup setup;
        plat::test::ModalDriver<fPageSetup> driver([](fPageSetup* dialog) {
            dialog->optLandscape->setChecked(true);
            dialog->txtX->setText("1.04");
            dialog->cmdCancel->click();
        });
        setup.Display();
    }
    EXPECT_EQ(project.Orientation, 1);
    EXPECT_EQ(project.GridXPixels, 24);
    {
        fPageSetup setup;
        plat::test::ModalDriver<fPageSetup> driver([](fPageSetup* dialog) {
            dialog->optLandscape->setChecked(true);
            dialog->cmdOK->click();
        });
        setup.Display();
    }
    EXPECT_EQ(project.Orientation, 2);
    EXPECT_EQ(project.WidthHiM, 27940);
    EXPECT_TRUE(project.IsUpdated);
}

// ---- Samples ----

QStringList Entries(const QListWidget& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i) names << list.item(i)->text();
    names.sort();
    return names;
}

TEST(SamplesTest, ListsProjectsWithoutExtensionsAndOpensTheChosenOne) {
    plat::ScopedDialogScript dialogs;
    QTemporaryDir dir;
    for (const char* name : {"Alpha.tqe", "b.c.tqe", "notes.txt", "old.ovd"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::vector<std::string> opened;
    fSamples samples([&](const std::string& path) { opened.push_back(path); }, nullptr, dir.path().toStdString());
    samples.Fill();
    EXPECT_EQ(Entries(*samples.lstFiles), QStringList({"Alpha", "b.c"}));

    samples.lstFiles->clearSelection();
    samples.cmdOpen->click();  // nothing chosen
    EXPECT_TRUE(opened.empty());
    samples.lstFiles->setCurrentRow(samples.lstFiles->row(samples.lstFiles->findItems("b.c", Qt::MatchExactly)[0]));
    samples.cmdOpen->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], dir.path().toStdString() + "/b.c.tqe");
    EXPECT_FALSE(samples.isVisible());

    fSamples missing([&](const std::string& path) { opened.push_back(path); }, nullptr, dir.filePath("none").toStdString());
    missing.Fill();
    EXPECT_EQ(missing.lstFiles->count(), 0);
    missing.cmdOpen->click();
    EXPECT_EQ(opened.size(), 1u);
}

TEST(SamplesTest, OpenAtOnceOpensTheHighlightedEntry) {
    plat::ScopedDialogScript dialogs;
    QTemporaryDir dir;
    for (const char* name : {"Welcome.tqe", "Worksheet.tqe"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::vector<std::string> opened;
    fSamples samples([&](const std::string& path) { opened.push_back(path); }, nullptr, dir.path().toStdString());
    QString highlighted;
    plat::test::ModalDriver<fSamples> driver([&](fSamples* dialog) {
        // What the list shows highlighted is what Open takes, without a click on it first.
        ASSERT_NE(dialog->lstFiles->currentItem(), nullptr);
        highlighted = dialog->lstFiles->currentItem()->text();
        EXPECT_EQ(dialog->lstFiles->selectedItems(), QList<QListWidgetItem*>{dialog->lstFiles->currentItem()});
        dialog->cmdOpen->click();
        dialog->reject();
    });
    samples.Display();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], dir.path().toStdString() + "/" + highlighted.toStdString() + ".tqe");
}

TEST(SamplesTest, TheShownWindowOpensAShippedSampleByDoubleClick) {
    plat::ScopedDialogScript dialogs;
    // The samples beside the test program are the shipped ones.
    const QDir shipped(ShippedSamples());
    QStringList expected;
    for (const QString& file : shipped.entryList({"*.tqe"}, QDir::Files)) expected << file.chopped(4);
    expected.sort();
    ASSERT_FALSE(expected.isEmpty());

    std::vector<std::string> opened;
    fSamples samples([&](const std::string& path) { opened.push_back(path); });
    plat::test::ModalDriver<fSamples> driver([&](fSamples* dialog) {
        EXPECT_EQ(Entries(*dialog->lstFiles), expected);
        QListWidgetItem* first = dialog->lstFiles->item(0);
        dialog->lstFiles->setCurrentItem(first);
        emit dialog->lstFiles->itemDoubleClicked(first);
    });
    samples.Display();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], fSamples::SamplesFolder() + samples.lstFiles->item(0)->text().toStdString() + ".tqe");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(opened[0])));
}

// The shipped samples are made with the suite's own programs; here each loads as a US Letter
// project, and Welcome keeps its two pages of items.
class SampleProjectTest : public ModelTest {
protected:
    plat::ScopedDialogScript dialogs;
};

TEST_F(SampleProjectTest, TheShippedSamplesLoad) {
    const QStringList files = QDir(ShippedSamples()).entryList({QStringLiteral("*.tqe")}, QDir::Files);
    ASSERT_TRUE(files.contains(QStringLiteral("Welcome.tqe")));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        Projects.push_back(std::make_shared<cProject>());
        cProject& shipped = *Projects.back();
        shipped.FilePath = (ShippedSamples() + "/" + file).toStdString();
        ASSERT_TRUE(shipped.LoadProject());
        EXPECT_EQ(shipped.WidthHiM, 21590);
        for (int32_t i = 1; i <= shipped.PageCount(); ++i) EXPECT_FALSE(shipped.Page(i)->Items.empty());
        if (file == QStringLiteral("Welcome.tqe")) {
            ASSERT_EQ(shipped.PageCount(), 2);
            EXPECT_EQ(shipped.Page(1)->Items.size(), 4u);
            EXPECT_EQ(shipped.Page(2)->Items.size(), 2u);
        }
    }
}

// ---- About ----

TEST(AboutTest, ShowsTheSuitesTextsAndOpensTheBundledHelp) {
    EXPECT_EQ(RestoreText("", 2, 5), "");
    EXPECT_EQ(RestoreText("\x8B\x8D", 2, 5), "HI");  // (139 + 5) / 2, (141 + 5) / 2
    EXPECT_EQ(RestoreText("\x8C", 2, 5), "H");        // truncated: (140 + 5) / 2
    EXPECT_EQ(RestoreText("abc", 0, 5), "");

    fAbout about;
    about.Fill();
    EXPECT_EQ(about.windowTitle(), "About Orvanel");
    EXPECT_TRUE(about.lbl2->text().endsWith(QString::fromStdString(plat::AppVersion().Text())));
    EXPECT_EQ(about.lbl5->text(), "Orvanel Team");
    EXPECT_EQ(about.txt1->text().toStdString(), ProductId());
    EXPECT_FALSE(ProductId().empty());

    QUrl opened;
    const plat::UrlOpener previous = plat::SetShellOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(about.lbl3, &press);
    plat::SetShellOpener(previous);
    EXPECT_TRUE(opened.isLocalFile());
    EXPECT_TRUE(opened.path().endsWith("/help/index.html"));
    EXPECT_EQ(QUrlQuery(opened).queryItemValue("pid").toStdString(), ProductId());

    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(about.Image1, &twice);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Information);
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Orvanel Team");
}

TEST(AboutTest, OkClosesTheShownBox) {
    fAbout about;
    plat::test::ModalDriver<fAbout> driver([](fAbout* box) { box->cmdOK->click(); });
    about.Display();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace host::test
