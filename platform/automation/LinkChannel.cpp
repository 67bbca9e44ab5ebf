/*
 * Wraps a connected Unix stream socket for sending and receiving link frames. Send queues a frame
 * and, when nothing was waiting before it, writes at once. WriteSome gathers the unwritten pieces
 * of queued frames into one sendmsg, advances each frame's written count and pops finished frames;
 * the write notifier calls it again while bytes remain. Reads go straight into a FrameReader's
 * write area, and the read notifier only signals the owner. SocketAddress builds the address for a
 * socket path of any length, and ConnectToServer connects, checks the peer's user id and returns a
 * non-blocking descriptor.
 */
#include "platform/automation/LinkChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace plat {

namespace {

// Pieces handed to the kernel in one call; a frame has a handful.
constexpr int kMaxPieces = 64;
// Bytes the kernel may hold on their way to the peer. The usual default (about 200 KB) cuts a
// data string of megabytes into dozens of writes and reads, each a wake of both event loops;
// this lets a few megabytes go at once. The kernel holds them only while they are in flight,
// and caps the value at its own limit.
constexpr int kSendBuffer = 1024 * 1024;

}  // namespace

LinkChannel::LinkChannel(int fd) : fd_(fd) {
    if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
    // Without a Qt application object no notifiers exist, so the callbacks never run and the owner
    // must drive WriteSome or Flush itself.
    if (!QCoreApplication::instance()) return;
    readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    readNotifier_->setEnabled(false);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, readNotifier_.get(),
                     [this] {
                         if (onReadable) onReadable();
                     });
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, writeNotifier_.get(),
                     [this] {
                         // Compared after the write so onWritten fires only when bytes actually
                         // left; a write refused with EAGAIN leaves the count unchanged and stays
                         // silent.
                         const size_t before = unwritten_;
                         if (!WriteSome()) {
                             if (onFailed) onFailed();
                         } else if (unwritten_ != before && onWritten) {
                             onWritten();
                         }
                     });
}

LinkChannel::~LinkChannel() {
    Close();
}

void LinkChannel::WatchReading(bool on) {
    // A closed descriptor forces the watch off whatever is asked; setEnabled is only called on a
    // change.
    if (readNotifier_ && readNotifier_->isEnabled() != (on && fd_ >= 0))
        readNotifier_->setEnabled(on && fd_ >= 0);
}

bool LinkChannel::WatchingReading() const {
    return readNotifier_ && readNotifier_->isEnabled();
}

void LinkChannel::UpdateWriteWatch() {
    // A writable socket would wake the loop constantly, so the write watch is on only while bytes
    // wait on an open channel that has not failed.
    const bool on = fd_ >= 0 && !failed_ && unwritten_ > 0;
    if (writeNotifier_ && writeNotifier_->isEnabled() != on) writeNotifier_->setEnabled(on);
}

size_t LinkChannel::Available() const {
    int n = 0;
    // A closed channel or a failed ioctl reports 0, the same as an empty socket.
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
    return static_cast<size_t>(n);
}

LinkChannel::ReadResult LinkChannel::Read(FrameReader& reader, size_t limit, size_t* got) {
    if (got) *got = 0;
    if (fd_ < 0) return ReadResult::Ended;
    // One byte at least: the end of the stream shows only as a read of nothing.
    limit = std::max<size_t>(limit, 1);
    const std::span<uint8_t> area = reader.WriteArea(limit);
    ssize_t n;
    do {
        // The area can be shorter than `limit` when the reader is filling a final string in place,
        // since it never reaches past that string's end.
        n = ::read(fd_, area.data(), area.size());
    } while (n < 0 && errno == EINTR);
    // Committed even on failure, with 0, so the reader's pending area is cleared before the next
    // WriteArea.
    reader.Commit(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0) {
        if (got) *got = static_cast<size_t>(n);
        return ReadResult::Read;
    }
    // A read of 0 bytes (the peer closed) and every error other than EAGAIN end up as Ended.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::Nothing;
    return ReadResult::Ended;
}

bool LinkChannel::Send(FrameParts frame, std::shared_ptr<const void> keep) {
    if (fd_ < 0 || failed_) return false;
    // Taken before the push: only a frame arriving at an empty queue is written here.
    const bool idle = queue_.empty();
    // Counted whole now; WriteSome subtracts each byte the kernel takes.
    unwritten_ += frame.Size();
    queue_.push_back(Queued{std::move(frame), std::move(keep), {}, 0});
    // Behind an unwritten frame it waits its turn; else straight to the socket.
    if (!idle) return true;
    return WriteSome();
}

bool LinkChannel::WriteSome() {
    if (fd_ < 0 || failed_) return false;
    while (!queue_.empty()) {
        iovec pieces[kMaxPieces];
        int count = 0;
        for (const Queued& q : queue_) {
            if (count == kMaxPieces) break;
            // `written` counts bytes of the frame already sent, and the loop below skips that many
            // across its pieces. Example: pieces of 8 and 100 bytes with written 20 drop the first
            // and start the second at offset 12, size 88.
            size_t skip = q.written;
            // An owned copy holds only what was left when it was made, and `written` restarted at
            // 0 then, so it is one piece from offset `written`.
            if (!q.own.empty()) {
                pieces[count++] = {const_cast<uint8_t*>(q.own.data() + skip), q.own.size() - skip};
                continue;
            }
            for (const auto& piece : q.frame.Pieces()) {
                if (count == kMaxPieces) break;
                if (skip >= piece.size) {
                    skip -= piece.size;
                    continue;
                }
                pieces[count++] = {const_cast<uint8_t*>(piece.data + skip), piece.size - skip};
                skip = 0;
            }
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = static_cast<size_t>(count);
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error handled by Fail rather than a
        // SIGPIPE to the process.
        ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            // Any other error marks the channel failed for good; the queue stays until Close.
            Fail();
            return false;
        }
        lastWritten_ = std::chrono::steady_clock::now();
        size_t done = static_cast<size_t>(n);
        size_t offered = 0;
        for (int i = 0; i < count; ++i) offered += pieces[i].iov_len;
        unwritten_ -= done;
        // Spreads the bytes taken over the queue, front to back. Example: frames of 10 bytes (4
        // written) and 30 bytes are offered as 6 and 30; sendmsg takes 20, so the first frame (6
        // left) is popped and the second keeps written 14.
        while (done > 0 && !queue_.empty()) {
            Queued& q = queue_.front();
            const size_t size = q.own.empty() ? q.frame.Size() : q.own.size();
            const size_t left = size - q.written;
            if (done < left) {
                q.written += done;
                done = 0;
            } else {
                done -= left;
                queue_.pop_front();
            }
        }
        // Taken in part: the socket is full, and another try now would only be refused.
        if (static_cast<size_t>(n) < offered) break;
    }
    // Also turns the write watch off once the queue empties, and on when EAGAIN left bytes behind.
    UpdateWriteWatch();
    return true;
}

void LinkChannel::OwnQueued() {
    for (Queued& q : queue_) {
        // Frames with `keep` already hold their memory and owned ones are done; only the rest
        // point into caller memory.
        if (!q.own.empty() || q.keep) continue;
        std::vector<uint8_t> rest = q.frame.Join();
        // The copy drops the written prefix, so `written` restarts at 0 to match it.
        rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(q.written));
        q.own = std::move(rest);
        q.frame = FrameParts();
        q.written = 0;
    }
}

bool LinkChannel::Flush(std::chrono::milliseconds timeout) {
    // Each turn writes what the socket takes, then waits in poll for room until the deadline; an
    // EINTR from poll just starts another turn, and a poll timeout reaches the deadline check,
    // which returns false.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!WriteSome()) return false;
        if (unwritten_ == 0) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
}

void LinkChannel::Fail() {
    // Sticky: Send and WriteSome return false from now on, even with the descriptor still open.
    failed_ = true;
    if (writeNotifier_) writeNotifier_->setEnabled(false);
}

void LinkChannel::Close() {
    if (fd_ < 0) return;
    // Both notifiers are off before the descriptor goes, so neither keeps watching its number once
    // closed.
    if (readNotifier_) readNotifier_->setEnabled(false);
    if (writeNotifier_) writeNotifier_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    // Dropped frames are never sent; their `keep` references are released with them.
    queue_.clear();
    unwritten_ = 0;
}

long PeerUid(int fd) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    // SO_PEERCRED reports the credentials the peer had when the connection was made.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return -1;
    return static_cast<long>(cred.uid);
}

SocketAddress::SocketAddress(const std::string& path) {
    address_.sun_family = AF_UNIX;
    // Strictly shorter, so the terminating NUL copied with the path still fits.
    if (path.size() < sizeof address_.sun_path) {
        std::memcpy(address_.sun_path, path.c_str(), path.size() + 1);
        size_ = sizeof address_;
        return;
    }
    const auto slash = path.rfind('/');
    // Without a slash there is no folder to hold open; size_ stays 0 and Valid() is false.
    if (slash == std::string::npos) return;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    // O_NOFOLLOW refuses a folder whose last component is a symbolic link; O_PATH only holds the
    // folder for lookups through /proc.
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0) return;
    // Example: the folder held as descriptor 7 and the name "link.sock" give
    // "/proc/self/fd/7/link.sock".
    const std::string alias =
        "/proc/self/fd/" + std::to_string(folder_) + "/" + path.substr(slash + 1);
    // Still too long (a very long file name): invalid, while the folder descriptor stays open
    // until the destructor.
    if (alias.size() >= sizeof address_.sun_path) return;
    std::memcpy(address_.sun_path, alias.c_str(), alias.size() + 1);
    size_ = sizeof address_;
}

SocketAddress::~SocketAddress() {
    if (folder_ >= 0) ::close(folder_);
}

bool SocketAddress::LongPathsReachable() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

int ConnectToServer(const std::string& path) {
    const SocketAddress address(path);
    if (!address.Valid()) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A listening Unix socket accepts at once; the wait only covers a full backlog.
    timeval wait{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    int result;
    do {
        // The send timeout set above bounds a blocking connect on a Unix socket.
        result = ::connect(fd, address.Address(), address.Size());
    } while (result != 0 && errno == EINTR);
    // Zero means no timeout, so later blocking writes are not limited by the connect's wait.
    timeval none{0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    // Refuses a listener run by another user and sets O_NONBLOCK last; any failure closes the
    // descriptor and returns -1.
    if (result != 0 || PeerUid(fd) != static_cast<long>(::geteuid()) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace plat
