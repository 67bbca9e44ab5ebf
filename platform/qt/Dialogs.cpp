#include "Dialogs.h"

#include "FontEngine.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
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
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Our descriptions already say what they hold.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (save && !request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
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

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice& initial) {
    const std::string initialFace = UnicodeToAnsi(initial.face);
    QFont font(FontEngine::MapFace(initialFace, 0));
    if (initial.size > 0) font.setPointSizeF(initial.size);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikethrough);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, Owner());
    if (!ok) return std::nullopt;
    FontChoice result = initial;
    // The dialog lists installed families; the model keeps Windows face names, so a family
    // that stands in for a known face is given back under that face.
    result.face = chosen.family();
    if (FontEngine::MapFace(initialFace, 0) == result.face) {
        result.face = initial.face;
    } else {
        for (const char* face : {"Times New Roman", "Arial", "Courier New", "Symbol", "Tahoma"})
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
    return result;
}

}  // namespace plat
