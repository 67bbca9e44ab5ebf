// One end of a link connection, over the socket's descriptor itself (internal to the link).
// Frames are written straight to the socket, gathered from where their values lie; what the
// kernel does not take at once waits in a queue, in place, and goes out as the peer reads.
// Bytes are read straight into a FrameReader, as many as the frame begun needs, so that the
// reader's owner decides how much a peer can make it hold and when it stops reading.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/automation/LinkMessage.h"

class QSocketNotifier;

namespace plat {

class LinkChannel {
public:
    // Takes the connected, non-blocking descriptor.
    explicit LinkChannel(int fd);
    ~LinkChannel();
    LinkChannel(const LinkChannel&) = delete;
    LinkChannel& operator=(const LinkChannel&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Run from the event loop of the owning thread (with an application object only). The
    // channel is never destroyed by them directly: owners dispose of it later.
    std::function<void()> onReadable;  // bytes or the end of the stream wait
    std::function<void()> onWritten;   // some of the queue went out
    std::function<void()> onFailed;    // writing failed: the peer is gone

    // Whether the read notifier watches the socket. Off: the kernel holds what the peer sends
    // and, once full, makes the peer wait.
    void WatchReading(bool on);
    bool WatchingReading() const;

    // Bytes waiting in the socket.
    size_t Available() const;
    enum class ReadResult { Read, Nothing, Ended };
    // Reads at most `limit` bytes into the reader. Ended: end of stream or a socket error.
    ReadResult Read(FrameReader& reader, size_t limit, size_t* got = nullptr);

    // Queues a frame and writes what the socket takes now. `keep` holds whatever the pieces
    // point into; without it the caller keeps that alive until the frame is written or
    // OwnQueued() is called. False when the connection failed.
    bool Send(FrameParts frame, std::shared_ptr<const void> keep);
    // Bytes queued and not yet written.
    size_t Unwritten() const { return unwritten_; }
    // Gives every queued frame its own copy of what is left of it, for callers whose values
    // go away.
    void OwnQueued();
    // Writes what the socket takes now; false when the connection failed.
    bool WriteSome();
    // Blocks until the queue is written, the time is up or the connection fails (for a
    // closing server and callers without an event loop).
    bool Flush(std::chrono::milliseconds timeout);
    // Time of the last byte written.
    std::chrono::steady_clock::time_point LastWritten() const { return lastWritten_; }

    // Closes the descriptor; the queue is dropped.
    void Close();

private:
    struct Queued {
        FrameParts frame;
        std::shared_ptr<const void> keep;
        std::vector<uint8_t> own;  // the rest, when OwnQueued copied it
        size_t written = 0;
    };
    void UpdateWriteWatch();
    void Fail();

    int fd_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::deque<Queued> queue_;
    size_t unwritten_ = 0;
    bool failed_ = false;
    std::chrono::steady_clock::time_point lastWritten_ = std::chrono::steady_clock::now();
};

// The address to bind or connect the socket file at `path`. A path longer than an address
// holds (a deep home folder) is reached through its folder held open, as
// /proc/self/fd/<n>/<name>: the address stays short and still names that very folder, where a
// short link or folder elsewhere would be one that another user could make first.
class SocketAddress {
public:
    explicit SocketAddress(const std::string& path);
    ~SocketAddress();
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    // False when the path can be reached neither way.
    bool Valid() const { return size_ > 0; }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t Size() const { return size_; }
    // Whether a path too long for an address can be reached at all (/proc is mounted).
    static bool LongPathsReachable();

private:
    sockaddr_un address_{};
    socklen_t size_ = 0;
    int folder_ = -1;
};

// Connects to the socket at `path`: a connected non-blocking descriptor, or -1 when nobody
// listens there, the backlog stays full, or the listener belongs to another user.
int ConnectToServer(const std::string& path);
// The user id at the other end of a connected Unix socket, or -1.
long PeerUid(int fd);

}  // namespace plat
