// The dialog service tests install: it records every call and answers from a queue.
#pragma once

#include "platform/DialogService.h"

#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace plat {

// The test double. Every call is recorded; each answers from the queue, which must hold an
// answer of the call's kind (a message answer must also be one of the box's buttons). A call
// without a fitting answer is reported through the failure handler and gets the answer of a
// user who cancels, so a test fails clearly and never blocks.
class ScriptedDialogs : public DialogService {
public:
    enum class Kind { Message, OpenFile, SaveFile, Color, Font };

    struct Call {
        Kind kind = Kind::Message;
        MessageRequest message;  // for messages
        FileRequest file;        // for file dialogs
        ColorRef color = 0;      // for colour dialogs: the initial colour
        FontChoice font;         // for font dialogs: the initial font
    };

    using FailureHandler = std::function<void(const QString& problem)>;
    // The handler (by default a warning on the console) also receives a note for each
    // answer still queued when the double is destroyed.
    explicit ScriptedDialogs(FailureHandler onFailure = {});
    ~ScriptedDialogs() override;

    ScriptedDialogs& AnswerMessage(MsgResult result);
    ScriptedDialogs& AnswerFile(QString path);  // an empty path cancels
    ScriptedDialogs& AnswerColor(std::optional<ColorRef> color);
    ScriptedDialogs& AnswerFont(std::optional<FontChoice> font);

    const std::vector<Call>& Calls() const { return calls_; }
    const QStringList& Failures() const { return failures_; }
    size_t PendingAnswers() const { return answers_.size(); }

    MsgResult Message(const MessageRequest& request) override;
    QString OpenFile(const FileRequest& request) override;
    QString SaveFile(const FileRequest& request) override;
    std::optional<ColorRef> ChooseColor(ColorRef initial) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;

private:
    using Answer = std::variant<MsgResult, QString, std::optional<ColorRef>, std::optional<FontChoice>>;
    // Takes the next answer when it is of the call's kind; false (reported) otherwise.
    template <typename T>
    bool Take(const char* what, T& answer);
    // Records the call `fill` completes and takes its answer: the answer of a user who cancels
    // when none fits.
    template <typename T>
    T Reply(Kind kind, const std::function<void(Call&)>& fill);
    void Fail(const QString& problem);

    FailureHandler onFailure_;
    std::deque<Answer> answers_;
    std::vector<Call> calls_;
    QStringList failures_;
};

}  // namespace plat
