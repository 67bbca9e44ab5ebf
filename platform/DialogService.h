// Message boxes and the common dialogs (open and save file, colour, font) behind one
// replaceable service, free of Qt Widgets so that model libraries can report through it. The
// programs show Qt dialogs (platform_qt, Dialogs.h); tests install ScriptedDialogs
// (platform/tests/ScriptedDialogs.h), which records every call and answers from a queue, so no
// test ever waits on a modal window.
#pragma once

#include "platform/GdiTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace plat {

// ---- Message boxes, with the classic numeric values so a style reads as in the programs
// ("critical + Yes/No" is kMbCritical | kMbYesNo) ----

enum class MsgButtons : uint32_t {
    OK = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
};

enum class MsgIcon : uint32_t {
    None = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

enum class MsgResult : int {
    OK = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

// Style bits.
constexpr uint32_t kMbOKOnly = 0;
constexpr uint32_t kMbOKCancel = 1;
constexpr uint32_t kMbAbortRetryIgnore = 2;
constexpr uint32_t kMbYesNoCancel = 3;
constexpr uint32_t kMbYesNo = 4;
constexpr uint32_t kMbRetryCancel = 5;
constexpr uint32_t kMbCritical = 16;
constexpr uint32_t kMbQuestion = 32;
constexpr uint32_t kMbExclamation = 48;
constexpr uint32_t kMbInformation = 64;
constexpr uint32_t kMbDefaultButton1 = 0;
constexpr uint32_t kMbDefaultButton2 = 256;
constexpr uint32_t kMbDefaultButton3 = 512;

struct MessageRequest {
    QString text;
    QString title;  // shown as given: an empty title is an empty title
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    int defaultButton = 0;  // 0, 1 or 2: which of the buttons, from the left

    // Reads a classic style value (buttons | icon | default button). Unknown button sets
    // read as OK, unknown icons as none.
    static MessageRequest FromStyle(const QString& text, uint32_t style, const QString& title);
};

// The buttons of a set, left to right.
std::vector<MsgResult> ButtonsOf(MsgButtons buttons);
// What closing the box without choosing gives (Escape or the close box): Cancel when the set
// has it, else No, else Abort, else OK.
MsgResult DismissResult(MsgButtons buttons);

// ---- Common dialogs ----

struct FileRequest {
    QString title;
    // The classic form: "Description|patterns|Description|patterns", patterns separated by ";"
    // ("Text (*.txt)|*.txt|All Files (*.*)|*.*").
    QString filter;
    QString fileName;         // initial file name (or full path)
    QString folder;           // initial folder; empty: the dialog's own choice
    QString defaultExtension; // save dialogs: added when the user types a name without one
    // Open dialogs: a typed name that names no file is returned too, for the program to say
    // in its own words that it is missing (instead of the dialog's own box first).
    bool acceptMissing = false;
};

struct FontChoice {
    QString face;  // Windows face name as the model stores it ("Times New Roman")
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    ColorRef color = 0;  // the text colour (the dialog's effects)
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// The classic filter as Qt name filters: "Description (pattern pattern)" each. Pairs with an
// empty pattern part are dropped; a missing pattern part after a description reads as "*".
QStringList QtNameFilters(const QString& classicFilter);

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MsgResult Message(const MessageRequest& request) = 0;
    // The chosen path; empty when cancelled.
    virtual QString OpenFile(const FileRequest& request) = 0;
    virtual QString SaveFile(const FileRequest& request) = 0;
    // Colours are 0x00BBGGRR. Empty when cancelled.
    virtual std::optional<ColorRef> ChooseColor(ColorRef initial) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;
};

// The process-wide service: the installed one, else the default. The default is the Qt one in
// every program that links platform_qt; without it, a service that answers as a user who
// cancels (tools without a display).
DialogService& Dialogs();
// Installs a service (not owned) and returns the one it replaces; nullptr restores the Qt one.
DialogService* SetDialogs(DialogService* service);
// Replaces the default service (not owned); nullptr gives back the cancelling one.
void SetDefaultDialogs(DialogService* service);

// Shorthand for the common call: MsgBox("Unable to open file", kMbCritical, "Orvanel").
MsgResult MsgBox(const QString& text, uint32_t style = kMbOKOnly, const QString& title = {});

// A message's first sentence followed by a reason as its second sentence ("Unable to open file.
// Invalid file format. Read past the end of the data."); the first alone when there is none.
// The reason's first letter is made a capital, unless the reason opens with a file's path or
// name ("fifo.ovd is not a regular file"), which is shown as it was given.
QString WithReason(const QString& First, std::string_view Why);

// What an editor says when it refuses a document's data (titled "Open", with the critical icon):
// "Unable to open file. Invalid file format." with the reason as its second sentence, or, for
// data saved in a newer version of its format (NewerVersion above 0), "Unable to open file. File
// was saved in a newer version (N)." Loaders only say why; whoever loaded the data for a person
// shows this.
QString RefusedDataMessage(std::string_view Reason, int32_t NewerVersion = 0);

}  // namespace plat
