// The wire format of the link between programs. Every message is a frame: a 4-byte little-endian
// payload length, then the payload. Payloads:
//   Call   kind 1, u32 id, u8 op (1 get, 2 put, 3 method), u16 member length, member bytes,
//          u16 argument count, the arguments
//   Reply  kind 2, u32 id, one value
//   Error  kind 3, u32 id, u8 error code, u32 text length, text bytes
// A value is a u8 type tag (VarType) and its data: Boolean 1 byte (0 or 1), integers and floats
// little-endian, byte strings a u32 length and the bytes. Anything else, trailing bytes included,
// is malformed. A frame longer than kMaxFrame is refused before it is read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/Variant.h"

namespace plat {

// Large enough for a data string and a picture of tens of megabytes each.
inline constexpr uint32_t kMaxFrame = 256u * 1024 * 1024;
// Member names are short identifiers; argument lists are short.
inline constexpr size_t kMaxMemberName = 255;
inline constexpr size_t kMaxArguments = 64;

enum class MessageKind : uint8_t { Call = 1, Reply = 2, Error = 3 };
enum class CallOp : uint8_t { Get = 1, Put = 2, Method = 3 };

// Why a call failed. The values travel in Error messages.
enum class LinkErrc : uint8_t {
    NotRegistered = 1,   // no registry entry for the ProgID
    BadProgId = 2,       // a ProgID that cannot name a socket
    NoRuntimeDir = 3,    // the private runtime directory cannot be made or is not private
    LaunchFailed = 4,    // the registered program could not be started
    ProgramExited = 5,   // the started program ended before it listened
    Timeout = 6,         // nobody listened within the launch timeout
    ConnectionLost = 7,  // the peer closed the connection or died during a call
    UnknownMember = 8,   // the object has no such member (or not with that access)
    BadArguments = 9,    // wrong number or types of arguments
    CallFailed = 10,     // the member ran and reported a failure
    ProtocolError = 11,  // the peer sent something that is not a valid message
    AlreadyServed = 12,  // another program already serves the ProgID
    // Never sent: the caller's own end of a call.
    StoppedWaiting = 13,  // the user stopped waiting for a peer that did not answer
};
// The last code that may travel in an Error message.
inline constexpr LinkErrc kLastWireErrc = LinkErrc::AlreadyServed;
const char* LinkErrcName(LinkErrc code);

struct LinkMessage {
    MessageKind kind = MessageKind::Call;
    uint32_t id = 0;
    // Call
    CallOp op = CallOp::Method;
    std::string member;
    std::vector<Variant> args;
    // Reply
    Variant value;
    // Error
    LinkErrc error = LinkErrc::CallFailed;
    std::string text;

    friend bool operator==(const LinkMessage&, const LinkMessage&) = default;
};

// Member names: 1 to kMaxMemberName ASCII letters, digits and underscores.
bool IsValidMemberName(const std::string& name);

// The payload of one message (without its length prefix).
std::vector<uint8_t> EncodePayload(const LinkMessage& message);
// The whole frame: length prefix and payload.
std::vector<uint8_t> EncodeFrame(const LinkMessage& message);
// Decodes one payload; empty (with the reason in `why`) when it is malformed in any way.
std::optional<LinkMessage> DecodePayload(std::span<const uint8_t> payload,
                                         std::string* why = nullptr);

// A whole frame laid out for one gathered write: the small fields encoded into a buffer of its
// own, long byte strings left where they lie (data strings run to tens of megabytes, and a copy
// of them costs more than the socket does). The pieces point into the values that were encoded:
// those must stay alive and unchanged while the pieces are used. Movable, not copyable.
class FrameParts {
public:
    struct Piece {
        const uint8_t* data;
        size_t size;
    };
    FrameParts() = default;
    FrameParts(FrameParts&&) = default;
    FrameParts& operator=(FrameParts&&) = default;
    FrameParts(const FrameParts&) = delete;
    FrameParts& operator=(const FrameParts&) = delete;

    // Length prefix included.
    size_t Size() const { return size_; }
    // The pieces in order; their bytes joined make the frame.
    std::vector<Piece> Pieces() const;
    // The frame in one buffer.
    std::vector<uint8_t> Join() const;

private:
    friend class PartsBuilder;
    struct Span {
        const uint8_t* external;  // null: `size` bytes of `head_` from `offset`
        size_t offset;
        size_t size;
    };
    std::vector<uint8_t> head_;
    std::vector<Span> spans_;
    size_t size_ = 0;
};

FrameParts EncodeFrameParts(const LinkMessage& message);
// A call straight from the caller's values, without gathering them into a LinkMessage first.
FrameParts EncodeCallParts(uint32_t id, CallOp op, std::string_view member,
                           std::span<const Variant> args);

// Byte strings at least this long that end a call or a reply are read straight into a string of
// their own rather than into the reader's buffer: the string is what the message hands over,
// so their bytes are written once, by the kernel, and never copied.
inline constexpr size_t kInPlaceFrom = 64 * 1024;

// One whole payload as a FrameReader hands it out: its bytes, except that a long byte string
// ending it may have been read into `tail` (empty when it was not). `bytes` stays valid until
// the reader is next changed.
struct Payload {
    std::span<const uint8_t> bytes;
    std::string tail;
};
// Decodes a payload handed out by a FrameReader, taking its tail over; the same message (or the
// same refusal) as the joined bytes give.
std::optional<LinkMessage> DecodePayload(Payload&& payload, std::string* why = nullptr);

// Collects bytes as they arrive and cuts them into payloads. Its buffer is not cleared before
// it is read into, and it grows with what arrives, not with what a length prefix promises.
class FrameReader {
public:
    // `inPlaceFrom`: how long a final byte string must be to be read into a string of its own.
    explicit FrameReader(size_t inPlaceFrom = kInPlaceFrom)
        : inPlaceFrom_(std::max<size_t>(inPlaceFrom, 1)) {}
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    void Append(std::span<const uint8_t> bytes);
    // Room for at most `size` bytes, to read into directly (less while a long final string is
    // read in place: never past its end); then Commit what was read.
    std::span<uint8_t> WriteArea(size_t size);
    void Commit(size_t size);
    enum class Status { Frame, NeedMore, TooLarge };
    // On Frame, `payload` holds the next whole payload. TooLarge stays: the stream is unusable.
    Status Next(Payload& payload);
    // The same, joined into one buffer.
    Status Next(std::vector<uint8_t>& payload);
    // Bytes held of the frames begun, a string read in place included.
    size_t Buffered() const { return end_ - start_ + tailFilled_; }
    // True when Next would not answer NeedMore: a whole frame is in, or an oversized one begun.
    bool Ready() const;
    // Bytes still missing from the frame begun (its length prefix, or its payload); 0 when
    // nothing is buffered or Ready().
    size_t Missing() const;
    // Makes room at once for the rest of the frame begun, once its length is known, so that
    // a long frame is read into place without being moved as it grows: a long final byte
    // string into a string of its own, as soon as what comes before it is in. Its owner
    // decides first whether that much may be held (see Missing).
    void Expect();
    // Gives the buffer's memory back once everything in it was taken, when it grew past what
    // ordinary messages need (see LinkMessage.cpp).
    void Trim();
    // Forgets everything, a refused stream included, and gives the memory back.
    void Clear();

private:
    void Reserve(size_t extra);
    void DropTail();

    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> buffer_;
    size_t capacity_ = 0;
    size_t start_ = 0;
    size_t end_ = 0;
    size_t pendingArea_ = 0;
    bool broken_ = false;
    // The frame begun: whether its layout was looked at for a final string, and that string
    // while it is read in place (the buffer then holds the frame's bytes before it, `head_`).
    size_t inPlaceFrom_;
    bool looked_ = false;
    bool inTail_ = false;
    bool areaInTail_ = false;
    size_t head_ = 0;
    std::string tail_;
    size_t tailFilled_ = 0;
};

}  // namespace plat
