// The calling side: objects in other programs, reached over their sockets, and the launcher.
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <map>
#include <set>

#include "Automation.h"
#include "LinkSocket.h"

namespace plat {

long PeerUid(int fd) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return -1;
    return static_cast<long>(cred.uid);
}

void ReadInto(QLocalSocket& socket, FrameReader& reader) {
    qint64 available = socket.bytesAvailable();
    if (available <= 0) return;
    uint8_t* area = reader.WriteArea(static_cast<size_t>(available));
    qint64 got = socket.read(reinterpret_cast<char*>(area), available);
    reader.Commit(got > 0 ? static_cast<size_t>(got) : 0);
}

std::unique_ptr<QLocalSocket> ConnectToServer(const std::string& path) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(QString::fromStdString(path));
    // A listening Unix socket accepts at once; the wait only covers a full backlog.
    if (!socket->waitForConnected(2000)) return nullptr;
    if (PeerUid(static_cast<int>(socket->socketDescriptor())) != static_cast<long>(::geteuid())) {
        socket->abort();
        return nullptr;
    }
    return socket;
}

namespace {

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
    explicit RemoteObject(std::unique_ptr<QLocalSocket> socket) : socket_(std::move(socket)) {
        QObject::connect(socket_.get(), &QLocalSocket::readyRead, socket_.get(),
                         [this] { Receive(); });
    }
    ~RemoteObject() override {
        if (socket_->state() == QLocalSocket::ConnectedState) {
            socket_->flush();
            socket_->disconnectFromServer();
        }
    }

    Variant Get(std::string_view member) override {
        LinkMessage m;
        m.op = CallOp::Get;
        m.member = std::string(member);
        return Transact(std::move(m));
    }
    void Put(std::string_view member, const Variant& value) override {
        LinkMessage m;
        m.op = CallOp::Put;
        m.member = std::string(member);
        m.args.push_back(value);
        Transact(std::move(m));
    }
    Variant Call(std::string_view member, const std::vector<Variant>& args) override {
        LinkMessage m;
        m.op = CallOp::Method;
        m.member = std::string(member);
        m.args = args;
        return Transact(std::move(m));
    }

private:
    // Reads what arrived and files every whole reply under its call id.
    void Receive() {
        if (broken_) return;
        ReadInto(*socket_, reader_);
        std::span<const uint8_t> payload;
        for (;;) {
            auto status = reader_.Next(payload);
            if (status == FrameReader::Status::NeedMore) break;
            std::optional<LinkMessage> m;
            if (status == FrameReader::Status::Frame) m = DecodePayload(payload);
            if (!m || m->kind == MessageKind::Call || !pending_.count(m->id)) {
                Break("the server sent an invalid message");
                return;
            }
            pending_.erase(m->id);
            arrived_.emplace(m->id, std::move(*m));
        }
    }

    void Break(const std::string& why) {
        broken_ = true;
        brokenWhy_ = why;
        socket_->abort();
    }

    bool Lost() {
        if (!broken_ && socket_->state() != QLocalSocket::ConnectedState) {
            broken_ = true;
            brokenWhy_ = "the connection to the server was lost";
        }
        return broken_;
    }

    Variant Transact(LinkMessage call) {
        if (!IsValidMemberName(call.member))
            throw AutomationError(LinkErrc::UnknownMember, "invalid member name: " + call.member);
        if (call.args.size() > kMaxArguments)
            throw AutomationError(LinkErrc::BadArguments, "too many arguments");
        if (Lost()) throw AutomationError(LinkErrc::ConnectionLost, brokenWhy_);
        call.kind = MessageKind::Call;
        call.id = nextId_++;
        std::vector<uint8_t> frame = EncodeFrame(call);
        if (frame.size() - 4 > kMaxFrame)
            throw AutomationError(LinkErrc::BadArguments, "the call is too large");
        pending_.insert(call.id);
        socket_->write(reinterpret_cast<const char*>(frame.data()),
                       static_cast<qint64>(frame.size()));
        frame = {};
        const uint32_t id = call.id;
        auto done = [&] { return arrived_.count(id) != 0 || Lost(); };
        if (QCoreApplication::instance()) {
            while (!done()) {
                // A nested loop, so that calls coming in (perhaps from the very program called)
                // are served while this one waits. Replies are filed by id, so nested calls on
                // the same object finish in any order.
                QEventLoop loop;
                auto wake = [&] {
                    if (done()) loop.quit();
                };
                QObject::connect(socket_.get(), &QLocalSocket::readyRead, &loop, wake);
                QObject::connect(socket_.get(), &QLocalSocket::disconnected, &loop, wake);
                QObject::connect(socket_.get(), &QLocalSocket::errorOccurred, &loop, wake);
                if (done()) break;
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            }
        } else {
            socket_->flush();
            while (!done()) {
                if (socket_->bytesToWrite() > 0) {
                    socket_->waitForBytesWritten(100);
                } else if (!socket_->waitForReadyRead(-1) && !Lost()) {
                    Break("the connection to the server failed");
                }
            }
        }
        auto it = arrived_.find(id);
        if (it == arrived_.end()) {
            pending_.erase(id);
            throw AutomationError(LinkErrc::ConnectionLost, brokenWhy_);
        }
        LinkMessage reply = std::move(it->second);
        arrived_.erase(it);
        if (reply.kind == MessageKind::Error) throw AutomationError(reply.error, reply.text);
        return std::move(reply.value);
    }

    std::unique_ptr<QLocalSocket> socket_;
    FrameReader reader_;
    std::set<uint32_t> pending_;
    std::map<uint32_t, LinkMessage> arrived_;
    uint32_t nextId_ = 1;
    bool broken_ = false;
    std::string brokenWhy_;
};

}  // namespace

std::unique_ptr<Dispatch> CreateObject(const std::string& progId, const CreateOptions& options) {
    const std::string path = SocketPath(progId);
    if (auto socket = ConnectToServer(path))
        return std::make_unique<RemoteObject>(std::move(socket));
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
    for (;;) {
        if (auto socket = ConnectToServer(path))
            return std::make_unique<RemoteObject>(std::move(socket));
        if (!ProcessAlive(pid)) {
            if (auto socket = ConnectToServer(path))
                return std::make_unique<RemoteObject>(std::move(socket));
            throw AutomationError(LinkErrc::ProgramExited,
                                  *exe + " ended before it served " + progId);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            throw AutomationError(LinkErrc::Timeout,
                                  *exe + " did not serve " + progId + " in time");
        }
        PauseServingEvents(10);
    }
}

std::unique_ptr<Dispatch> LinkObjectFactory::CreateObject(const std::string& progId) {
    return plat::CreateObject(progId, options_);
}

}  // namespace plat
