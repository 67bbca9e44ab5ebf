// For tests only (includes GoogleTest): a scripted dialog service installed for one scope.
// A dialog the test did not script, an answer that does not fit, or an answer never asked for
// fails the running test.
#pragma once

#include "Dialogs.h"

#include <gtest/gtest.h>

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

}  // namespace plat
