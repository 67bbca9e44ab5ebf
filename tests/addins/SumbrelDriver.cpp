#include "EditorDriver.h"

#include "fPage.h"
#include "mFont.h"
#include "mStartup.h"

namespace addins::test {
namespace {

class SumbrelDriver : public EditorDriver {
public:
    SumbrelDriver() {
        equation::ApplyHostScale(26.0);
        window_ = std::make_unique<equation::fPage>();
        window_->Display();
        window_->NewPage();
    }
    ~SumbrelDriver() override {
        window_.reset();
        equation::ApplyHostScale(equation::kDefaultScale);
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
        return equation::LinkCalls([this]() -> equation::fPage& { return *window_; });
    }
    double Scale() const override { return equation::Scale; }
    void Edit() override { window_->AddTextCharacter('x'); }
    void Empty() override {
        window_->mnuSelectAll_Click();
        window_->mnuCut_Click();
    }

private:
    std::unique_ptr<equation::fPage> window_;
};

}  // namespace

std::unique_ptr<EditorDriver> MakeSumbrel() { return std::make_unique<SumbrelDriver>(); }

}  // namespace addins::test
