#include "platform/qt/Dialogs.h"

#include "platform/FontEngine.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace plat {

// ---- The Qt service is the default wherever platform_qt is linked ----

namespace {

QtDialogs& QtService() {
    static QtDialogs service;
    return service;
}

}  // namespace

// The link interface of platform_qt asks for this symbol, so this file is always linked in and
// the Qt dialogs become the default before main runs.
extern "C" const bool orv_qt_dialogs_default;
extern "C" const bool orv_qt_dialogs_default = (SetDefaultDialogs(&QtService()), true);

// ---- Qt dialogs ----

namespace {

QWidget* Owner() { return QApplication::activeWindow(); }

QMessageBox::StandardButton StandardButtonOf(MsgResult result) {
    switch (result) {
    case MsgResult::OK: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Abort: return QMessageBox::Abort;
    case MsgResult::Retry: return QMessageBox::Retry;
    case MsgResult::Ignore: return QMessageBox::Ignore;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon QtIconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The window system fills an empty title with the program's name; a space keeps it blank.
QString ShownTitle(const QString& title) { return title.isEmpty() ? QStringLiteral(" ") : title; }

QString RunFileDialog(const FileRequest& request, bool save) {
    QFileDialog dialog(Owner(), ShownTitle(request.title), request.folder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save || request.acceptMissing ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Our descriptions already say what they hold.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (save && !request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
    // The programs ask about replacing a file themselves, in their own words; asking here too
    // would put the question twice.
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

MsgResult QtDialogs::Message(const MessageRequest& request) {
    QMessageBox box(Owner());
    box.setWindowTitle(ShownTitle(request.title));
    box.setText(request.text);
    box.setIcon(QtIconOf(request.icon));
    const std::vector<MsgResult> results = ButtonsOf(request.buttons);
    std::vector<QAbstractButton*> buttons;
    for (MsgResult result : results) buttons.push_back(box.addButton(StandardButtonOf(result)));
    const size_t preferred = static_cast<size_t>(std::clamp(request.defaultButton, 0, 2));
    box.setDefaultButton(static_cast<QPushButton*>(buttons[std::min(preferred, buttons.size() - 1)]));
    const MsgResult dismiss = DismissResult(request.buttons);
    box.setEscapeButton(buttons[static_cast<size_t>(
        std::find(results.begin(), results.end(), dismiss) - results.begin())]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return results[i];
    return dismiss;
}

QString QtDialogs::OpenFile(const FileRequest& request) { return RunFileDialog(request, false); }

QString QtDialogs::SaveFile(const FileRequest& request) { return RunFileDialog(request, true); }

std::optional<ColorRef> QtDialogs::ChooseColor(ColorRef initial) {
    const QColor chosen =
        QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), Owner());
    if (!chosen.isValid()) return std::nullopt;
    return Rgb(chosen.red(), chosen.green(), chosen.blue());
}

namespace {

// The colours the classic font dialog offers in its effects: the sixteen of the standard
// palette. Any other colour is listed as "Custom"; "Other..." picks one with the colour dialog.
struct NamedColor {
    const char* name;
    ColorRef color;
};
const NamedColor kFontColors[] = {
    {"Black", Rgb(0, 0, 0)},         {"Maroon", Rgb(128, 0, 0)},   {"Green", Rgb(0, 128, 0)},
    {"Olive", Rgb(128, 128, 0)},     {"Navy", Rgb(0, 0, 128)},     {"Purple", Rgb(128, 0, 128)},
    {"Teal", Rgb(0, 128, 128)},      {"Gray", Rgb(128, 128, 128)}, {"Silver", Rgb(192, 192, 192)},
    {"Red", Rgb(255, 0, 0)},         {"Lime", Rgb(0, 255, 0)},     {"Yellow", Rgb(255, 255, 0)},
    {"Blue", Rgb(0, 0, 255)},        {"Fuchsia", Rgb(255, 0, 255)}, {"Aqua", Rgb(0, 255, 255)},
    {"White", Rgb(255, 255, 255)},
};
constexpr int kColorRole = Qt::UserRole;
constexpr int kOtherRole = Qt::UserRole + 1;

QIcon Swatch(ColorRef color) {
    QPixmap swatch(16, 12);
    swatch.fill(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    QPainter painter(&swatch);
    painter.setPen(Qt::darkGray);
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}

// Selects the colour's entry, adding a "Custom" entry (before "Other...") when it has none.
void SelectColor(QComboBox* combo, ColorRef color) {
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemData(i, kOtherRole).toBool() && combo->itemData(i, kColorRole).toUInt() == color) {
            combo->setCurrentIndex(i);
            return;
        }
    const int other = combo->count() - 1;
    combo->insertItem(other, Swatch(color), QStringLiteral("Custom"), QVariant::fromValue(static_cast<uint>(color)));
    combo->setCurrentIndex(other);
}

// The colour choice, put beside the dialog's other effects (strike-out, underline).
QComboBox* AddColorChoice(QFontDialog& dialog, ColorRef initial) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("cboColor"));
    for (const NamedColor& entry : kFontColors)
        combo->addItem(Swatch(entry.color), QString::fromLatin1(entry.name),
                       QVariant::fromValue(static_cast<uint>(entry.color)));
    combo->addItem(QStringLiteral("Other..."));
    combo->setItemData(combo->count() - 1, true, kOtherRole);
    SelectColor(combo, initial);
    int last = combo->currentIndex();
    QObject::connect(combo, &QComboBox::activated, combo, [combo, last](int index) mutable {
        if (combo->itemData(index, kOtherRole).toBool()) {
            const ColorRef previous = combo->itemData(last, kColorRole).toUInt();
            const QColor chosen = QColorDialog::getColor(
                QColor(RedOf(previous), GreenOf(previous), BlueOf(previous)), combo->window());
            if (chosen.isValid())
                SelectColor(combo, Rgb(chosen.red(), chosen.green(), chosen.blue()));
            else
                combo->setCurrentIndex(last);
        }
        last = combo->currentIndex();
    });

    auto* label = new QLabel(QStringLiteral("&Color:"));
    label->setBuddy(combo);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(combo, 1);
    // The effects group holds the check boxes; without one (another Qt), the row goes last.
    QCheckBox* effect = dialog.findChild<QCheckBox*>();
    auto* group = effect ? qobject_cast<QBoxLayout*>(effect->parentWidget()->layout()) : nullptr;
    if (group) {
        group->addLayout(row);
    } else if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (dialog.layout()) {
        dialog.layout()->addItem(row);
    }
    return combo;
}

}  // namespace

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice& initial) {
    const std::string initialFace = UnicodeToAnsi(initial.face);
    QFont font(FontEngine::MapFace(initialFace, 0));
    if (initial.size > 0) font.setPointSizeF(initial.size);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikethrough);
    // Qt's own dialog, which can take the colour choice it lacks.
    QFontDialog dialog(font, Owner());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    QComboBox* color = AddColorChoice(dialog, initial.color);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    FontChoice result = initial;
    // The dialog lists installed families; the model keeps Windows face names, so a family
    // that stands in for a known face is given back under that face. A family listed with its
    // foundry ("Nimbus Roman [urw]") or by a generic name ("Serif") is given back as the family
    // it draws with: nothing but Qt knows those names.
    result.face = FontEngine::WithoutFoundry(QFontInfo(chosen).family());
    if (FontEngine::MapFace(initialFace, 0) == result.face) {
        result.face = FontEngine::WithoutFoundry(initial.face);
    } else {
        // Not Symbol: a face of that name draws symbol codes, whatever Qt shows in its place, so
        // DejaVu Sans chosen here would come back drawing Greek letters.
        for (const char* face : {"Times New Roman", "Arial", "Courier New", "Tahoma"})
            if (FontEngine::MapFace(face, 0) == result.face) {
                result.face = QString::fromLatin1(face);
                break;
            }
    }
    result.size = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : initial.size;
    result.bold = chosen.bold();
    result.italic = chosen.italic();
    result.underline = chosen.underline();
    result.strikethrough = chosen.strikeOut();
    result.color = color->currentData(kColorRole).toUInt();
    return result;
}

}  // namespace plat
