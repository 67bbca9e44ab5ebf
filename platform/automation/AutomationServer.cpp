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
#include <QLocalSocket>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Automation.h"
#include "LinkSocket.h"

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
    auto it = methods_.find(Lower(member));
    if (it == methods_.end())
        throw AutomationError(LinkErrc::UnknownMember, "no method " + std::string(member));
    return it->second(args);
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

std::string ServedObject::ArgBytes(const std::vector<Variant>& args, size_t index) {
    if (index < args.size()) {
        if (auto v = args[index].ToBytes()) return *v;
    }
    throw AutomationError(LinkErrc::BadArguments,
                          "argument " + std::to_string(index + 1) + " is not a string");
}

// ---- AutomationServer ----

namespace {

struct ServedClass {
    std::string progId;
    std::string socketPath;
    int listenFd = -1;
    int lockFd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    ObjectFactoryFunction factory;
};

// One connection, one object. Calls are taken off the socket by a queued step, not inside the
// socket's readyRead: a handler that waits for a call of its own must still see the next call
// on this same connection (readyRead is not raised again while its handler runs).
class Connection : public QObject {
public:
    Connection(QLocalSocket* socket, ServedClass* servedClass,
               std::shared_ptr<std::vector<Connection*>> list)
        : socket_(socket), class_(servedClass), list_(std::move(list)) {
        socket_->setParent(this);
        connect(socket_, &QLocalSocket::readyRead, this, [this] { Receive(); });
        connect(socket_, &QLocalSocket::disconnected, this, [this] {
            closed_ = true;
            MaybeDispose();
        });
    }

    // Bounded: a peer that stops reading cannot hold the server's end up for long.
    void Flush() {
        if (socket_->state() != QLocalSocket::ConnectedState) return;
        QDeadlineTimer deadline(2000);
        while (socket_->bytesToWrite() > 0 && !deadline.hasExpired() &&
               socket_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        }
    }

    // Ends the connection at once; the object goes when no call of it runs any more (at once
    // when `now` and nothing of it runs).
    void Drop(bool now = false) {
        if (!closed_) {
            closed_ = true;
            socket_->abort();
        }
        MaybeDispose(now);
    }

private:
    void Receive() {
        if (closed_) return;
        ReadInto(*socket_, reader_);
        if (!scheduled_) {
            scheduled_ = true;
            QMetaObject::invokeMethod(
                this, [this] { Process(); }, Qt::QueuedConnection);
        }
    }

    void Process() {
        scheduled_ = false;
        ++busy_;
        while (!closed_) {
            // Decoded before anything runs: the payload's bytes move once more data arrives.
            std::span<const uint8_t> payload;
            auto status = reader_.Next(payload);
            if (status == FrameReader::Status::NeedMore) break;
            std::optional<LinkMessage> call;
            if (status == FrameReader::Status::Frame) call = DecodePayload(payload);
            if (!call || call->kind != MessageKind::Call) {
                Drop();
                break;
            }
            LinkMessage reply = Serve(*call);
            if (closed_) break;
            std::vector<uint8_t> frame = EncodeFrame(reply);
            if (frame.size() - 4 > kMaxFrame) {
                reply.kind = MessageKind::Error;
                reply.error = LinkErrc::CallFailed;
                reply.text = "the result is too large";
                reply.value = Variant();
                frame = EncodeFrame(reply);
            }
            socket_->write(reinterpret_cast<const char*>(frame.data()),
                           static_cast<qint64>(frame.size()));
        }
        --busy_;
        MaybeDispose();
    }

    LinkMessage Serve(LinkMessage& call) {
        LinkMessage reply;
        reply.id = call.id;
        reply.kind = MessageKind::Reply;
        try {
            if (!object_) {
                object_ = class_->factory();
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
                    object->Put(call.member, call.args[0]);
                    break;
                case CallOp::Method:
                    reply.value = object->Call(call.member, call.args);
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
        list_->erase(std::remove(list_->begin(), list_->end(), this), list_->end());
        if (now)
            delete this;
        else
            deleteLater();
    }

    QLocalSocket* socket_;
    ServedClass* class_;
    std::shared_ptr<std::vector<Connection*>> list_;
    FrameReader reader_;
    std::shared_ptr<ServedObject> object_;
    int busy_ = 0;
    bool closed_ = false;
    bool scheduled_ = false;
    bool disposed_ = false;
};

}  // namespace

struct AutomationServer::Impl {
    std::vector<std::unique_ptr<ServedClass>> classes;
    std::shared_ptr<std::vector<Connection*>> connections =
        std::make_shared<std::vector<Connection*>>();
    long allowedUid = static_cast<long>(::geteuid());

    void Accept(ServedClass* servedClass) {
        for (;;) {
            int fd =
                ::accept4(servedClass->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (PeerUid(fd) != allowedUid) {
                ::close(fd);
                continue;
            }
            auto* socket = new QLocalSocket;
            if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState,
                                             QIODevice::ReadWrite)) {
                delete socket;
                ::close(fd);
                continue;
            }
            connections->push_back(new Connection(socket, servedClass, connections));
        }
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
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(served->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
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
    // Replies already written (the one to ShutDown, say) still reach their callers.
    std::vector<Connection*> open = *impl_->connections;
    for (Connection* c : open) {
        c->Flush();
        c->Drop(true);
    }
}

int AutomationServer::ConnectionCount() const {
    return static_cast<int>(impl_->connections->size());
}

void AutomationServer::SetAllowedUserForTesting(unsigned uid) {
    impl_->allowedUid = static_cast<long>(uid);
}

}  // namespace plat
