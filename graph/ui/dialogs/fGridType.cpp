/*
 * Builds and runs the custom grid-type dialog. It has a system list and, for each axis, a
 * constant's value, its label text and a font list that redraws that text box in the face it
 * names. Display copies the grid's fields into the controls and keeps the grid in CurrentGrid only
 * while the modal exec runs. OK runs CheckFields, which may ask the AxisCheck callback about each
 * value; only then does SaveFields write every control back and have each axis rebuild its
 * constant. Cancel only rejects.
 */
#include "graph/ui/dialogs/fGridType.h"

#include "graph/model/cGrid.h"
#include "graph/ui/dialogs/DialogText.h"
#include "graph/ui/dialogs/GridChecks.h"
#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "platform/qt/DialogButtons.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace graph {

namespace {

// The faces the graph's records name, then every installed family, each once and under its own
// name: Qt lists a family that two foundries install twice, each with its foundry, and adds
// generic names ("Serif") that only it knows.
QStringList FontNames() {
    // These five names are added unconditionally and first, so they head both font lists in this
    // order whether or not they are installed.
    QStringList names = {QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Symbol"),
                         QStringLiteral("Tahoma"), QStringLiteral("Times New Roman")};
    for (const QString& listed : QFontDatabase::families()) {
        // QFontInfo gives the family Qt actually matches for the listed name, and that resolved
        // name is what gets compared and added.
        const QString family = plat::FontEngine::WithoutFoundry(QFontInfo(QFont(listed)).family());
        // The comparison ignores case, so "arial" from the system adds nothing beside "Arial"; the
        // spelling met first is the one kept.
        if (!names.contains(family, Qt::CaseInsensitive)) names << family;
    }
    return names;
}

QComboBox* FontList(const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Editable so that a face missing from the list can be typed; NoInsert keeps a typed name out
    // of the items, while currentText still carries it.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    // A typed face name is capped at the same length as the label text boxes.
    list->lineEdit()->setMaxLength(kMaxByteText);
    list->addItems(FontNames());
    return list;
}

QLineEdit* Box(const char* name, QWidget* parent, int maxLength = 0) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A maxLength of 0, the default the value boxes use, leaves Qt's own limit in place.
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

// The text box shows its text in the chosen face (as the installed face that stands for it).
void ShowInFace(QLineEdit* box, const QString& face) {
    QFont font = box->font();
    // The face goes through TextToModel, the same conversion SaveFields stores, before MapFace
    // picks the installed face to draw with.
    font.setFamily(plat::FontEngine::MapFace(TextToModel(face), 0));
    box->setFont(font);
}

}  // namespace

fGridType::fGridType(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fGridType"));
    setWindowTitle(QStringLiteral("Custom Grid Type"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    cboSystem = new QComboBox(this);
    cboSystem->setObjectName(QStringLiteral("cboSystem"));
    // Index 0 is Rectangular and 1 is Polar, matching the two GridSystem values that Display
    // selects.
    cboSystem->addItems({QStringLiteral("Rectangular"), QStringLiteral("Polar")});
    cboSystem->setCurrentIndex(0);

    frmXConstant = new QGroupBox(QStringLiteral("X Constant"), this);
    txtXValue = Box("txtXValue", frmXConstant);
    txtXText = Box("txtXText", frmXConstant, kMaxByteText);
    cboXFont = FontList("cboXFont", frmXConstant);
    auto* x = new QFormLayout(frmXConstant);
    x->addRow(QStringLiteral("Value:"), txtXValue);
    x->addRow(QStringLiteral("Text:"), txtXText);
    x->addRow(QStringLiteral("Font Name:"), cboXFont);

    frmYConstant = new QGroupBox(QStringLiteral("Y Constant"), this);
    txtYValue = Box("txtYValue", frmYConstant);
    txtYText = Box("txtYText", frmYConstant, kMaxByteText);
    cboYFont = FontList("cboYFont", frmYConstant);
    auto* y = new QFormLayout(frmYConstant);
    y->addRow(QStringLiteral("Value:"), txtYValue);
    y->addRow(QStringLiteral("Text:"), txtYText);
    y->addRow(QStringLiteral("Font Name:"), cboYFont);

    // Each font change redraws that axis's text box, whether the user picked the face or Display's
    // setCurrentText set it.
    connect(cboXFont, &QComboBox::currentTextChanged, this, [this](const QString& face) { ShowInFace(txtXText, face); });
    connect(cboYFont, &QComboBox::currentTextChanged, this, [this](const QString& face) { ShowInFace(txtYText, face); });

    // MakeOkCancel fills cmdOK and cmdCancel, so it must run before the button row below adds
    // them.
    plat::MakeOkCancel(this, cmdOK, cmdCancel, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });

    auto* system = new QFormLayout;
    system->addRow(QStringLiteral("System:"), cboSystem);
    auto* constants = new QHBoxLayout;
    constants->addWidget(frmXConstant);
    constants->addWidget(frmYConstant);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(system);
    layout->addLayout(constants);
    layout->addLayout(buttons);
}

void fGridType::Display(cGrid& Grid) {
    CurrentGrid = &Grid;
    // A GridSystem other than 0 or 1 leaves nothing selected (index -1), and SaveFields then keeps
    // the grid's value.
    cboSystem->setCurrentIndex(Grid.GridSystem == 0 || Grid.GridSystem == 1 ? Grid.GridSystem : -1);
    txtXValue->setText(NumberText(Grid.IncrementX.ConstantValue));
    txtXText->setText(ModelToText(Grid.IncrementX.ConstantText));
    cboXFont->setCurrentText(ModelToText(Grid.IncrementX.ConstantFontName));
    // Called directly because setCurrentText emits no change when the list already shows that
    // text, as on a second Display with the same face.
    ShowInFace(txtXText, cboXFont->currentText());
    txtYValue->setText(NumberText(Grid.IncrementY.ConstantValue));
    txtYText->setText(ModelToText(Grid.IncrementY.ConstantText));
    cboYFont->setCurrentText(ModelToText(Grid.IncrementY.ConstantFontName));
    ShowInFace(txtYText, cboYFont->currentText());
    // exec blocks until OK or Cancel. CurrentGrid is set only during it, so an OK outside Display
    // saves nothing.
    exec();
    CurrentGrid = nullptr;
}

std::string fGridType::CharFromText(const std::string& Text) {
    // Text that is not numeric is returned unchanged.
    if (!plat::IsNumeric(Text)) return Text;
    const std::optional<int32_t> code = plat::RoundHalfEven(plat::Val(Text));
    // A number that cannot round to an int32, or that rounds outside 0 to 255, keeps its text. For
    // example, "300" stays "300", while "65.5" rounds to 66 and becomes the single byte with that
    // code.
    if (!code || *code < 0 || *code > 255) return Text;
    // Going through uint8_t keeps codes 128 to 255 as the same byte where char is signed.
    return std::string(1, static_cast<char>(static_cast<uint8_t>(*code)));
}

bool fGridType::CheckFields() {
    // Shows the message under the dialog's title, puts the caret in the failing box with its text
    // selected for retyping, and hands CheckFields its false.
    const auto refuse = [this](QLineEdit* box, const QString& message) {
        plat::MsgBox(message, plat::kMbExclamation, windowTitle());
        box->setFocus();
        box->selectAll();
        return false;
    };
    // X is checked before Y, so when both fail only X's message appears.
    for (QLineEdit* box : {txtXValue, txtYValue}) {
        const QString name = box == txtXValue ? QStringLiteral("X") : QStringLiteral("Y");
        // The value is read exactly as SaveFields reads it, so the number checked is the number
        // that would be stored.
        const double value = ConstantOf(TextToModel(box->text()));
        // A negative constant would make the unit negative, which the grid dialog refuses.
        if (!StoresNonZero(value) || value < 0)
            return refuse(box, QStringLiteral("The value of the %1 constant cannot be kept with the graph: give a "
                                              "number from 0.0001 to 214748.")
                                   .arg(name));
        // Without a callback, only the storage and sign test applies.
        if (!AxisCheck) continue;
        // The callback gets true for the X box and false for the Y box; any non-empty reason
        // refuses the value and is appended to the message.
        const QString why = AxisCheck(box == txtXValue, value);
        if (!why.isEmpty())
            return refuse(box, QStringLiteral("The value of the %1 constant cannot be used with the grid's values. %2")
                                   .arg(name, why));
    }
    return true;
}

void fGridType::SaveFields(cGrid& grid) {
    // With no system selected, the grid keeps its GridSystem.
    if (cboSystem->currentIndex() >= 0) grid.GridSystem = cboSystem->currentIndex();
    grid.IncrementX.ConstantValue = ConstantOf(TextToModel(txtXValue->text()));
    // Label text passes through CharFromText, so a number typed as the label is stored as one
    // character.
    grid.IncrementX.ConstantText = CharFromText(TextToModel(txtXText->text()));
    grid.IncrementX.ConstantFontName = TextToModel(cboXFont->currentText());
    grid.IncrementY.ConstantValue = ConstantOf(TextToModel(txtYValue->text()));
    grid.IncrementY.ConstantText = CharFromText(TextToModel(txtYText->text()));
    grid.IncrementY.ConstantFontName = TextToModel(cboYFont->currentText());
    // Both constants are rebuilt only after all six fields of the two axes are written.
    grid.IncrementX.CreateConstant();
    grid.IncrementY.CreateConstant();
}

void fGridType::cmdOK_Click() {
    if (!CheckFields()) return;
    // Without a grid, OK still closes after the checks but writes nothing.
    if (CurrentGrid) SaveFields(*CurrentGrid);
    accept();
}

void fGridType::cmdCancel_Click() { reject(); }

}  // namespace graph
