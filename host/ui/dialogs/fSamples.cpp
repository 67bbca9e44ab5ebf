/*
 * Lists the project files of one folder by their names without the extension, and hands the chosen
 * file's full path to the loader given at construction. Fill reads the folder and Display fills
 * then runs the dialog modally. The Open button and a double-click both go through OpenSelected,
 * which hides the dialog before loading, and only the Open button also redraws the current page
 * afterwards. The folder string keeps a trailing separator so that paths can be built by plain
 * concatenation.
 */
#include "host/ui/dialogs/fSamples.h"

#include "host/model/cPage.h"
#include "host/model/mMain.h"

#include "platform/Runtime.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace host {

fSamples::fSamples(Loader load, QWidget* parent, std::string folder)
    : QDialog(parent), load_(std::move(load)), folder_(std::move(folder)) {
    // Adding the separator lets OpenSelected join folder, name and extension by concatenation; an
    // empty folder string is left empty.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    setObjectName(QStringLiteral("fSamples"));
    setWindowTitle(QStringLiteral("Orvanel Sample Projects"));

    Label1 = new QLabel(QStringLiteral("Sample Projects:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    cmdOpen = new QPushButton(QStringLiteral("Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOpen->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* list = new QVBoxLayout;
    list->addWidget(Label1);
    list->addWidget(lstFiles);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(list);
    layout->addLayout(buttons);

    connect(cmdOpen, &QPushButton::clicked, this, [this] { OpenSelected(true); });
    connect(lstFiles, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(false); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::hide);
}

std::string fSamples::SamplesFolder() { return plat::ProgramFolder() + "/samples/"; }

void fSamples::Fill() {
    lstFiles->clear();
    const QDir folder(QFile::decodeName(QByteArray::fromStdString(folder_)));
    // Only readable regular files ending in the extension are listed, in whatever order the file
    // system returns them.
    const QStringList files = folder.entryList({QStringLiteral("*") + QLatin1String(kExtension)},
                                               QDir::Files | QDir::Readable, QDir::Unsorted);
    for (const QString& file : files) {
        // Only the text from the last dot is cut, so "a.b.tqe" shows as "a.b"; OpenSelected adds
        // the extension back to rebuild the file name.
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        lstFiles->addItem(dot < 0 ? file : file.left(dot));
    }
    // The list shows its first entry highlighted once it has the focus; that entry is then
    // truly the chosen one, so Open acts on what the user sees.
    if (lstFiles->count() > 0) lstFiles->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void fSamples::Display() {
    Fill();
    exec();
}

void fSamples::OpenSelected(bool redraw) {
    const QList<QListWidgetItem*> chosen = lstFiles->selectedItems();
    // With an empty folder or no selection, Open does nothing and the dialog stays up.
    if (chosen.isEmpty()) return;
    QListWidgetItem* entry = chosen.front();
    // Hiding ends the modal run started by Display before the project loads.
    hide();
    const std::string path = folder_ + QFile::encodeName(entry->text()).toStdString() + kExtension;
    if (load_) load_(path);
    // Only the Open button asks for the redraw; a double-click passes false.
    if (redraw && CurrentPage) CurrentPage->Redraw();
}

}  // namespace host
