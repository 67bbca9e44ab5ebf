// A colour swatch of the editors' dialogs: a label whose background is the colour it
// holds. A click opens the colour dialog preset with that colour and takes the colour it
// returns; a cancelled colour dialog hands back the colour it received.
#pragma once

#include "GdiTypes.h"

#include <QLabel>

namespace plat {

class ColorSwatch : public QLabel {
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    ColorRef Color() const { return color_; }
    void SetColor(ColorRef color);
    // What a click does.
    void Choose();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ColorRef color_ = 0;
};

}  // namespace plat
