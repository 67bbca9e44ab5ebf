// The shape library dialog, shown modally and driven from a timer: the tree from the index,
// previews, Insert, double clicks and Close, and reads that fail.
#include "platform/qt/DialogsTesting.h"
#include "platform/qt/tests/ModalDriver.h"
#include "figure/shapes/ShapeLibrary.h"
#include "figure/shapes/cPath.h"
#include "figure/editor/library/fLoadPath.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

namespace figure::library {
namespace {

using plat::test::ModalDriver;

constexpr const char* kIndex =
    "F,Root,basic,Basic Shapes\n"
    "I,basic,Square,basic.txt#square\n"
    "I,basic,Triangle,basic.txt#triangle\n"
    "I,Root,Broken,broken.txt\n"
    "I,Root,Gone,gone.txt\n"
    "I,Root,Dot,dot.txt\n";

constexpr const char* kBasic =
    "defaultpen 0,1,0\n"
    "#square\n"
    "moveto -1,-1\nlineto 1,-1\nlineto 1,1\nlineto -1,1\ndrawpath 1,1\n"
    "#triangle\n"
    "defaultfill 1,255\n"
    "moveto 0,-2\nlineto 2,1\nlineto -2,1\ndrawpath 1,1\n";

// A library folder of its own, and the dialog on it.
class LoadPathTest : public ::testing::Test {
protected:
    LoadPathTest() : folder(dir.path().toStdString() + "/"), dialog(nullptr, folder) {
        Write("ShapeList.txt", kIndex);
        Write("basic.txt", kBasic);
        Write("broken.txt", "moveto 0,0\ndrawpath\n");
        Write("dot.txt", "moveto 1,1\nlineto 1,1\n");  // a path of no size
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder + name, std::ios::binary) << text;
    }
    bool Run(const std::function<void(fLoadPath*)>& act) {
        ModalDriver<fLoadPath> user(act);
        return dialog.Display(path);
    }
    static QTreeWidgetItem* Node(fLoadPath* d, const char* text) {
        const auto found = d->Tree->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    static void Choose(fLoadPath* d, const char* text) { d->Tree->setCurrentItem(Node(d, text)); }
    // The box around what the preview shows, or an empty one.
    static QRect Drawn(const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
        return box;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& call : script.Calls()) out.push_back(call.message.text.toStdString());
        return out;
    }

    QTemporaryDir dir;
    std::string folder;
    plat::ScopedDialogScript script;
    fLoadPath dialog;
    cPath path;
};

TEST_F(LoadPathTest, TheTreeFollowsTheIndex) {
    QStringList top, basic;
    bool rootOpen = false, basicOpen = true;
    QString reference, title;
    Run([&](fLoadPath* d) {
        title = d->windowTitle();
        ASSERT_EQ(d->Tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = d->Tree->topLevelItem(0);
        rootOpen = root->isExpanded();
        top << root->text(0);
        for (int i = 0; i < root->childCount(); ++i) top << root->child(i)->text(0);
        QTreeWidgetItem* folderNode = root->child(0);
        basicOpen = folderNode->isExpanded();
        for (int i = 0; i < folderNode->childCount(); ++i) basic << folderNode->child(i)->text(0);
        reference = folderNode->child(1)->data(0, fLoadPath::kReferenceRole).toString();
        EXPECT_FALSE(folderNode->icon(0).isNull());
        EXPECT_FALSE(folderNode->child(0)->icon(0).isNull());
        // The two pictures differ.
        EXPECT_NE(folderNode->icon(0).pixmap(16).toImage(), folderNode->child(0)->icon(0).pixmap(16).toImage());
        d->cmdClose_Click();
    });
    EXPECT_EQ(title, "Shapes");
    EXPECT_EQ(top, (QStringList{"Shapes", "Basic Shapes", "Broken", "Gone", "Dot"}));
    EXPECT_EQ(basic, (QStringList{"Square", "Triangle"}));
    EXPECT_EQ(reference, "basic.txt#triangle");
    EXPECT_TRUE(rootOpen);
    EXPECT_FALSE(basicOpen);
}

TEST_F(LoadPathTest, APreviewIsCentredWithoutItsHandleAndCloseInsertsTheLastOne) {
    QRect square, triangle;
    QRgb middle = 0;
    const bool inserted = Run([&](fLoadPath* d) {
        Choose(d, "Basic Shapes");  // a folder previews nothing
        EXPECT_TRUE(d->PreviewImage().isNull());
        Choose(d, "Square");
        square = Drawn(d->PreviewImage());
        Choose(d, "Triangle");
        triangle = Drawn(d->PreviewImage());
        // Filled blue, and no move handle drawn over it beside the centre.
        middle = d->PreviewImage().pixel(fLoadPath::kPreviewSize / 2 + 10, fLoadPath::kPreviewSize / 2 + 10);
        Choose(d, "Basic Shapes");  // choosing a folder keeps the preview
        d->cmdClose_Click();
    });
    EXPECT_TRUE(inserted);
    // The square's corners at 72 pixels from the centre (90 % of half of 160): sides of 102.
    EXPECT_NEAR(square.center().x(), 80, 1);
    EXPECT_NEAR(square.center().y(), 80, 1);
    EXPECT_NEAR(square.width(), 2 * 72 / std::sqrt(2.0), 3);
    // The triangle's apex is its farthest point from the file's centre: sqrt(5) from it.
    EXPECT_NEAR(triangle.top(), 80 - 72 * 2 / std::sqrt(5.0), 2);
    EXPECT_EQ(middle, qRgb(255, 0, 0));  // colour 255 is red
    EXPECT_EQ(path.ShapeName, "Triangle");
    EXPECT_EQ(path.FillStyle, 1);
    ASSERT_EQ(path.Elements().size(), 4u);
    EXPECT_DOUBLE_EQ(path.Elements()[0].Y, -2 / std::sqrt(5.0));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadPathTest, InsertAndADoubleClickReadTheEntryAndClose) {
    const bool byInsert = Run([&](fLoadPath* d) {
        Choose(d, "Square");
        d->cmdInsert->click();
    });
    EXPECT_TRUE(byInsert);
    EXPECT_EQ(path.ShapeName, "Square");
    EXPECT_EQ(path.Elements().size(), 5u);

    cPath other;
    bool stillOpen = false;
    ModalDriver<fLoadPath> user([&](fLoadPath* d) {
        d->Tree->expandAll();
        QApplication::processEvents();  // the tree lays its items out
        QTreeWidgetItem* node = Node(d, "Triangle");
        const QRect at = d->Tree->visualItemRect(node);
        // As a person double-clicks: a click, then the second press.
        QTest::mouseClick(d->Tree->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(d->Tree->viewport(), Qt::LeftButton, {}, at.center());
        stillOpen = d->isVisible();
        if (stillOpen) d->cmdClose_Click();
    });
    EXPECT_TRUE(dialog.Display(other));
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(other.ShapeName, "Triangle");
}

// A read that fails says why, previews nothing, and leaves nothing to insert: not the shape as
// far as it was read, nor an earlier preview that no longer shows.
TEST_F(LoadPathTest, AFailedReadInsertsNothingAndSaysWhy) {
    for (int i = 0; i < 4; ++i) script.AnswerMessage(plat::MsgResult::OK);
    bool openAfterInsert = false, previewAfterFailure = true;
    const bool inserted = Run([&](fLoadPath* d) {
        Choose(d, "Square");
        Choose(d, "Broken");
        previewAfterFailure = !d->PreviewImage().isNull();
        d->cmdInsert_Click();  // reads again, says so again, and stays open
        openAfterInsert = d->isVisible();
        Choose(d, "Gone");
        Choose(d, "Dot");
        d->cmdClose_Click();
    });
    EXPECT_FALSE(inserted);
    EXPECT_FALSE(previewAfterFailure);
    EXPECT_TRUE(openAfterInsert);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error. Line: 2Text: drawpath", "Error. Line: 2Text: drawpath",
                                                    "Unable to open shape file " + folder + "gone.txt",
                                                    "Error. Line: 2Text: The shape has no size"}));
    EXPECT_EQ(script.Calls()[0].message.title, "Load Shape Error");
    // The target keeps the last shape read completely, whole and normalised.
    EXPECT_EQ(path.Elements().size(), 5u);
}

// A double click on the dialog's background opens any shape file, taken whole.
TEST_F(LoadPathTest, TheBackgroundOpensAnyFileWhole) {
    const std::string chosen = folder + "mine#1.pth";
    Write("mine#1.pth", "moveto 0,3\nlineto 0,-3\n#1.pth\nlineto 9,9\n");
    script.AnswerFile({}).AnswerFile(QString::fromStdString(chosen));
    bool cancelledPreview = true;
    const bool inserted = Run([&](fLoadPath* d) {
        QTest::mouseDClick(d, Qt::LeftButton, {}, QPoint(2, 2));  // cancelled: nothing changes
        cancelledPreview = !d->PreviewImage().isNull();
        QTest::mouseDClick(d, Qt::LeftButton, {}, QPoint(2, 2));
        d->cmdClose_Click();
    });
    EXPECT_FALSE(cancelledPreview);
    EXPECT_TRUE(inserted);
    ASSERT_EQ(script.Calls().size(), 2u);
    EXPECT_EQ(script.Calls()[0].kind, plat::ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(script.Calls()[0].file.title, "Open Shape Path");
    EXPECT_EQ(script.Calls()[0].file.filter, "Pictures (*.txt;*.pth)|*.txt;*.pth|All Files (*.*)|*.*");
    EXPECT_EQ(path.Elements().size(), 2u);
    EXPECT_EQ(path.ShapeName, "mine#1");
}

TEST_F(LoadPathTest, AnIndexThatCannotBeReadLeavesWhatWasRead) {
    Write("ShapeList.txt", "F,Root,basic,Basic Shapes\nI,basic,Square,basic.txt#square\nI,nowhere,X,x.txt\n");
    script.AnswerMessage(plat::MsgResult::OK);
    int nodes = 0;
    const bool inserted = Run([&](fLoadPath* d) {
        nodes = static_cast<int>(d->Tree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive).size());
        d->cmdClose_Click();
    });
    EXPECT_FALSE(inserted);
    EXPECT_EQ(nodes, 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to load shape list. Line 3"});
    EXPECT_EQ(script.Calls()[0].message.title, "Error");
}

}  // namespace
}  // namespace figure::library
