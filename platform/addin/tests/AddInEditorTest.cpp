// The parts of the add-in editors' contract that no add-in shows yet or that are plain rules:
// the whole-unit scale, the reason as a second sentence, and a document read with a notice.
// The contract on the three real editors is tests/addins.
#include "platform/addin/AddInEditor.h"

#include "platform/addin/tests/AddInRecordingHost.h"
#include "platform/qt/DialogsTesting.h"

#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace plat {
namespace {

TEST(WholeHostScale, RoundsHalvesToEvenAndRefusesWhatCannotBeAScale) {
    const struct {
        double sent;
        std::optional<int32_t> scale;
    } kCases[] = {
        {26.0, 26}, {26.5, 26}, {27.5, 28}, {1.5, 2}, {1000, 1000},
        {0.5, std::nullopt},  // a half rounds to the even 0
        {0.49, std::nullopt},
        {-26, std::nullopt},
        {1000.6, std::nullopt},  // lengths times the scale would outgrow their fields
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : kCases) EXPECT_EQ(WholeHostScale(c.sent), c.scale) << c.sent;
}

TEST(WithReason, TheReasonIsASecondSentence) {
    const QString first = QStringLiteral("Unable to open file. Invalid file format.");
    EXPECT_EQ(WithReason(first, ""), first);
    EXPECT_EQ(WithReason(first, "read past the end of the data"),
              first + QStringLiteral(" Read past the end of the data."));
    EXPECT_EQ(WithReason(first, "Done."), first + QStringLiteral(" Done."));
}

TEST(WithReason, APathThatOpensTheReasonIsShownAsGiven) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(QDir().mkdir("fifo"));
    ASSERT_TRUE(QDir().mkdir("my fifo"));
    const std::pair<const char*, const char*> cases[] = {
        {"fifo.ovd is not a regular file", "fifo.ovd is not a regular file."},
        {"./fifo.ovd is not a regular file", "./fifo.ovd is not a regular file."},
        {"sub/fifo.ovd is not a regular file", "sub/fifo.ovd is not a regular file."},
        {"fifo is not a regular file", "fifo is not a regular file."},
        {"my fifo is not a regular file", "my fifo is not a regular file."},
        {"the folder is read-only", "The folder is read-only."},
    };
    for (auto [why, said] : cases)
        EXPECT_EQ(WithReason("Unable to open file.", why), QStringLiteral("Unable to open file. ") + said) << why;
    QDir::setCurrent(previous);
}

// A document of one string, read as it is given; "notice:" data is read with a notice.
class StringDocument : public QMainWindow, public AddInDocument {
public:
    std::string text;
    AddInNames DocumentNames() const override {
        return {"Tester", Variant(int32_t(1097)), QStringLiteral("text"), QStringLiteral("Text")};
    }
    bool DocumentIsEmpty() const override { return text.empty(); }
    std::string DocumentData() override { return "T" + text; }
    std::string DocumentPicture() override { return "picture"; }
    void NewDocument() override { text.clear(); }
    AddInLoadResult LoadDocument(const std::string& Data) override {
        text = Data;
        AddInLoadResult result;
        if (Data.rfind("notice:", 0) == 0) result.Notice = Data.substr(7);
        return result;
    }
    void ShowEditor() override { show(); }
};

TEST(AddInEditor, DataReadWithANoticeIsShownKeptAndLinked) {
    ScopedDialogScript dialogs;
    test::AddInRecordingHost host;
    StringDocument document;
    AddInEditor editor(document, document, [](double) {});
    editor.SetSendFactory(&host);
    dialogs.AnswerMessage(MsgResult::OK);
    editor.LinkUpdate("notice:an axis took its defaults", "Orvanel", "T1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.HasPendingUpdate(); }, 5000));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text, "an axis took its defaults");
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Text");
    EXPECT_TRUE(editor.LastLoad().Loaded);
    EXPECT_EQ(document.text, "notice:an axis took its defaults");
    EXPECT_EQ(editor.ItemName(), "T1");
    EXPECT_FALSE(editor.HasUnsentChanges());
    EXPECT_EQ(editor.Send(), SendResult::Sent);
    EXPECT_EQ(host.journal.back(), "Call Update " + Variant("T1").Describe());
}

// What a watcher outside the window sees: the item it shows, named once its data has been read,
// not while the window is already up and the data still waits.
TEST(AddInEditor, TheWindowNamesTheItemItShowsOnceItIsRead) {
    StringDocument document;
    AddInEditor editor(document, document, [](double) {});
    const auto shown = [&] { return document.property(kShownItemProperty).toString().toStdString(); };
    const struct {
        const char* data;
        const char* item;
        const char* named;
    } cases[] = {{"x", "T1", "T1"}, {"y", "T2", "T2"}, {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        editor.LinkUpdate(c.data, "Orvanel", c.item);
        EXPECT_TRUE(document.isVisible());
        if (*c.item) {
            EXPECT_NE(shown(), c.item) << "not read yet";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.HasPendingUpdate(); }, 5000));
        EXPECT_EQ(shown(), c.named);
    }
}

}  // namespace
}  // namespace plat
