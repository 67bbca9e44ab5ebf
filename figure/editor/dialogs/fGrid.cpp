/*
 * Builds the modal grid dialog with a General tab and one tab per axis, fills it from a cGrid in
 * Display and writes it back in ApplyToGrid, which Apply and OK follow with a page resize and
 * redraw. BuildAxis and Display's fill lambda pick X or Y members through the same conditional, so
 * both axes run through one code path. Display stores the grid pointer before exec, and each
 * writer returns early while no grid has been given. The count boxes are bounded when they lose
 * focus and again at the start of ApplyToGrid, and each resets its origin slider's range. Cell
 * sizes are shown in centimetres and stored as centimetres × kHimetricPerCm ÷ DialogScale(),
 * passed through Pixel.
 */
#include "figure/editor/dialogs/fGrid.h"

#include "platform/qt/ColorSwatch.h"
#include "platform/DialogService.h"
#include "figure/editor/dialogs/DialogText.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>

namespace figure::dialogs {

namespace {

// Upper bound for the cell size boxes in centimetres; their lower bound is 0.
constexpr float kMaxCm = 100000;
// The count boxes are bounded to kMinCount..kMaxCount by both LostFocus handlers, so a typed 1
// becomes 2 and a typed 150 becomes 100.
constexpr float kMinCount = 2;
constexpr float kMaxCount = 100;
// Increments are bounded on both sides, to -kMaxIncrement..kMaxIncrement, so negative increments
// are kept.
constexpr float kMaxIncrement = 100000;
// Number intervals are bounded to 0..kMaxInterval.
constexpr float kMaxInterval = 100000;
// Axis names are saved with a 1-byte length.
constexpr int kMaxLabel = 255;

// Sets the object name and hands back the same pointer, so a widget can be created and named in
// one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
    return Named(new QCheckBox(QString::fromLatin1(caption), parent), name);
}

// A line edit held to 90 pixels wide, used for every numeric box on the axis tabs.
QLineEdit* Box(QWidget* parent, const char* name) {
    auto* box = Named(new QLineEdit(parent), name);
    box->setMaximumWidth(90);
    return box;
}

// A single as its shortest text ("0.1" for the single nearest 0.1).
QString SingleText(float value) {
    // Called without a format, to_chars writes the shortest text that reads back as the same
    // float; 32 characters is room for any float written that way, and no terminator is written,
    // so the length comes from result.ptr.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return QString::fromLatin1(text.data(), result.ptr - text.data());
}

// Runs Action when the box loses the focus.
class FocusLoss : public QObject {
public:
    // The filter's parent is the box it watches, so it is deleted along with that box.
    FocusLoss(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The action runs on every focus-out; the event is then passed on, so the box still
        // handles losing focus itself.
        if (event->type() == QEvent::FocusOut) action_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

// Parses the text as a number and passes it through Pixel and Clamp32 to get a whole 32-bit value.
int32_t WholeOf(const QString& text) { return Clamp32(Pixel(NumberOf(text))); }

// The box bounded and formatted, written back; its value.
double Bound(QLineEdit* box, float MinValue, float MaxValue) {
    // The bounded text is written back before it is parsed, so the value returned is exactly what
    // the box now shows.
    box->setText(BoundedText(box->text(), MinValue, MaxValue));
    return NumberOf(box->text());
}

}  // namespace

// The three tab pages are created without a parent; addTab then makes them children of the tab
// widget.
fGrid::fGrid(cFigureDocument& Page, QWidget* parent) : QDialog(parent), page_(Page) {
    setObjectName(QStringLiteral("fGrid"));
    setWindowTitle(QStringLiteral("Grid Properties"));
    setModal(true);

    TabGrid = Named(new QTabWidget(this), "TabGrid");
    frmGeneral = Named(new QWidget, "frmGeneral");
    frmXAxis = Named(new QWidget, "frmXAxis");
    frmYAxis = Named(new QWidget, "frmYAxis");
    // The builders set the member pointers that Display, the LostFocus handlers and ApplyToGrid
    // use, so they must run before any of those.
    BuildGeneral();
    BuildAxis(true);
    BuildAxis(false);
    TabGrid->addTab(frmGeneral, QStringLiteral("General"));
    TabGrid->addTab(frmXAxis, QStringLiteral("X-Axis"));
    TabGrid->addTab(frmYAxis, QStringLiteral("Y-Axis"));

    cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    // Close only rejects the dialog; whatever an earlier Apply wrote into the grid stays.
    cmdCancel = Named(new QPushButton(QStringLiteral("Close"), this), "cmdCancel");
    cmdApply = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabGrid);
    layout->addLayout(buttons);
}

// Builds the General tab; the position of each cboGrid item is the GridStyle value that Display
// selects and ApplyToGrid stores.
void fGrid::BuildGeneral() {
    QWidget* f = frmGeneral;
    chkVisible = Check(f, "chkVisible", "Visible");
    lblColor = Named(new plat::ColorSwatch(f), "lblColor");
    cboGrid = Named(new QComboBox(f), "cboGrid");
    cboGrid->addItems({QStringLiteral("None"), QStringLiteral("Solid Lines"), QStringLiteral("Dashed Lines"),
                       QStringLiteral("Dotted Lines")});
    chkTickMarks = Check(f, "chkTickMarks", "Tick Marks");
    cmdFont = Named(new QPushButton(QStringLiteral("Font"), f), "cmdFont");
    connect(cmdFont, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    auto* form = new QFormLayout(f);
    form->addRow(chkVisible);
    form->addRow(QStringLiteral("Color:"), lblColor);
    form->addRow(QStringLiteral("Grid Style:"), cboGrid);
    form->addRow(chkTickMarks);
    form->addRow(cmdFont);
}

// Builds one axis tab: the widgets are made as locals, laid out, then assigned to the X or Y
// members at the end through conditional assignments.
void fGrid::BuildAxis(bool X) {
    QWidget* f = X ? frmXAxis : frmYAxis;
    QLineEdit* size = Box(f, X ? "txtSizeX" : "txtSizeY");
    QLineEdit* count = Box(f, X ? "txtCountX" : "txtCountY");
    QCheckBox* axis = Check(f, X ? "chkXAxis" : "chkYAxis", X ? "Show X-Axis" : "Show Y-Axis");
    QCheckBox* arrow1 = Check(f, X ? "chkLeftArrow" : "chkTopArrow", X ? "Left Arrow" : "Top Arrow");
    QCheckBox* arrow2 = Check(f, X ? "chkRightArrow" : "chkBottomArrow", X ? "Right Arrow" : "Bottom Arrow");
    QLineEdit* increment = Box(f, X ? "txtXIncrement" : "txtYIncrement");
    QLineEdit* spacing = Box(f, X ? "txtXSpacing" : "txtYSpacing");
    // Tick interval and page step of 1 make each tick one cell, and a page step moves the origin
    // by one cell.
    QSlider* origin = Named(new QSlider(Qt::Horizontal, f), X ? "sldOriginOffsetX" : "sldOriginOffsetY");
    origin->setTickPosition(QSlider::TicksBelow);
    origin->setTickInterval(1);
    origin->setPageStep(1);
    QLineEdit* label = Named(new QLineEdit(f), X ? "txtXLabel" : "txtYLabel");
    // Keeps a typed axis name within kMaxLabel characters.
    label->setMaxLength(kMaxLabel);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(size);
    sizeRow->addWidget(new QLabel(QStringLiteral("cm"), f));
    sizeRow->addStretch(1);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(arrow1);
    arrows->addWidget(arrow2);
    auto* form = new QFormLayout(f);
    form->addRow(X ? QStringLiteral("Column Width:") : QStringLiteral("Row Height:"), sizeRow);
    form->addRow(X ? QStringLiteral("Number of Columns:") : QStringLiteral("Number of Rows:"), count);
    form->addRow(axis);
    form->addRow(arrows);
    form->addRow(X ? QStringLiteral("Number Increment:") : QStringLiteral("Number increment:"), increment);
    form->addRow(QStringLiteral("Number Interval:"), spacing);
    form->addRow(QStringLiteral("Origin Offset:"), origin);
    form->addRow(QStringLiteral("Axis Label:"), label);

    // Leaving this count box rebounds it and resets its slider's range; X is captured by value, so
    // each box calls its own handler.
    count->installEventFilter(new FocusLoss(count, [this, X] { X ? txtCountX_LostFocus() : txtCountY_LostFocus(); }));
    (X ? txtSizeX : txtSizeY) = size;
    (X ? txtCountX : txtCountY) = count;
    (X ? chkXAxis : chkYAxis) = axis;
    (X ? chkLeftArrow : chkTopArrow) = arrow1;
    (X ? chkRightArrow : chkBottomArrow) = arrow2;
    (X ? txtXIncrement : txtYIncrement) = increment;
    (X ? txtXSpacing : txtYSpacing) = spacing;
    (X ? sldOriginOffsetX : sldOriginOffsetY) = origin;
    (X ? txtXLabel : txtYLabel) = label;
}

// Integer division truncates: a count of 5 gives -2, and a count of 4 also gives -2.
int fGrid::SliderMin(int32_t Count) { return -(Count / 2); }

// Rounds Count/2 half to even: 5 gives 2.5 → 2 (range -2..2), 7 gives 3.5 → 4 (range -3..4), 4
// gives 2; an empty result becomes 0.
int fGrid::SliderMax(int32_t Count) { return plat::RoundHalfEven(Count / 2.0).value_or(0); }

// Zeros are counted after the first point: "0.25" (point at 1, size 4) gives "0.00", "1." gives
// "0.", and "5" gives "".
std::string fGrid::IncrementFormat(const QString& Text) {
    const qsizetype point = Text.indexOf(QLatin1Char('.'));
    if (point < 0) return {};
    return "0." + std::string(static_cast<size_t>(Text.size() - point - 1), '0');
}

// The grid pointer is kept until the next Display, so Apply, OK and Font write into the grid shown
// last.
void fGrid::Display(cGrid& ObjectRef) {
    grid_ = &ObjectRef;
    const cGrid& g = ObjectRef;
    const double scale = DialogScale();
    chkVisible->setChecked(g.IsVisible);
    lblColor->SetColor(g.PenColor);
    // A style outside the list's range selects nothing (-1), and ApplyToGrid then leaves GridStyle
    // unchanged.
    cboGrid->setCurrentIndex(g.GridStyle >= 0 && g.GridStyle < cboGrid->count() ? g.GridStyle : -1);
    chkTickMarks->setChecked(g.HasTickMarks);

    const auto fill = [&](bool X) {
        const int32_t count = X ? g.CountX : g.CountY;
        (X ? txtSizeX : txtSizeY)->setText(NumberText((X ? g.SizeX : g.SizeY) * scale / kHimetricPerCm));
        (X ? txtCountX : txtCountY)->setText(QString::number(count));
        (X ? chkXAxis : chkYAxis)->setChecked(X ? g.HasXAxis : g.HasYAxis);
        (X ? chkLeftArrow : chkTopArrow)->setChecked(X ? g.HasLeftArrow : g.HasTopArrow);
        (X ? chkRightArrow : chkBottomArrow)->setChecked(X ? g.HasRightArrow : g.HasBottomArrow);
        (X ? txtXIncrement : txtYIncrement)->setText(SingleText(X ? g.IncrementX : g.IncrementY));
        (X ? txtXSpacing : txtYSpacing)->setText(QString::number(X ? g.IntervalX : g.IntervalY));
        QSlider* slider = X ? sldOriginOffsetX : sldOriginOffsetY;
        // The range is set before the value because QSlider clamps the value into its range.
        slider->setRange(SliderMin(count), SliderMax(count));
        // The slider shows the origin relative to the middle cell: with a count of 10, OriginUnits
        // 5 shows 0 and OriginUnits 0 shows -5, the slider's minimum.
        slider->setValue(Pixel(double(X ? g.OriginUnitsX : g.OriginUnitsY) - count / 2));
        (X ? txtXLabel : txtYLabel)->setText(ModelToText(X ? g.AxisLabelX : g.AxisLabelY));
    };
    fill(true);
    fill(false);
    // The dialog opens on the General tab each time.
    TabGrid->setCurrentIndex(0);
    // exec blocks until the dialog closes, so Display returns only after OK or Close.
    exec();
}

// A count of "150" is bounded to 100 and rewritten, and the slider range becomes -50..50; QSlider
// pulls its current value into the new range.
void fGrid::txtCountX_LostFocus() {
    const int32_t count = WholeOf(BoundedText(txtCountX->text(), kMinCount, kMaxCount));
    txtCountX->setText(QString::number(count));
    sldOriginOffsetX->setRange(SliderMin(count), SliderMax(count));
}

void fGrid::txtCountY_LostFocus() {
    const int32_t count = WholeOf(BoundedText(txtCountY->text(), kMinCount, kMaxCount));
    txtCountY->setText(QString::number(count));
    sldOriginOffsetY->setRange(SliderMin(count), SliderMax(count));
}

// Writes every control into the grid; the boxes are bounded and rewritten along the way, so after
// Apply they show exactly what was stored.
void fGrid::ApplyToGrid() {
    if (!grid_) return;
    cGrid& g = *grid_;
    const double scale = DialogScale();
    // A button pressed straight from a count box leaves it first.
    txtCountX_LostFocus();
    txtCountY_LostFocus();

    g.IsVisible = chkVisible->isChecked();
    g.PenColor = lblColor->Color();
    // Cell size is centimetres × kHimetricPerCm ÷ DialogScale(), passed through Pixel; the box is
    // bounded to 0..kMaxCm first.
    g.SizeX = Pixel(Bound(txtSizeX, 0, kMaxCm) * kHimetricPerCm / scale);
    g.SizeY = Pixel(Bound(txtSizeY, 0, kMaxCm) * kHimetricPerCm / scale);
    // The counts are read from texts that the two LostFocus calls above have just bounded to
    // 2..100.
    g.CountX = WholeOf(txtCountX->text());
    g.CountY = WholeOf(txtCountY->text());
    // -1 means the grid held a style the list does not offer; it is kept.
    if (cboGrid->currentIndex() >= 0) g.GridStyle = cboGrid->currentIndex();
    // Any state other than Unchecked, a partial check included, counts as on.
    g.HasTickMarks = chkTickMarks->checkState() != Qt::Unchecked;
    g.HasXAxis = chkXAxis->checkState() != Qt::Unchecked;
    g.HasYAxis = chkYAxis->checkState() != Qt::Unchecked;
    g.HasLeftArrow = chkLeftArrow->checkState() != Qt::Unchecked;
    g.HasRightArrow = chkRightArrow->checkState() != Qt::Unchecked;
    g.HasTopArrow = chkTopArrow->checkState() != Qt::Unchecked;
    g.HasBottomArrow = chkBottomArrow->checkState() != Qt::Unchecked;
    // Each increment is bounded and written back; a zero is replaced by "1" in the box before it
    // is read below.
    for (QLineEdit* box : {txtXIncrement, txtYIncrement}) {
        // An increment of nothing would put every number on the origin.
        if (Bound(box, -kMaxIncrement, kMaxIncrement) == 0) box->setText(QStringLiteral("1"));
    }
    // Read from the rewritten text, so the stored increment matches the one shown.
    g.IncrementX = static_cast<float>(NumberOf(txtXIncrement->text()));
    g.IncrementY = static_cast<float>(NumberOf(txtYIncrement->text()));
    g.IntervalX = Pixel(Bound(txtXSpacing, 0, kMaxInterval));
    g.IntervalY = Pixel(Bound(txtYSpacing, 0, kMaxInterval));
    // The number format follows the increment as shown: "0.5" gives "0.0", and a whole "2" gives
    // "".
    g.FormatX = IncrementFormat(txtXIncrement->text());
    g.FormatY = IncrementFormat(txtYIncrement->text());
    // Inverse of Display's offset: with a count of 10 and the slider at -2, OriginUnits becomes 3.
    g.OriginUnitsX = static_cast<float>(sldOriginOffsetX->value() + g.CountX / 2);
    g.OriginUnitsY = static_cast<float>(sldOriginOffsetY->value() + g.CountY / 2);
    g.AxisLabelX = TextToModel(txtXLabel->text());
    g.AxisLabelY = TextToModel(txtYLabel->text());
    // Update runs once, after every field has been written.
    g.Update();
}

// The resize uses the grid's Width and Height as they stand after ApplyToGrid's Update; the null
// check keeps a dialog with no grid from touching the page.
void fGrid::cmdApply_Click() {
    ApplyToGrid();
    if (!grid_) return;
    page_.ResizePage(grid_->Width, grid_->Height);
    page_.Redraw();
}

// accept hides the dialog, but the resize and redraw below still run in this handler.
void fGrid::cmdOK_Click() {
    ApplyToGrid();
    accept();
    if (!grid_) return;
    page_.ResizePage(grid_->Width, grid_->Height);
    page_.Redraw();
}

// The font dialog writes straight into the grid without Apply, so Close does not undo it.
void fGrid::cmdFont_Click() {
    if (!grid_) return;
    cGrid& g = *grid_;
    const double scale = DialogScale();
    plat::FontChoice preset;
    preset.face = ModelToText(g.FontName);
    // Size in points is FontSize × DialogScale() ÷ kHimetricPerPoint.
    preset.size = g.FontSize * scale / kHimetricPerPoint;
    // Any weight other than 400 shows as bold; it is written back as 700, so a weight of 600
    // becomes 700 even when the dialog is cancelled.
    preset.bold = g.FontWeight != 400;
    preset.italic = g.FontItalic != 0;
    // A cancelled dialog gives back what it was shown.
    const plat::FontChoice chosen = plat::Dialogs().ChooseFont(preset).value_or(preset);
    g.FontName = TextToModel(chosen.face);
    // Converted back to himetric with the same scale, and never less than 1.
    g.FontSize = std::max(1, Pixel(chosen.size * kHimetricPerPoint / scale));
    g.FontItalic = chosen.italic ? 1 : 0;
    g.FontWeight = chosen.bold ? 700 : 400;
}

}  // namespace figure::dialogs
