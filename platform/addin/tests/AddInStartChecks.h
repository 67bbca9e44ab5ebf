// For an add-in's start-up tests in process: what a start by hand must do, whatever the add-in.
// Each command line but exactly "/debug" gets one message box (the add-in's text and title, no
// icon, OK only), ends the start and makes no editor window.
#pragma once

#include "platform/addin/AddInProgram.h"
#include "platform/qt/DialogsTesting.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace plat::test {

inline void ExpectStartByHandRefused(const AddInProgram& program, std::initializer_list<const char*> commandLines,
                                     const QString& text, const QString& title,
                                     const std::function<bool()>& editorMade) {
    for (const char* line : commandLines) {
        ScopedDialogScript dialogs;
        dialogs.AnswerMessage(MsgResult::OK);
        EXPECT_EQ(StartAddIn(program, line, false), AddInStart::Ended) << line;
        ASSERT_EQ(dialogs.Calls().size(), 1u) << line;
        const MessageRequest& box = dialogs.Calls()[0].message;
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.icon, MsgIcon::None);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        EXPECT_FALSE(editorMade()) << line;
        StopAddIn(program);
    }
}

}  // namespace plat::test
