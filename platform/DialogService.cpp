/*
 * Turns classic numeric message-box styles and "|"-separated file filters into the service's
 * request types, and sends every dialog through one process-wide DialogService. Dialogs() uses the
 * installed service when there is one, else a default that starts as a built-in service answering
 * each dialog as a user who cancels. Neither setter takes ownership of the service it is given.
 * WithReason and RefusedDataMessage build two-sentence error texts, and MsgBox sends a styled box
 * through whichever service is current.
 */
#include "platform/DialogService.h"

#include "platform/FontEngine.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <sys/stat.h>

namespace plat {

// ---- Message boxes ----

MessageRequest MessageRequest::FromStyle(const QString& text, uint32_t style, const QString& title) {
    MessageRequest request;
    request.text = text;
    request.title = title;
    // Buttons sit in the low three bits; 6 and 7 fall back to OK. Example: kMbCritical | kMbYesNo
    // = 20 gives 20 & 7 = 4 (YesNo) and 20 & 0x70 = 16 (Critical).
    const uint32_t buttons = style & 0x7;
    request.buttons = buttons <= 5 ? static_cast<MsgButtons>(buttons) : MsgButtons::OK;
    const uint32_t icon = style & 0x70;
    // The masked icon is a multiple of 16 from 0 to 112; 80, 96 and 112 read as no icon.
    request.icon = icon <= 64 ? static_cast<MsgIcon>(icon) : MsgIcon::None;
    // Bits 8 and 9: kMbDefaultButton3 (512) gives 2, while 768 gives 3 and is reset to 0 below.
    request.defaultButton = static_cast<int>((style >> 8) & 0x3);
    if (request.defaultButton > 2) request.defaultButton = 0;
    return request;
}

std::vector<MsgResult> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK: return {MsgResult::OK};
    case MsgButtons::OKCancel: return {MsgResult::OK, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    }
    // Reached only for a value outside the named sets, for example one cast from an unchecked
    // number.
    return {MsgResult::OK};
}

// Example: AbortRetryIgnore holds neither Cancel nor No, so it gives Abort.
MsgResult DismissResult(MsgButtons buttons) {
    const std::vector<MsgResult> set = ButtonsOf(buttons);
    for (MsgResult preferred : {MsgResult::Cancel, MsgResult::No, MsgResult::Abort})
        if (std::find(set.begin(), set.end(), preferred) != set.end()) return preferred;
    return MsgResult::OK;
}

// ---- Filters ----

QStringList QtNameFilters(const QString& classicFilter) {
    QStringList filters;
    if (classicFilter.isEmpty()) return filters;
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    // Parts are read in pairs. "Text (*.txt)|*.txt|All Files (*.*)|*.*" gives "Text (*.txt)
    // (*.txt)" and "All Files (*.*) (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size()) {
            for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString p = pattern.trimmed();
                // "*.*" means every file; on this system it would miss names without a dot.
                if (!p.isEmpty()) patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
            }
            // A pair whose pattern part is empty, or holds only ";", is dropped.
            if (patterns.isEmpty()) continue;
        } else {
            // A trailing "|" leaves an empty last description, which is skipped, so "A|*.a|" gives
            // one filter.
            if (description.isEmpty()) continue;
            patterns << QStringLiteral("*");
        }
        // The patterns go last in parentheses, where Qt reads them; the description keeps
        // any parentheses of its own and is shown as written.
        filters << (description.isEmpty() ? patterns.join(QLatin1Char(' '))
                                          : description + QStringLiteral(" (") +
                                                patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

// ---- The process-wide service ----

namespace {

// Answers every dialog as a user who closes it without choosing.
class CancellingDialogs : public DialogService {
public:
    // For example, a YesNo box answers No.
    MsgResult Message(const MessageRequest& request) override { return DismissResult(request.buttons); }
    QString OpenFile(const FileRequest&) override { return {}; }
    QString SaveFile(const FileRequest&) override { return {}; }
    std::optional<ColorRef> ChooseColor(ColorRef) override { return std::nullopt; }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
};

DialogService& Cancelling() {
    static CancellingDialogs service;
    return service;
}

DialogService*& Installed() {
    static DialogService* installed = nullptr;
    return installed;
}

DialogService*& Default() {
    // This holds the built-in cancelling service until SetDefaultDialogs replaces it.
    static DialogService* fallback = &Cancelling();
    return fallback;
}

}  // namespace

DialogService& Dialogs() { return Installed() ? *Installed() : *Default(); }

DialogService* SetDialogs(DialogService* service) {
    // When nothing is installed, this is the default service. Handing it back to SetDialogs
    // installs that default explicitly rather than clearing the slot.
    DialogService* previous = &Dialogs();
    Installed() = service;
    return previous;
}

void SetDefaultDialogs(DialogService* service) { Default() = service ? service : &Cancelling(); }

namespace {

// True when the reason opens with a path or a file's name: a first word holding a "/" or a
// name with an extension, or an opening run of words that names an entry of the file system
// (a relative name without an extension, or one with spaces).
bool OpensWithPath(std::string_view why) {
    // If there is no space, the first word is the whole reason.
    const std::string_view first = why.substr(0, why.find(' '));
    if (first.find('/') != std::string_view::npos) return true;
    const size_t dot = first.find('.');
    // A dot counts only when a letter or digit follows it, so "fifo.ovd" counts and a trailing
    // "end." does not.
    if (dot != std::string_view::npos && dot + 1 < first.size() && std::isalnum(static_cast<unsigned char>(first[dot + 1])))
        return true;
    size_t end = 0;
    // Each prefix ending at one of the first eight spaces is tried, then the whole string once
    // find returns npos. "my file is gone" tries "my", "my file", "my file is" and "my file is
    // gone". Relative names resolve against the working directory, and lstat also matches a
    // dangling link.
    for (int words = 0; words < 8 && end != std::string_view::npos; ++words) {
        end = why.find(' ', end + (words > 0 ? 1 : 0));
        struct stat entry {};
        if (::lstat(std::string(why.substr(0, end)).c_str(), &entry) == 0) return true;
    }
    return false;
}

}  // namespace

QString WithReason(const QString& First, std::string_view Why) {
    if (Why.empty()) return First;
    QString reason = AnsiToUnicode(Why);
    // Only the first character is raised; the rest keeps its case.
    if (!OpensWithPath(Why)) reason[0] = reason[0].toUpper();
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    return First + QLatin1Char(' ') + reason;
}

QString RefusedDataMessage(std::string_view Reason, int32_t NewerVersion) {
    // A newer version takes precedence, and any reason is then left out.
    if (NewerVersion > 0)
        return QStringLiteral("Unable to open file. File was saved in a newer version (%1).").arg(NewerVersion);
    return WithReason(QStringLiteral("Unable to open file. Invalid file format."), Reason);
}

MsgResult MsgBox(const QString& text, uint32_t style, const QString& title) {
    // An omitted title stays empty rather than taking a program name.
    return Dialogs().Message(MessageRequest::FromStyle(text, style, title));
}

}  // namespace plat
