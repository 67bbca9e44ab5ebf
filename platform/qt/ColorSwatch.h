// A colour swatch of the editors' dialogs: a label whose background is the colour it
// holds. A click opens the colour dialog preset with that colour and takes the colour it
// returns; a cancelled colour dialog hands back the colour it received. The dialog around it
// can be told when a choice has been made.
#pragma once

#include "platform/GdiTypes.h"

#include <QLabel>

#include <functional>

namespace plat {

class ColorSwatch : public QLabel {
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    ColorRef Color() const { return color_; }
    void SetColor(ColorRef color);
    // What a click does: the colour dialog, then the chosen hook (also when cancelled).
    void Choose();
    void SetOnChosen(std::function<void()> onChosen) { onChosen_ = std::move(onChosen); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ColorRef color_ = 0;
    std::function<void()> onChosen_;
};

}  // namespace plat
