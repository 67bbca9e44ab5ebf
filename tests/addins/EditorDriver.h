// One add-in's editor window as the contract's tests drive it. The three add-ins' headers cannot
// meet in one source file (each program has its own fPage.h, mMain.h, ...), so each add-in's
// driver is built on its own (SumbrelDriver.cpp, CurvaneDriver.cpp, TessikDriver.cpp) and the
// tests see only this.
#pragma once

#include "platform/addin/AddInEditor.h"
#include "platform/addin/AddInLink.h"
#include "platform/addin/AddInProgram.h"

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMainWindow;

namespace addins::test {

class EditorDriver {
public:
    virtual ~EditorDriver() = default;

    // A new window, as the program makes it (shown, with a new document); the program-wide
    // values (scale 26, counters) set for the test and put back when the driver goes.
    virtual QMainWindow& Window() = 0;
    virtual plat::AddInDocument& Document() = 0;
    virtual plat::AddInEditor& Contract() = 0;
    virtual QAction* UpdateCommand() = 0;
    virtual QAction* CloseCommand() = 0;
    virtual QAction* AboutCommand() = 0;
    // The window's own seams: how the program ends, where sends go.
    virtual void SetEndProgram(std::function<void()> end) = 0;
    virtual void SetSendFactory(plat::ObjectFactory* factory) = 0;
    // The program's link calls on this window.
    virtual plat::AddInLinkCalls LinkCalls() = 0;
    // The program as its start-up runs it.
    virtual const plat::AddInProgram& Program() = 0;
    // The add-in's scale as it holds it.
    virtual double Scale() const = 0;
    // One change a person makes (a character, a set, a point).
    virtual void Edit() = 0;
    // Empties the document, where it can be emptied.
    virtual void Empty() = 0;
};

// What every driver answers the same way from its window: each add-in's window has the same
// names for these. LinkCalls, Scale, Edit and Empty are the add-in's own.
template <class EditorWindow>
class WindowDriver : public EditorDriver {
public:
    QMainWindow& Window() override { return *window_; }
    plat::AddInDocument& Document() override { return *window_; }
    plat::AddInEditor& Contract() override { return window_->Editor(); }
    QAction* UpdateCommand() override { return window_->mnuUpdate; }
    QAction* CloseCommand() override { return window_->mnuClose; }
    QAction* AboutCommand() override { return window_->mnuAbout; }
    void SetEndProgram(std::function<void()> end) override { window_->EndProgram = std::move(end); }
    void SetSendFactory(plat::ObjectFactory* factory) override { window_->SetSendFactory(factory); }

protected:
    std::unique_ptr<EditorWindow> window_;
};

std::unique_ptr<EditorDriver> MakeSumbrel();
std::unique_ptr<EditorDriver> MakeCurvane();
std::unique_ptr<EditorDriver> MakeTessik();

}  // namespace addins::test
