// Opening help pages: when nothing can be started to show a page, the person is told which page
// it was instead of seeing nothing happen.
#include "platform/qt/DialogsTesting.h"
#include "platform/qt/Shell.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace plat {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(Shell, HelpPageWithoutAnOpenerSaysWhichPageCouldNotBeShown) {
    struct Case {
        const char* name;
        bool opens;
    };
    const Case kCases[] = {{"opener declines", false}, {"opener opens", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<QUrl> opened;
        const UrlOpener previous = SetShellOpener([&](const QUrl& url) {
            opened.push_back(url);
            return c.opens;
        });
        ScopedDialogScript script;
        if (!c.opens) script.AnswerMessage(MsgResult::OK);
        EXPECT_EQ(ShowHelpPage(QStringLiteral("graph/introduction.htm"), QStringLiteral("Graph Help")), c.opens);
        SetShellOpener(previous);

        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], HelpPage(QStringLiteral("graph/introduction.htm")));
        if (c.opens) {
            EXPECT_TRUE(script.Calls().empty());
            continue;
        }
        ASSERT_EQ(script.Calls().size(), 1u);
        const MessageRequest& message = script.Calls()[0].message;
        EXPECT_EQ(message.title, "Graph Help");
        EXPECT_EQ(message.icon, MsgIcon::Exclamation);
        EXPECT_TRUE(message.text.contains(QDir::toNativeSeparators(opened[0].toLocalFile())))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("No program was found to open the help page:")))
            << message.text.toStdString();
    }
}

// The desktop's own opener with no xdg-open (nor any browser) to be found: the same message.
TEST(Shell, HelpPageOnADesktopWithoutOpenerProgramSaysSo) {
    ScopedEnv path("PATH", QByteArray("/nonexistent"));
    ScopedEnv browser("BROWSER", QByteArray());
    ScopedEnv defaultBrowser("DEFAULT_BROWSER", QByteArray());
    ScopedDialogScript script;
    script.AnswerMessage(MsgResult::OK);
    EXPECT_FALSE(ShowHelpPage(QStringLiteral("equation/introduction.htm"), QStringLiteral("Equation Help")));
    ASSERT_EQ(script.Calls().size(), 1u);
    EXPECT_TRUE(script.Calls()[0].message.text.endsWith(QStringLiteral("equation/introduction.htm")))
        << script.Calls()[0].message.text.toStdString();
}

}  // namespace
}  // namespace plat
