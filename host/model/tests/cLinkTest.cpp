#include "host/model/tests/FakeLinkFactory.h"
#include "host/model/tests/ModelFixture.h"
#include "host/model/cAddIn.h"
#include "host/model/cLink.h"

#include "platform/qt/DialogsTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace host::test {
namespace {

// Counts what a send-back asks of the windows.
class LinkWindow : public RecordingWindow {
public:
    int displays = 0;
    int menuUpdates = 0;
    void DisplayPage() override { ++displays; }
    void UpdateMenu() override { ++menuUpdates; }
};

class HostLinkTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        SetWindow(&linkWindow);
        DrawDC = linkWindow.PageDC();
        const std::string list = Path("addin.ini");
        WriteFile(list, "Sumbrel,OvSumbrel1,Equation,3\nCurvane1,OvCurvane1,Graph,4\n");
        addIns = std::make_unique<cAddIn>(list, factory);
    }
    void TearDown() override {
        addIns.reset();
        ModelTest::TearDown();
    }

    // What an add-in does to send an item back, through the served members; with the token of
    // its hand-out when it was given one.
    void SendBack(const std::string& sender, const std::string& itemName, const std::string& data,
                  const std::string& picture, const std::string& handOut = {}) {
        cLink link(addIns.get());
        plat::Dispatch& d = link;
        d.Call("CheckVersion", {int32_t(1097)});
        d.Put("SenderName", sender);
        d.Put("FileString", data);
        d.Put("MetafileString", picture);
        if (handOut.empty())
            d.Call("Update", {itemName});
        else
            d.Call("Update", {itemName, handOut});
    }

    void Open(const std::string& type, const std::string& name) {
        std::string data;
        ASSERT_TRUE(addIns->OpenAddIn(type, name, data));
    }

    // The token the last Update handed to the add-in, as its link received it.
    std::string LastHandOut() const {
        for (auto line = factory.journal.rbegin(); line != factory.journal.rend(); ++line) {
            if (line->rfind("Call Update ", 0) != 0) continue;
            const size_t second = line->find(" bytes:\"", 12);
            if (second == std::string::npos) return {};
            return line->substr(second + 8, line->size() - second - 9);
        }
        return {};
    }

    static int Count(const cPage& page) { return static_cast<int>(page.Items.size()); }

    plat::ScopedDialogScript dialogs;  // no message is expected anywhere here
    LinkWindow linkWindow;
    FakeLinkFactory factory;
    std::unique_ptr<cAddIn> addIns;
};

TEST_F(HostLinkTest, ANewItemLandsOnTheCurrentPageAtTheInsertPointOnTopAndSelected) {
    cProject& project = MakeProject();
    cItem* older = AddBox(*CurrentPage, 5, 5, 10, 10);
    CurrentPage->CurrentX = 120;
    CurrentPage->CurrentY = 80;
    Open("Sumbrel", "");
    const std::string picture = PictureString(60, 30, plat::Rgb(0, 128, 0));
    SendBack("Sumbrel", "", std::string("eq\0", 3), picture);

    ASSERT_EQ(Count(*CurrentPage), 2);
    cItem* item = CurrentPage->Items[0].get();
    EXPECT_NE(item, older);
    EXPECT_EQ(item->ItemType, "Sumbrel");
    EXPECT_EQ(item->ItemData, std::string("eq\0", 3));
    EXPECT_EQ(item->Left, 120);
    EXPECT_EQ(item->Top, 80);
    storage::cMetaFile natural;
    natural.LoadFromString(picture);
    EXPECT_GT(natural.Width, 0);
    EXPECT_EQ(item->Width, natural.Width);
    EXPECT_EQ(item->Height, natural.Height);
    natural.Delete();
    EXPECT_EQ(CurrentPage->SelectedItems, std::vector<cItem*>{item});
    EXPECT_TRUE(project.IsUpdated);
    EXPECT_EQ(linkWindow.displays, 1);
    EXPECT_EQ(linkWindow.menuUpdates, 1);

    // The add-in keeps the empty name: a second send-back is another new item.
    SendBack("Sumbrel", "", "eq2", picture);
    ASSERT_EQ(Count(*CurrentPage), 3);
    EXPECT_EQ(CurrentPage->Items[0]->ItemData, "eq2");
    EXPECT_NE(CurrentPage->Items[0]->ItemName, item->ItemName);
}

TEST_F(HostLinkTest, ASendBackReplacesTheItemItWasOpenedFrom) {
    cProject& project = MakeProject();
    AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "old");
    cItem* item = AddBox(*CurrentPage, 50, 60, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "old");
    project.IsUpdated = false;
    Open("Sumbrel", item->ItemName);
    for (const char* data : {"first", "second"}) {
        project.IsUpdated = false;
        SendBack("Sumbrel", item->ItemName, data, PictureString(70 + data[0], 40, plat::Rgb(255, 0, 0)));
        ASSERT_EQ(Count(*CurrentPage), 2) << data;
        EXPECT_EQ(item->ItemData, data);
        EXPECT_EQ(item->Left, 50);
        EXPECT_EQ(item->Top, 60);
        EXPECT_EQ(item->Width, item->Picture().Width) << "sized from the new picture";
        EXPECT_GT(item->Width, 70);
        EXPECT_TRUE(project.IsUpdated) << data;
    }
}

TEST_F(HostLinkTest, ASendBackAfterASwitchOfProjectsReachesTheProjectItCameFrom) {
    cProject& first = MakeProject("First");
    cPage* firstPage = CurrentPage;
    cItem* edited = AddBox(*firstPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "mine");
    Open("Sumbrel", edited->ItemName);

    // The user switches to another project whose item has the same name.
    cProject& second = MakeProject("Second");
    cItem* namesake = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "theirs");
    ASSERT_EQ(namesake->ItemName, edited->ItemName);
    first.IsUpdated = second.IsUpdated = false;

    SendBack("Sumbrel", edited->ItemName, "edited", PictureString(30, 30, plat::Rgb(255, 0, 0)));
    EXPECT_EQ(edited->ItemData, "edited");
    EXPECT_EQ(namesake->ItemData, "theirs");
    EXPECT_TRUE(first.IsUpdated);
    EXPECT_FALSE(second.IsUpdated);

    // The edited item was deleted meanwhile: a new item on the current page, the namesake
    // left alone.
    firstPage->ClearSelectedItems();
    firstPage->AddSelectedItem(edited);
    firstPage->DeleteSelectedItems();
    first.IsUpdated = false;
    SendBack("Sumbrel", namesake->ItemName, "again", PictureString(30, 30, plat::Rgb(255, 0, 0)));
    EXPECT_EQ(Count(*firstPage), 0);
    ASSERT_EQ(Count(*CurrentPage), 2);
    EXPECT_EQ(CurrentPage->Items[0]->ItemData, "again");
    EXPECT_EQ(CurrentPage->Items[0]->ItemType, "Sumbrel");
    EXPECT_EQ(namesake->ItemData, "theirs");
    EXPECT_FALSE(first.IsUpdated);
    EXPECT_TRUE(second.IsUpdated);
}

// The editor holds unsent changes to the first project's S1 when the person opens the second
// project's S1: the host hands it out before the editor asks whether to send its changes, and
// the changes, sent with their own hand-out's token, still reach the item they came from.
TEST_F(HostLinkTest, AnEditReachesTheItemItWasHandedNotANamesakeHandedOutSince) {
    cProject& first = MakeProject("First");
    cPage* firstPage = CurrentPage;
    cItem* edited = AddBox(*firstPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "mine");
    Open("Sumbrel", edited->ItemName);
    const std::string firstHandOut = LastHandOut();
    ASSERT_FALSE(firstHandOut.empty()) << "the item went out without a token";
    cProject& second = MakeProject("Second");
    cItem* namesake = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "theirs");
    ASSERT_EQ(namesake->ItemName, edited->ItemName);
    Open("Sumbrel", namesake->ItemName);
    const std::string secondHandOut = LastHandOut();
    ASSERT_NE(secondHandOut, firstHandOut);
    first.IsUpdated = second.IsUpdated = false;

    SendBack("Sumbrel", "S1", "edited", PictureString(30, 30, plat::Rgb(255, 0, 0)), firstHandOut);
    EXPECT_EQ(edited->ItemData, "edited");
    EXPECT_EQ(namesake->ItemData, "theirs");
    EXPECT_TRUE(first.IsUpdated);
    EXPECT_FALSE(second.IsUpdated);
    SendBack("Sumbrel", "S1", "theirs edited", PictureString(30, 30, plat::Rgb(255, 0, 0)), secondHandOut);
    EXPECT_EQ(namesake->ItemData, "theirs edited");
    EXPECT_EQ(edited->ItemData, "edited");
    // The same item opened again keeps its token: the editor may still hold changes sent with it.
    Open("Sumbrel", namesake->ItemName);
    EXPECT_EQ(LastHandOut(), secondHandOut);
    // An editor that sends no token is sent by the name: the newest item handed out of that name.
    SendBack("Sumbrel", "S1", "by name", PictureString(30, 30, plat::Rgb(255, 0, 0)));
    EXPECT_EQ(namesake->ItemData, "by name");
    EXPECT_EQ(edited->ItemData, "edited");

    // The item it was handed is gone: a new item on the current page, never the namesake; the
    // edit's next send replaces that new item.
    firstPage->ClearSelectedItems();
    firstPage->AddSelectedItem(edited);
    firstPage->DeleteSelectedItems();
    for (const char* data : {"again", "once more"}) {
        SendBack("Sumbrel", "S1", data, PictureString(30, 30, plat::Rgb(255, 0, 0)), firstHandOut);
        ASSERT_EQ(Count(*CurrentPage), 2) << data;
        EXPECT_EQ(CurrentPage->Items[0]->ItemData, data);
        EXPECT_EQ(namesake->ItemData, "by name");
    }
    EXPECT_EQ(Count(*firstPage), 0);
}

// An editor that outlived its host sends its item to the next one, which never handed it out:
// the first send makes a new item, and the later sends of that edit replace it rather than
// stacking identical items on one spot. A new item's sends stay new items each time.
TEST_F(HostLinkTest, AnOrphanedEditorsLaterSendsReplaceTheItemItsFirstSendMade) {
    const struct {
        const char* what;
        const char* handOut;
    } kCases[] = {
        {"a token from the host that ended", "0123abcd-4"},
        {"an editor that sends no token", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Projects.clear();
        cProject& project = MakeProject();
        cItem* namesake = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "theirs");
        addIns = std::make_unique<cAddIn>(Path("addin.ini"), factory);  // a host that just started
        project.IsUpdated = false;
        for (const char* data : {"first", "second", "third"}) {
            SendBack("Sumbrel", "S1", data, PictureString(30, 30, plat::Rgb(255, 0, 0)), c.handOut);
            ASSERT_EQ(Count(*CurrentPage), 2) << data;
            EXPECT_EQ(CurrentPage->Items[0]->ItemData, data);
            EXPECT_EQ(CurrentPage->Items[0]->ItemName, "S2");
        }
        EXPECT_EQ(namesake->ItemData, "theirs");
        EXPECT_TRUE(project.IsUpdated);
        // Another editor's send of that name is not this edit.
        SendBack("Curvane1", "S1", "graph", PictureString(30, 30, plat::Rgb(255, 0, 0)), c.handOut);
        EXPECT_EQ(Count(*CurrentPage), 3);
        EXPECT_EQ(CurrentPage->Items[1]->ItemData, "third");
    }
}

TEST_F(HostLinkTest, EveryItemHandedOutCanStillBeSentBackTo) {
    cProject& project = MakeProject();
    cItem* a = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "a");
    cItem* b = AddBox(*CurrentPage, 50, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "b");
    cItem* graph = AddBox(*CurrentPage, 90, 10, 20, 20, plat::Rgb(0, 0, 255), "Curvane1", "g");
    // A is handed out, then B and the graph (and A once more, which keeps one origin).
    Open("Sumbrel", a->ItemName);
    Open("Sumbrel", b->ItemName);
    Open("Curvane1", graph->ItemName);
    Open("Sumbrel", a->ItemName);
    EXPECT_EQ(addIns->Origins().size(), 3u);
    project.IsUpdated = false;
    SendBack("Sumbrel", b->ItemName, "b2", PictureString(30, 30, plat::Rgb(255, 0, 0)));
    SendBack("Sumbrel", a->ItemName, "a2", PictureString(30, 30, plat::Rgb(255, 0, 0)));
    SendBack("Curvane1", graph->ItemName, "g2", PictureString(30, 30, plat::Rgb(255, 0, 0)));
    EXPECT_EQ(Count(*CurrentPage), 3);
    EXPECT_EQ(a->ItemData, "a2");
    EXPECT_EQ(b->ItemData, "b2");
    EXPECT_EQ(graph->ItemData, "g2");
    EXPECT_TRUE(project.IsUpdated);

    // Items deleted since are dropped from what is kept at the next hand-out.
    CurrentPage->ClearSelectedItems();
    CurrentPage->AddSelectedItem(a);
    CurrentPage->AddSelectedItem(graph);
    CurrentPage->DeleteSelectedItems();
    Open("Sumbrel", b->ItemName);
    ASSERT_EQ(addIns->Origins().size(), 1u);
    EXPECT_EQ(addIns->Origins()[0].Item, b);
}

// One item of each kind, S1 an equation and S2 a graph; the project is current and unchanged.
struct StrayCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> handedOut;  // (add-in, item name) opened
    const char* sender;
    const char* itemName;
};

const StrayCase kStrayCases[] = {
    // What the issue saw: an editor that an earlier host opened, sending a graph as S1.
    {"never handed out, a name of another kind", {}, "Curvane1", "S1"},
    {"never handed out, a name of its kind", {}, "Curvane1", "S2"},
    {"handed to another add-in", {{"Sumbrel", "S1"}}, "Curvane1", "S1"},
    {"the sender had another item", {{"Curvane1", "S2"}}, "Curvane1", "S1"},
    {"the sender had another item of its kind", {{"Sumbrel", "S3"}}, "Sumbrel", "S1"},
    {"a new item's send-back", {{"Sumbrel", ""}}, "Sumbrel", ""},
    {"a name no item has", {{"Sumbrel", "S1"}}, "Sumbrel", "S9"},
    {"handed out under its name, but not of the sender's kind", {{"Curvane1", "S1"}}, "Curvane1", "S1"},
};

TEST_F(HostLinkTest, WhatThisHostDidNotHandToTheSenderBecomesANewItemOfItsKind) {
    for (const StrayCase& c : kStrayCases) {
        SCOPED_TRACE(c.what);
        Projects.clear();
        cProject& project = MakeProject();
        cItem* equation = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "eq");
        cItem* graph = AddBox(*CurrentPage, 50, 10, 20, 20, plat::Rgb(0, 0, 255), "Curvane1", "graph");
        cItem* other = AddBox(*CurrentPage, 90, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "other");
        ASSERT_EQ(Names(*CurrentPage), (std::vector<std::string>{"S3", "S2", "S1"}));
        addIns = std::make_unique<cAddIn>(Path("addin.ini"), factory);  // a host that just started
        for (const auto& [addIn, name] : c.handedOut) Open(addIn, name);
        project.IsUpdated = false;

        SendBack(c.sender, c.itemName, "sent", PictureString(30, 30, plat::Rgb(255, 0, 0)));
        ASSERT_EQ(Count(*CurrentPage), 4);
        const cItem& added = *CurrentPage->Items[0];
        EXPECT_EQ(added.ItemType, c.sender);
        EXPECT_EQ(added.ItemData, "sent");
        EXPECT_EQ(added.ItemName, "S4");
        EXPECT_EQ(equation->ItemData, "eq");
        EXPECT_EQ(graph->ItemData, "graph");
        EXPECT_EQ(other->ItemData, "other");
        EXPECT_EQ(equation->ItemType, "Sumbrel");
        EXPECT_TRUE(project.IsUpdated);
    }
}

TEST_F(HostLinkTest, AnItemOfAClosedProjectIsNotTakenForItsNamesakeInTheNextOne) {
    MakeProject("First");
    cItem* edited = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "mine");
    Open("Sumbrel", edited->ItemName);
    // Closed, and a project opened after it numbers its items from 1 again.
    Projects.clear();
    MakeProject("Second");
    cItem* namesake = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "theirs");
    ASSERT_EQ(namesake->ItemName, "S1");
    SendBack("Sumbrel", "S1", "edited", PictureString(30, 30, plat::Rgb(255, 0, 0)));
    ASSERT_EQ(Count(*CurrentPage), 2);
    EXPECT_EQ(namesake->ItemData, "theirs");
    EXPECT_EQ(CurrentPage->Items[0]->ItemData, "edited");
}

TEST_F(HostLinkTest, WithoutAnAddInManagerOrAProjectNothingIsReplaced) {
    MakeProject();
    cItem* item = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Curvane1", "old");
    cLink link;
    link.SenderName = "Curvane1";
    link.FileString = "new";
    link.MetafileString = PictureString(30, 30, plat::Rgb(255, 0, 0));
    link.Update(item->ItemName);
    EXPECT_EQ(Count(*CurrentPage), 2);
    EXPECT_EQ(item->ItemData, "old");

    // Without any project nothing happens, and nothing fails towards the add-in.
    CurrentPage = nullptr;
    CurrentProject = nullptr;
    Projects.clear();
    SendBack("Curvane1", "", "lost", PictureString(30, 30, plat::Rgb(255, 0, 0)));
}

TEST_F(HostLinkTest, TheOtherMembersAreQuiet) {
    MakeProject();
    int shutDowns = 0;
    cLink link(addIns.get(), [&] { ++shutDowns; });
    plat::Dispatch& d = link;
    EXPECT_TRUE(d.Call("CheckVersion", {int16_t(5)}).IsEmpty()) << "the host checks no version";
    EXPECT_TRUE(d.Call("SetScale", {26.0f, 26.0f}).IsEmpty());
    d.Put("FileString", std::string("a\0b", 3));
    EXPECT_TRUE(d.Get("filestring") == plat::Variant(std::string("a\0b", 3)));
    d.Call("ShutDown");
    EXPECT_EQ(shutDowns, 1);
    EXPECT_EQ(Count(*CurrentPage), 0);
    EXPECT_FALSE(CurrentProject->IsUpdated);
    try {
        d.Put("SenderName", int32_t(3));
        ADD_FAILURE() << "a number is not a name";
    } catch (const plat::AutomationError& e) {
        EXPECT_EQ(e.Code(), plat::LinkErrc::BadArguments);
    }
}

}  // namespace
}  // namespace host::test
