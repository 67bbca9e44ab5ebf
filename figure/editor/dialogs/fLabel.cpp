/*
 * Builds the modal label dialog and writes its controls into a cLabel. Display fills the controls
 * from the label, runs exec and returns whether OK closed it. Apply checks the text and size first
 * and writes nothing when either fails, so OK, and Enter typed in a control, leave the dialog open
 * on a failure. The text box shows the chosen weight, slant and colour through ShowTextStyle.
 * Apply and OK redraw the page after writing.
 */
#include "figure/editor/dialogs/fLabel.h"

#include "platform/qt/ColorSwatch.h"
#include "figure/editor/dialogs/DialogText.h"
#include "platform/FontEngine.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cLabel.h"

#include "platform/DialogService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace figure::dialogs {

namespace {

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// One face, mapped through FontEngine::MapFace at 12 points, is used for the symbol list and the
// text box alike.
constexpr const char* kFace = "Times New Roman";

QFont TextFace() { return QFont(plat::FontEngine::MapFace(kFace, 0), 12); }

}  // namespace

fLabel::fLabel(cFigureDocument& Page, QWidget* parent) : QDialog(parent), page_(Page) {
    setObjectName(QStringLiteral("fLabel"));
    setWindowTitle(QStringLiteral("Label"));
    setModal(true);

    txtLabel = Named(new QLineEdit(this), "txtLabel");
    // The text box takes no more characters than cLabel::kMaxText.
    txtLabel->setMaxLength(static_cast<int>(cLabel::kMaxText));
    txtLabel->setMinimumWidth(260);
    cboSymbol = Named(new QComboBox(this), "cboSymbol");
    cboSymbol->setFont(TextFace());
    // Each code becomes a one-character model string, converted to display text by ModelToText.
    for (const unsigned char code : kSymbols) cboSymbol->addItem(ModelToText(std::string(1, char(code))));
    // Nothing stays selected, so the list works as a picker rather than holding a value.
    cboSymbol->setCurrentIndex(-1);
    // activated fires only on a user's choice; the symbol is added to the end of the text, not at
    // the cursor, and the list is cleared again.
    connect(cboSymbol, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        txtLabel->setText(txtLabel->text() + cboSymbol->itemText(index));
        cboSymbol->setCurrentIndex(-1);
    });

    auto* frmFont = Named(new QGroupBox(QStringLiteral("Font"), this), "Frame2");
    cboSize = Named(new QComboBox(frmFont), "cboSize");
    // The size can be typed freely; NoInsert keeps typed sizes out of the list.
    cboSize->setEditable(true);
    cboSize->setInsertPolicy(QComboBox::NoInsert);
    for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36"})
        cboSize->addItem(QString::fromLatin1(size));
    chkBold = Named(new QCheckBox(QStringLiteral("Bold"), frmFont), "chkBold");
    chkItalic = Named(new QCheckBox(QStringLiteral("Italic"), frmFont), "chkItalic");
    lblColor = Named(new plat::ColorSwatch(frmFont), "lblColor");
    // Toggling bold or italic and choosing a colour each refresh the text box preview.
    connect(chkBold, &QCheckBox::toggled, this, [this] { ShowTextStyle(); });
    connect(chkItalic, &QCheckBox::toggled, this, [this] { ShowTextStyle(); });
    lblColor->SetOnChosen([this] { ShowTextStyle(); });
    auto* font = new QFormLayout(frmFont);
    font->addRow(QStringLiteral("Size:"), cboSize);
    font->addRow(chkBold);
    font->addRow(chkItalic);
    font->addRow(QStringLiteral("Color:"), lblColor);

    auto* frmOrientation = Named(new QGroupBox(QStringLiteral("Orientation"), this), "Frame1");
    optHorizontal = Named(new QRadioButton(QStringLiteral("Horizontal"), frmOrientation), "optHorizontal");
    optVertical = Named(new QRadioButton(QStringLiteral("Vertical"), frmOrientation), "optVertical");
    auto* orientation = new QVBoxLayout(frmOrientation);
    orientation->addWidget(optHorizontal);
    orientation->addWidget(optVertical);
    orientation->addStretch(1);

    cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdApply = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Label:"), txtLabel);
    top->addRow(QStringLiteral("Symbols:"), cboSymbol);
    auto* frames = new QHBoxLayout;
    frames->addWidget(frmFont);
    frames->addWidget(frmOrientation);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    // The controls made now; an open list's own popup keeps Enter for its choice.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Return or Enter in any filtered control runs cmdOK_Click and is consumed; if Apply refuses, the
// dialog stays open. Other events go to QDialog's filter.
bool fLabel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ok_ is reset on each Display, so the result is true only when OK applied during this showing.
bool fLabel::Display(cLabel& ObjRef) {
    label_ = &ObjRef;
    ok_ = false;
    txtLabel->setText(ModelToText(ObjRef.Text));
    // Neither button for a turn the dialog does not offer; the turn is then kept.
    optHorizontal->setAutoExclusive(false);
    optVertical->setAutoExclusive(false);
    optHorizontal->setChecked(ObjRef.Rotation == 0);
    optVertical->setChecked(ObjRef.Rotation == 90);
    optHorizontal->setAutoExclusive(true);
    optVertical->setAutoExclusive(true);
    chkItalic->setChecked(ObjRef.FontItalic != 0);
    chkBold->setChecked(ObjRef.FontWeight == 700);
    lblColor->SetColor(ObjRef.FontColor);
    // Brings the preview in line with the weight, slant and colour just set.
    ShowTextStyle();
    // Points shown are DialogScale() × FontSize ÷ kHimetricPerPoint, passed through Pixel.
    cboSize->setEditText(QString::number(Pixel(DialogScale() * double(ObjRef.FontSize) / kHimetricPerPoint)));
    txtLabel->setFocus();
    exec();
    return ok_;
}

void fLabel::ShowTextStyle() {
    QFont face = TextFace();
    face.setBold(chkBold->isChecked());
    face.setItalic(chkItalic->isChecked());
    txtLabel->setFont(face);
    const plat::ColorRef c = lblColor->Color();
    QPalette shades = txtLabel->palette();
    // The ColorRef is split into red, green and blue for the text colour of the box's palette.
    shades.setColor(QPalette::Text, QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)));
    txtLabel->setPalette(shades);
}

bool fLabel::Apply() {
    if (!label_) return false;
    // Characters the model text cannot hold are listed in the message, separated by spaces, and
    // the label is left untouched.
    const QStringList outside = CharactersOutsideModel(txtLabel->text());
    if (!outside.isEmpty()) {
        plat::MsgBox(QStringLiteral("A label holds Western European text (Windows-1252) in one face, and cannot hold "
                                    "these characters: %1\n\nPlease remove them or write them another way.")
                         .arg(outside.join(QLatin1Char(' '))),
                     plat::kMbExclamation, QStringLiteral("Label"));
        txtLabel->setFocus();
        return false;
    }
    // No number, or 0, writes at the default height; anything else under the least size
    // would be too small to read or to pick up again.
    const double points = NumberOf(cboSize->currentText());
    if (points != 0 && points < cLabel::kMinPoints) {
        plat::MsgBox(QStringLiteral("The Size must be at least %1 points, or 0 for the default size.")
                         .arg(cLabel::kMinPoints),
                     plat::kMbExclamation, QStringLiteral("Label"));
        // The size text is selected so the user can type over it at once.
        cboSize->lineEdit()->selectAll();
        cboSize->setFocus();
        return false;
    }
    cLabel& l = *label_;
    // Fields are written only after both checks have passed.
    l.Text = TextToModel(txtLabel->text());
    if (optHorizontal->isChecked()) l.Rotation = 0;
    else if (optVertical->isChecked()) l.Rotation = 90;
    l.FontItalic = chkItalic->isChecked() ? 1 : 0;
    l.FontWeight = chkBold->isChecked() ? 700 : 400;
    l.FontColor = lblColor->Color();
    // The label keeps its size within what it can hold.
    l.FontSize = Pixel(points * kHimetricPerPoint / DialogScale());
    // Update runs after every field has been written.
    l.Update(&l);
    return true;
}

// A refused Apply skips the redraw and leaves the dialog open.
void fLabel::cmdApply_Click() {
    if (!Apply()) return;
    page_.Redraw();
}

void fLabel::cmdOK_Click() {
    if (!Apply()) return;
    // ok_ is set before accept so Display returns true.
    ok_ = true;
    accept();
    page_.Redraw();
}

}  // namespace figure::dialogs
