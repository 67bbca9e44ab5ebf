// The splash window shown at start-up: product, version, maker and rights notice, closed by its
// timer's first tick.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QTimer;

namespace host {

class fSplash : public QDialog {
public:
    static constexpr int kDisplayMilliseconds = 2300;

    explicit fSplash(QWidget* parent = nullptr);
    ~fSplash() override;

    // Fills the labels and shows the window modally until the timer's first tick. `WhileShown`
    // runs once meanwhile, after the window has first been painted (or at the end, when it was
    // never painted): start-up prepares there what the first page will need.
    void Display(int Milliseconds = kDisplayMilliseconds, std::function<void()> WhileShown = {});

    // The texts are kept shifted so they do not read plainly in the program file; this adds
    // the signed shift to every character code.
    static std::string ShiftText(const std::string& text, int shift);

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lbl5 = nullptr;
    QTimer* tmrSplash = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RunWhileShown();

    std::function<void()> whileShown_;
};

}  // namespace host
