/*
 * Edits the current project's page orientation and alignment grid. Fill copies the project's
 * values into the radio buttons and the two centimetre fields. Apply, run only by OK, writes them
 * back: the orientation sets a letter page in one of two directions, and each grid entry is turned
 * into pixels and kept between one pixel and the new page side. The window always gets the new
 * page size, but the project is marked changed only when something differs. With no current
 * project, Fill and Apply do nothing.
 */
#include "host/ui/dialogs/fPageSetup.h"

#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/Runtime.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace host {
namespace {

template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The grid in centimetres as the box shows it.
QString GridText(int32_t pixels) {
    // Centimetres are pixels * Scale / 1000, shown with two decimals; GridFromText applies the
    // inverse.
    return QString::fromStdString(plat::FormatFixed(static_cast<double>(pixels) * Scale / 1000.0, 2));
}

// The new grid step of one axis: the entry in pixels, kept within one pixel and the page; the
// old step for an entry that is not a positive number.
int32_t GridFromText(const QString& text, int32_t old, int32_t pageSide) {
    const std::string entry = text.toStdString();
    // Empty or non-numeric text keeps the old step.
    if (!plat::IsNumeric(entry)) return old;
    const double centimetres = plat::Val(entry);
    // The negated test also rejects NaN along with zero and negatives.
    if (!(centimetres > 0)) return old;
    const double pixels = centimetres * 1000.0 / Scale;
    // Anything past the page (however large) is the page; the rounding never sees it.
    const double limit = std::max<int32_t>(1, pageSide);
    // Taking the minimum before rounding keeps entries like 1e12 from overflowing int32; if
    // rounding gives no value, the page side is used. E.g. with a side of 816 any larger entry
    // gives 816.
    const int32_t rounded = plat::RoundHalfEven(std::min(pixels, limit)).value_or(static_cast<int32_t>(limit));
    // Tiny entries that round to 0 are lifted to one pixel.
    return std::clamp<int32_t>(rounded, 1, static_cast<int32_t>(limit));
}

}  // namespace

fPageSetup::fPageSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fPageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));

    Frame1 = Named(new QGroupBox(QStringLiteral("Page Orientation"), this), "Frame1");
    optLandscape = Named(new QRadioButton(QStringLiteral("Landscape"), Frame1), "optLandscape");
    optPortrait = Named(new QRadioButton(QStringLiteral("Portrait"), Frame1), "optPortrait");
    auto* orientation = new QVBoxLayout(Frame1);
    orientation->addWidget(optLandscape);
    orientation->addWidget(optPortrait);

    Frame3 = Named(new QGroupBox(QStringLiteral("Alignment Grid"), this), "Frame3");
    Label4 = Named(new QLabel(QStringLiteral("X:"), Frame3), "Label4");
    txtX = Named(new QLineEdit(Frame3), "txtX");
    Label2 = Named(new QLabel(QStringLiteral("cm"), Frame3), "Label2");
    Label5 = Named(new QLabel(QStringLiteral("Y:"), Frame3), "Label5");
    txtY = Named(new QLineEdit(Frame3), "txtY");
    Label3 = Named(new QLabel(QStringLiteral("cm"), Frame3), "Label3");
    auto* grid = new QGridLayout(Frame3);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(txtX, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(txtY, 1, 1);
    grid->addWidget(Label3, 1, 2);

    cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame3);
    layout->addLayout(buttons);

    // OK applies before closing; Cancel closes without touching the project.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void fPageSetup::Fill() {
    if (!CurrentProject) return;
    txtX->setText(GridText(CurrentProject->GridXPixels));
    txtY->setText(GridText(CurrentProject->GridYPixels));
    // Code 1 checks portrait; every other code checks landscape.
    if (CurrentProject->Orientation == 1)
        optPortrait->setChecked(true);
    else
        optLandscape->setChecked(true);
}

void fPageSetup::Display() {
    Fill();
    exec();
}

void fPageSetup::Apply() {
    cProject* project = CurrentProject;
    if (!project) return;
    // Kept so that afterwards only a real change marks the project.
    const int32_t oldOrientation = project->Orientation;
    const int32_t oldGridX = project->GridXPixels;
    const int32_t oldGridY = project->GridYPixels;

    if (optPortrait->isChecked()) {
        project->Orientation = 1;
        // Both orientations use the letter page; landscape swaps width and height.
        project->SetPageSize(cProject::kLetterWidthHiM, cProject::kLetterHeightHiM);
    } else {
        project->Orientation = 2;
        project->SetPageSize(cProject::kLetterHeightHiM, cProject::kLetterWidthHiM);
    }
    // The grid is limited by the page just set, so turning the page can shrink a step that no
    // longer fits.
    project->GridXPixels = GridFromText(txtX->text(), project->GridXPixels, project->WidthPixels);
    project->GridYPixels = GridFromText(txtY->text(), project->GridYPixels, project->HeightPixels);
    // The window is told the page size on every OK, whether it changed or not.
    Window().UpdatePageSize(project->WidthPixels, project->HeightPixels);

    // A different page or grid is a change the user may want to save.
    if (project->Orientation != oldOrientation || project->GridXPixels != oldGridX ||
        project->GridYPixels != oldGridY) {
        project->IsUpdated = true;
        Window().UpdateMenu();
    }
}

}  // namespace host
