// The value box: one whole number in a range, with a slider and a text box kept in step. It
// has no buttons; its close box accepts the value, unless the text box holds no number, when
// it stays open. It never opens with, nor returns, a value outside its range: a value given
// outside is taken into it (the 0..360 rotation modulo 360, any other range to its nearer
// end), and a number typed outside moves the slider only as far as the range goes.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class QLineEdit;
class QSlider;

namespace figure::dialogs {

class fSizeInput : public QDialog {
public:
    explicit fSizeInput(QWidget* parent = nullptr);

    // Shows the box modally on Value within [MinValue, MaxValue]; the slider's value when it
    // closes.
    int32_t ShowInput(int32_t Value, int32_t MinValue, int32_t MaxValue, const QString& Title);

    // The slider's value for a number in a range, as above.
    static int32_t IntoRange(double Value, int32_t MinValue, int32_t MaxValue);

    QLineEdit* txtValue = nullptr;
    QSlider* Slider = nullptr;

    // Escape closes as the close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void TextChanged();
    void SliderMoved(int value);
    bool syncing_ = false;
};

}  // namespace figure::dialogs
