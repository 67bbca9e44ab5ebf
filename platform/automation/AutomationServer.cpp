// The serving side: member tables of served objects, listening sockets, one object per
// connection, calls run on the owning thread between events.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/automation/Automation.h"
#include "platform/automation/LinkChannel.h"

namespace plat {

namespace {

std::string Lower(std::string_view name) {
    std::string s(name);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return s;
}

}  // namespace

// ---- ServedObject ----

void ServedObject::AddProperty(const std::string& name, Getter getter, Setter setter) {
    properties_[Lower(name)] = {std::move(getter), std::move(setter)};
}

void ServedObject::AddMethod(const std::string& name, Method method) {
    methods_[Lower(name)] = std::move(method);
}

Variant ServedObject::Get(std::string_view member) {
    auto it = properties_.find(Lower(member));
    if (it == properties_.end() || !it->second.get)
        throw AutomationError(LinkErrc::UnknownMember,
                              "no readable property " + std::string(member));
    return it->second.get();
}

void ServedObject::Put(std::string_view member, const Variant& value) {
    auto it = properties_.find(Lower(member));
    if (it == properties_.end() || !it->second.set)
        throw AutomationError(LinkErrc::UnknownMember,
                              "no writable property " + std::string(member));
    it->second.set(value);
}

Variant ServedObject::Call(std::string_view member, const std::vector<Variant>& args) {
    return Call(member, std::vector<Variant>(args));
}

Variant ServedObject::Call(std::string_view member, std::vector<Variant>&& args) {
    auto it = methods_.find(Lower(member));
    if (it == methods_.end())
        throw AutomationError(LinkErrc::UnknownMember, "no method " + std::string(member));
    return it->second(std::move(args));
}

void ServedObject::ExpectCount(const std::vector<Variant>& args, size_t count) {
    if (args.size() != count)
        throw AutomationError(
            LinkErrc::BadArguments,
            "expected " + std::to_string(count) + " arguments, got " + std::to_string(args.size()));
}

int32_t ServedObject::ArgInt32(const std::vector<Variant>& args, size_t index) {
    if (index < args.size()) {
        if (auto v = args[index].ToInt32()) return *v;
    }
    throw AutomationError(LinkErrc::BadArguments,
                          "argument " + std::to_string(index + 1) + " is not an integer");
}

double ServedObject::ArgDouble(const std::vector<Variant>& args, size_t index) {
    if (index < args.size()) {
        if (auto v = args[index].ToDouble()) return *v;
    }
    throw AutomationError(LinkErrc::BadArguments,
                          "argument " + std::to_string(index + 1) + " is not a number");
}

std::string ServedObject::TakeString(Variant value) {
    std::optional<std::string> bytes = std::move(value).ToBytes();
    if (!bytes) throw AutomationError(LinkErrc::BadArguments, "a string is expected");
    return std::move(*bytes);
}

std::string ServedObject::ArgBytes(const std::vector<Variant>& args, size_t index) {
    if (index < args.size()) {
        if (auto v = args[index].ToBytes()) return *v;
    }
    throw AutomationError(LinkErrc::BadArguments,
                          "argument " + std::to_string(index + 1) + " is not a string");
}

void ServedObject::Put(std::string_view member, Variant&& value) {
    auto it = properties_.find(Lower(member));
    if (it == properties_.end() || !it->second.set)
        throw AutomationError(LinkErrc::UnknownMember,
                              "no writable property " + std::string(member));
    it->second.set(std::move(value));
}

// ---- AutomationServer ----

namespace {

// Read at a time beyond what the frame begun still needs: a few small calls in one read.
constexpr size_t kReadAhead = 64 * 1024;
// Connections taken off the backlog in one wake, so one flood does not hold up the rest.
constexpr int kAcceptsPerWake = 64;
// How long the listener rests when no descriptor is left even to refuse a connection.
constexpr int kAcceptPauseMs = 100;
// How long a closing server waits, for all connections together, to hand out replies already
// made (the one to ShutDown, say).
constexpr std::chrono::milliseconds kCloseFlush{2000};

struct ServedClass {
    std::string progId;
    std::string socketPath;
    int listenFd = -1;
    int lockFd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    ObjectFactoryFunction factory;
};

class Connection;

// What the server and its connections share; it outlives a closed server while a call that
// was in progress ends.
struct ServerState {
    ServerLimits limits;
    std::vector<Connection*> connections;
    // Bytes held by the readers of all connections (messages not yet whole, mostly).
    size_t unfinished = 0;
};

// One connection, one object. Calls are taken off the socket by a queued step, not inside the
// socket's notifier: a handler that waits for a call of its own must still see the next call
// on this same connection.
class Connection : public QObject {
public:
    Connection(int fd, ObjectFactoryFunction factory, std::shared_ptr<ServerState> state)
        : channel_(fd), factory_(std::move(factory)), state_(std::move(state)) {
        channel_.onReadable = [this] { OnReadable(); };
        channel_.onWritten = [this] { OnWritten(); };
        channel_.onFailed = [this] { Drop(); };
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { Drop(); });
        connect(&rateTimer_, &QTimer::timeout, this, [this] { CheckRate(); });
        UpdateReading();
        Rearm();
    }

    // Writes what is queued, until the deadline.
    void Flush(std::chrono::steady_clock::time_point deadline) {
        if (closed_) return;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        channel_.Flush(std::max(left, std::chrono::milliseconds(0)));
    }

    // Ends the connection at once; the object goes when no call of it runs any more (at once
    // when `now` and nothing of it runs).
    void Drop(bool now = false) {
        if (!closed_) {
            closed_ = true;
            timer_.stop();
            rateTimer_.stop();
            channel_.Close();
            reader_.Clear();
            Account();
        }
        MaybeDispose(now);
    }

private:
    const ServerLimits& Limits() const { return state_->limits; }

    bool OutputBlocked() const { return channel_.Unwritten() > Limits().replyBacklog; }

    bool MayTakeCall() const {
        return !closed_ && !OutputBlocked() && inProgress_ < Limits().maxCallsInProgress;
    }

    // Reads only while the next call could be taken and none waits whole in the reader: what
    // the peer sends beyond that stays in the kernel, which then makes the peer wait.
    void UpdateReading() { channel_.WatchReading(MayTakeCall() && !reader_.Ready()); }

    // What the reader holds, counting a frame begun at its full length: the room for it is
    // taken as soon as its length is known.
    void Account() {
        const size_t now = reader_.Buffered() + reader_.Missing();
        state_->unfinished = state_->unfinished - reported_ + now;
        reported_ = now;
    }

    // The timer for what the connection is doing now, counted from now: every step of
    // progress starts it again.
    void Rearm() {
        if (closed_) return;
        WatchRate();
        const ServerLimits& limits = Limits();
        std::chrono::milliseconds timeout;
        if (channel_.Unwritten() > 0) {
            timeout = limits.stalledReplyTimeout;
        } else if (inProgress_ > 0) {
            // Our own handler runs; the peer waits for it.
            timer_.stop();
            return;
        } else if (reader_.Buffered() > 0) {
            timeout = limits.stalledMessageTimeout;
        } else {
            timeout = calls_ == 0 ? limits.firstCallTimeout : limits.idleTimeout;
        }
        timer_.start(timeout);
    }

    // A large message begun is watched for its rate from the moment its length is known
    // until it is whole.
    void WatchRate() {
        const bool large = reader_.Buffered() > 0 && !reader_.Ready() &&
                           reported_ > Limits().rateFreeBytes;
        if (!large) {
            rateTimer_.stop();
        } else if (!rateTimer_.isActive()) {
            windowStart_ = received_;
            rateTimer_.start(Limits().messageRateWindow);
        }
    }

    void CheckRate() {
        if (closed_) return;
        const ServerLimits& limits = Limits();
        // Bytes waiting unread, or reading paused: this side is behind, not the peer.
        const bool ownDelay = !channel_.WatchingReading() || channel_.Available() > 0;
        const double seconds = std::chrono::duration<double>(limits.messageRateWindow).count();
        const auto due = static_cast<size_t>(static_cast<double>(limits.minMessageRate) * seconds);
        if (!ownDelay && received_ - windowStart_ < due) {
            Drop();
            return;
        }
        windowStart_ = received_;
    }

    // Memory that cannot be had for a message ends its connection, not the program.
    void OnReadable() {
        try {
            ReadWhatArrived();
        } catch (const std::bad_alloc&) {
            Drop();
        }
    }

    void ReadWhatArrived() {
        if (closed_) return;
        if (!MayTakeCall() || reader_.Ready()) {
            UpdateReading();
            return;
        }
        const size_t available = channel_.Available();
        // Nothing waiting but the notifier fired: the end of the stream, read as nothing.
        const size_t want =
            available > 0 ? std::min(std::max(reader_.Missing(), kReadAhead), available) : 1;
        size_t got = 0;
        const auto result = channel_.Read(reader_, want, &got);
        received_ += got;
        switch (result) {
            case LinkChannel::ReadResult::Ended:
                Drop();
                return;
            case LinkChannel::ReadResult::Nothing:
                return;
            case LinkChannel::ReadResult::Read:
                break;
        }
        // A length just read counts in full: a message that would pass the cap is refused
        // before its bytes come.
        Account();
        if (state_->unfinished > Limits().maxUnfinishedBytes) {
            Drop();
            return;
        }
        reader_.Expect();
        if (reader_.Ready()) Schedule();
        UpdateReading();
        Rearm();
    }

    void OnWritten() {
        if (closed_) return;
        if (!OutputBlocked() && reader_.Ready()) Schedule();
        UpdateReading();
        Rearm();
    }

    void Schedule() {
        if (scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(
            this, [this] { Process(); }, Qt::QueuedConnection);
    }

    void Process() {
        scheduled_ = false;
        ++busy_;
        while (MayTakeCall()) {
            std::optional<LinkMessage> call;
            {
                // Decoded before anything runs: the payload's bytes move once more data arrives.
                Payload payload;
                auto status = reader_.Next(payload);
                if (status == FrameReader::Status::NeedMore) break;
                try {
                    if (status == FrameReader::Status::Frame)
                        call = DecodePayload(std::move(payload));
                } catch (const std::bad_alloc&) {
                    call.reset();
                }
            }
            if (!call || call->kind != MessageKind::Call) {
                Drop();
                break;
            }
            reader_.Trim();
            Account();
            ++calls_;
            ++inProgress_;
            UpdateReading();
            Rearm();
            auto reply = std::make_shared<LinkMessage>(Serve(*call));
            call.reset();
            --inProgress_;
            if (closed_) break;
            Reply(std::move(reply));
        }
        --busy_;
        if (!closed_) {
            UpdateReading();
            Rearm();
        }
        MaybeDispose();
    }

    void Reply(std::shared_ptr<LinkMessage> reply) {
        FrameParts frame = EncodeFrameParts(*reply);
        if (frame.Size() - 4 > kMaxFrame) {
            reply->kind = MessageKind::Error;
            reply->error = LinkErrc::CallFailed;
            reply->text = "the result is too large";
            reply->value = Variant();
            frame = EncodeFrameParts(*reply);
        }
        // The frame points into the reply's values: the queue keeps the reply.
        if (!channel_.Send(std::move(frame), std::move(reply))) Drop();
    }

    LinkMessage Serve(LinkMessage& call) {
        LinkMessage reply;
        reply.id = call.id;
        reply.kind = MessageKind::Reply;
        try {
            if (!object_) {
                object_ = factory_();
                if (!object_)
                    throw AutomationError(LinkErrc::CallFailed, "the object could not be made");
            }
            // Hold the object: a nested call may see the connection dropped meanwhile.
            std::shared_ptr<ServedObject> object = object_;
            switch (call.op) {
                case CallOp::Get:
                    reply.value = object->Get(call.member);
                    break;
                case CallOp::Put:
                    object->Put(call.member, std::move(call.args[0]));
                    break;
                case CallOp::Method:
                    reply.value = object->Call(call.member, std::move(call.args));
                    break;
            }
        } catch (const AutomationError& e) {
            reply.kind = MessageKind::Error;
            reply.error = e.Code();
            reply.text = e.what();
        } catch (const std::exception& e) {
            reply.kind = MessageKind::Error;
            reply.error = LinkErrc::CallFailed;
            reply.text = e.what();
        } catch (...) {
            reply.kind = MessageKind::Error;
            reply.error = LinkErrc::CallFailed;
            reply.text = "the call failed";
        }
        return reply;
    }

    void MaybeDispose(bool now = false) {
        if (!closed_ || busy_ > 0 || disposed_) return;
        disposed_ = true;
        object_.reset();
        auto& list = state_->connections;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (now)
            delete this;
        else
            deleteLater();
    }

    LinkChannel channel_;
    FrameReader reader_;
    ObjectFactoryFunction factory_;
    std::shared_ptr<ServerState> state_;
    std::shared_ptr<ServedObject> object_;
    QTimer timer_;
    QTimer rateTimer_;
    size_t reported_ = 0;
    // Bytes read from the peer, and where the rate's window began.
    size_t received_ = 0;
    size_t windowStart_ = 0;
    int calls_ = 0;
    int inProgress_ = 0;
    int busy_ = 0;
    bool closed_ = false;
    bool scheduled_ = false;
    bool disposed_ = false;
};

}  // namespace

struct AutomationServer::Impl {
    std::vector<std::unique_ptr<ServedClass>> classes;
    std::shared_ptr<ServerState> state = std::make_shared<ServerState>();
    // Held in reserve: when descriptors run out, it is given up for a moment to take a waiting
    // connection off the backlog and close it, so the listener is not woken for it again.
    int spareFd = -1;

    Impl() { spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
    ~Impl() {
        if (spareFd >= 0) ::close(spareFd);
    }

    void Accept(ServedClass* servedClass) {
        for (int taken = 0; taken < kAcceptsPerWake; ++taken) {
            int fd =
                ::accept4(servedClass->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                if (error == EAGAIN || error == EWOULDBLOCK) return;
                if (error == EINTR || error == ECONNABORTED || error == EPROTO) continue;
                if ((error == EMFILE || error == ENFILE) && RefuseOne(servedClass)) continue;
                // Out of descriptors without a spare, or out of memory: rest, never spin.
                Rest(servedClass);
                return;
            }
            const ServerLimits& limits = state->limits;
            const long allowed = static_cast<long>(limits.allowedUser.value_or(::geteuid()));
            if (PeerUid(fd) != allowed ||
                static_cast<int>(state->connections.size()) >= limits.maxConnections) {
                ::close(fd);
                continue;
            }
            state->connections.push_back(new Connection(fd, servedClass->factory, state));
        }
    }

    // Takes the first waiting connection off the backlog with the spare descriptor and closes
    // it; false when there was nothing to take or no spare.
    bool RefuseOne(ServedClass* servedClass) {
        if (spareFd < 0) spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (spareFd < 0) return false;
        ::close(spareFd);
        int fd = ::accept4(servedClass->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) ::close(fd);
        spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        return fd >= 0;
    }

    void Rest(ServedClass* servedClass) {
        QSocketNotifier* notifier = servedClass->notifier.get();
        notifier->setEnabled(false);
        QTimer::singleShot(kAcceptPauseMs, notifier, [notifier] { notifier->setEnabled(true); });
    }
};

AutomationServer::AutomationServer() : impl_(std::make_unique<Impl>()) {}

AutomationServer::~AutomationServer() {
    Close();
}

void AutomationServer::RegisterClass(const std::string& progId, ObjectFactoryFunction factory) {
    const std::string path = SocketPath(progId);
    for (const auto& c : impl_->classes) {
        if (c->progId == progId)
            throw AutomationError(LinkErrc::AlreadyServed, progId + " is already served");
    }
    auto served = std::make_unique<ServedClass>();
    served->progId = progId;
    served->socketPath = path;
    served->factory = std::move(factory);

    // The lock, held while we serve, decides between two programs starting at once; the
    // socket file alone cannot, since a dead server leaves its file behind.
    const std::string lockPath = path + ".lock";
    served->lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (served->lockFd < 0)
        throw AutomationError(LinkErrc::LaunchFailed,
                              "cannot open " + lockPath + ": " + std::strerror(errno));
    if (::flock(served->lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(served->lockFd);
        throw AutomationError(LinkErrc::AlreadyServed, "another program serves " + progId);
    }
    auto fail = [&](const std::string& what) {
        int error = errno;
        if (served->listenFd >= 0) ::close(served->listenFd);
        ::close(served->lockFd);
        throw AutomationError(LinkErrc::LaunchFailed, what + ": " + std::strerror(error));
    };
    ::unlink(path.c_str());
    served->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (served->listenFd < 0) fail("cannot make a socket");
    const SocketAddress address(path);
    if (!address.Valid() || ::bind(served->listenFd, address.Address(), address.Size()) != 0)
        fail("cannot bind " + path);
    // Nobody can connect before listen(), and the directory is private anyway.
    if (::chmod(path.c_str(), 0600) != 0) fail("cannot protect " + path);
    if (::listen(served->listenFd, 64) != 0) fail("cannot listen on " + path);

    ServedClass* raw = served.get();
    served->notifier = std::make_unique<QSocketNotifier>(served->listenFd, QSocketNotifier::Read);
    QObject::connect(served->notifier.get(), &QSocketNotifier::activated, served->notifier.get(),
                     [this, raw] { impl_->Accept(raw); });
    impl_->classes.push_back(std::move(served));
}

void AutomationServer::Close() {
    for (auto& c : impl_->classes) {
        c->notifier.reset();
        ::close(c->listenFd);
        ::unlink(c->socketPath.c_str());
        ::close(c->lockFd);
    }
    impl_->classes.clear();
    // Replies already made (the one to ShutDown, say) still reach their callers.
    std::vector<Connection*> open = impl_->state->connections;
    const auto deadline = std::chrono::steady_clock::now() + kCloseFlush;
    for (Connection* c : open) c->Flush(deadline);
    for (Connection* c : open) c->Drop(true);
}

int AutomationServer::ConnectionCount() const {
    return static_cast<int>(impl_->state->connections.size());
}

void AutomationServer::SetLimits(const ServerLimits& limits) {
    impl_->state->limits = limits;
}

const ServerLimits& AutomationServer::Limits() const {
    return impl_->state->limits;
}

}  // namespace plat
