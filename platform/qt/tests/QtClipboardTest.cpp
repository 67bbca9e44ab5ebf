// The system clipboard backend: what it publishes as MIME data, what it reads back from other
// programs' offers, and (under X11) what a second process receives while this one serves.
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/FineScope.h"
#include "platform/GdiObjects.h"
#include "platform/qt/QtClipboard.h"
#include "platform/tests/SamplePicture.h"
#include "tests/e2e/PdfFile.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <signal.h>

namespace plat {
namespace {

const std::string kItemBytes("\x03\x00\xE8\x00\xFF", 5);
const QString kOfficeEmf = QStringLiteral("application/x-openoffice-emf;windows_formatname=\"Image EMF\"");

QImage DecodePng(const std::string& bytes) {
    QImage image;
    image.loadFromData(QByteArray::fromStdString(bytes), "PNG");
    return image;
}

// The PNG beside the sample picture: four times its size, at 4 x 96 dpi so it keeps its size
// on paper.
void ExpectSamplePicture(const QImage& image) {
    ASSERT_EQ(image.size(), QSize(test::kSampleWidth, test::kSampleHeight) * 4);
    EXPECT_EQ(image.pixel(40, 192) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(600, 192) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.dotsPerMeterX(), 15118);
    EXPECT_EQ(image.dotsPerMeterY(), 15118);
}

class QtClipboardTest : public testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    // The offer on the system clipboard; after clear() there may be none at all.
    static const QMimeData& System() {
        static const QMimeData none;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? *data : none;
    }
    QtClipboard clip_;
};

TEST_F(QtClipboardTest, APicturePublishesEmfUnderItsNamesWithAPngBeside) {
    const std::string picture = test::SamplePictureBytes();
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(kCfEnhMetaFile, picture));
    EXPECT_FALSE(System().hasFormat("image/emf")) << "nothing is published before Close";
    clip_.Close();

    EXPECT_EQ(System().data("image/emf").toStdString(), picture);
    EXPECT_EQ(System().data("image/x-emf").toStdString(), picture);
    EXPECT_EQ(System().data(kOfficeEmf).toStdString(), picture) << "the name office suites paste from";
    EXPECT_EQ(System().data("text/rtf").toStdString(), EmfAsRtf(picture)) << "for word processors";
    ExpectSamplePicture(DecodePng(System().data("image/png").toStdString()));

    EXPECT_TRUE(clip_.IsFormatAvailable(kCfEnhMetaFile));
    EXPECT_TRUE(clip_.IsFormatAvailable(kCfBitmap));
    EXPECT_FALSE(clip_.IsFormatAvailable(kCfText));
    ASSERT_TRUE(clip_.Open());
    EXPECT_EQ(clip_.GetData(kCfEnhMetaFile), picture);
    clip_.Close();
}

TEST_F(QtClipboardTest, TextCrossesAsUtf8AndComesBackAsWindows1252) {
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(kCfText, std::string("caf\xE9 \x80 5\0junk", 13)));
    clip_.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("café € 5"));

    QGuiApplication::clipboard()->setText(QString::fromUtf8("x² ≠ y"));
    ASSERT_TRUE(clip_.Open());
    EXPECT_EQ(clip_.GetData(kCfText), "x\xB2 ? y") << "characters outside Windows-1252 read as '?'";
    EXPECT_EQ(clip_.GetData(kCfUnicodeText), "x\xC2\xB2 \xE2\x89\xA0 y") << "all of them, as UTF-8";
    ASSERT_TRUE(clip_.SetData(kCfUnicodeText, "\xCF\x80r\xC2\xB2"));
    clip_.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("πr²"));
    EXPECT_TRUE(clip_.IsFormatAvailable(kCfUnicodeText));
}

TEST_F(QtClipboardTest, PrivateFormatsTravelAsApplicationTypesByteForByte) {
    const ClipFormat item = RegisterClipboardFormat("Orvanel1");
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(item, kItemBytes));
    ASSERT_TRUE(clip_.SetData(kCfText, "label"));
    clip_.Close();
    EXPECT_EQ(System().data("application/x-orvanel1").toStdString(), kItemBytes);
    EXPECT_TRUE(clip_.IsFormatAvailable(item));
    ASSERT_TRUE(clip_.Open());
    EXPECT_EQ(clip_.GetData(item), kItemBytes);
    clip_.Close();

    // Another program's offer of the type reads as the same format.
    auto* foreign = new QMimeData;
    foreign->setData("application/x-orvanel1", "abc");
    QGuiApplication::clipboard()->setMimeData(foreign);
    ASSERT_TRUE(clip_.Open());
    EXPECT_EQ(clip_.GetData(item), "abc");
    EXPECT_EQ(clip_.GetData(kCfText), std::nullopt);
    clip_.Close();
}

TEST_F(QtClipboardTest, SettingWithoutEmptyingKeepsWhatWasThere) {
    QGuiApplication::clipboard()->setText("keep me");
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.SetData(kCfEnhMetaFile, test::SamplePictureBytes()));
    clip_.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep me");
    EXPECT_TRUE(System().hasFormat("image/emf"));

    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    clip_.Close();
    EXPECT_FALSE(clip_.IsFormatAvailable(kCfText));
    EXPECT_FALSE(clip_.IsFormatAvailable(kCfEnhMetaFile));
}

TEST_F(QtClipboardTest, AnyImageAnotherProgramOffersReadsAsPng) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_TRUE(clip_.IsFormatAvailable(kCfBitmap));
    EXPECT_FALSE(clip_.IsFormatAvailable(kCfEnhMetaFile));
    ASSERT_TRUE(clip_.Open());
    const std::optional<std::string> png = clip_.GetData(kCfBitmap);
    clip_.Close();
    ASSERT_TRUE(png);
    const QImage read = DecodePng(*png);
    ASSERT_EQ(read.size(), QSize(30, 20));
    EXPECT_EQ(read.pixel(5, 5) & 0xFFFFFF, 0x0080FFu);
}

TEST_F(QtClipboardTest, AnExplicitBitmapIsNotReplacedByTheRendering) {
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(kCfBitmap, "own png"));
    ASSERT_TRUE(clip_.SetData(kCfEnhMetaFile, test::SamplePictureBytes()));
    clip_.Close();
    EXPECT_EQ(System().data("image/png"), "own png");
}

TEST_F(QtClipboardTest, ThePngFollowsTheLatestPicture) {
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(kCfEnhMetaFile, test::SamplePictureBytes()));
    clip_.Close();
    // A second picture set without emptying: its rendering replaces the first one's.
    EmfRecorder recorder(Rect{0, 0, 2540, 2540});
    recorder.Rectangle(0, 0, 10, 10);
    const EmfImage square = recorder.Finish();
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.SetData(kCfEnhMetaFile, std::string(square.bytes.begin(), square.bytes.end())));
    clip_.Close();
    EXPECT_EQ(DecodePng(System().data("image/png").toStdString()).size(), QSize(384, 384));
}

TEST_F(QtClipboardTest, APictureUnderTheOfficeSuitesNameReadsAsAMetafile) {
    const std::string picture = test::SamplePictureBytes();
    struct Case {
        const char* what;
        QString type;
        std::string bytes;
        bool metafile;
    };
    const Case cases[] = {
        {"as the suite names it", kOfficeEmf, picture, true},
        {"spelt another way", QStringLiteral("Application/x-OpenOffice-EMF ;windows_formatname=\"Image EMF\""),
         picture, true},
        {"without its parameter", QStringLiteral("application/x-openoffice-emf"), picture, true},
        {"wrapped in something else", kOfficeEmf, "WRAP" + picture, false},
        {"empty", kOfficeEmf, "", false},
        {"a metafile of another kind", QStringLiteral("application/x-openoffice-wmf;windows_formatname=\"Image WMF\""),
         picture, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* offer = new QMimeData;
        offer->setData(c.type, QByteArray::fromStdString(c.bytes));
        QImage bitmap(8, 4, QImage::Format_RGB32);
        bitmap.fill(Qt::blue);
        offer->setImageData(bitmap);
        QGuiApplication::clipboard()->setMimeData(offer);
        EXPECT_EQ(clip_.IsFormatAvailable(kCfEnhMetaFile), c.metafile);
        EXPECT_TRUE(clip_.IsFormatAvailable(kCfBitmap)) << "the picture's other form stays there";
        ASSERT_TRUE(clip_.Open());
        EXPECT_EQ(clip_.GetData(kCfEnhMetaFile), c.metafile ? std::optional(picture) : std::nullopt);
        clip_.Close();
    }
}

// Needs a real X11 display (run through xvfb-run): ownership and transfer between processes.
TEST(QtClipboardX11, AnotherProcessReadsThePictureAndItsPng) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display (the xvfb-run test runs this)";
    const std::string picture = test::SamplePictureBytes();
    const ClipFormat item = RegisterClipboardFormat("Orvanel1");
    QtClipboard clip;
    ASSERT_TRUE(clip.Open());
    ASSERT_TRUE(clip.Empty());
    ASSERT_TRUE(clip.SetData(kCfEnhMetaFile, picture));
    ASSERT_TRUE(clip.SetData(kCfText, "caf\xE9"));
    ASSERT_TRUE(clip.SetData(item, kItemBytes));
    clip.Close();

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The reader asks this process for the data, so the event loop must run meanwhile.
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    reader.start(QStringLiteral(ORV_CLIPBOARD_READER), {out.path(), QStringLiteral("Orvanel1")});
    loop.exec();
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished();
        FAIL() << "the reader did not finish";
    }
    ASSERT_EQ(reader.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardOutput().toStdString();

    auto readOut = [&](ClipFormat format) {
        QFile f(out.filePath(QStringLiteral("%1.bin").arg(format)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
    };
    EXPECT_EQ(readOut(kCfEnhMetaFile), picture);
    ExpectSamplePicture(DecodePng(readOut(kCfBitmap)));
    EXPECT_EQ(readOut(kCfText), "caf\xE9");
    EXPECT_EQ(readOut(item), kItemBytes);
}

// Runs a program while this process's event loop serves the clipboard it owns; its output, or
// empty when it did not end in time.
std::optional<QString> RunServing(const QString& program, const QStringList& args, int timeoutMs, int* exitCode) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(program, args);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const bool ended = process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit;
    *exitCode = ended ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// Under X11 a type name with parameters travels as an atom of that name; the reader finds the
// picture under it.
// Runs the event loop until `done` holds or a minute has passed; whether it held.
bool ProcessEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Another program holds the clipboard and is then stopped. What it offered stays known to the
// menus without asking it; a paste asks once, gives up after the time limit and reads nothing
// more from it; a clipboard started meanwhile does not wait for it and offers nothing.
TEST(QtClipboardX11, AStoppedOwnerHoldsUpNothingButTheOnePasteThatAsksIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display (the xvfb-run test runs this)";
    QtClipboard clip;
    QProcess owner;
    owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    owner.start(QStringLiteral(ORV_CLIPBOARD_READER), {QStringLiteral("--hold"), QStringLiteral("held text")});
    struct EndOwner {
        QProcess& process;
        ~EndOwner() {
            if (process.processId() > 0) ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished(10000);
        }
    } endOwner{owner};
    ASSERT_TRUE(ProcessEventsUntil([&owner] { return owner.canReadLine(); })) << "the owner did not start";
    ASSERT_EQ(owner.readLine().trimmed(), "held");
    ASSERT_TRUE(ProcessEventsUntil([&clip] { return clip.IsFormatOffered(kCfText); }))
        << "the change of owner was not learnt";
    EXPECT_TRUE(clip.OwnerAnswers());

    ASSERT_EQ(::kill(static_cast<pid_t>(owner.processId()), SIGSTOP), 0);
    QtClipboard started;  // as a program starting now: its offer is learnt away from it
    EXPECT_TRUE(clip.IsFormatOffered(kCfText)) << "the offer as last learnt stays";
    EXPECT_FALSE(clip.OwnerAnswers());
    ASSERT_TRUE(clip.Open());
    EXPECT_FALSE(clip.IsFormatAvailable(kCfText)) << "nothing more is asked of a silent owner";
    EXPECT_EQ(clip.GetData(kCfText), std::nullopt);
    clip.Close();

    int learnt = 0;
    const int listener = AddClipboardOfferListener([&learnt] { ++learnt; });
    ASSERT_TRUE(ProcessEventsUntil([&learnt] { return learnt > 0; })) << "the starting clipboard never learnt";
    RemoveClipboardOfferListener(listener);
    EXPECT_FALSE(started.IsFormatOffered(kCfText));
    EXPECT_FALSE(started.OwnerAnswers());

    // Once it runs again and the clipboard changes, it is asked again.
    ::kill(static_cast<pid_t>(owner.processId()), SIGCONT);
    ASSERT_TRUE(started.Open());
    ASSERT_TRUE(started.Empty());
    ASSERT_TRUE(started.SetData(kCfText, "mine"));
    started.Close();
    EXPECT_TRUE(ProcessEventsUntil([&clip] { return clip.OwnerAnswers(); }));
}

TEST(QtClipboardX11, AnotherProcessReadsAPictureUnderTheOfficeSuitesName) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display (the xvfb-run test runs this)";
    const std::string picture = test::SamplePictureBytes();
    auto* offer = new QMimeData;
    offer->setData(kOfficeEmf, QByteArray::fromStdString(picture));
    QGuiApplication::clipboard()->setMimeData(offer);

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    int code = -1;
    const std::optional<QString> printed = RunServing(QStringLiteral(ORV_CLIPBOARD_READER), {out.path()}, 60000, &code);
    ASSERT_TRUE(printed) << "the reader did not finish";
    ASSERT_EQ(code, 0) << printed->toStdString();
    QFile metafile(out.filePath(QStringLiteral("%1.bin").arg(kCfEnhMetaFile)));
    ASSERT_TRUE(metafile.open(QIODevice::ReadOnly)) << printed->toStdString();
    EXPECT_EQ(metafile.readAll().toStdString(), picture);
}

// The suite's Python bridge is installed for the system's own interpreter.
QString SystemPython() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                           : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// What a copied equation looks like to other programs: text, a fraction bar, a box; no bitmap.
std::string EquationLikePicture() {
    EmfRecorder recorder(Rect{0, 0, 5080, 2540});
    LogFont font;
    font.height = -24;
    font.faceName = "Times New Roman";
    const GdiHandle face = CreateFontIndirect(font);
    const GdiHandle old = recorder.SelectObject(face);
    recorder.TextOut(20, 10, "x + 1");
    recorder.MoveTo(10, 48);
    recorder.LineTo(180, 48);
    recorder.TextOut(70, 55, "y");
    recorder.SelectObject(old);
    DeleteObject(face);
    recorder.Rectangle(2, 2, 190, 94);
    const EmfImage image = recorder.Finish();
    return std::string(image.bytes.begin(), image.bytes.end());
}

// A graph as the graph editor records it: axes with a plain two-pixel pen, and a curve in
// sixteenths of a pixel under the fine mapping with a pen of 32 units, two pixels as well. Then
// played into a second recording, as the host does when it copies or exports a page.
std::string ReplayedFineScaleGraph() {
    constexpr int32_t kWidth = 300, kHeight = 200;
    const Rect frame{0, 0, kWidth * 2540 / 96, kHeight * 2540 / 96};
    EmfRecorder graph(frame);
    const GdiHandle axisPen = CreatePen(kPsSolid, 2, Rgb(0, 0, 0));
    const GdiHandle old = graph.SelectObject(axisPen);
    graph.MoveTo(20, 100);
    graph.LineTo(280, 100);
    graph.MoveTo(150, 10);
    graph.LineTo(150, 190);
    {
        FineScope fine(graph);
        fine.Adopt(CreatePen(kPsSolid, FineScope::PenWidth(kPsSolid, 2, false), Rgb(255, 0, 0)));
        std::vector<Point> curve;
        for (int i = 0; i <= 130; ++i) {
            const double x = 20 + i * 2.0, y = 100 - 70 * std::sin(i / 13.0);
            curve.push_back(Point{FineScope::Fine(x).value_or(0), FineScope::Fine(y).value_or(0)});
        }
        graph.Polyline(curve);
    }
    graph.SelectObject(old);
    DeleteObject(axisPen);
    const EmfImage original = graph.Finish();
    EmfRecorder host(frame);
    PlayEnhMetaFile(host, original, Rect{0, 0, kWidth, kHeight});
    const EmfImage replayed = host.Finish();
    return std::string(replayed.bytes.begin(), replayed.bytes.end());
}

struct Pasted {
    std::optional<QString> out;  // what the driver printed; none when it did not finish
    int code = -1;
};

// Offers `picture` on the clipboard as the host copies an item, and has the office suite paste
// it into a new text document saved as `pdf`.
void PasteIntoWriter(const std::string& picture, const QString& soffice, const QString& python,
                     const QString& work, const QString& pdf, Pasted& pasted) {
    QtClipboard clip;
    ASSERT_TRUE(clip.Open());
    ASSERT_TRUE(clip.Empty());
    ASSERT_TRUE(clip.SetData(RegisterClipboardFormat("Orvanel1"), kItemBytes));
    ASSERT_TRUE(clip.SetData(kCfEnhMetaFile, picture));
    clip.Close();
    // The suite's first start in a fresh profile is slow.
    pasted.out = RunServing(python, {QStringLiteral(ORV_PASTE_INTO_WRITER), soffice, work, pdf}, 240000, &pasted.code);
}

// A real paste into an office suite's text document lands as a vector picture: the document's
// PDF has no image in it. Needs the suite, its Python bridge and pdfimages; skipped without.
TEST(QtClipboardX11, AnOfficeSuitePastesThePictureAsVectors) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display (the xvfb-run test runs this)";
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    const QString python = SystemPython();
    if (soffice.isEmpty() || pdfimages.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice), python3 or pdfimages is not installed: the paste is not checked";

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pdf = work.filePath(QStringLiteral("pasted.pdf"));
    Pasted pasted;
    ASSERT_NO_FATAL_FAILURE(PasteIntoWriter(EquationLikePicture(), soffice, python, work.path(), pdf, pasted));
    const std::optional<QString>& out = pasted.out;
    ASSERT_TRUE(out) << "the paste did not finish";
    if (pasted.code == 3) GTEST_SKIP() << "LibreOffice's Python bridge (python3-uno) is not installed";
    if (pasted.code == 4) GTEST_SKIP() << "LibreOffice Writer is not installed";
    ASSERT_EQ(pasted.code, 0) << out->toStdString();
    EXPECT_TRUE(out->contains(QStringLiteral("flavour application/x-openoffice-emf"))) << out->toStdString();
    // One picture landed; the PDF tells whether it came as the metafile or as the PNG.
    EXPECT_EQ(out->count(QStringLiteral("graphic ")), 1) << out->toStdString();

    QProcess list;
    list.start(pdfimages, {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(list.waitForFinished(60000));
    ASSERT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    const QStringList lines = QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 2) << "only the header, no image:\n" << lines.join('\n').toStdString();
}

// A graph replayed by the host and pasted into an office suite's text document strokes its
// curve as wide as its axes, as the graph editor's own picture does: the suite sizes a pen once,
// by the mapping in force where the picture makes it. Needs the suite and its Python bridge.
TEST(QtClipboardX11, AnOfficeSuiteStrokesAReplayedFineScaleCurveAtItsOwnWidth) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display (the xvfb-run test runs this)";
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString python = SystemPython();
    if (soffice.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) or python3 is not installed: the paste is not checked";

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pdf = work.filePath(QStringLiteral("graph.pdf"));
    Pasted pasted;
    ASSERT_NO_FATAL_FAILURE(PasteIntoWriter(ReplayedFineScaleGraph(), soffice, python, work.path(), pdf, pasted));
    ASSERT_TRUE(pasted.out) << "the paste did not finish";
    if (pasted.code == 3) GTEST_SKIP() << "LibreOffice's Python bridge (python3-uno) is not installed";
    if (pasted.code == 4) GTEST_SKIP() << "LibreOffice Writer is not installed";
    ASSERT_EQ(pasted.code, 0) << pasted.out->toStdString();

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string why;
    const auto pages = e2e::ReadPdf(file.readAll().toStdString(), why);
    ASSERT_TRUE(pages) << why;
    std::vector<double> curve, axes;
    for (const e2e::PdfPage& page : *pages) {
        for (const e2e::PdfStroke& stroke : e2e::StrokesOf(page.content)) {
            const std::vector<double>& c = stroke.colour;
            if (c.size() == 3 && c[0] > 0.9 && c[1] < 0.1 && c[2] < 0.1) curve.push_back(stroke.width);
            if (std::all_of(c.begin(), c.end(), [](double v) { return v < 0.1; })) axes.push_back(stroke.width);
        }
    }
    ASSERT_FALSE(axes.empty()) << "no black strokes: the axes were not drawn as lines";
    ASSERT_FALSE(curve.empty()) << "no red strokes: the curve was not drawn as a line";
    const double axis = axes.front();
    for (double w : axes) EXPECT_NEAR(w, axis, axis * 0.1) << "the axes differ";
    for (double w : curve) EXPECT_NEAR(w, axis, axis * 0.1) << "the curve is not as wide as the axes";
}

// A drawing copied in the office suite arrives as its metafile (the bare EMF under the suite's
// name), not as the bitmap beside it. Needs the suite's drawing program and Python bridge.
TEST(QtClipboardX11, ADrawingCopiedInTheOfficeSuiteReadsAsAMetafile) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display (the xvfb-run test runs this)";
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString python = SystemPython();
    if (soffice.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) or python3 is not installed: the copy is not checked";

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QProcess office;
    office.start(python, {QStringLiteral(ORV_COPY_FROM_DRAW), soffice, work.path()});
    QString said;
    QEventLoop loop;
    QObject::connect(&office, &QProcess::readyReadStandardOutput, &loop, [&] {
        said += QString::fromLocal8Bit(office.readAllStandardOutput());
        if (said.contains(QStringLiteral("copied"))) loop.quit();
    });
    QObject::connect(&office, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    loop.exec();
    auto finish = [&] {
        office.write("\n");
        office.closeWriteChannel();
        if (!office.waitForFinished(60000)) {
            office.kill();
            office.waitForFinished();
        }
    };
    if (office.state() == QProcess::NotRunning) {
        if (office.exitCode() == 3) GTEST_SKIP() << "LibreOffice's Python bridge (python3-uno) is not installed";
        if (office.exitCode() == 4) GTEST_SKIP() << "LibreOffice Draw is not installed";
        FAIL() << "the copy failed: " << said.toStdString();
    }
    if (!said.contains(QStringLiteral("copied"))) {
        finish();
        FAIL() << "the copy did not finish: " << said.toStdString();
    }

    QtClipboard clip;
    const bool offered = clip.IsFormatAvailable(kCfEnhMetaFile);
    std::optional<std::string> picture;
    if (clip.Open()) {
        picture = clip.GetData(kCfEnhMetaFile);
        clip.Close();
    }
    finish();
    EXPECT_TRUE(offered);
    ASSERT_TRUE(picture);
    // The ellipse is 40 x 20 mm.
    const std::optional<Size> size = EmfRenderSize(*picture);
    ASSERT_TRUE(size) << "not a sound metafile";
    EXPECT_NEAR(static_cast<double>(size->cx) / size->cy, 2.0, 0.05);
}

}  // namespace
}  // namespace plat
