// A colour swatch of the graph editor's dialogs: a label whose background is the colour it
// holds. A click opens the colour dialog preset with that colour and takes the colour it
// returns; a cancelled colour dialog hands back the colour it received.
#pragma once

#include "GdiTypes.h"

#include <QLabel>

namespace graph {

class ColorSwatch : public QLabel {
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    plat::ColorRef Color() const { return color_; }
    void SetColor(plat::ColorRef color);
    // What a click does.
    void Choose();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    plat::ColorRef color_ = 0;
};

}  // namespace graph
