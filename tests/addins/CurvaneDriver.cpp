/*
 * Puts the graph editor window behind the WindowDriver interface used by the add-in tests. The
 * constructor sets the global scale to 26, then creates, sizes and shows the window and starts a
 * new graph. The destructor destroys the window before restoring the default scale. LinkCalls
 * passes graph::LinkCalls a getter for the window, Edit triggers the add-point-set menu action,
 * and Empty does nothing. MakeCurvane creates the driver.
 */
#include "tests/addins/EditorDriver.h"

#include "graph/ui/fPage.h"
#include "graph/model/mGlobals.h"
#include "graph/ui/mStartup.h"

namespace addins::test {
namespace {

class CurvaneDriver : public WindowDriver<graph::fPage> {
public:
    CurvaneDriver() {
        // The scale is set before the window exists and restored only after it is destroyed, so
        // the window always sees 26.
        graph::Scale = 26;
        window_ = std::make_unique<graph::fPage>();
        window_->resize(700, 480);
        window_->show();
        window_->NewGraph();
    }
    ~CurvaneDriver() override {
        window_.reset();
        graph::Scale = graph::kDefaultScale;
    }
    plat::AddInLinkCalls LinkCalls() override {
        // The getter dereferences window_ each time it is called, so link calls always reach the
        // window the driver currently holds.
        return graph::LinkCalls([this]() -> graph::fPage& { return *window_; });
    }
    const plat::AddInProgram& Program() override { return graph::CurvaneProgram(); }
    double Scale() const override { return graph::Scale; }
    void Edit() override { window_->mnuAddPointSet->trigger(); }
    // A graph is never empty: a new one is sent like any other.
    void Empty() override {}

};

}  // namespace

std::unique_ptr<EditorDriver> MakeCurvane() { return std::make_unique<CurvaneDriver>(); }

}  // namespace addins::test
