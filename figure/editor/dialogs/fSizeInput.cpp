/*
 * Asks for one whole number with a line edit and a horizontal slider that mirror each other.
 * ShowInput orders the range, pulls the starting value into it with IntoRange, fills both controls
 * while syncing_ is set, and runs the dialog modally; the slider's value is the answer. Each typed
 * number moves the slider and each slider move rewrites the text, and syncing_ stops either change
 * from echoing back. Closing becomes accept only while the text is a number.
 */
#include "figure/editor/dialogs/fSizeInput.h"

#include "figure/editor/dialogs/DialogText.h"
#include "platform/Runtime.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace figure::dialogs {

namespace {

// The Format menu's arrow rotation: whole turns are the same direction.
constexpr int32_t kFullTurn = 360;

}  // namespace

fSizeInput::fSizeInput(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fSizeInput"));
    setModal(true);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setMaximumWidth(60);
    Slider = new QSlider(Qt::Horizontal, this);
    Slider->setObjectName(QStringLiteral("Slider"));
    Slider->setMinimumWidth(180);
    auto* row = new QHBoxLayout(this);
    row->addWidget(txtValue);
    row->addWidget(Slider, 1);
    connect(txtValue, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(Slider, &QSlider::valueChanged, this, [this](int value) { SliderMoved(value); });
}

// Steps run in this order: swap a reversed range, map NaN to the low end, wrap the range 0..360 by
// whole turns, then clamp and round. Example: 370 in [0, 360] wraps to 10, -30 wraps to 330, and
// 500 in [0, 100] is clamped to 100. If rounding fails, the last clamp falls back to MinValue.
int32_t fSizeInput::IntoRange(double Value, int32_t MinValue, int32_t MaxValue) {
    if (MinValue > MaxValue) std::swap(MinValue, MaxValue);
    if (std::isnan(Value)) return MinValue;
    if (Value < MinValue || Value > MaxValue) {
        // Only the exact range 0..360 wraps; any other range is clamped at its ends.
        if (MinValue == 0 && MaxValue == kFullTurn) {
            Value = std::fmod(Value, double(kFullTurn));
            if (Value < 0) Value += kFullTurn;
        }
    }
    const double bounded = std::clamp(Value, double(MinValue), double(MaxValue));
    return std::clamp(plat::RoundHalfEven(bounded).value_or(MinValue), MinValue, MaxValue);
}

int32_t fSizeInput::ShowInput(int32_t Value, int32_t MinValue, int32_t MaxValue, const QString& Title) {
    if (MinValue > MaxValue) std::swap(MinValue, MaxValue);
    const int32_t value = IntoRange(Value, MinValue, MaxValue);
    // syncing_ stays set while both controls are filled, so the valueChanged and textChanged
    // handlers return without writing over each other.
    syncing_ = true;
    Slider->setRange(MinValue, MaxValue);
    Slider->setValue(value);
    txtValue->setText(QString::number(value));
    syncing_ = false;
    setWindowTitle(Title);
    txtValue->selectAll();
    txtValue->setFocus();
    exec();
    return std::clamp(Slider->value(), MinValue, MaxValue);
}

void fSizeInput::TextChanged() {
    // Text that is not a number leaves the slider where it was. A number beyond the range is
    // wrapped or clamped first, so 400 on 0..360 sets the slider to 40.
    if (syncing_ || !IsNumber(txtValue->text())) return;
    syncing_ = true;
    Slider->setValue(IntoRange(NumberOf(txtValue->text()), Slider->minimum(), Slider->maximum()));
    syncing_ = false;
}

void fSizeInput::SliderMoved(int value) {
    if (syncing_) return;
    syncing_ = true;
    txtValue->setText(QString::number(value));
    syncing_ = false;
}

void fSizeInput::closeEvent(QCloseEvent* event) {
    // The window itself stays; with a number in the box the modal display ends.
    event->ignore();
    if (IsNumber(txtValue->text())) accept();
}

// Sending Escape through close() makes it pass the same number check as the close box instead of
// rejecting at once.
void fSizeInput::reject() { close(); }

}  // namespace figure::dialogs
