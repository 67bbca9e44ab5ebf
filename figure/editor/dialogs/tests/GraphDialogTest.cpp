// The function-graph dialog: the list's names, the fields of the chosen graph, adding,
// deleting and hiding graphs, and resampling with one message per wrong function.
#include "platform/qt/tests/ModalDriver.h"
#include "figure/editor/document/tests/PageFixture.h"

#include "platform/qt/ColorSwatch.h"
#include "figure/editor/dialogs/FigureDialogs.h"
#include "figure/shapes/cGraph.h"
#include "figure/shapes/cGrid.h"
#include "figure/editor/dialogs/fGraph.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace figure::dialogs {
namespace {

using plat::test::ModalDriver;

// The two pen colours are distinct, so pixel counts can tell the two curves apart on the page's
// picture.
constexpr plat::ColorRef kRed = plat::Rgb(255, 0, 0);
constexpr plat::ColorRef kBlue = plat::Rgb(0, 0, 255);

// Reads the first column of each top-level item, in order, so the list's names can be compared.
QStringList NodeNames(const QTreeWidget* tree) {
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
    return names;
}

class GraphDialog : public testing::PageTest {
protected:
    // Builds a graph on the page's current grid, samples it with Update, and appends it to the
    // page, so the dialog lists it last.
    std::shared_ptr<cGraph> AddGraph(const char* function, plat::ColorRef colour) {
        auto graph = std::make_shared<cGraph>();
        graph->CurrentGrid = page->CurrentGrid();
        graph->EquationString = function;
        graph->PenColor = colour;
        graph->Update();
        page->GraphItems.push_back(graph);
        return graph;
    }
    void Edit(const std::function<void(fGraph*)>& act) {
        // The driver runs act once the modal fGraph is up. Closing it afterwards lets ShowGraphs
        // return even when act left the dialog open.
        ModalDriver<fGraph> user([&](fGraph* dialog) {
            act(dialog);
            if (dialog->isVisible()) dialog->close();
        });
        ShowGraphs(nullptr, *page);
    }
    // Pixels of the page's picture in a colour.
    int PixelsOf(plat::ColorRef colour) {
        const QImage& image = page->BackingImage();
        const QRgb wanted = qRgb(plat::RedOf(colour), plat::GreenOf(colour), plat::BlueOf(colour));
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
        return count;
    }
    // Setting the current item is how these tests choose a graph, as a click in the list would.
    void Choose(fGraph* d, int index) { d->Tree->setCurrentItem(d->Tree->topLevelItem(index)); }
};

TEST_F(GraphDialog, ListsGraphsWithABlankAndAddsThemWithout) {
    AddGraph("x", 0);
    AddGraph("x^2", 0);
    Edit([&](fGraph* d) {
        EXPECT_EQ(NodeNames(d->Tree), QStringList({"Graph 1", "Graph 2"}));
        EXPECT_FALSE(d->frmGraph->isVisible()) << "nothing chosen at first";
        EXPECT_TRUE(d->lblNoGraph->isVisible());
        EXPECT_FALSE(d->cmdDelete->isEnabled());
        d->cmdAdd->click();
        // While the dialog is open the new entry is expected to read Graph3 with no space. After
        // reopening it reads Graph 3, so the test pins both spellings.
        EXPECT_EQ(NodeNames(d->Tree), QStringList({"Graph 1", "Graph 2", "Graph3"}));
        EXPECT_TRUE(d->frmGraph->isVisible()) << "the new graph is chosen";
        EXPECT_TRUE(d->cmdDelete->isEnabled());
        EXPECT_EQ(d->Tree->currentItem(), d->Tree->topLevelItem(2));
        d->txtEQ->setText(QStringLiteral("2x+1"));
        d->cmdOK->click();
    });
    ASSERT_EQ(page->GraphItems.size(), 3u);
    EXPECT_EQ(page->GraphItems[2]->EquationString, "2x+1");
    EXPECT_EQ(page->GraphItems[2]->CurrentGrid, page->CurrentGrid());
    EXPECT_FALSE(page->GraphItems[2]->Points().empty()) << "Close resamples";
    Edit([&](fGraph* d) { EXPECT_EQ(NodeNames(d->Tree).last(), "Graph 3"); });
}

TEST_F(GraphDialog, FieldsShowAndStoreThePenOfTheChosenGraph) {
    const auto dotted = AddGraph("x", kBlue);
    dotted->PenStyle = 2;
    dotted->PenWidth = 3;
    const auto solid = AddGraph("x^2", 0);
    Dialogs().AnswerColor(kRed);
    Edit([&](fGraph* d) {
        Choose(d, 0);
        EXPECT_EQ(d->txtEQ->text(), "x");
        EXPECT_EQ(d->cboPenStyle->currentText(), "Dots");
        EXPECT_EQ(d->cboPenWidth->currentText(), "3");
        EXPECT_EQ(d->lblColor->Color(), kBlue);
        d->txtEQ->setText(QStringLiteral("x+1"));
        Choose(d, 1);  // leaving the fields stores them
        EXPECT_EQ(dotted->EquationString, "x+1");
        EXPECT_EQ(d->cboPenStyle->currentText(), "Solid");
        d->cboPenStyle->setCurrentIndex(1);
        // setCurrentIndex alone emits no activated signal, so the test emits it by hand, as a
        // user's pick would.
        d->cboPenStyle->activated(1);
        d->cboPenWidth->setCurrentIndex(3);
        d->cboPenWidth->activated(3);
        d->lblColor->Choose();
        EXPECT_EQ(solid->PenColor, kRed) << "a chosen colour reaches the graph at once";
        d->close();  // the close box does not resample
    });
    // Style index 1 is stored as PenStyle 2 and width index 3 as PenWidth 4. The first graph's pen
    // is untouched.
    EXPECT_EQ(solid->PenStyle, 2);
    EXPECT_EQ(solid->PenWidth, 4);
    EXPECT_EQ(dotted->PenStyle, 2);
    EXPECT_EQ(dotted->PenWidth, 3);
}

TEST_F(GraphDialog, DeleteThenApplyRemovesTheCurveFromThePage) {
    AddGraph("x", kBlue);
    AddGraph("0.5x", kRed);
    // Drawing first proves the red curve is in the picture, so its absence after Apply shows the
    // delete reached the page.
    page->Redraw();
    ASSERT_GT(PixelsOf(kRed), 0);
    Edit([&](fGraph* d) {
        Choose(d, 1);
        d->cmdDelete->click();
        EXPECT_EQ(NodeNames(d->Tree), QStringList({"Graph 1"}));
        EXPECT_FALSE(d->frmGraph->isVisible());
        EXPECT_FALSE(d->cmdDelete->isEnabled());
        // After the delete nothing is chosen, so the fields hide and Delete is disabled again.
        EXPECT_EQ(d->Tree->currentItem(), nullptr);
        d->cmdApply->click();
        EXPECT_EQ(PixelsOf(kRed), 0);
        EXPECT_GT(PixelsOf(kBlue), 0);
    });
    ASSERT_EQ(page->GraphItems.size(), 1u);
    EXPECT_EQ(page->GraphItems[0]->EquationString, "x");
}

TEST_F(GraphDialog, UncheckingHidesTheCurveAtTheNextRedraw) {
    const auto graph = AddGraph("x", kRed);
    page->Redraw();
    Edit([&](fGraph* d) {
        d->Tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_FALSE(graph->IsVisible) << "at once, without Apply";
        EXPECT_GT(PixelsOf(kRed), 0) << "the page is not drawn yet";
        d->cmdApply->click();
        EXPECT_EQ(PixelsOf(kRed), 0);
    });
}

TEST_F(GraphDialog, AWrongFunctionSaysSoOncePerGraphOnApplyAndOnClose) {
    AddGraph("x", 0);
    AddGraph("x", 0);
    AddGraph("x", 0);
    Edit([&](fGraph* d) {
        for (int i : {0, 2}) {
            Choose(d, i);
            d->txtEQ->setText(QStringLiteral("2*(x"));
        }
        Choose(d, 1);
        // Four answers are queued: Apply shows one message per wrong graph, two in all, and OK
        // shows the same two again when it resamples.
        for (int answers = 0; answers < 4; ++answers) Dialogs().AnswerMessage(plat::MsgResult::OK);
        d->cmdApply->click();
        EXPECT_EQ(Dialogs().Calls().size(), 2u);
        d->cmdOK->click();
    });
    ASSERT_EQ(Dialogs().Calls().size(), 4u);
    for (const auto& call : Dialogs().Calls()) EXPECT_EQ(call.message.text, "Equation contains a syntax error.");
    // The wrong function leaves its graph without points, while the middle graph, still x, keeps
    // its sample.
    EXPECT_TRUE(page->GraphItems[0]->Points().empty());
    EXPECT_FALSE(page->GraphItems[1]->Points().empty());
}

}  // namespace
}  // namespace figure::dialogs
