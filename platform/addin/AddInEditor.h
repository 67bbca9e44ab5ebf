// The editor window's half of an add-in, the same for every add-in: sending the document back
// to the host, File > Close and the close box, what a failed send says, the host's Update and
// SetScale (held while a dialog is open), and keeping the person's unsent changes.
//
// Each editor window fills in an AddInDocument: what its document is, how it is read, written
// and drawn, and what it is called. AddInEditor owns the behaviour:
//   - Unsent changes: the document as it would be written now differs from what it was right
//     after the last load, new document or send. The editor never ends while it holds some,
//     unless the person answers No to "Do you want to update project?" (the host's ShutDown
//     ends it at once, and an emptied document is never sent, so a Yes with nothing to send
//     ends too).
//   - A host Update for the item being edited (same host, same name and hand-out token, same
//     data string as last read or sent) keeps unsent changes and only brings the window to the front; an Update for
//     another or a new item asks "Do you want to update project?" first (Yes sends to the item
//     the changes came from, No drops them, Cancel keeps editing and leaves the Update unread).
//     The host's call itself is always answered at once.
//   - Data the document refuses leaves a new document that is not linked to the item it came
//     from: it goes back as a new item. The editor, not the document, says why.
// A stand-alone editor ("/debug") has nobody to send to: it sends nothing and ends when closed,
// as there is nowhere its changes could be kept.
#pragma once

#include "platform/addin/AddInPendingCalls.h"
#include "platform/automation/Automation.h"
#include "platform/DialogService.h"  // WithReason, for the editors' messages
#include "platform/Runtime.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QCloseEvent;
class QWidget;

namespace plat {

class ObjectFactory;

// The window's property naming the item it shows once a host Update has been read (empty for a
// new item or refused data): what a watcher outside the window (the start-up bench) waits for.
inline constexpr const char* kShownItemProperty = "shownItem";

// How a send to the host ended.
enum class SendResult {
    NothingToSend,  // nobody to send to ("/debug"), or an emptied document
    Sent,
    Failed,         // the document could not be written or the host not reached; the user was told
};

// What reading a data string came to. The reader shows nothing: AddInEditor says what it came to.
struct AddInLoadResult {
    // False: the data was refused and a new document stands in its place; the message says why
    // (RefusedDataMessage of Reason and NewerVersion).
    bool Loaded = true;
    std::string Reason;
    // Read, with something the person should know (a part that took its defaults): shown as a
    // message; the document stays and stays linked to its item.
    std::string Notice;
    // Refused as saved in a newer version of the format: that version, which the message names
    // in place of the reason.
    int32_t NewerVersion = 0;

    static AddInLoadResult Refused(std::string reason, int32_t newerVersion = 0) {
        return {false, std::move(reason), {}, newerVersion};
    }
};

// What an add-in says its document is called.
struct AddInNames {
    std::string InternalName;  // sent back as SenderName: "Sumbrel"
    Variant Version;           // the handshake value as this add-in passes it (1097)
    QString Noun;              // in messages: "equation"
    QString Caption;           // its window's caption, the title of its own messages: "Equation"
};

// What an editor window fills in.
class AddInDocument {
public:
    virtual ~AddInDocument() = default;

    virtual AddInNames DocumentNames() const = 0;
    // True for a document that is never sent (an emptied equation or figure).
    virtual bool DocumentIsEmpty() const = 0;
    // The data string as it would be sent now; throws (std::exception, with the reason) when the
    // document cannot be written.
    virtual std::string DocumentData() = 0;
    // What unsent changes are judged by: the data string, less what only records the window
    // (the equation's drawing area).
    virtual std::string DocumentDataCompared() { return DocumentData(); }
    // The picture sent with the data, as a metafile string.
    virtual std::string DocumentPicture() = 0;
    // A new document, shown.
    virtual void NewDocument() = 0;
    // Reads a (non-empty) data string and shows it. Refused: see AddInLoadResult.
    virtual AddInLoadResult LoadDocument(const std::string& Data) = 0;
    // Brings the window to the front, shown and not minimised.
    virtual void ShowEditor() = 0;
};

class AddInEditor : public QObject {
public:
    // ApplyScale takes the host's scale (each add-in holds it its own way).
    AddInEditor(AddInDocument& Document, QWidget& Window, std::function<void(double)> ApplyScale);
    ~AddInEditor() override;

    // File > Update, disabled for a new item (set once the window's menus exist).
    void SetUpdateCommand(QAction* Command) { updateCommand_ = Command; }

    // ---- The host's calls (answered at once; read once no dialog is open) ----
    void LinkUpdate(std::string FileString, std::string SenderName, std::string ItemName, std::string HandOut = {});
    void LinkSetScale(double HiMPerPixel);
    bool HasPendingUpdate() const { return pending_.HasPending(); }
    // Held while the window does something an Update must not interrupt.
    AddInPendingCalls& Pending() { return pending_; }

    // ---- The edit ----
    // The host that opened the document and the item it came from ("" for a new item).
    const std::string& SenderName() const { return sender_; }
    const std::string& ItemName() const { return item_; }
    bool HasUnsentChanges();
    // What the last host Update's data came to.
    const AddInLoadResult& LastLoad() const { return lastLoad_; }
    // The document on screen is the one the host holds (a new document, just read or sent).
    void TakeBaseline();

    // ---- Commands ----
    // Sends the document to the host (File > Update); a failure is reported.
    SendResult Send();
    // File > Close: asks, then sends (Yes), ends (Yes once not failed, or No) or does nothing.
    void CloseByMenu();
    // The window's closeEvent: the close box sends without asking and ends the program; a
    // failed send keeps the window open.
    void CloseEvent(QCloseEvent* Event);
    // "/debug": a new document with nobody to send it to.
    void OpenStandAlone();

    // ---- Seams ----
    // Where sends create the host's object (not owned); null: the running host over the link.
    void SetSendFactory(ObjectFactory* Factory) { sendFactory_ = Factory; }
    // Ends the program; by default leaves the event loop (quitting would close the window again).
    std::function<void()> EndProgram;

    static constexpr const char* kUpdateQuestion = "Do you want to update project?";

private:
    void ApplyUpdate(const AddInPendingCalls::Update& Update);
    // False when the Update must not replace the document (the person keeps the changes).
    bool MayReplaceDocument(const AddInPendingCalls::Update& Update);
    void ReportFailedSend();
    void End();

    AddInDocument& document_;
    QWidget& window_;
    AddInPendingCalls pending_;
    QAction* updateCommand_ = nullptr;
    ObjectFactory* sendFactory_ = nullptr;
    std::string sender_;
    std::string item_;
    // The host's token for the item's hand-out, sent back with it; empty when none came.
    std::string handOut_;
    // The data string the host's item holds as far as this editor knows: the one read, or last
    // sent to it; empty when not linked to an item.
    std::string itemData_;
    std::string baseline_;
    AddInLoadResult lastLoad_;
    bool ending_ = false;
};

}  // namespace plat
