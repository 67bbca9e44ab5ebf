// The figure editor's own part of an edit for the host, in-process: what counts as a figure to
// send, and start-up by hand and "/debug". What every add-in's editor does is the editor
// contract's test (tests/addins).
#include "figure/editor/tests/EditorFixture.h"

#include "platform/addin/AddInLink.h"
#include "platform/addin/tests/AddInStartChecks.h"
#include "platform/automation/Automation.h"
#include "figure/shapes/cGrid.h"
#include "figure/editor/mStartup.h"

namespace figure::test {
namespace {

TEST_F(FigureEditorTest, APageWithOnlyAVisibleGridIsSentAndAnEmptyOneIsNot) {
    window->LinkUpdate("", "Orvanel", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->HasPendingUpdate(); }));
    EXPECT_EQ(window->SendToHost(), SendResult::NothingToSend);
    window->mnuGridVisible->trigger();
    EXPECT_EQ(window->SendToHost(), SendResult::Sent);
    EXPECT_EQ(host.Updates(), 1);
}

// ---- Start-up ----

TEST(StartUp, ByHandItSaysWhereToOpenItAndEnds) {
    plat::test::ExpectStartByHandRefused(TessikProgram(), {"", "/Debug", "/DEBUG", "/debug x", "figure.ovd"},
                                         "Add-in must be opened from parent Orvanel", "Orvanel Figure",
                                         [] { return ExistingEditor() != nullptr; });
}

TEST(StartUp, DebugOpensAnEmptyFigureAtScale25WithNobodyToSendTo) {
    const int32_t scale = Scale;
    plat::ScopedDialogScript dialogs;
    ASSERT_EQ(plat::StartAddIn(TessikProgram(), "/debug", false), plat::AddInStart::Debug);
    ASSERT_NE(ExistingEditor(), nullptr);
    fMDI& editor = *ExistingEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Figure");
    EXPECT_EQ(Scale, 25);
    EXPECT_EQ(editor.Page().ObjectCount(), 0u);
    EXPECT_EQ(editor.Page().PageRect().right, editor.Page().CurrentGrid()->Width);
    EXPECT_FALSE(editor.mnuUpdate->isEnabled());
    EXPECT_TRUE(editor.LinkSenderName().empty());
    plat::StopAddIn(TessikProgram());
    EXPECT_EQ(ExistingEditor(), nullptr);
    EXPECT_TRUE(dialogs.Calls().empty());
    Scale = scale;
}

}  // namespace
}  // namespace figure::test
