// For tests only (includes GoogleTest): a scripted dialog service installed for one scope.
// A dialog the test did not script, an answer that does not fit, or an answer never asked for
// fails the running test.
#pragma once

#include "platform/qt/Dialogs.h"
#include "platform/qt/Shell.h"
#include "platform/tests/ScriptedDialogs.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace plat {

class ScopedDialogScript : public ScriptedDialogs {
public:
    ScopedDialogScript()
        : ScriptedDialogs([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); }),
          previous_(SetDialogs(this)) {}
    ~ScopedDialogScript() override { SetDialogs(previous_); }

private:
    DialogService* previous_;
};

// Runs `press` (a program's F1) on a desktop where no program opens pages, and checks that a
// message titled `title` names the help page `relative` beside the programs.
inline void ExpectHelpWithoutOpenerSaysSo(const std::function<void()>& press, const QString& relative,
                                          const QString& title) {
    int tries = 0;
    const UrlOpener previous = SetShellOpener([&](const QUrl&) {
        ++tries;
        return false;
    });
    {
        ScopedDialogScript script;
        script.AnswerMessage(MsgResult::OK);
        press();
        EXPECT_EQ(tries, 1);
        ASSERT_EQ(script.Calls().size(), 1u) << "F1 says nothing when the page cannot be opened";
        const MessageRequest& message = script.Calls()[0].message;
        EXPECT_EQ(message.title, title);
        EXPECT_TRUE(message.text.contains(QDir::toNativeSeparators(HelpPage(relative).toLocalFile())))
            << message.text.toStdString();
    }
    SetShellOpener(previous);
}

}  // namespace plat
