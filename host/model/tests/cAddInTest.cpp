/*
 * Tests cAddIn, which reads a comma-separated add-in list and drives each add-in through a link
 * factory. FakeLinkFactory journals every create, call and put as text, and can fail at the one
 * journal entry named in failAt. ScopedDialogScript captures message boxes and answers them from a
 * queued script. The tests cover how the list is parsed and when loading is reported as failed,
 * and the exact order of the open sequence. They also cover the token passed for an item already
 * on the page, the single message for any failed step, which entries reach the menu and combo, the
 * shipped data files, and CloseAll.
 */
#include "host/model/tests/FakeLinkFactory.h"
#include "host/model/tests/ModelFixture.h"
#include "host/model/cAddIn.h"

#include "platform/qt/DialogsTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace host::test {
namespace {

// Each message box as "icon|title|text" (16 = critical).
std::vector<std::string> Messages(const plat::ScriptedDialogs& dialogs) {
    // Renders each captured message box as "icon|title|text", so an expected list compares as
    // strings.
    std::vector<std::string> out;
    for (const auto& call : dialogs.Calls())
        out.push_back(std::to_string(static_cast<int>(call.message.icon)) + "|" + call.message.title.toStdString() +
                      "|" + call.message.text.toStdString());
    return out;
}

// Renders each parsed entry as "internal/library/display/image".
std::vector<std::string> Describe(const std::vector<AddInEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.InternalName + "/" + e.LibraryName + "/" + e.DisplayName + "/" + std::to_string(e.ImageIndex));
    return out;
}

class AddInTest : public ModelTest {
protected:
    // Overwrites addin.ini in the temporary directory, so each cAddIn built in a loop reads only
    // the current case.
    std::string WriteList(const std::string& text) {
        const std::string path = Path("addin.ini");
        WriteFile(path, text);
        return path;
    }

    // One factory serves every cAddIn in a test, so its journal and failAt persist until a test
    // clears them.
    FakeLinkFactory factory;
};

// The load failure message: critical icon, empty title.
constexpr const char* kLoadFailed = "16||Unable to load add-in list";

TEST_F(AddInTest, LoadListReadsTheTableAndStopsAtTheFirstBadLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
        bool failed;
    };
    // Entries read before the first bad line are kept, and that line ends the reading with one
    // failure message. A fourth field that is not a 32-bit number is still kept with image 0 but
    // counts as bad. For example, "B,LB,DB,two" gives "B/LB/DB/0" and C is never read. Three
    // fields, or an empty line, drop the line itself.
    const Case cases[] = {
        {"CRLF and a final line end", "Sumbrel,OvSumbrel1,Equation,3\r\nCurvane1,OvCurvane1,Graph,4\r\n",
         {"Sumbrel/OvSumbrel1/Equation/3", "Curvane1/OvCurvane1/Graph/4"}, false},
        {"no final line end", "Sumbrel,OvSumbrel1,Equation,3\nTessik,OvTessik1,Figure,5",
         {"Sumbrel/OvSumbrel1/Equation/3", "Tessik/OvTessik1/Figure/5"}, false},
        {"fields after the fourth ignored, spaces kept", "A, LA,Disp ,2,extra,more\n", {"A/ LA/Disp /2"}, false},
        {"empty display name", "A,LA,,1\n", {"A/LA//1"}, false},
        {"empty file", "", {}, false},
        {"a line with three fields: dropped, earlier kept", "A,LA,DA,1\nB,LB,DB\nC,LC,DC,3\n", {"A/LA/DA/1"}, true},
        {"an empty line ends the reading", "A,LA,DA,1\n\nC,LC,DC,3\n", {"A/LA/DA/1"}, true},
        {"a blank line at the end", "A,LA,DA,1\n\n", {"A/LA/DA/1"}, true},
        {"fourth field not a number: kept with 0", "A,LA,DA,1\nB,LB,DB,two\nC,LC,DC,3\n", {"A/LA/DA/1", "B/LB/DB/0"},
         true},
        {"fourth field empty", "B,LB,DB,\n", {"B/LB/DB/0"}, true},
        {"fourth field beyond 32 bits", "B,LB,DB,1e12\n", {"B/LB/DB/0"}, true},
    };
    for (const Case& c : cases) {
        plat::ScopedDialogScript dialogs;
        // An OK answer is queued only for the cases expected to show the message.
        if (c.failed) dialogs.AnswerMessage(plat::MsgResult::OK);
        cAddIn addIns(WriteList(c.text), factory);
        EXPECT_EQ(Describe(addIns.Entries()), c.entries) << c.name;
        EXPECT_EQ(Messages(dialogs), c.failed ? std::vector<std::string>{kLoadFailed} : std::vector<std::string>{})
            << c.name;
    }
}

// A missing path and a directory path each give one failure message, so two answers are queued.
TEST_F(AddInTest, AMissingListIsReportedAndLeavesItEmpty) {
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK).AnswerMessage(plat::MsgResult::OK);
    cAddIn missing(Path("no-such.ini"), factory);
    cAddIn directory(dir.path().toStdString(), factory);
    EXPECT_TRUE(missing.Entries().empty());
    EXPECT_TRUE(directory.Entries().empty());
    EXPECT_EQ(Messages(dialogs), (std::vector<std::string>{kLoadFailed, kLoadFailed}));
}

TEST_F(AddInTest, OpenAddInCallsTheAddInInOrder) {
    MakeProject();
    // Scale is changed after MakeProject so the journal shows the global Scale going to SetScale
    // for both arguments.
    Scale = 26.5f;
    cAddIn addIns(WriteList("Sumbrel,OvSumbrel1,Equation,3\nCurvane1,OvCurvane1,Graph,4\n"), factory);
    plat::ScopedDialogScript dialogs;  // no message expected
    // The explicit length keeps the embedded NUL and the 0xFF byte. The journal shows them escaped
    // inside FileString.
    std::string data("eq\0data\xff", 8);
    EXPECT_TRUE(addIns.OpenAddIn("Curvane1", "S12", data));
    EXPECT_EQ(factory.journal, (std::vector<std::string>{
                                   "Create OvCurvane1.cLink",
                                   "Call CheckVersion i16:1097",
                                   "Put SenderName bytes:\"Orvanel\"",
                                   "Put FileString bytes:\"eq\\x00data\\xFF\"",
                                   "Call SetScale f32:26.5 f32:26.5",
                                   "Call Update bytes:\"S12\"",
                               }));
    // A new item through the items' interface: empty data and name.
    factory.journal.clear();
    // Called through the AddInOpener base, the interface items use, with empty data and name. The
    // same six steps follow.
    static_cast<AddInOpener&>(addIns).OpenAddIn("Sumbrel", "", "");
    EXPECT_EQ(factory.journal, (std::vector<std::string>{
                                   "Create OvSumbrel1.cLink",
                                   "Call CheckVersion i16:1097",
                                   "Put SenderName bytes:\"Orvanel\"",
                                   "Put FileString bytes:\"\"",
                                   "Call SetScale f32:26.5 f32:26.5",
                                   "Call Update bytes:\"\"",
                               }));
}

// An item the add-in can send back to goes out with a token of its hand-out after its name;
// an add-in that refuses the second argument gets the name alone.
TEST_F(AddInTest, AnExistingItemGoesOutWithItsHandOutsToken) {
    // An item of type "Curvane1" with data "graph" is on the page, so opening with that data
    // matches an existing item.
    MakeProject();
    AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Curvane1", "graph");
    cAddIn addIns(WriteList("Sumbrel,OvSumbrel1,Equation,3\nCurvane1,OvCurvane1,Graph,4\n"), factory);
    plat::ScopedDialogScript dialogs;  // no message expected
    std::string data = "graph";
    EXPECT_TRUE(addIns.OpenAddIn("Curvane1", "S1", data));
    // Exactly one origin is recorded, and its non-empty token is the second argument of the last
    // Update.
    ASSERT_EQ(addIns.Origins().size(), 1u);
    const std::string token = addIns.Origins()[0].HandOut;
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(factory.journal.back(), "Call Update bytes:\"S1\" " + plat::Variant(token).Describe());

    factory.journal.clear();
    // Failing the two-argument Update with BadArguments makes the open retry Update with the name
    // alone. The open still succeeds, no second origin is added, and the token is unchanged.
    factory.failAt = "Call Update bytes:\"S1\" " + plat::Variant(token).Describe();
    factory.failWith = plat::LinkErrc::BadArguments;
    EXPECT_TRUE(addIns.OpenAddIn("Curvane1", "S1", data));
    EXPECT_EQ(factory.journal.back(), "Call Update bytes:\"S1\"");
    EXPECT_EQ(addIns.Origins().size(), 1u);
    EXPECT_EQ(addIns.Origins()[0].HandOut, token) << "the same item keeps its token";
}

TEST_F(AddInTest, OpenAddInFailuresGiveTheirMessages) {
    MakeProject();
    cAddIn addIns(WriteList("Sumbrel,OvSumbrel1,Equation,3\n"), factory);
    {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::OK);
        std::string data;
        // "sumbrel" does not match "Sumbrel", so there is a message naming the asked-for name and
        // nothing is created.
        EXPECT_FALSE(addIns.OpenAddIn("sumbrel", "S1", data)) << "names match case-sensitively";
        EXPECT_EQ(Messages(dialogs), (std::vector<std::string>{"16||Unable to find add on: sumbrel"}));
        EXPECT_TRUE(factory.journal.empty());
    }
    // A failure at any step of the road is one message, and the manager stays usable.
    for (const char* step : {"Create OvSumbrel1.cLink", "Call CheckVersion i16:1097", "Put SenderName bytes:\"Orvanel\"",
                             "Put FileString bytes:\"\"", "Call SetScale f32:26 f32:26", "Call Update bytes:\"S1\""}) {
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerMessage(plat::MsgResult::OK);
        factory.journal.clear();
        factory.failAt = step;
        std::string data;
        EXPECT_FALSE(addIns.OpenAddIn("Sumbrel", "S1", data)) << step;
        EXPECT_EQ(factory.journal.back(), step);
        EXPECT_EQ(Messages(dialogs), (std::vector<std::string>{"16||Unable to open add-in: Sumbrel"})) << step;
    }
    // With failAt cleared the same open succeeds, so the earlier failures left no blocking state.
    factory.failAt.clear();
    std::string data;
    EXPECT_TRUE(addIns.OpenAddIn("Sumbrel", "S1", data));
}

TEST_F(AddInTest, MenuAndComboOfferNamedAddInsOnly) {
    MakeProject();
    // "Hidden" has an empty display name, and that alone keeps it out of the combo and the menu.
    cAddIn addIns(WriteList("Sumbrel,OvSumbrel1,Equation,3\nHidden,OvHidden1,,1\nCurvane1,OvCurvane1,Graph & Plot,4\n"),
                  factory);
    AddInCombo combo;
    addIns.FillImageCombo(combo);
    ASSERT_EQ(combo.Items.size(), 2u);
    EXPECT_EQ(combo.Items[0].Key, "Sumbrel");
    EXPECT_EQ(combo.Items[0].Text, "Equation");
    EXPECT_EQ(combo.Items[0].Image, 3);
    EXPECT_EQ(combo.Items[1].Key, "Curvane1");
    EXPECT_EQ(combo.Items[1].Text, "Graph & Plot");
    EXPECT_EQ(combo.Items[1].Image, 4);
    // The combo keeps list order and selects its first item.
    EXPECT_EQ(combo.SelectedIndex, 0);

    AddInMenu menu;
    addIns.FillSubMenu(menu);
    ASSERT_EQ(menu.Entries.size(), 2u);
    // Menu indices are one-based list positions, 1 and 3. The hidden entry's slot 2 is skipped,
    // not renumbered.
    EXPECT_EQ(menu.Entries[0].Index, 1);
    EXPECT_EQ(menu.Entries[0].Caption, "Equation");
    EXPECT_EQ(menu.Entries[0].Tag, "Sumbrel");
    EXPECT_EQ(menu.Entries[1].Index, 3);
    // The ampersand is doubled in the menu caption only; the combo text keeps it single.
    EXPECT_EQ(menu.Entries[1].Caption, "Graph && Plot");
    EXPECT_EQ(menu.Entries[1].Tag, "Curvane1");
    EXPECT_FALSE(menu.PlaceholderVisible);

    // Hidden from both, yet its existing items still open.
    plat::ScopedDialogScript dialogs;
    std::string data = "x";
    // An entry hidden from both lists still opens by internal name, through the same create step.
    EXPECT_TRUE(addIns.OpenAddIn("Hidden", "S4", data));
    EXPECT_EQ(factory.journal.front(), "Create OvHidden1.cLink");

    cAddIn empty(WriteList(""), factory);
    AddInCombo none;
    empty.FillImageCombo(none);
    EXPECT_TRUE(none.Items.empty());
    // An empty list gives an empty combo with SelectedIndex -1, meaning nothing selected.
    EXPECT_EQ(none.SelectedIndex, -1);
}

TEST_F(AddInTest, TheShippedListAndRegistryNameTheSuite) {
    plat::ScopedDialogScript dialogs;  // no message expected
    // ORV_DATA_DIR is a compile-time path to the shipped data. Reading its list must raise no
    // message.
    cAddIn addIns(std::string(ORV_DATA_DIR) + "/addin.ini", factory);
    std::vector<std::string> names;
    for (const auto& e : addIns.Entries()) names.push_back(e.InternalName + "/" + e.LibraryName);
    EXPECT_EQ(names, (std::vector<std::string>{"Sumbrel/OvSumbrel1", "Curvane1/OvCurvane1", "Tessik/OvTessik1"}));
    for (const auto& e : addIns.Entries()) EXPECT_FALSE(e.DisplayName.empty()) << e.InternalName;

    // The registry variable is saved and then pointed at the shipped automation.reg. Afterwards it
    // is restored, or unset if it had no value before.
    const char* previous = std::getenv(plat::kRegistryVariable);
    const std::string keep = previous ? previous : "";
    ::setenv(plat::kRegistryVariable, (std::string(ORV_DATA_DIR) + "/automation.reg").c_str(), 1);
    // Each program id should resolve to its program under the data directory, host included.
    const std::pair<const char*, const char*> programs[] = {
        {"Orvanel.cLink", "/orvanel"}, {"OvSumbrel1.cLink", "/sumbrel"},
        {"OvCurvane1.cLink", "/curvane"}, {"OvTessik1.cLink", "/tessik"}};
    for (const auto& [progId, program] : programs) {
        const std::optional<std::string> path = plat::LookUpRegistry(progId);
        ASSERT_TRUE(path.has_value()) << progId;
        EXPECT_EQ(*path, std::string(ORV_DATA_DIR) + program) << progId;
    }
    if (previous) ::setenv(plat::kRegistryVariable, keep.c_str(), 1);
    else ::unsetenv(plat::kRegistryVariable);
}

// CloseAll creates each listed add-in and calls ShutDown. When B's create fails, its ShutDown is
// skipped, C is still closed, and no message appears.
TEST_F(AddInTest, CloseAllAsksEveryAddInAndIgnoresFailures) {
    plat::ScopedDialogScript dialogs;  // no message expected
    cAddIn addIns(WriteList("A,LA,DA,1\nB,LB,DB,2\nC,LC,DC,3\n"), factory);
    factory.failAt = "Create LB.cLink";
    addIns.CloseAll();
    EXPECT_EQ(factory.journal, (std::vector<std::string>{"Create LA.cLink", "Call ShutDown", "Create LB.cLink",
                                                         "Create LC.cLink", "Call ShutDown"}));
}

}  // namespace
}  // namespace host::test
