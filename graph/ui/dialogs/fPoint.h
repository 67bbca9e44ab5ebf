// The point dialog: one point's coordinates, marker, size, colour (one colour for outline and
// fill) and label with its font. OK writes the controls back into the point; Cancel leaves it
// untouched, except for a font already chosen with Font, which applies at once.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSlider;

namespace plat {
class ColorSwatch;
}

namespace graph {

class TabFrames;
class cPoint;

class fPoint : public QDialog {
public:
    explicit fPoint(QWidget* parent = nullptr);

    // Fills the dialog from the point and shows it modally. True when it was cancelled; the
    // close box answers as the previous use did (false at first).
    bool Display(cPoint& PointObject);

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFont_Click();

    TabFrames* Tabs = nullptr;
    QFrame* frmCoordinates = nullptr;
    QLineEdit* txtX = nullptr;
    QLineEdit* txtY = nullptr;
    QFrame* frmAppearance = nullptr;
    QComboBox* cboStyle = nullptr;
    QSlider* sldSize = nullptr;
    plat::ColorSwatch* lblColor = nullptr;
    QFrame* frmLabel = nullptr;
    QLineEdit* txtLabel = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    static constexpr int kMinSize = 2;
    static constexpr int kMaxSize = 15;

private:
    // False, after a message naming the box, when a coordinate lies beyond what the graph can
    // keep; the dialog stays open.
    bool CheckFields();
    void SaveFields();

    cPoint* point_ = nullptr;
    // The slider's value on opening: a radius beyond the slider's range survives an OK that
    // did not move it.
    int32_t shownSize_ = 0;
    bool cancelled_ = false;
};

}  // namespace graph
