// The graph editor's own part of an edit for the host, in-process: the graph a new item or
// refused data leaves, the picture it sends, a graph that cannot be saved, and start-up by hand
// and "/debug". What every add-in's editor does is the editor contract's test (tests/addins).
#include "graph/ui/tests/GraphEditorFixture.h"

#include "platform/addin/AddInLink.h"
#include "platform/addin/tests/AddInStartChecks.h"
#include "platform/qt/DialogsTesting.h"
#include "storage/cMetaFile.h"
#include "graph/ui/mStartup.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace graph::test {
namespace {

// Adds the host's side of an edit to the editor fixture. HostOpens makes the link's calls and then
// waits for the editor to apply them. Link builds the program's link on this fixture's window.
// GraphWithSets returns saved data while the window goes back to showing a fresh default graph.
class LinkTest : public GraphEditorTest {
public:
    // The host's road: the calls of an edit, in the host's order. Waits for what the editor
    // does just after its reply, unless told not to.
    void HostOpens(plat::AddInLink& link, const std::string& data, const std::string& name, double scale = 26,
                   bool wait = true) {
        // Makes the edit's calls on the link in the host's order, passing the data, the item's
        // name and the host's scale.
        plat::test::HostOpens(link, data, name, scale);
        if (wait) Applied();
    }
    // Polls for up to 5 seconds until the page has no pending update. A timeout fails the
    // expectation, but the test goes on.
    void Applied() { EXPECT_TRUE(QTest::qWaitFor([&] { return !page->HasPendingUpdate(); }, 5000)); }
    // The program's link on this window.
    plat::AddInLink Link() { return plat::AddInLink(LinkCalls([this]() -> fPage& { return *page; })); }
    // A graph with a fourth set, saved.
    std::string GraphWithSets() {
        // Starting from a new graph means the added set is its fourth and is named Points4, the
        // tab the later checks look for.
        page->NewGraph();
        page->mnuAddPointSet->trigger();
        const std::string data = Data();
        // A second NewGraph puts the default graph back on screen, so the returned data differs
        // from what is shown.
        page->NewGraph();
        return data;
    }
};

// Returns the names of the project's sets in their stored order, which is also the tab order.
std::vector<std::string> SetsOf(fPage& page) {
    std::vector<std::string> names;
    for (const auto& set : page.Project().GraphSets) names.push_back(set->Name);
    return names;
}

const std::vector<std::string> kDefaultSets = {"Inequalities", "Equations", "Points"};

TEST_F(LinkTest, ANewItemOrRefusedDataLeavesTheDefaultGraphShown) {
    plat::ScopedDialogScript dialogs;
    plat::AddInLink link = Link();
    // An extra set is added first, so a reset to the default graph can be told apart from the
    // graph simply staying as it was.
    page->mnuAddEquationSet->trigger();
    // Empty data and an empty name stand for a new item.
    HostOpens(link, "", "");
    EXPECT_EQ(SetsOf(*page), kDefaultSets);
    EXPECT_EQ(page->Project().CurrentSet->Name, "Equations");
    EXPECT_EQ(Tabs(), kDefaultSets) << "redrawn for the new graph";

    const std::string data = GraphWithSets();
    HostOpens(link, data, "G12");
    EXPECT_EQ(CurrentTab(), "Points4");

    std::string damaged = data;
    // Cutting 30 bytes off the end makes the reader run out before the graph is complete, which is
    // the reason the message gives.
    damaged.resize(damaged.size() - 30);
    dialogs.AnswerMessage(plat::MsgResult::OK);
    HostOpens(link, damaged, "G3");
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "Unable to open file. Invalid file format. The data ends before the graph does.");
    // The refused data leaves the default graph, not the G12 graph that was on screen before.
    EXPECT_EQ(SetsOf(*page), kDefaultSets);
    EXPECT_EQ(Tabs(), kDefaultSets) << "the new graph is on screen";
}

TEST_F(LinkTest, AGraphWhoseAxisTheCheckRefusesOpensOverItsItemAndSaysWhatWasReset) {
    plat::ScopedDialogScript dialogs;
    plat::AddInLink link = Link();
    // Saved before the check: a reversed X range, which drew nothing.
    page->NewGraph();
    page->mnuAddPointSet->trigger();
    // MinX above MaxX is the reversed range that the load check refuses; the check then resets it
    // to -5..5.
    GraphSpace.MinX = 5;
    GraphSpace.MaxX = -5;
    const std::string saved = Data();
    page->NewGraph();
    dialogs.AnswerMessage(plat::MsgResult::OK);
    HostOpens(link, saved, "G5");
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "The X axis could not be read and was reset to its defaults.");
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Graph");
    EXPECT_EQ(GraphSpace.MinX, -5);
    EXPECT_EQ(GraphSpace.MaxX, 5);
    EXPECT_EQ(CurrentTab(), "Points4") << "the rest of the graph is kept";
    // The item's name survives the reset, so Update stays enabled for it.
    EXPECT_EQ(page->ObjName(), "G5") << "it still belongs to its item";
    EXPECT_TRUE(page->mnuUpdate->isEnabled());
}

TEST_F(LinkTest, UpdateSendsThePictureOfTheLastRedraw) {
    plat::AddInLink link = Link();
    HostOpens(link, GraphWithSets(), "G4");
    // A set is added after opening, so the sent picture must come from a redraw made after the
    // open.
    page->mnuAddInequalitySet->trigger();
    page->mnuUpdate->trigger();
    // The last journal entry is the Update call carrying the item's name as bytes.
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"G4\"");
    EXPECT_EQ(host.values["MetafileString"], page->WindowMetaFile().SaveToString());
    storage::cMetaFile picture;
    // The sent string is parsed back into a metafile to check the default width of about 348.
    // Delete releases the loaded picture.
    picture.LoadFromString(host.values["MetafileString"]);
    EXPECT_NEAR(picture.Width, 348, 2);
    picture.Delete();
}

TEST_F(LinkTest, AGraphThatCannotBeSavedSendsNothingAndStaysOpen) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;
    HostOpens(link, GraphWithSets(), "G8");
    // The saver writes a value and then throws, so the failure comes partway through the data.
    page->Document().SaveGraph = [](storage::cBinaryFile& file) {
        file.PutInt(1300, 2);
        throw storage::BinaryFileError("a value out of range");
    };
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_EQ(page->UpdateSender(), SendResult::Failed);
    // An empty journal shows the save failed before any call to the host, creating its object
    // included.
    EXPECT_TRUE(host.journal.empty()) << "not even the host's object is made";
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.contains("could not be saved"));

    // A second OK answers the message the close box raises when its send fails.
    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->close();
    EXPECT_TRUE(page->isVisible()) << "the close box keeps the graph";
    // ended stays 0 because the failed send kept the editor running.
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(host.journal.empty());
}

// ---- Start-up ----

TEST(StartUp, ByHandItSaysWhereToOpenItAndEnds) {
    // Each argument list must be refused with this text and title: none, /Debug or /DEBUG in other
    // letter cases, /debug with an extra word, and a file name. The lambda reports whether an
    // editor was left open.
    plat::test::ExpectStartByHandRefused(CurvaneProgram(), {"", "/Debug", "/DEBUG", "/debug x", "graph.gra"},
                                         "Add-in must be opened from Orvanel",
                                         "Orvanel Graph", [] { return ExistingEditor() != nullptr; });
}

TEST(StartUp, ByTheLinkWithoutAPrivateFolderItSaysWhyAndEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder others may enter is never served in.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The runtime-folder variable is saved so it can be restored. The restore happens before the
    // ASSERTs below, because a failing ASSERT returns early.
    const char* old = std::getenv(plat::kRuntimeDirVariable);
    const std::string saved = old ? old : "";
    ::setenv(plat::kRuntimeDirVariable, dir.path().toLocal8Bit().constData(), 1);
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    // A folder that others can read and enter makes the start end, after showing the one message.
    EXPECT_EQ(plat::StartAddIn(CurvaneProgram(), "", true), plat::AddInStart::Ended);
    if (old)
        ::setenv(plat::kRuntimeDirVariable, saved.c_str(), 1);
    else
        ::unsetenv(plat::kRuntimeDirVariable);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const plat::MessageRequest& box = dialogs.Calls()[0].message;
    EXPECT_TRUE(box.text.startsWith("The link between the programs cannot start: ")) << box.text.toStdString();
    EXPECT_EQ(box.title, "Orvanel Graph");
    // Stops whatever the start left behind.
    plat::StopAddIn(CurvaneProgram());
}

TEST(StartUp, DebugOpensTheDefaultGraphAtScale25WithNobodyToSendTo) {
    // The host scale is set to 26 first, so a Scale of 25 shows that /debug uses its own scale
    // rather than the host's.
    ApplyHostScale(26);
    plat::ScopedDialogScript dialogs;
    ASSERT_EQ(plat::StartAddIn(CurvaneProgram(), "/debug", false), plat::AddInStart::Debug);
    ASSERT_NE(ExistingEditor(), nullptr);
    fPage& editor = *ExistingEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Graph");
    EXPECT_EQ(Scale, 25);
    EXPECT_EQ(SetsOf(editor), kDefaultSets);
    EXPECT_NE(editor.WindowMetaFile().hMF, 0u) << "drawn";
    EXPECT_TRUE(editor.SenderName().empty());
    EXPECT_FALSE(editor.mnuUpdate->isEnabled()) << "nobody to update";
    EXPECT_TRUE(dialogs.Calls().empty());
    // Stopping the add-in removes the editor. The default host scale is then restored so later
    // tests start from it.
    plat::StopAddIn(CurvaneProgram());
    EXPECT_EQ(ExistingEditor(), nullptr);
    ApplyHostScale(kDefaultScale);
}

}  // namespace
}  // namespace graph::test
