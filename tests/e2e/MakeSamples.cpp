// Makes the sample projects the host ships (data/samples), with the suite's own programs: the
// real host and add-ins on a virtual display, driven as in the end-to-end tests, and pictures
// recorded by the suite's metafile code. Not a test and not installed; run by hand when a
// sample changes, then look at the pages it draws:
//   e2e_make_samples OUT_DIR            writes Welcome.tqe and Worksheet.tqe into OUT_DIR and
//                                       each page as OUT_DIR/<name>-page<n>.png
//   e2e_make_samples --look FILE.tqe DIR   opens a project in the host, lists its items and
//                                       draws its pages into DIR
#include "tests/e2e/SuiteRun.h"

#include "figure/editor/tools/SampleFigure.h"
#include "graph/ui/tools/SampleGraph.h"

#include "storage/cBinaryFile.h"
#include "graph/model/cEquation.h"
#include "storage/cMetaFile.h"
#include "graph/model/cPoint.h"
#include "graph/model/cProject.h"
#include "platform/GdiObjects.h"
#include "graph/model/mGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace e2e;

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

std::string Bytes(const plat::Variant& value) { return value.ToBytes().value_or("?"); }

// A line of text as a picture: what a person would paste from a drawing program.
void TextPicture(const std::string& path, const std::string& text, int32_t height, bool bold,
                 plat::ColorRef color = 0) {
    storage::cMetaFile picture;
    plat::DeviceContext* dc = picture.StartRecord();
    plat::LogFont font;
    font.height = -height;
    font.weight = bold ? 700 : 400;
    font.faceName = "Times New Roman";
    const plat::GdiHandle handle = plat::CreateFontIndirect(font);
    const plat::GdiHandle old = dc->SelectObject(handle);
    dc->SetBkMode(plat::kTransparent);
    dc->SetTextColor(color);
    dc->TextOut(0, 0, text);
    dc->SelectObject(old);
    plat::DeleteObject(handle);
    picture.EndRecord();
    Check(picture.SaveToDisk(path), "could not write " + path);
    picture.Delete();
}

// A raster picture: a colour wheel of sectors over a soft ground, with a caption.
void RasterPicture(const std::string& path) {
    QImage image(240, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 0, 180);
    ground.setColorAt(0, QColor(235, 242, 255));
    ground.setColorAt(1, QColor(200, 220, 250));
    painter.fillRect(image.rect(), ground);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colors[] = {QColor(220, 60, 60), QColor(240, 170, 40), QColor(80, 170, 80), QColor(60, 110, 210),
                             QColor(150, 80, 190), QColor(60, 180, 190)};
    for (int i = 0; i < 6; ++i) {
        painter.setBrush(colors[i]);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawPie(QRect(50, 15, 140, 140), i * 60 * 16, 60 * 16);
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 156, 240, 22), Qt::AlignCenter, "Six equal sectors");
    painter.end();
    Check(image.save(QString::fromStdString(path), "BMP"), "could not write " + path);
}

std::string DataOf(const graph::cProject& project) {
    storage::cBinaryFile data;
    project.Save(data);
    return data.SaveToString();
}

// A graph data string made with the graph add-in's model: one curve, y = sin x.
std::string SineData() {
    using namespace graph;
    ApplyHostScale(26);
    cProject project;
    project.CreateDefaultSets();
    cEquation* wave = dynamic_cast<cEquationSet*>(project.Find("Equations"))->CreateItem();
    wave->Expression.Submit("sin(x)");
    wave->PenColor = plat::Rgb(30, 60, 200);
    return DataOf(project);
}

// A graph data string: a shaded region, two curves and a point set joined in order.
std::string GraphData() {
    using namespace graph;
    ApplyHostScale(26);
    cProject project;
    project.CreateDefaultSets();
    auto* region = dynamic_cast<cInequalitySet*>(project.Find("Inequalities"));
    cEquation* above = region->CreateItem();
    above->Operator = 2;
    above->Expression.Submit("x^2/2-3");
    above->PenColor = plat::Rgb(0, 110, 0);
    region->ShadeColor = plat::Rgb(170, 215, 170);
    AddSampleCurvesAndPoints(project);
    return DataOf(project);
}

class Maker {
public:
    explicit Maker(Suite& suite) : suite_(suite), host_(suite) {}

    void StartHost(const QStringList& args = {}) { Check(host_.Start(args).empty(), "the host did not start"); }
    Host& HostProgram() { return host_; }

    void Click(int32_t x, int32_t y) { host_.Call("TestClick", {x, y}); }

    // A picture file as a new item, placed at (x, y) by dragging it there from (10, 10).
    void Picture(const std::string& path, int32_t x, int32_t y) {
        const size_t before = ItemCount();
        host_.Call("TestFile", {path});
        host_.Call("TestCommand", {std::string("Picture")});
        Check(WaitUntil([&] { return ItemCount() == before + 1; }), "the picture did not arrive");
        MoveNewest(x, y);
    }

    // A new item of an add-in, from Edit > Insert at the insert point, made by the calls.
    void AddIn(const char* menu, const char* progId, const std::vector<std::pair<const char*, std::vector<plat::Variant>>>& calls,
               int32_t x, int32_t y) {
        const size_t before = ItemCount();
        Click(x, y);
        host_.Call("TestCommand", {std::string(menu)});
        Check(WaitUntil([&] { return Shows(progId, "visible=1"); }), std::string(progId) + " did not open");
        // The empty document settles before the first input.
        WaitUntil([] { return false; }, 500);
        for (const auto& [member, args] : calls) {
            suite_.AddIn(progId)->Call(member, args);
            WaitUntil([] { return false; }, 150);
        }
        SendNew(progId, before);
    }

    // A new item of an add-in opened on a data string, as the host opens an item.
    void AddInWithData(const char* progId, const std::string& data, int32_t x, int32_t y) {
        const size_t before = ItemCount();
        Click(x, y);
        WaitUntil([] { return false; }, 100);
        const std::string opened = suite_.OpenAddInOnData(progId, data);
        Check(opened.empty(), opened);
        suite_.AddIn(progId)->Call("TestClose", {std::string("box")});
        Check(WaitUntil([&] { return ItemCount() == before + 1; }), "the item did not arrive");
        Check(WaitUntil([&] { return !plat::IsServerListening(progId); }), "the add-in stayed");
    }

    void AddPage() {
        const std::string state = host_.State();
        host_.Call("TestCommand", {std::string("mnuAddPage")});
        Check(WaitUntil([&] { return host_.State() != state && ItemCount() == 0; }), "no new page");
    }

    void SaveAs(const std::string& path) {
        QFile::remove(QString::fromStdString(path));
        host_.Call("TestFile", {path});
        host_.Call("TestCommand", {std::string("mnuSaveAs")});
        Check(WaitUntil([&] { return host_.StateHas("updated=0"); }), "not saved");
    }

private:
    size_t ItemCount() const {
        const std::string state = host_.State();
        const std::string items = state.substr(state.find(" items=") + 7);
        return items.empty() ? 0 : size_t(std::count(items.begin(), items.end(), ',') + 1);
    }

    bool Shows(const char* progId, const std::string& part) const {
        try {
            return Bytes(suite_.AddIn(progId)->Call("TestState")).find(part) != std::string::npos;
        } catch (const plat::AutomationError&) {
            return false;
        }
    }

    void SendNew(const char* progId, size_t before) {
        suite_.AddIn(progId)->Call("TestAnswer", {std::string("Yes")});
        suite_.AddIn(progId)->Call("TestClose", {std::string("menu")});
        Check(WaitUntil([&] { return ItemCount() == before + 1; }), "the item did not arrive");
        Check(WaitUntil([&] { return !plat::IsServerListening(progId); }), "the add-in stayed");
    }

    // The newest item is the selected one, on top at the insert point: drag it by its corner.
    void MoveNewest(int32_t x, int32_t y) {
        const std::string state = host_.State();
        const std::string items = state.substr(state.find(" items=") + 7);
        const std::string name = items.substr(0, items.find(':'));
        const std::string line = host_.Call("TestItem", {name});
        auto field = [&](const char* key) {
            const size_t at = line.find(std::string(" ") + key + "=");
            return std::atoi(line.c_str() + at + std::strlen(key) + 2);
        };
        host_.Call("TestDrag", {field("left") + 2, field("top") + 2, x + 2, y + 2});
        Check(WaitUntil([&] { return host_.Call("TestItem", {name}).find(" left=" + std::to_string(x) + " ") !=
                                     std::string::npos; }),
              "the picture did not move: " + host_.Call("TestItem", {name}));
    }

    Suite& suite_;
    Host host_;
};

// Opens the project in the host, lists its items and draws each page into dir.
void Look(Suite& suite, const std::string& file, const std::string& dir) {
    Host host(suite);
    Check(host.Start({QString::fromStdString(file)}).empty(), "the host did not open " + file);
    std::printf("%s\n", host.State().c_str());
    const std::string state = host.State();
    const int pages = std::atoi(state.c_str() + state.find('/', state.find(" page=")) + 1);
    for (int i = 1; i <= 64; ++i) {
        const std::string line = host.Call("TestItem", {"S" + std::to_string(i)});
        if (!line.empty()) std::printf("  %s\n", line.c_str());
    }
    const std::string base = dir + "/" + QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString();
    for (int32_t page = 1; page <= pages; ++page) {
        std::string why;
        const std::string emf = EmfOfString(host.Call("TestPagePicture", {page}), why);
        Check(!emf.empty(), why);
        const std::string emfPath = base + "-page" + std::to_string(page) + ".emf";
        WriteFile(emfPath, emf);
        const std::string read = ReadWithEmf2Svg(emfPath);
        Check(read.empty(), read);
        QProcess play;
        play.start(QString::fromStdString(suite.Program("emfplay")),
                   {QString::fromStdString(emfPath), QString::fromStdString(base + "-page" + std::to_string(page) + ".png")});
        Check(play.waitForFinished(30000) && play.exitCode() == 0, "emfplay could not draw the page");
        QFile::remove(QString::fromStdString(emfPath));
        QFile::remove(QString::fromStdString(emfPath + ".svg"));
        std::printf("  page %d drawn\n", page);
    }
    Check(host.Exit("No"), "the host did not close");
}

void MakeWelcome(Suite& suite, const std::string& out) {
    Maker make(suite);
    make.StartHost();
    const std::string title = suite.Path("title.emf"), line1 = suite.Path("line1.emf"),
                      line2 = suite.Path("line2.emf"), line3 = suite.Path("line3.emf");
    TextPicture(title, "Welcome to Orvanel", 40, true);
    TextPicture(line1, "A project holds pages; a page holds items.", 20, false);
    TextPicture(line2, "Insert an equation, a graph or a figure from Edit > Insert,", 20, false);
    TextPicture(line3, "then drag it where it belongs on the page.", 20, false);
    make.Picture(title, 60, 60);
    make.Picture(line1, 60, 140);
    make.Picture(line2, 60, 175);
    make.Picture(line3, 60, 210);
    // Page 2: an equation and its graph, made by the add-ins.
    make.AddPage();
    make.AddIn("mnuAddIns1", "OvSumbrel1.cLink", {{"TestKeys", {"y=sin x"}}}, 60, 60);
    make.AddInWithData("OvCurvane1.cLink", SineData(), 60, 110);
    make.SaveAs(out + "/Welcome.tqe");
    Check(make.HostProgram().Exit(), "the host did not close");
}

void MakeWorksheet(Suite& suite, const std::string& out) {
    Maker make(suite);
    make.StartHost();
    const std::string heading1 = suite.Path("h1.emf"), heading2 = suite.Path("h2.emf"), heading3 = suite.Path("h3.emf");
    const std::string text1 = suite.Path("t1.emf"), text2 = suite.Path("t2.emf"), wheel = suite.Path("wheel.bmp");
    TextPicture(heading1, "1. Curves and regions", 28, true, plat::Rgb(20, 50, 120));
    TextPicture(text1, "Where do the curves meet? The shaded region is y > x\xB2/2 - 3.", 18, false);
    TextPicture(heading2, "2. Figures", 28, true, plat::Rgb(20, 50, 120));
    TextPicture(text2, "Triangle ABC in its circumcircle, centre O: the angle AOC is twice the angle ABC.", 18, false);
    TextPicture(heading3, "3. A picture", 28, true, plat::Rgb(20, 50, 120));
    RasterPicture(wheel);

    // Page 1: equations and a graph.
    make.Picture(heading1, 50, 40);
    make.Picture(text1, 50, 90);
    make.AddIn("mnuAddIns1", "OvSumbrel1.cLink", {{"TestKeys", {"y=2sin x"}}}, 70, 140);
    make.AddIn("mnuAddIns1", "OvSumbrel1.cLink", {{"TestKeys", {"y=1-x/2"}}}, 70, 180);
    make.AddInWithData("OvCurvane1.cLink", GraphData(), 240, 240);

    // Page 2: figures.
    make.AddPage();
    make.Picture(heading2, 50, 40);
    make.Picture(text2, 50, 90);
    make.AddInWithData("OvTessik1.cLink", figure::sample::InscribedAngleData(26), 250, 150);

    // Page 3: a picture and an equation about it.
    make.AddPage();
    make.Picture(heading3, 50, 40);
    make.Picture(wheel, 80, 110);
    make.AddIn("mnuAddIns1", "OvSumbrel1.cLink", {{"TestKeys", {"6x60=360"}}}, 380, 190);
    make.SaveAs(out + "/Worksheet.tqe");
    Check(make.HostProgram().Exit(), "the host did not close");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Suite suite;
    try {
        const std::string why = suite.Start();
        Check(why.empty(), why);
        if (argc == 4 && std::string(argv[1]) == "--look") {
            Look(suite, argv[2], argv[3]);
        } else if (argc == 2) {
            const std::string out = QDir(argv[1]).absolutePath().toStdString();
            MakeWelcome(suite, out);
            MakeWorksheet(suite, out);
            for (const char* name : {"Welcome.tqe", "Worksheet.tqe"}) Look(suite, out + "/" + name, out);
        } else {
            std::fprintf(stderr, "usage: e2e_make_samples OUT_DIR | --look FILE.tqe DIR\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "e2e_make_samples: %s\n", error.what());
        suite.ShutDownAddIns({"OvSumbrel1.cLink", "OvCurvane1.cLink", "OvTessik1.cLink"});
        return 1;
    }
    return 0;
}
