// What a person does in a dialog the program shows, for tests that drive real dialogs: the
// forms' OK and Cancel buttons, and a name typed into a file dialog.
#pragma once

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMetaObject>
#include <QString>

namespace plat::test {

// Presses the form's OK; true when that closed it, false when it refused what it holds and
// stays open.
template <typename Form>
bool OkCloses(Form* dialog) {
    dialog->cmdOK->click();
    return !dialog->isVisible();
}

// Presses the form's Cancel if the dialog is still open, as a person leaving it would.
template <typename Form>
void CancelIfOpen(Form* dialog) {
    if (dialog->isVisible()) dialog->cmdCancel->click();
}

// QFileDialog and QMessageBox hide accept(); through QDialog it is public and still their own.
inline void Accept(QDialog* dialog) { dialog->accept(); }

// Accepts once the events in hand are done: a box the dialog brings up from inside accept must
// find the caller (a timer, say) free to answer it.
inline void AcceptLater(QDialog* dialog) {
    QMetaObject::invokeMethod(dialog, [dialog] { dialog->accept(); }, Qt::QueuedConnection);
}

// The file dialog lists its folder in the background and may redo the selection when the
// listing arrives, and it leaves its name box alone while that box has the focus: selects
// `name` (again) unless the dialog already reports `expected`, and says whether it does.
inline bool SelectUntilReported(QFileDialog* dialog, const QString& name, const QString& expected) {
    if (QDir::cleanPath(dialog->selectedFiles().value(0)) == QDir::cleanPath(expected)) return true;
    if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
    dialog->selectFile(name);
    return false;
}

}  // namespace plat::test
