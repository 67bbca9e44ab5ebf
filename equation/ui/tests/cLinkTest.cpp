// The equation editor's own part of an edit for the host, in-process: what it sends, what
// counts as a change to send, and start-up by hand and "/debug".
#include "equation/ui/tests/EditorFixture.h"

#include "platform/addin/AddInLink.h"
#include "platform/addin/tests/AddInStartChecks.h"
#include "platform/qt/DialogsTesting.h"
#include "equation/ui/mStartup.h"

namespace equation::test {
namespace {

class LinkTest : public EditorTest {
public:
    // The host's road: the calls of an edit, in the host's order.
    // Waits for what the editor does just after its reply, unless told not to.
    void HostOpens(plat::AddInLink& link, const std::string& data, const std::string& name, double scale = 26,
                   bool wait = true) {
        plat::test::HostOpens(link, data, name, scale);
        if (wait) Applied();
    }
    void Applied() { EXPECT_TRUE(QTest::qWaitFor([&] { return !page->HasPendingUpdate(); }, 5000)); }
    // The program's link on this window.
    plat::AddInLink Link() { return plat::AddInLink(LinkCalls([this]() -> fPage& { return *page; })); }
    // A data string with the given text in the root line, typed into the window and saved.
    std::string EquationOf(const QString& text) {
        page->NewPage();
        Type(text);
        const std::string data = Data();
        page->NewPage();
        return data;
    }
};

// What every add-in's editor does with the host's calls and its sends is the editor contract's
// test (tests/addins); here is what only the equation editor does.

TEST_F(LinkTest, ALoadedEquationHasItsCaretAtTheStart) {
    plat::AddInLink link = Link();
    HostOpens(link, EquationOf("ab"), "S4");
    Type("c");
    page->mnuUpdate->trigger();
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"S4\"");
    EXPECT_EQ(Hex(ReadRootItems(host.values["FileString"]).bytes), Hex(Text("cab")));
}

TEST_F(LinkTest, TheDrawingAreaIsSavedButIsNoChangeToSend) {
    plat::AddInLink link = Link();
    HostOpens(link, EquationOf("ab"), "S5");
    const std::string before = Data();
    page->resize(page->width() + 120, page->height() + 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Data() != before; }, 2000)) << "the area is in the data";
    EXPECT_FALSE(page->Editor().HasUnsentChanges());
    Type("c");
    EXPECT_TRUE(page->Editor().HasUnsentChanges());
}

// ---- Start-up ----

TEST(StartUp, ByHandItSaysWhereToOpenItAndEnds) {
    plat::test::ExpectStartByHandRefused(SumbrelProgram(), {"", "/Debug", "/debug x", "file.eqn"},
                                         "Add-in must be opened from parent Orvanel",
                                         "Orvanel Equation", [] { return ExistingEditor() != nullptr; });
}

TEST(StartUp, DebugOpensAnEmptyEditorAtScale25WithNobodyToSendTo) {
    ApplyHostScale(26);
    plat::ScopedDialogScript dialogs;
    ASSERT_EQ(plat::StartAddIn(SumbrelProgram(), "/debug", false), plat::AddInStart::Debug);
    ASSERT_NE(ExistingEditor(), nullptr);
    fPage& editor = *ExistingEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Equation");
    EXPECT_FLOAT_EQ(Scale, 25.0f);
    EXPECT_EQ(editor.Root()->ItemCount, 0);
    EXPECT_TRUE(editor.SenderName().empty());
    EXPECT_FALSE(editor.mnuUpdate->isEnabled()) << "nobody to update";
    EXPECT_TRUE(dialogs.Calls().empty());
    plat::StopAddIn(SumbrelProgram());
    EXPECT_EQ(ExistingEditor(), nullptr);
}

}  // namespace
}  // namespace equation::test
