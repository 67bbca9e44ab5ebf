#include "EditorDriver.h"

#include "fPage.h"
#include "mGlobals.h"
#include "mStartup.h"

namespace addins::test {
namespace {

class CurvaneDriver : public EditorDriver {
public:
    CurvaneDriver() {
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
    QMainWindow& Window() override { return *window_; }
    plat::AddInDocument& Document() override { return *window_; }
    plat::AddInEditor& Contract() override { return window_->Editor(); }
    QAction* UpdateCommand() override { return window_->mnuUpdate; }
    QAction* CloseCommand() override { return window_->mnuClose; }
    QAction* AboutCommand() override { return window_->mnuAbout; }
    void SetEndProgram(std::function<void()> end) override { window_->EndProgram = std::move(end); }
    void SetSendFactory(plat::ObjectFactory* factory) override { window_->SetSendFactory(factory); }
    plat::AddInLinkCalls LinkCalls() override {
        return graph::LinkCalls([this]() -> graph::fPage& { return *window_; });
    }
    double Scale() const override { return graph::Scale; }
    void Edit() override { window_->mnuAddPointSet->trigger(); }
    // A graph is never empty: a new one is sent like any other.
    void Empty() override {}

private:
    std::unique_ptr<graph::fPage> window_;
};

}  // namespace

std::unique_ptr<EditorDriver> MakeCurvane() { return std::make_unique<CurvaneDriver>(); }

}  // namespace addins::test
