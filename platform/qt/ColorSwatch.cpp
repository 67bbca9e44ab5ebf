/*
 * A label that paints its stored colour as its background. A left-button release inside it runs
 * Choose, which asks the dialog service for a colour, keeps the old colour on cancel, and then
 * calls the hook.
 */
#include "platform/qt/ColorSwatch.h"

#include "platform/DialogService.h"

#include <QMouseEvent>
#include <QPalette>

namespace plat {

ColorSwatch::ColorSwatch(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumSize(48, 20);
    setCursor(Qt::PointingHandCursor);
    SetColor(0);
}

void ColorSwatch::SetColor(ColorRef color) {
    color_ = color;
    QPalette shades = palette();
    shades.setColor(QPalette::Window, QColor(RedOf(color_), GreenOf(color_), BlueOf(color_)));
    setPalette(shades);
}

void ColorSwatch::Choose() {
    SetColor(Dialogs().ChooseColor(color_).value_or(color_));
    if (onChosen_) onChosen_();
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // Checking where the release lands lets a press that is dragged off the swatch cancel the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Choose();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace plat
