// The figure add-in across real processes: this test program runs the host (its start-up, forms,
// add-in manager and link, in a private runtime directory with its own link registry) and
// `tessik_driven` (the real `tessik` with its automated user built in) is started by the host's
// insert road. The person at the add-in's keyboard is the program's automated user
// (ORV_TESSIK_TEST_LOG): the test clicks and drags through its test members and reads its log.
#include "host/ui/tests/HostedAddInTest.h"

#include "platform/EnhMetaFile.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fMDI.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"


#include <gtest/gtest.h>

namespace figure::test {
namespace {

using plat::test::AnyStartsWith;
using plat::test::BytesOf;
using plat::test::Contains;
using plat::test::WaitUntil;

class TessikProcessTest : public host::test::HostedAddInTest {
protected:
    TessikProcessTest()
        : HostedAddInTest({.progId = "OvTessik1.cLink",
                           .program = TESSIK_PATH,
                           .logVariable = "ORV_TESSIK_TEST_LOG",
                           .addInLine = "Tessik,OvTessik1,Figure,5"}) {}

    // A press, moves and a release on the add-in's page, as the user drags.
    void Drag(int fromX, int fromY, int toX, int toY) {
        AddIn()->Call("TestMouse", {"down", fromX, fromY});
        AddIn()->Call("TestMouse", {"move", (fromX + toX) / 2, (fromY + toY) / 2});
        AddIn()->Call("TestMouse", {"move", toX, toY});
        AddIn()->Call("TestMouse", {"up", toX, toY});
    }
};

TEST_F(TessikProcessTest, ANewFigureIsDrawnSentBackAndOpenedAgainWithTheSameData) {
    StartHost();
    host::CurrentPage->CurrentX = 40;
    host::CurrentPage->CurrentY = 70;
    host::MainForm()->InsertAddIn("Tessik");
    ASSERT_TRUE(plat::IsServerListening(addIn_.progId)) << "the host started the add-in";
    EXPECT_EQ(State().substr(0, 9), "visible=1");
    const std::string opened =
        "visible=1 caption=Figure scale=26 objects=0 graphs=0 grid=0 current=cGrid update=0 item= sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == opened; })) << State();

    // A line from the tool bar, its second end dragged down, and a circle.
    AddIn()->Call("TestCommand", {"Line"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("objects=3 "); }));
    Drag(100, 60, 120, 110);
    AddIn()->Call("TestCommand", {"Circle"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("objects=5 "); }));

    // File > Close, answered Yes (File > Update is disabled for a new item).
    AddIn()->Call("TestAnswer", {"Yes"});
    AddIn()->Call("TestClose", {"menu"});
    ASSERT_TRUE(WaitUntil([] { return host::CurrentPage->Items.size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(); })) << "Close answered Yes ends the add-in";
    EXPECT_TRUE(Contains(Log(), "Message Close|Do you want to update project?"));

    host::cItem& item = *host::CurrentPage->Items[0];
    EXPECT_EQ(item.ItemType, "Tessik");
    EXPECT_EQ(std::pair(item.Left, item.Top), std::pair(40, 70));
    // The figure's data string: magic 1100 and format 102.
    EXPECT_EQ(item.ItemData.substr(0, 4), std::string("\x4C\x04\x66\x00", 4));
    // A parseable picture of what the circle (20..80, 30..90) and the line ((50, 60) to (120, 110))
    // cover, with the points' dots at the line's ends.
    const std::optional<plat::EmfHeader> header = plat::GetEnhMetaFileHeader(item.Picture().hMF);
    ASSERT_TRUE(header);
    EXPECT_NEAR(item.Picture().Width, 100, 6);
    EXPECT_NEAR(item.Picture().Height, 80, 6);
    EXPECT_TRUE(host::CurrentProject->IsUpdated);

    // Editing the item again: a new add-in process opens the very same data string.
    host::CurrentPage->EditSelectedItem();
    ASSERT_TRUE(plat::IsServerListening(addIn_.progId));
    const std::string reopened = "visible=1 caption=Figure scale=26 objects=5 graphs=0 grid=0 current=cGrid "
                                 "update=1 item=" + item.ItemName + " sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == reopened; })) << State();
    EXPECT_EQ(BytesOf(AddIn()->Call("TestData")), item.ItemData);

    // The close box sends without a question and the item is replaced.
    const std::string before = item.ItemData;
    AddIn()->Call("TestCommand", {"Point"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("objects=6 "); }));
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] { return item.ItemData != before; }));
    EXPECT_EQ(host::CurrentPage->Items.size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }));
}

TEST_F(TessikProcessTest, AnUnarmedUpdateIsIgnored) {
    auto addIn = plat::CreateObject(addIn_.progId);
    addIn->Call("CheckVersion", {int16_t(1096)});
    addIn->Put("SenderName", "Orvanel");
    addIn->Put("FileString", "");
    addIn->Call("Update", {"F1"});
    EXPECT_TRUE(Contains(Log(), "Update ignored"));
    EXPECT_EQ(BytesOf(addIn->Call("TestState")).substr(0, 9), "visible=0");
    // Armed on the same object, the next Update opens the editor.
    addIn->Call("CheckVersion", {int16_t(1097)});
    addIn->Call("SetScale", {27.5f, 27.5f});
    addIn->Call("Update", {"F1"});
    EXPECT_TRUE(WaitUntil([&] { return StateHas("visible=1 caption=Figure scale=28 "); })) << State();
}

TEST_F(TessikProcessTest, WhenTheHostIsGoneTheEditorKeepsTheFigureUntilTheHostIsBack) {
    StartHost();
    host::MainForm()->InsertAddIn("Tessik");
    AddIn()->Call("TestCommand", {"Point"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("objects=1 "); }));
    StopHost();
    AddIn()->Call("TestClose", {"box"});
    const std::string failed = "Message Figure|The figure could not be sent to Orvanel";
    ASSERT_TRUE(WaitUntil([&] { return AnyStartsWith(Log(), failed); }));
    EXPECT_TRUE(StateHas("visible=1")) << "the close box did not close the editor";
    // Closing again does not end it either: the figure is still unsent.
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] {
        int told = 0;
        for (const std::string& line : Log()) told += line.rfind(failed, 0) == 0 ? 1 : 0;
        return told == 2;
    }));
    EXPECT_TRUE(StateHas("visible=1 "));
    EXPECT_TRUE(StateHas("objects=1 "));
    // Orvanel started again with the project: Close sends the figure there as a new item.
    StartHost();
    AddIn()->Call("TestAnswer", {"Yes"});
    AddIn()->Call("TestClose", {"menu"});
    ASSERT_TRUE(WaitUntil([] { return host::CurrentPage->Items.size() == 1; }));
    EXPECT_EQ(host::CurrentPage->Items[0]->ItemType, "Tessik");
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }, 5000));
}

TEST_F(TessikProcessTest, OpeningTheEditedItemAgainOrAnotherOneKeepsTheUnsentChanges) {
    ExpectHostUpdatesKeepUnsentChanges("Tessik", "Figure", [&] { AddIn()->Call("TestCommand", {"Point"}); });
}

// ---- Started by hand ----

TEST_F(TessikProcessTest, StartedByHandItSaysWhereToOpenItAndEnds) {
    ExpectStartByHandEnds("Message Orvanel Figure|Add-in must be opened from parent Orvanel");
}

TEST_F(TessikProcessTest, DebugOpensAnEmptyFigureAtScale25) {
    ExpectStandAloneStart("Started visible=1 caption=Figure scale=25 objects=0 graphs=0 grid=0 "
                          "current=cGrid update=0 item= sender=");
}

}  // namespace
}  // namespace figure::test
