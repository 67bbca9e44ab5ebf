// A small box that asks for one whole number, slider and text kept in step. Whatever comes in
// or is typed, what it hands back is inside its range: angles wrap (0..360), other values are
// pulled to the nearer end. It has no buttons; closing it accepts, except while the text is not
// a number, when it stays open so the person can mend it.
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
