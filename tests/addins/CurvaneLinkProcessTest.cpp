// The graph add-in across real processes: this test program runs the host (its start-up, forms,
// add-in manager and link, in a private runtime directory with its own link registry) and
// `curvane_driven` (the real `curvane` with its automated user built in) is started by the host's
// insert road. The person at the add-in's keyboard is the program's automated user
// (ORV_CURVANE_TEST_LOG): the test clicks through its test members and reads its log.
#include "host/ui/tests/HostedAddInTest.h"

#include "platform/EnhMetaFile.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fMDI.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"


#include <gtest/gtest.h>

namespace graph::test {
namespace {

using plat::test::AnyStartsWith;
using plat::test::BytesOf;
using plat::test::Contains;
using plat::test::WaitUntil;

class CurvaneProcessTest : public host::test::HostedAddInTest {
protected:
    CurvaneProcessTest()
        : HostedAddInTest({.progId = "OvCurvane1.cLink",
                           .program = CURVANE_PATH,
                           .logVariable = "ORV_CURVANE_TEST_LOG",
                           .addInLine = "Curvane1,OvCurvane1,Graph,4"}) {}
};

TEST_F(CurvaneProcessTest, ANewGraphIsInsertedSentBackAndOpenedAgainWithTheSameData) {
    StartHost();
    host::CurrentPage->CurrentX = 40;
    host::CurrentPage->CurrentY = 70;
    host::MainForm()->InsertAddIn("Curvane1");
    ASSERT_TRUE(plat::IsServerListening(addIn_.progId)) << "the host started the add-in";
    EXPECT_EQ(State().substr(0, 9), "visible=1");
    const std::string opened = "visible=1 caption=Graph scale=26 sets=Inequalities,Equations,Points "
                               "current=Equations items=0 update=0 item= sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == opened; })) << State();

    // A fourth set from the tab popup; then File > Close answered Yes (File > Update is
    // disabled for a new item).
    AddIn()->Call("TestCommand", {"mnuAddPointSet"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("sets=Inequalities,Equations,Points,Points4 current=Points4"); }));
    AddIn()->Call("TestAnswer", {"Yes"});
    AddIn()->Call("TestClose", {"menu"});
    ASSERT_TRUE(WaitUntil([] { return host::CurrentPage->Items.size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(); })) << "Close answered Yes ends the add-in";
    EXPECT_TRUE(Contains(Log(), "Message Close|Do you want to update project?"));

    host::cItem& item = *host::CurrentPage->Items[0];
    EXPECT_EQ(item.ItemType, "Curvane1");
    EXPECT_EQ(item.Left, 40);
    EXPECT_EQ(item.Top, 70);
    // The graph's data string: its head, and the new graph's 578 bytes (string form) with the
    // new set's class name (10) and record (44, its name one longer than "Points"), the current
    // set's name two shorter than "Equations".
    EXPECT_EQ(item.ItemData.substr(0, 8), std::string("\x14\x05\x64\x00\x55\x69\x0F\x00", 8));
    EXPECT_EQ(item.ItemData.size(), 578u + 10 + 44 - 2);

    // The picture: a parseable metafile of the default graph's size.
    const std::optional<plat::EmfHeader> header = plat::GetEnhMetaFileHeader(item.Picture().hMF);
    ASSERT_TRUE(header);
    EXPECT_NEAR(item.Picture().Width, 348, 2);
    EXPECT_NEAR(item.Picture().Height, 348, 2);
    EXPECT_EQ(item.Width, item.Picture().Width);
    EXPECT_TRUE(host::CurrentProject->IsUpdated);

    // Editing the item again: a new add-in process opens the very same data string.
    host::CurrentPage->EditSelectedItem();
    ASSERT_TRUE(plat::IsServerListening(addIn_.progId));
    const std::string reopened = "visible=1 caption=Graph scale=26 sets=Inequalities,Equations,Points,Points4 "
                                 "current=Points4 items=0 update=1 item=" + item.ItemName + " sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == reopened; })) << State();
    EXPECT_EQ(BytesOf(AddIn()->Call("TestData")), item.ItemData);

    // The close box sends without a question and the item is replaced.
    AddIn()->Call("TestCommand", {"mnuAddEquationSet"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("current=Equations5"); }));
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] { return item.ItemData.find("Equations5") != std::string::npos; }));
    EXPECT_EQ(host::CurrentPage->Items.size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }));
}

TEST_F(CurvaneProcessTest, AnUnarmedUpdateIsIgnored) {
    auto addIn = plat::CreateObject(addIn_.progId);
    addIn->Call("CheckVersion", {int16_t(1096)});
    addIn->Put("SenderName", "Orvanel");
    addIn->Put("FileString", "");
    addIn->Call("Update", {"G1"});
    EXPECT_TRUE(Contains(Log(), "Update ignored"));
    EXPECT_EQ(BytesOf(addIn->Call("TestState")).substr(0, 9), "visible=0");
}

TEST_F(CurvaneProcessTest, SetScaleRoundsHalvesToEven) {
    auto addIn = plat::CreateObject(addIn_.progId);
    for (const auto& [sent, scale] : {std::pair{26.5f, "scale=26 "}, std::pair{27.5f, "scale=28 "}}) {
        addIn->Call("SetScale", {sent, sent});
        EXPECT_NE(BytesOf(addIn->Call("TestState")).find(scale), std::string::npos) << sent;
    }
}

TEST_F(CurvaneProcessTest, WhenTheHostIsGoneTheEditorSaysSoAndKeepsTheGraph) {
    StartHost();
    host::MainForm()->InsertAddIn("Curvane1");
    ASSERT_TRUE(WaitUntil([&] { return StateHas("sender=Orvanel"); }));
    StopHost();
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] { return AnyStartsWith(Log(), "Message Graph|The graph could not be sent"); }));
    EXPECT_TRUE(StateHas("visible=1")) << "the close box did not close the editor";
    AddIn()->Call("ShutDown");
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }, 5000));
}

TEST_F(CurvaneProcessTest, OpeningTheEditedItemAgainOrAnotherOneKeepsTheUnsentChanges) {
    ExpectHostUpdatesKeepUnsentChanges("Curvane1", "Graph", [&] { AddIn()->Call("TestCommand", {"mnuAddPointSet"}); });
}

// ---- Started by hand ----

TEST_F(CurvaneProcessTest, StartedByHandItSaysWhereToOpenItAndEnds) {
    ExpectStartByHandEnds("Message Orvanel Graph|Add-in must be opened from Orvanel");
}

TEST_F(CurvaneProcessTest, DebugShowsTheDefaultGraph) {
    ExpectStandAloneStart("Started visible=1 caption=Graph scale=25 sets=Inequalities,Equations,Points "
                          "current=Equations items=0 update=0 item= sender=");
}

}  // namespace
}  // namespace graph::test
