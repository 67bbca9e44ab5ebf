// The calling side: objects in other programs, reached over their sockets, and the launcher.
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <new>
#include <set>

#include "platform/automation/Automation.h"
#include "platform/automation/LinkChannel.h"

namespace plat {

namespace {

// Read at a time beyond what the reply begun still needs.
constexpr size_t kReadAhead = 64 * 1024;

SlowCallHandler* gSlowCallHandler = nullptr;

// Lets other work run for a moment: incoming calls, repaints and timers (user input waits).
void PauseServingEvents(int milliseconds) {
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
    }
}

bool ProcessAlive(qint64 pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    // An ended program whose parent has not reaped it yet is still "there" for kill().
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto paren = text.rfind(')');
    if (paren == std::string::npos || paren + 2 >= text.size()) return true;
    return text[paren + 2] != 'Z';
}

class RemoteObject : public Dispatch {
public:
    RemoteObject(int fd, std::string progId) : channel_(fd), progId_(std::move(progId)) {
        channel_.onReadable = [this] { Receive(); };
        channel_.onFailed = [this] { Break("the connection to the server was lost"); };
        channel_.WatchReading(true);
    }

    Variant Get(std::string_view member) override { return Transact(CallOp::Get, member, {}); }
    void Put(std::string_view member, const Variant& value) override {
        Transact(CallOp::Put, member, std::span<const Variant>(&value, 1));
    }
    Variant Call(std::string_view member, const std::vector<Variant>& args) override {
        return Transact(CallOp::Method, member, args);
    }

private:
    // One call waiting for its reply, as the reply's arrival wakes it.
    struct Waiter {
        QEventLoop* loop = nullptr;
        SlowCall* slow = nullptr;
        void Wake() {
            if (loop) loop->quit();
            if (slow) slow->MarkDone();
        }
    };

    // Memory that cannot be had for a reply breaks this connection, not the program.
    void Receive() {
        try {
            ReceiveWhatArrived();
        } catch (const std::bad_alloc&) {
            Break("no memory for the server's reply");
        }
    }

    // Reads what arrived and files every whole reply under its call id.
    void ReceiveWhatArrived() {
        if (broken_) return;
        const size_t available = channel_.Available();
        size_t want = std::max(reader_.Missing(), kReadAhead);
        // Nothing waiting but woken: the end of the stream, read as nothing.
        want = available > 0 ? std::min(want, available) : 1;
        switch (channel_.Read(reader_, want)) {
            case LinkChannel::ReadResult::Ended:
                Break("the connection to the server was lost");
                return;
            case LinkChannel::ReadResult::Nothing:
                return;
            case LinkChannel::ReadResult::Read:
                break;
        }
        reader_.Expect();
        for (;;) {
            std::optional<LinkMessage> m;
            {
                Payload payload;
                auto status = reader_.Next(payload);
                if (status == FrameReader::Status::NeedMore) break;
                if (status == FrameReader::Status::Frame) m = DecodePayload(std::move(payload));
            }
            if (!m || m->kind == MessageKind::Call || !pending_.count(m->id)) {
                Break("the server sent an invalid message");
                return;
            }
            const uint32_t id = m->id;
            pending_.erase(id);
            arrived_.emplace(id, std::move(*m));
            if (auto w = waiters_.find(id); w != waiters_.end()) w->second->Wake();
        }
        reader_.Trim();
    }

    void Break(const std::string& why) {
        if (broken_) return;
        broken_ = true;
        brokenWhy_ = why;
        channel_.Close();
        reader_.Clear();
        for (auto& [id, waiter] : waiters_) waiter->Wake();
    }

    Variant Transact(CallOp op, std::string_view member, std::span<const Variant> args) {
        const std::string name(member);
        if (!IsValidMemberName(name))
            throw AutomationError(LinkErrc::UnknownMember, "invalid member name: " + name);
        if (args.size() > kMaxArguments)
            throw AutomationError(LinkErrc::BadArguments, "too many arguments");
        if (broken_) throw AutomationError(LinkErrc::ConnectionLost, brokenWhy_);
        const uint32_t id = nextId_++;
        // Straight from the caller's values: they stay put while this call waits.
        FrameParts frame = EncodeCallParts(id, op, name, args);
        if (frame.Size() - 4 > kMaxFrame)
            throw AutomationError(LinkErrc::BadArguments, "the call is too large");
        // On every way out, nothing queued may point at the caller's values any more (a peer
        // may answer before it read the whole call).
        struct OwnOnExit {
            LinkChannel& channel;
            ~OwnOnExit() { channel.OwnQueued(); }
        } ownOnExit{channel_};
        pending_.insert(id);
        if (!channel_.Send(std::move(frame), nullptr)) Break("the connection to the server was lost");
        const bool abandoned = Wait(id, name);

        auto it = arrived_.find(id);
        if (it == arrived_.end()) {
            pending_.erase(id);
            if (abandoned) throw AutomationError(LinkErrc::StoppedWaiting, brokenWhy_);
            throw AutomationError(LinkErrc::ConnectionLost, brokenWhy_);
        }
        LinkMessage reply = std::move(it->second);
        arrived_.erase(it);
        if (reply.kind == MessageKind::Error) throw AutomationError(reply.error, reply.text);
        return std::move(reply.value);
    }

    // Waits until the reply is in or the connection broke; true when the user stopped waiting
    // (the connection is then abandoned, so a late reply is never taken for another call's).
    bool Wait(uint32_t id, const std::string& member) {
        auto done = [&] { return broken_ || arrived_.count(id) != 0; };
        if (done()) return false;
        if (!QCoreApplication::instance()) {
            WaitWithoutEvents(done);
            return false;
        }
        Waiter waiter;
        waiters_[id] = &waiter;
        struct Unregister {
            std::map<uint32_t, Waiter*>& waiters;
            uint32_t id;
            ~Unregister() { waiters.erase(id); }
        } unregister{waiters_, id};

        using Clock = std::chrono::steady_clock;
        SlowCallHandler* const handler = gSlowCallHandler;
        SlowCall slow(progId_, member);
        const Clock::time_point never = Clock::time_point::max();
        Clock::time_point busyAt = handler ? Clock::now() + handler->BusyDelay() : never;
        Clock::time_point promptAt = handler ? Clock::now() + handler->PromptDelay() : never;
        bool busy = false;
        bool abandoned = false;
        while (!done()) {
            const auto now = Clock::now();
            if (!busy && now >= busyAt) {
                handler->BeginBusy();
                busy = true;
            }
            if (now >= promptAt) {
                waiter.slow = &slow;
                const auto choice = handler->AskWhetherToWait(slow);
                waiter.slow = nullptr;
                slow.OnDone(nullptr);
                if (done()) break;
                if (choice == SlowCallHandler::Choice::StopWaiting) {
                    Break("stopped waiting for " + slow.PeerName() + " to answer " + member);
                    abandoned = true;
                    break;
                }
                promptAt = Clock::now() + handler->PromptDelay();
                continue;
            }
            // A nested loop, so that calls coming in (perhaps from the very program called)
            // are served while this one waits. Replies are filed by id, so nested calls on
            // the same object finish in any order.
            QEventLoop loop;
            QTimer timer;
            if (handler) {
                timer.setSingleShot(true);
                const auto next = busy ? promptAt : std::min(busyAt, promptAt);
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
                QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
                timer.start(std::max(wait, std::chrono::milliseconds(0)));
            }
            waiter.loop = &loop;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            waiter.loop = nullptr;
        }
        if (busy) handler->EndBusy();
        return abandoned;
    }

    // Without an application object: the socket alone, blocking.
    template <class Done>
    void WaitWithoutEvents(Done done) {
        while (!done()) {
            pollfd p{channel_.Fd(), static_cast<short>(POLLIN | (channel_.Unwritten() ? POLLOUT : 0)),
                     0};
            if (::poll(&p, 1, -1) < 0) {
                if (errno == EINTR) continue;
                Break("the connection to the server failed");
                return;
            }
            if ((p.revents & POLLOUT) && !channel_.WriteSome()) {
                Break("the connection to the server was lost");
                return;
            }
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) Receive();
        }
    }

    LinkChannel channel_;
    std::string progId_;
    FrameReader reader_;
    std::set<uint32_t> pending_;
    std::map<uint32_t, LinkMessage> arrived_;
    std::map<uint32_t, Waiter*> waiters_;
    uint32_t nextId_ = 1;
    bool broken_ = false;
    std::string brokenWhy_;
};

}  // namespace

SlowCallHandler* SetSlowCallHandler(SlowCallHandler* handler) {
    SlowCallHandler* previous = gSlowCallHandler;
    gSlowCallHandler = handler;
    return previous;
}

SlowCallHandler* CurrentSlowCallHandler() {
    return gSlowCallHandler;
}

std::string SlowCall::PeerDisplayName(const std::string& progId) {
    std::optional<std::string> exe = LookUpRegistry(progId);
    if (!exe) return progId;
    std::string name = exe->substr(exe->rfind('/') + 1);
    if (name.empty()) return progId;
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::unique_ptr<Dispatch> CreateObject(const std::string& progId, const CreateOptions& options) {
    const std::string path = SocketPath(progId);
    if (int fd = ConnectToServer(path); fd >= 0) return std::make_unique<RemoteObject>(fd, progId);
    if (!options.launch) throw AutomationError(LinkErrc::NotRegistered, "nobody serves " + progId);
    auto exe = LookUpRegistry(progId);
    if (!exe) throw AutomationError(LinkErrc::NotRegistered, progId + " is not registered");

    QProcess process;
    process.setProgram(QString::fromStdString(*exe));
    process.setArguments({QString::fromLatin1(kAutomationFlag)});
    process.setWorkingDirectory(QFileInfo(QString::fromStdString(*exe)).absolutePath());
    // The started program outlives this one; it must not hold our terminal or output pipes.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0)
        throw AutomationError(LinkErrc::LaunchFailed, "cannot start " + *exe);

    const auto deadline = std::chrono::steady_clock::now() + options.launchTimeout;
    // A program is soon listening: asked again after 1 ms, then less and less often (at most
    // every 10 ms), so the person does not wait half a step on average for nothing.
    int pause = 1;
    for (;;) {
        if (int fd = ConnectToServer(path); fd >= 0)
            return std::make_unique<RemoteObject>(fd, progId);
        if (!ProcessAlive(pid)) {
            if (int fd = ConnectToServer(path); fd >= 0)
                return std::make_unique<RemoteObject>(fd, progId);
            throw AutomationError(LinkErrc::ProgramExited,
                                  *exe + " ended before it served " + progId);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            throw AutomationError(LinkErrc::Timeout,
                                  *exe + " did not serve " + progId + " in time");
        }
        PauseServingEvents(pause);
        pause = std::min(pause * 2, 10);
    }
}

std::unique_ptr<Dispatch> LinkObjectFactory::CreateObject(const std::string& progId) {
    return plat::CreateObject(progId, options_);
}

}  // namespace plat
