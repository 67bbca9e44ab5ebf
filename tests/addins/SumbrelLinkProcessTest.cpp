// The equation add-in across real processes: this test program runs the host (its start-up, forms,
// add-in manager and link, in a private runtime directory with its own link registry) and
// `sumbrel_driven` (the real `sumbrel` with its automated user built in) is started by the host's
// insert road. The person at the add-in's keyboard is the program's automated user
// (ORV_SUMBREL_TEST_LOG): the test types and clicks through its test members and reads its log.
#include "host/ui/tests/HostedAddInTest.h"

#include "equation/model/tests/PictureRecords.h"
#include "equation/ui/tests/RecordBytes.h"

#include "platform/EnhMetaFile.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fMDI.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"

#include <QThread>

#include <gtest/gtest.h>

namespace equation::test {
namespace {

using plat::test::AnyStartsWith;
using plat::test::BytesOf;
using plat::test::Contains;
using plat::test::WaitUntil;

class SumbrelProcessTest : public host::test::HostedAddInTest {
protected:
    SumbrelProcessTest()
        : HostedAddInTest({.progId = "OvSumbrel1.cLink",
                           .program = SUMBREL_PATH,
                           .logVariable = "ORV_SUMBREL_TEST_LOG",
                           .addInLine = "Sumbrel,OvSumbrel1,Equation,3"}) {}
};

TEST_F(SumbrelProcessTest, ANewEquationIsTypedSentBackAndOpenedAgainWithTheSameData) {
    StartHost();
    host::CurrentPage->CurrentX = 40;
    host::CurrentPage->CurrentY = 70;
    host::MainForm()->InsertAddIn("Sumbrel");
    ASSERT_TRUE(plat::IsServerListening(addIn_.progId)) << "the host started the add-in";
    // On screen when the host's call returns; the (empty) data is read just after.
    EXPECT_EQ(State().substr(0, 9), "visible=1");
    const std::string opened = "visible=1 caption=Equation scale=26 items=0 selection=0 update=0 item= sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == opened; })) << State();

    // "ab", both selected into a fraction (its empty denominator shows a box), then everything
    // selected: the picture must hold none of the caret, the selection or the box.
    AddIn()->Call("TestKeys", {"ab"});
    AddIn()->Call("TestCommand", {"mnuSelectAll"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("items=2 selection=2"); }));
    AddIn()->Call("TestCommand", {"Fraction"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("items=1 selection=0"); }));
    AddIn()->Call("TestCommand", {"mnuSelectAll"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("items=1 selection=2"); }));

    // File > Close, answered Yes (File > Update is disabled for a new item).
    AddIn()->Call("TestAnswer", {"Yes"});
    AddIn()->Call("TestClose", {"menu"});
    ASSERT_TRUE(WaitUntil([] { return host::CurrentPage->Items.size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(); })) << "Close answered Yes ends the add-in";
    EXPECT_TRUE(Contains(Log(), "Message Close|Do you want to update project?"));

    host::cItem& item = *host::CurrentPage->Items[0];
    EXPECT_EQ(item.ItemType, "Sumbrel");
    EXPECT_EQ(item.Left, 40);
    EXPECT_EQ(item.Top, 70);
    const std::string fraction = Item(100, 0, 0, 16, 0x10) + LE(100, 2) + LE(1, 1) + Zeros(19) +
                                 Line(Text("ab"), 2) + Line("", 0);
    const RootItems sent = ReadRootItems(item.ItemData);
    EXPECT_EQ(sent.count, 1);
    EXPECT_EQ(Hex(sent.bytes), Hex(fraction));

    const std::vector<uint8_t> picture = plat::GetEnhMetaFileBits(item.Picture().hMF);
    const std::optional<plat::EmfHeader> header = plat::GetEnhMetaFileHeader(item.Picture().hMF);
    ASSERT_TRUE(header);
    EXPECT_EQ(DecorationsIn(picture), std::vector<std::string>{});
    EXPECT_EQ(TextRecordsIn(picture), 2);
    EXPECT_EQ(item.Picture().Width, header->bounds.right - header->bounds.left + 1);
    EXPECT_EQ(item.Picture().Height, header->bounds.bottom - header->bounds.top + 1);
    EXPECT_EQ(item.Width, item.Picture().Width);
    EXPECT_TRUE(host::CurrentProject->IsUpdated);

    // Editing the item again: a new add-in process opens the very same data string.
    host::CurrentPage->EditSelectedItem();
    ASSERT_TRUE(plat::IsServerListening(addIn_.progId));
    const std::string reopened =
        "visible=1 caption=Equation scale=26 items=1 selection=0 update=1 item=" + item.ItemName + " sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == reopened; })) << State();
    EXPECT_EQ(Hex(BytesOf(AddIn()->Call("TestData"))), Hex(item.ItemData));

    // The close box sends without a question and the item is replaced.
    AddIn()->Call("TestKeys", {"c"});
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] { return ReadRootItems(item.ItemData).count == 2; }));
    EXPECT_EQ(host::CurrentPage->Items.size(), 1u);
    EXPECT_EQ(Hex(ReadRootItems(item.ItemData).bytes), Hex(Text("c") + fraction));
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }));
}

TEST_F(SumbrelProcessTest, AnUnarmedUpdateIsIgnored) {
    auto addIn = plat::CreateObject(addIn_.progId);
    addIn->Call("CheckVersion", {int16_t(1096)});
    addIn->Put("SenderName", "Orvanel");
    addIn->Put("FileString", "");
    addIn->Call("Update", {"S1"});
    EXPECT_TRUE(Contains(Log(), "Update ignored"));
    EXPECT_EQ(BytesOf(addIn->Call("TestState")).substr(0, 9), "visible=0");
}

TEST_F(SumbrelProcessTest, WhenTheHostIsGoneTheEditorSaysSoAndKeepsTheEquation) {
    StartHost();
    host::MainForm()->InsertAddIn("Sumbrel");
    AddIn()->Call("TestKeys", {"x"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("items=1"); }));
    StopHost();
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] { return AnyStartsWith(Log(), "Message Equation|The equation could not be sent"); }));
    EXPECT_TRUE(StateHas("visible=1")) << "the close box did not close the editor";
    EXPECT_TRUE(StateHas("items=1"));
    // The link's ShutDown still ends it, without trying to send again.
    AddIn()->Call("ShutDown");
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }, 5000));
}

TEST_F(SumbrelProcessTest, AHostThatDoesNotAnswerCanBeGivenUpOn) {
    StartHost();
    host::MainForm()->InsertAddIn("Sumbrel");
    AddIn()->Call("TestKeys", {"x"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("items=1"); }));
    AddIn()->Call("TestClose", {"box"});
    // The host is busy with something else for longer than the add-in waits before it asks.
    QThread::msleep(static_cast<unsigned long>((plat::kSlowCallBusyDelay + plat::kSlowCallPromptDelay).count() + 1500));
    ASSERT_TRUE(WaitUntil([&] {
        const auto lines = Log();
        return AnyStartsWith(lines, "Not responding|") &&
               AnyStartsWith(lines, "Message Equation|The equation could not be sent");
    }));
    EXPECT_TRUE(StateHas("visible=1"));
}

TEST_F(SumbrelProcessTest, OpeningTheEditedItemAgainOrAnotherOneKeepsTheUnsentChanges) {
    ExpectHostUpdatesKeepUnsentChanges("Sumbrel", "Equation", [&] { AddIn()->Call("TestKeys", {"x"}); });
}

// ---- Started by hand ----

TEST_F(SumbrelProcessTest, StartedByHandItSaysWhereToOpenItAndEnds) {
    ExpectStartByHandEnds("Message Orvanel Equation|Add-in must be opened from parent Orvanel");
}

TEST_F(SumbrelProcessTest, DebugOpensAnEmptyEditorAtScale25) {
    ExpectStandAloneStart("Started visible=1 caption=Equation scale=25 items=0 selection=0 update=0 item= sender=");
}

}  // namespace
}  // namespace equation::test
