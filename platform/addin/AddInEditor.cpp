#include "platform/addin/AddInEditor.h"

#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/addin/HostSend.h"
#include "platform/Runtime.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

#include <exception>

namespace plat {

AddInEditor::AddInEditor(AddInDocument& Document, QWidget& Window, std::function<void(double)> ApplyScale)
    : document_(Document), window_(Window),
      pending_(AddInPendingCalls::Handlers{
          .Show = [this] { document_.ShowEditor(); },
          .Apply = [this](const AddInPendingCalls::Update& update) { ApplyUpdate(update); },
          .ApplyScale = std::move(ApplyScale),
      }) {
    EndProgram = [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
}

AddInEditor::~AddInEditor() = default;

// ---- The host's calls --------------------------------------------------------------------------

void AddInEditor::LinkUpdate(std::string FileString, std::string SenderName, std::string ItemName,
                             std::string HandOut) {
    pending_.LinkUpdate(std::move(FileString), std::move(SenderName), std::move(ItemName), std::move(HandOut));
}

void AddInEditor::LinkSetScale(double HiMPerPixel) { pending_.LinkSetScale(HiMPerPixel); }

bool AddInEditor::MayReplaceDocument(const AddInPendingCalls::Update& update) {
    // Changes made with nobody to send them to have nowhere to go.
    if (sender_.empty() || !HasUnsentChanges()) return true;
    if (!item_.empty() && update.ItemName == item_ && update.SenderName == sender_ &&
        update.HandOut == handOut_ && update.FileString == itemData_) {
        // The item being edited, opened again: the window is in front, the changes stay.
        document_.ShowEditor();
        return false;
    }
    switch (MsgBox(QString::fromLatin1(kUpdateQuestion), kMbYesNoCancel | kMbExclamation,
                   document_.DocumentNames().Caption)) {
    case MsgResult::Yes:
        // To the item the changes came from; a send that failed keeps them here.
        return Send() != SendResult::Failed;
    case MsgResult::No: return true;
    default: return false;
    }
}

void AddInEditor::ApplyUpdate(const AddInPendingCalls::Update& update) {
    if (!MayReplaceDocument(update)) return;
    std::string itemName = update.ItemName;
    lastLoad_ = AddInLoadResult{};
    if (update.FileString.empty()) {
        document_.NewDocument();
    } else {
        lastLoad_ = document_.LoadDocument(update.FileString);
        // Sent back over the item it came from, the new document standing in for refused data
        // would replace the item: it goes back as a new item.
        if (!lastLoad_.Loaded) itemName.clear();
    }
    sender_ = update.SenderName;
    item_ = std::move(itemName);
    handOut_ = item_.empty() ? std::string() : update.HandOut;
    itemData_ = item_.empty() ? std::string() : update.FileString;
    // A new item is sent by Close or the close box only.
    if (updateCommand_) updateCommand_->setEnabled(!update.FileString.empty() && lastLoad_.Loaded);
    TakeBaseline();
    window_.setProperty(kShownItemProperty, QString::fromStdString(item_));
    // Said once the new document is in place and linked (or not) as it will stay.
    if (!lastLoad_.Loaded)
        MsgBox(RefusedDataMessage(lastLoad_.Reason, lastLoad_.NewerVersion), kMbCritical, QStringLiteral("Open"));
    else if (!lastLoad_.Notice.empty())
        MsgBox(AnsiToUnicode(lastLoad_.Notice), kMbExclamation, document_.DocumentNames().Caption);
}

// ---- Unsent changes ----------------------------------------------------------------------------

void AddInEditor::TakeBaseline() {
    try {
        baseline_ = document_.DocumentDataCompared();
    } catch (const std::exception&) {
        // No data string is empty: a document that cannot be written counts as changed.
        baseline_.clear();
    }
}

bool AddInEditor::HasUnsentChanges() {
    try {
        return document_.DocumentDataCompared() != baseline_;
    } catch (const std::exception&) {
        return true;
    }
}

// ---- Sending back ------------------------------------------------------------------------------

SendResult AddInEditor::Send() {
    if (sender_.empty() || document_.DocumentIsEmpty()) return SendResult::NothingToSend;
    const AddInNames names = document_.DocumentNames();
    // Written first: a document that cannot be written sends nothing, so the host's item is
    // never replaced by a part of it.
    std::string data, compared;
    try {
        data = document_.DocumentData();
        compared = document_.DocumentDataCompared();
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("The %1 could not be saved (%2), so nothing was sent to %3.\n\n"
                              "The %1 stays here; change what cannot be saved and send it again.")
                   .arg(names.Noun, QString::fromLocal8Bit(e.what()), AnsiToUnicode(sender_)),
               kMbExclamation, names.Caption);
        return SendResult::Failed;
    }
    bool sent = true;
    {
        // An Update arriving while the host is called waits until the send is over.
        AddInPendingCalls::Busy busy(pending_);
        try {
            SendItemToHost(sendFactory_, sender_, names.Version, names.InternalName, data,
                           document_.DocumentPicture(), item_, handOut_);
        } catch (const std::exception&) {
            sent = false;
        }
    }
    if (!sent) {
        ReportFailedSend();
        return SendResult::Failed;
    }
    baseline_ = std::move(compared);
    // The host's item now holds what was sent.
    if (!item_.empty()) itemData_ = std::move(data);
    return SendResult::Sent;
}

void AddInEditor::ReportFailedSend() {
    const AddInNames names = document_.DocumentNames();
    const QString host = AnsiToUnicode(sender_);
    QString text = QStringLiteral("The %1 could not be sent to %2. It may have been closed.\n\n").arg(names.Noun, host);
    if (item_.empty())
        text += QStringLiteral("The %1 stays here. To send it, start %2 again with the project, then choose Close "
                               "in this window (File > Update is disabled for a new item); the %1 arrives as a "
                               "new item.")
                    .arg(names.Noun, host);
    else
        text += QStringLiteral("The %1 stays here. To send it, start %2 again with the project, then choose Close "
                               "or File > Update in this window; it arrives as a new item on the page shown, and "
                               "later sends replace that item.")
                    .arg(names.Noun, host);
    MsgBox(text, kMbExclamation, names.Caption);
}

// ---- Ending ------------------------------------------------------------------------------------

void AddInEditor::CloseByMenu() {
    switch (MsgBox(QString::fromLatin1(kUpdateQuestion), kMbYesNoCancel | kMbExclamation, QStringLiteral("Close"))) {
    case MsgResult::Yes:
        // A send that did not reach the host keeps the window, and the document, open.
        if (Send() == SendResult::Failed) return;
        End();
        break;
    case MsgResult::No: End(); break;
    default: break;
    }
}

void AddInEditor::End() {
    ending_ = true;
    window_.close();
    if (EndProgram) EndProgram();
}

void AddInEditor::CloseEvent(QCloseEvent* Event) {
    if (ending_) {
        Event->accept();
        return;
    }
    // The close box sends without asking; a send that failed keeps the window open.
    if (Send() == SendResult::Failed) {
        Event->ignore();
        return;
    }
    Event->accept();
    ending_ = true;
    if (EndProgram) EndProgram();
}

void AddInEditor::OpenStandAlone() {
    sender_.clear();
    item_.clear();
    handOut_.clear();
    itemData_.clear();
    // Nobody to send to: Update could do nothing, as for a new item.
    if (updateCommand_) updateCommand_->setEnabled(false);
    document_.ShowEditor();
    document_.NewDocument();
    TakeBaseline();
}

}  // namespace plat
