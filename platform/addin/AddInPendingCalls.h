// The host's Update and SetScale as an add-in window takes them: a call that arrives while a
// modal dialog or message box of the add-in is open, or while the add-in is itself calling the
// host (sending back), is answered at once and applied once that has ended, so the host is
// never kept waiting by an open dialog and a document is never replaced under a dialog that
// edits it. Otherwise the window is shown before the host's call returns and the data is read
// just after the reply, so a message about data the add-in refuses never holds the host either.
//
// A later Update replaces one still waiting (each would replace the document anyway); a scale
// waits with the Update that follows it, since the document's sizes are read with it.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace plat {

class AddInPendingCalls : public QObject {
public:
    struct Update {
        std::string FileString;
        std::string SenderName;
        std::string ItemName;
        std::string HandOut;  // the host's token for this hand-out, or empty
    };
    struct Handlers {
        // Shows the window to the user (not minimised, raised).
        std::function<void()> Show;
        // Reads the document of an Update.
        std::function<void(const Update&)> Apply;
        // Takes the host's scale.
        std::function<void(double HiMPerPixel)> ApplyScale;
    };

    explicit AddInPendingCalls(Handlers handlers, QObject* parent = nullptr);

    // The host's calls.
    void LinkUpdate(std::string FileString, std::string SenderName, std::string ItemName, std::string HandOut = {});
    void LinkSetScale(double HiMPerPixel);

    // True while calls must wait: a modal window is open, or a Busy scope is held.
    bool MustDefer() const;
    bool HasPending() const { return update_.has_value() || scale_.has_value(); }
    // Applies what waits, unless calls must still wait (then the poll tries again later).
    void ApplyPending();

    // Held while the add-in calls the host (sending) or reads a document: calls wait.
    class Busy {
    public:
        explicit Busy(AddInPendingCalls& calls) : calls_(calls) { ++calls_.busy_; }
        ~Busy() { --calls_.busy_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        AddInPendingCalls& calls_;
    };

    // How often waiting calls are tried again.
    static constexpr int kPollMilliseconds = 50;

private:
    Handlers handlers_;
    std::optional<Update> update_;
    std::optional<double> scale_;
    QTimer poll_;
    int busy_ = 0;
};

}  // namespace plat
