#include "EditorDriver.h"

#include "fMDI.h"
#include "mGlobals.h"
#include "mMain.h"
#include "mStartup.h"

namespace addins::test {
namespace {

class TessikDriver : public EditorDriver {
public:
    TessikDriver() {
        figure::Scale = 26;
        figure::ObjectCounter = 0;
        window_ = std::make_unique<figure::fMDI>();
        window_->show();
        window_->NewPage();
    }
    ~TessikDriver() override {
        window_.reset();
        figure::Scale = scale_;
        figure::ObjectCounter = counter_;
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
        return figure::LinkCalls([this]() -> figure::fMDI& { return *window_; });
    }
    double Scale() const override { return figure::Scale; }
    void Edit() override { window_->Command(QStringLiteral("Point"))->trigger(); }
    // The page's own new page: the objects go, the object counter (which the data holds) goes on.
    void Empty() override { window_->Page().NewPage(); }

private:
    int32_t scale_ = figure::Scale;
    int32_t counter_ = figure::ObjectCounter;
    std::unique_ptr<figure::fMDI> window_;
};

}  // namespace

std::unique_ptr<EditorDriver> MakeTessik() { return std::make_unique<TessikDriver>(); }

}  // namespace addins::test
