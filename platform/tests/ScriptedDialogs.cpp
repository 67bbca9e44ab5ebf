/*
 * Answers each dialog call from a queue that the Answer methods fill, and records every call
 * before answering it. The queue is a deque of variants, and the variant's held type tells which
 * kind of dialog an answer is for. Take checks that the front answer has the type the call needs
 * and pops it. Otherwise it reports a failure and leaves the caller's cancel answer in place.
 * Failures go both to a list and to the handler, and the destructor reports any answers never
 * taken.
 */
#include "platform/tests/ScriptedDialogs.h"

#include <algorithm>
#include <string>

namespace plat {

namespace {

// Gives the wording used in failure messages; the return after the switch covers a value outside
// the enum.
const char* KindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
    case ScriptedDialogs::Kind::Message: return "message box";
    case ScriptedDialogs::Kind::OpenFile: return "open-file dialog";
    case ScriptedDialogs::Kind::SaveFile: return "save-file dialog";
    case ScriptedDialogs::Kind::Color: return "colour dialog";
    case ScriptedDialogs::Kind::Font: return "font dialog";
    }
    return "dialog";
}

}  // namespace

// An empty handler is allowed: Fail then falls back to a console warning.
ScriptedDialogs::ScriptedDialogs(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

// Answers left over mean the code under test asked for fewer dialogs than the test scripted; they
// are reported once, with their count.
ScriptedDialogs::~ScriptedDialogs() {
    if (!answers_.empty())
        Fail(QStringLiteral("%1 queued dialog answer(s) were never asked for").arg(answers_.size()));
}

// Every problem is kept for Failures() even when a handler is set, so a test can still inspect
// them after the calls.
void ScriptedDialogs::Fail(const QString& problem) {
    failures_ << problem;
    if (onFailure_)
        onFailure_(problem);
    else
        qWarning("ScriptedDialogs: %s", qUtf8Printable(problem));
}

// Each Answer method returns the double itself so answers chain, e.g.
// AnswerMessage(...).AnswerFile(...).
ScriptedDialogs& ScriptedDialogs::AnswerMessage(MsgResult result) {
    answers_.emplace_back(result);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerFile(QString path) {
    answers_.emplace_back(std::move(path));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerColor(std::optional<ColorRef> color) {
    answers_.emplace_back(color);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerFont(std::optional<FontChoice> font) {
    answers_.emplace_back(std::move(font));
    return *this;
}

// The variant's type is the only kind check, so a QString answer is taken by either OpenFile or
// SaveFile. On an empty queue or a mismatch, `answer` is left untouched and the caller's preset
// value stands.
template <typename T>
bool ScriptedDialogs::Take(const char* what, T& answer) {
    if (answers_.empty()) {
        Fail(QStringLiteral("unexpected %1: no answer queued").arg(QLatin1String(what)));
        return false;
    }
    if (!std::holds_alternative<T>(answers_.front())) {
        // Left in place: the call the test meant it for may still come.
        Fail(QStringLiteral("unexpected %1: the next queued answer is for another kind of dialog")
                 .arg(QLatin1String(what)));
        return false;
    }
    answer = std::get<T>(std::move(answers_.front()));
    answers_.pop_front();
    return true;
}

// The call is recorded before any check, so calls that fail still appear in Calls(); the box's
// dismiss result serves as the cancel answer.
MsgResult ScriptedDialogs::Message(const MessageRequest& request) {
    Call call;
    call.kind = Kind::Message;
    call.message = request;
    calls_.push_back(call);
    const MsgResult dismiss = DismissResult(request.buttons);
    const std::string what = std::string(KindName(Kind::Message)) + " \"" + request.text.toStdString() + "\"";
    MsgResult answer = dismiss;
    if (!Take(what.c_str(), answer)) return dismiss;
    // By this point Take has already popped the answer, so an answer that is not one of the box's
    // buttons is used up as well as rejected.
    const std::vector<MsgResult> set = ButtonsOf(request.buttons);
    if (std::find(set.begin(), set.end(), answer) == set.end()) {
        Fail(QStringLiteral("queued answer %1 is not a button of the message box \"%2\"")
                 .arg(static_cast<int>(answer))
                 .arg(request.text));
        return dismiss;
    }
    return answer;
}

QString ScriptedDialogs::OpenFile(const FileRequest& request) {
    return Reply<QString>(Kind::OpenFile, [&](Call& call) { call.file = request; });
}

QString ScriptedDialogs::SaveFile(const FileRequest& request) {
    return Reply<QString>(Kind::SaveFile, [&](Call& call) { call.file = request; });
}

std::optional<ColorRef> ScriptedDialogs::ChooseColor(ColorRef initial) {
    return Reply<std::optional<ColorRef>>(Kind::Color, [&](Call& call) { call.color = initial; });
}

std::optional<FontChoice> ScriptedDialogs::ChooseFont(const FontChoice& initial) {
    return Reply<std::optional<FontChoice>>(Kind::Font, [&](Call& call) { call.font = initial; });
}

// `T answer{}` value-initialises: an empty QString for file dialogs and an empty optional for
// colour and font, which is what a failed Take returns.
template <typename T>
T ScriptedDialogs::Reply(Kind kind, const std::function<void(Call&)>& fill) {
    Call call;
    call.kind = kind;
    fill(call);
    calls_.push_back(std::move(call));
    T answer{};
    Take(KindName(kind), answer);
    return answer;
}

}  // namespace plat
