#include "tests/addins/EditorDriver.h"

#include "equation/ui/fPage.h"
#include "equation/model/mFont.h"
#include "equation/ui/mStartup.h"

namespace addins::test {
namespace {

class SumbrelDriver : public WindowDriver<equation::fPage> {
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
    plat::AddInLinkCalls LinkCalls() override {
        return equation::LinkCalls([this]() -> equation::fPage& { return *window_; });
    }
    const plat::AddInProgram& Program() override { return equation::SumbrelProgram(); }
    double Scale() const override { return equation::Scale; }
    void Edit() override { window_->AddTextCharacter('x'); }
    void Empty() override {
        window_->mnuSelectAll_Click();
        window_->mnuCut_Click();
    }

};

}  // namespace

std::unique_ptr<EditorDriver> MakeSumbrel() { return std::make_unique<SumbrelDriver>(); }

}  // namespace addins::test
