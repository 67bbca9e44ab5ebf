/*
 * Runs the figure editor's main window inside the test process for the shared editor-driver tests.
 * The constructor sets the global scale to 26, zeroes the object counter, then shows a window with
 * a new page. The destructor destroys the window and then puts both globals back as they were
 * before construction.
 */
#include "tests/addins/EditorDriver.h"

#include "figure/editor/fMDI.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"
#include "figure/editor/mStartup.h"

namespace addins::test {
namespace {

class TessikDriver : public WindowDriver<figure::fMDI> {
public:
    TessikDriver() {
        figure::Scale = 26;
        figure::ObjectCounter = 0;
        window_ = std::make_unique<figure::fMDI>();
        window_->show();
        window_->NewPage();
    }
    ~TessikDriver() override {
        // The window goes first, so it is torn down while scale 26 and the reset counter are still
        // in force.
        window_.reset();
        figure::Scale = scale_;
        figure::ObjectCounter = counter_;
    }
    plat::AddInLinkCalls LinkCalls() override {
        return figure::LinkCalls([this]() -> figure::fMDI& { return *window_; });
    }
    const plat::AddInProgram& Program() override { return figure::TessikProgram(); }
    double Scale() const override { return figure::Scale; }
    void Edit() override { window_->Command(QStringLiteral("Point"))->trigger(); }
    // The page's own new page: the objects go, the object counter (which the data holds) goes on.
    void Empty() override { window_->Page().NewPage(); }

private:
    // These initialisers run before the constructor's body overwrites the globals, so they keep
    // the values the destructor restores.
    int32_t scale_ = figure::Scale;
    int32_t counter_ = figure::ObjectCounter;
};

}  // namespace

std::unique_ptr<EditorDriver> MakeTessik() { return std::make_unique<TessikDriver>(); }

}  // namespace addins::test
