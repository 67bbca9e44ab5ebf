// The one editor window of an add-in program, made on first use and kept when it closes (the
// program ends by leaving its event loop, not by closing it). It gives what an AddInProgram
// asks of the window: whether it is shown, and its end.
#pragma once

#include <QPointer>

namespace plat {

template <class Window>
class AddInWindow {
public:
    Window& Get() {
        if (!window_) {
            window_ = new Window();
            window_->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        return *window_;
    }
    // The window made, if any.
    Window* Existing() const { return window_.data(); }
    bool Shown() const { return window_ && window_->isVisible(); }
    void Destroy() {
        delete window_.data();
        window_ = nullptr;
    }

private:
    QPointer<Window> window_;
};

}  // namespace plat
