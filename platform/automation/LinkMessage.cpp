/*
 * Encodes and decodes link messages (calls, replies, errors) as frames: a 4-byte length, then a
 * payload of kind byte, 4-byte id and the kind's fields, with each value a type tag followed by
 * its data. Writer serializes into a vector and, for FrameParts, notes long byte strings as
 * outside pieces instead of copying them; sizes are computed first so each buffer is reserved
 * once. FrameReader collects incoming bytes in one growing malloc buffer and hands out frames as
 * spans into it. For a large frame ending in a long byte string, Expect moves that string into a
 * separate std::string that is read in place, and DecodePayload then takes it over by move.
 */
#include "platform/automation/LinkMessage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace plat {

// Codes outside the listed enumerators fall through to "unknown error".
const char* LinkErrcName(LinkErrc code) {
    switch (code) {
        case LinkErrc::NotRegistered:
            return "not registered";
        case LinkErrc::BadProgId:
            return "bad ProgID";
        case LinkErrc::NoRuntimeDir:
            return "no private runtime directory";
        case LinkErrc::LaunchFailed:
            return "launch failed";
        case LinkErrc::ProgramExited:
            return "program exited";
        case LinkErrc::Timeout:
            return "timeout";
        case LinkErrc::ConnectionLost:
            return "connection lost";
        case LinkErrc::UnknownMember:
            return "unknown member";
        case LinkErrc::BadArguments:
            return "bad arguments";
        case LinkErrc::CallFailed:
            return "call failed";
        case LinkErrc::ProtocolError:
            return "protocol error";
        case LinkErrc::AlreadyServed:
            return "already served";
        case LinkErrc::StoppedWaiting:
            return "stopped waiting";
    }
    return "unknown error";
}

// Only ASCII letters, digits and underscores, 1 to kMaxMemberName bytes; a leading digit is
// accepted.
bool IsValidMemberName(const std::string& name) {
    if (name.empty() || name.size() > kMaxMemberName) return false;
    for (unsigned char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

namespace {

// Byte strings at least this long are left in place in a gathered frame; shorter ones are
// cheaper to copy than to hand to the kernel as a piece of their own.
constexpr size_t kGatherFrom = 16 * 1024;

// Writes the wire form: integers in host memory order, byte strings as a 32-bit length then their
// bytes.
class Writer {
public:
    // With `gathered`, long byte strings are noted there instead of copied into `out`.
    Writer(std::vector<uint8_t>& out, std::vector<FrameParts::Piece>* gathered = nullptr)
        : out_(out), gathered_(gathered) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void Bytes(std::string_view s) {
        // The length always goes into `out`, even when the bytes themselves are gathered.
        U32(static_cast<uint32_t>(s.size()));
        if (gathered_ && s.size() >= kGatherFrom) {
            // The piece stands after what `out` holds now; its offset marks where.
            gathered_->push_back({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
            // Example: with `out` at 18 bytes after this length, a 20000-byte string is noted with
            // cut 18; the wire order is out[0..18), the string, then out[18..).
            cuts_.push_back(out_.size());
            return;
        }
        Raw(s.data(), s.size());
    }
    // Little-endian hosts only (x86-64, AArch64): the wire order is the memory order.
    void Raw(const void* p, size_t n) {
        size_t at = out_.size();
        out_.resize(at + n);
        if (n > 0) std::memcpy(out_.data() + at, p, n);
    }
    void Value(const Variant& v) {
        // One tag byte per value; the data follows in the type's fixed size, or as a byte string.
        U8(static_cast<uint8_t>(v.Type()));
        switch (v.Type()) {
            case VarType::Empty:
                break;
            case VarType::Bool:
                U8(*v.Get<bool>() ? 1 : 0);
                break;
            case VarType::Int16:
                Raw(v.Get<int16_t>(), 2);
                break;
            case VarType::Int32:
                Raw(v.Get<int32_t>(), 4);
                break;
            case VarType::Single:
                Raw(v.Get<float>(), 4);
                break;
            case VarType::Double:
                Raw(v.Get<double>(), 8);
                break;
            case VarType::Bytes:
                Bytes(*v.Get<std::string>());
                break;
        }
    }
    // One cut per gathered piece, in the same order, since PartsBuilder::Build pairs them by
    // index.
    const std::vector<size_t>& Cuts() const { return cuts_; }

private:
    std::vector<uint8_t>& out_;
    std::vector<FrameParts::Piece>* gathered_;
    std::vector<size_t> cuts_;
};
// Bounds-checked reads over a payload; any short read clears `ok`, which never becomes true again,
// so a caller may check it once after several reads.
class Reader {
public:
    // `tail`, when given and not empty, stands after `in`: a byte string read in place, taken
    // over whole by the read of a string of its very length starting where `in` ends.
    explicit Reader(std::span<const uint8_t> in, std::string* tail = nullptr)
        : in_(in), tail_(tail && !tail->empty() ? tail : nullptr) {}
    bool ok = true;
    // Set when a read wanted the tail's bytes any other way.
    bool crossed = false;
    // An untaken tail counts as unread bytes, so a payload whose final string was not read in
    // place is not at its end.
    bool AtEnd() const { return pos_ == in_.size() && !tail_; }
    size_t Pos() const { return pos_; }
    template <class T>
    T Fixed() {
        T v{};
        // pos_ never passes in_.size(), so the subtraction cannot wrap.
        if (in_.size() - pos_ < sizeof(T)) {
            Short();
            return v;
        }
        std::memcpy(&v, in_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    void Skip(size_t n) {
        if (!ok || in_.size() - pos_ < n) {
            Short();
            return;
        }
        pos_ += n;
    }
    std::string Text(size_t n) {
        if (!ok) return {};
        // The tail is taken only by a string read exactly at the end of `in` with the tail's exact
        // length; it is moved, not copied.
        if (tail_ && pos_ == in_.size() && n == tail_->size()) {
            std::string s = std::move(*tail_);
            tail_ = nullptr;
            return s;
        }
        // A string running past `in` while a tail exists sets `crossed` through Short.
        if (in_.size() - pos_ < n) {
            Short();
            return {};
        }
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    std::optional<Variant> Value() {
        auto tag = Fixed<uint8_t>();
        if (!ok) return std::nullopt;
        switch (static_cast<VarType>(tag)) {
            case VarType::Empty:
                return Variant();
            case VarType::Bool: {
                auto b = Fixed<uint8_t>();
                // A Bool byte other than 0 or 1 is malformed.
                if (!ok || b > 1) return std::nullopt;
                return Variant(b == 1);
            }
            case VarType::Int16: {
                auto v = Fixed<int16_t>();
                return ok ? std::optional<Variant>(v) : std::nullopt;
            }
            case VarType::Int32: {
                auto v = Fixed<int32_t>();
                return ok ? std::optional<Variant>(v) : std::nullopt;
            }
            case VarType::Single: {
                auto v = Fixed<float>();
                return ok ? std::optional<Variant>(v) : std::nullopt;
            }
            case VarType::Double: {
                auto v = Fixed<double>();
                return ok ? std::optional<Variant>(v) : std::nullopt;
            }
            case VarType::Bytes: {
                auto n = Fixed<uint32_t>();
                std::string s = Text(n);
                return ok ? std::optional<Variant>(std::move(s)) : std::nullopt;
            }
        }
        // A tag outside VarType is malformed.
        ok = false;
        return std::nullopt;
    }

private:
    void Short() {
        ok = false;
        // Records that the tail's bytes were wanted some other way, so the caller retries on the
        // joined bytes.
        if (tail_) crossed = true;
    }

    std::span<const uint8_t> in_;
    std::string* tail_;
    size_t pos_ = 0;
};

// The data bytes of each value type but byte strings.
std::optional<size_t> FixedValueSize(uint8_t tag) {
    // Byte strings and unknown tags both give nullopt; the caller tells them apart by the tag.
    switch (static_cast<VarType>(tag)) {
        case VarType::Empty:
            return 0;
        case VarType::Bool:
            return 1;
        case VarType::Int16:
            return 2;
        case VarType::Int32:
        case VarType::Single:
            return 4;
        case VarType::Double:
            return 8;
        case VarType::Bytes:
            break;
    }
    return std::nullopt;
}

// No real offset can equal SIZE_MAX, so it marks "not yet known".
constexpr size_t kLayoutUnknown = SIZE_MAX;

// Where the data of a byte string that ends a call or a reply of `length` bytes begins, from the
// payload's first bytes `prefix`, laid out as DecodePayload reads them: 0 when the payload does
// not end that way, kLayoutUnknown while `prefix` is too short to tell.
size_t FinalStringAt(std::span<const uint8_t> prefix, size_t length) {
    // Walks the same layout as Decode but only skips; since `prefix` has no tail, any read failure
    // here means the prefix ended.
    Reader r(prefix);
    const auto kind = r.Fixed<uint8_t>();
    r.Fixed<uint32_t>();
    size_t count = 1;
    // A reply carries one value; a call carries `count` values after op, name and count.
    if (r.ok && kind == static_cast<uint8_t>(MessageKind::Call)) {
        r.Fixed<uint8_t>();
        r.Skip(r.Fixed<uint16_t>());
        count = r.Fixed<uint16_t>();
        // A count Decode would refuse also rules out in-place reading.
        if (r.ok && (count == 0 || count > kMaxArguments)) return 0;
    } else if (r.ok && kind != static_cast<uint8_t>(MessageKind::Reply)) {
        // Error frames and unknown kinds are never read in place.
        return 0;
    }
    if (!r.ok) return kLayoutUnknown;
    for (size_t i = 0; i < count; ++i) {
        const auto tag = r.Fixed<uint8_t>();
        if (!r.ok) return kLayoutUnknown;
        std::optional<size_t> size = FixedValueSize(tag);
        if (!size) {
            if (tag != static_cast<uint8_t>(VarType::Bytes)) return 0;
            size = r.Fixed<uint32_t>();
            if (!r.ok) return kLayoutUnknown;
            // Example: a reply is kind (1), id (4), tag (1) and length (4), so Pos() is 10, and a
            // 1,000,010-byte payload holding a 1,000,000-byte string gives 10. A byte string that
            // is not last is skipped like fixed data.
            if (i + 1 == count) return r.Pos() + *size == length ? r.Pos() : 0;
        }
        r.Skip(*size);
        if (!r.ok) return kLayoutUnknown;
    }
    // The last value is not a byte string.
    return 0;
}

// Sets the reason when the caller asked for one and returns the failure.
std::optional<LinkMessage> Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

// Must match what Writer::Value writes; the frame length comes from the bytes written, so a
// mismatch here only costs a reallocation.
size_t EncodedSize(const Variant& v) {
    switch (v.Type()) {
        case VarType::Empty:
            return 1;
        case VarType::Bool:
            return 2;
        case VarType::Int16:
            return 3;
        case VarType::Int32:
        case VarType::Single:
            return 5;
        case VarType::Double:
            return 9;
        case VarType::Bytes:
            return 5 + v.Get<std::string>()->size();
    }
    return 1;
}

// Op (1), name length (2), name and argument count (2) make 5 plus the name, then each argument.
size_t CallSize(std::string_view member, std::span<const Variant> args) {
    size_t size = 5 + member.size();
    for (const auto& a : args) size += EncodedSize(a);
    return size;
}

void WriteCall(Writer& w, uint32_t id, CallOp op, std::string_view member,
               std::span<const Variant> args) {
    w.U8(static_cast<uint8_t>(MessageKind::Call));
    w.U32(id);
    w.U8(static_cast<uint8_t>(op));
    w.U16(static_cast<uint16_t>(member.size()));
    w.Raw(member.data(), member.size());
    w.U16(static_cast<uint16_t>(args.size()));
    for (const auto& a : args) w.Value(a);
}

// The payload's size, without its length prefix.
size_t PayloadSize(const LinkMessage& m) {
    // Adds the kind byte and id (5); an error is 5 + code (1) + text length (4) + text, hence 10
    // plus the text.
    switch (m.kind) {
        case MessageKind::Call:
            return 5 + CallSize(m.member, m.args);
        case MessageKind::Reply:
            return 5 + EncodedSize(m.value);
        case MessageKind::Error:
            return 10 + m.text.size();
    }
    return 5;
}

void WritePayload(Writer& w, const LinkMessage& m) {
    switch (m.kind) {
        case MessageKind::Call:
            WriteCall(w, m.id, m.op, m.member, m.args);
            return;
        case MessageKind::Reply:
            w.U8(static_cast<uint8_t>(m.kind));
            w.U32(m.id);
            w.Value(m.value);
            return;
        case MessageKind::Error:
            w.U8(static_cast<uint8_t>(m.kind));
            w.U32(m.id);
            w.U8(static_cast<uint8_t>(m.error));
            w.Bytes(m.text);
            return;
    }
}

// Overwrites the 4 bytes kept at the frame's start, in host memory order like Writer, as 32 bits.
void PutLength(std::vector<uint8_t>& frame, size_t payloadSize) {
    uint32_t length = static_cast<uint32_t>(payloadSize);
    std::memcpy(frame.data(), &length, 4);
}

}  // namespace

// Builds the parts of one frame: the head buffer with the noted cuts where long strings stand.
class PartsBuilder {
public:
    template <class WriteFn>
    static FrameParts Build(size_t payloadSize, WriteFn write) {
        FrameParts parts;
        std::vector<FrameParts::Piece> gathered;
        std::vector<uint8_t>& head = parts.head_;
        // Capped at 4096, since long strings do not go into the head; a payload of short values
        // larger than that grows the vector as it is written.
        head.reserve(std::min<size_t>(4 + payloadSize, 4096));
        head.resize(4);
        Writer w(head, &gathered);
        write(w);
        // The length counts head bytes after the prefix and every gathered piece, from what was
        // written rather than from payloadSize.
        size_t actual = head.size() - 4;
        for (const auto& g : gathered) actual += g.size;
        PutLength(head, actual);
        // Head spans are kept as offsets: Pieces() resolves them against the head_ of whichever
        // FrameParts holds them, so they stay right after the parts are moved. Example: cut 18
        // with a 20000-byte string and a 30-byte head give spans head[0..18), the string,
        // head[18..30).
        size_t from = 0;
        for (size_t i = 0; i < gathered.size(); ++i) {
            size_t cut = w.Cuts()[i];
            if (cut > from) parts.spans_.push_back({nullptr, from, cut - from});
            parts.spans_.push_back({gathered[i].data, 0, gathered[i].size});
            from = cut;
        }
        // The head's remainder after the last string; a frame without gathered strings is this
        // single span.
        if (head.size() > from) parts.spans_.push_back({nullptr, from, head.size() - from});
        parts.size_ = 4 + actual;
        return parts;
    }
};

// Resolves head offsets against head_ as it is now; the pointers hold only while this FrameParts
// and the outside strings stay unchanged.
std::vector<FrameParts::Piece> FrameParts::Pieces() const {
    std::vector<Piece> pieces;
    pieces.reserve(spans_.size());
    for (const auto& s : spans_)
        pieces.push_back({s.external ? s.external : head_.data() + s.offset, s.size});
    return pieces;
}

// Copies every piece into one contiguous frame of size_ bytes.
std::vector<uint8_t> FrameParts::Join() const {
    std::vector<uint8_t> frame;
    frame.reserve(size_);
    for (const auto& p : Pieces()) frame.insert(frame.end(), p.data, p.data + p.size);
    return frame;
}

// Pieces point into the message's long strings, which must outlive the writing of the frame.
FrameParts EncodeFrameParts(const LinkMessage& message) {
    return PartsBuilder::Build(PayloadSize(message),
                               [&](Writer& w) { WritePayload(w, message); });
}

// Encodes a call straight from its parts, without building a LinkMessage; long strings among
// `args` are pointed at, not copied.
FrameParts EncodeCallParts(uint32_t id, CallOp op, std::string_view member,
                           std::span<const Variant> args) {
    return PartsBuilder::Build(5 + CallSize(member, args),
                               [&](Writer& w) { WriteCall(w, id, op, member, args); });
}

// The payload alone: no length prefix and no gathering.
std::vector<uint8_t> EncodePayload(const LinkMessage& m) {
    std::vector<uint8_t> out;
    out.reserve(PayloadSize(m));
    Writer w(out);
    WritePayload(w, m);
    return out;
}

std::vector<uint8_t> EncodeFrame(const LinkMessage& message) {
    // Straight into the frame: data strings run to tens of megabytes.
    const size_t payloadSize = PayloadSize(message);
    std::vector<uint8_t> frame;
    frame.reserve(4 + payloadSize);
    frame.resize(4);
    Writer w(frame);
    WritePayload(w, message);
    // The length comes from what was written, not from the estimate.
    PutLength(frame, frame.size() - 4);
    return frame;
}

namespace {

// Kind and id are read before either is checked, so a payload shorter than 5 bytes fails as a
// truncated header.
std::optional<LinkMessage> Decode(Reader& r, std::string* why) {
    LinkMessage m;
    auto kind = r.Fixed<uint8_t>();
    m.id = r.Fixed<uint32_t>();
    if (!r.ok) return Fail(why, "truncated header");
    switch (kind) {
        case static_cast<uint8_t>(MessageKind::Call): {
            m.kind = MessageKind::Call;
            auto op = r.Fixed<uint8_t>();
            if (!r.ok) return Fail(why, "truncated call");
            // Only ops 1 to 3 exist on the wire.
            if (op < 1 || op > 3) return Fail(why, "unknown call operation");
            m.op = static_cast<CallOp>(op);
            auto nameLength = r.Fixed<uint16_t>();
            // A failed length read leaves ok false, so Text returns empty and the check below
            // reports it.
            m.member = r.Text(nameLength);
            if (!r.ok) return Fail(why, "truncated member name");
            if (!IsValidMemberName(m.member)) return Fail(why, "invalid member name");
            auto argc = r.Fixed<uint16_t>();
            if (!r.ok) return Fail(why, "truncated argument count");
            if (argc > kMaxArguments) return Fail(why, "too many arguments");
            for (uint16_t i = 0; i < argc; ++i) {
                auto v = r.Value();
                if (!v) return Fail(why, "malformed argument");
                m.args.push_back(std::move(*v));
            }
            // A property get takes no arguments and a put exactly one; the other op takes any
            // count up to kMaxArguments.
            if (m.op == CallOp::Get && !m.args.empty())
                return Fail(why, "property get with arguments");
            if (m.op == CallOp::Put && m.args.size() != 1)
                return Fail(why, "property put without one value");
            break;
        }
        case static_cast<uint8_t>(MessageKind::Reply): {
            m.kind = MessageKind::Reply;
            auto v = r.Value();
            if (!v) return Fail(why, "malformed reply value");
            m.value = std::move(*v);
            break;
        }
        case static_cast<uint8_t>(MessageKind::Error): {
            m.kind = MessageKind::Error;
            auto code = r.Fixed<uint8_t>();
            if (!r.ok) return Fail(why, "truncated error");
            // Codes past kLastWireErrc are refused.
            if (code < 1 || code > static_cast<uint8_t>(kLastWireErrc))
                return Fail(why, "unknown error code");
            m.error = static_cast<LinkErrc>(code);
            auto n = r.Fixed<uint32_t>();
            m.text = r.Text(n);
            if (!r.ok) return Fail(why, "truncated error text");
            break;
        }
        default:
            return Fail(why, "unknown message kind");
    }
    // Also fails when a tail was handed in but no final string took it.
    if (!r.AtEnd()) return Fail(why, "trailing bytes");
    return m;
}

}  // namespace

std::optional<LinkMessage> DecodePayload(std::span<const uint8_t> payload, std::string* why) {
    Reader r(payload);
    return Decode(r, why);
}

std::optional<LinkMessage> DecodePayload(Payload&& payload, std::string* why) {
    // Without a tail the plain span decode runs.
    if (payload.tail.empty()) return DecodePayload(payload.bytes, why);
    Reader r(payload.bytes, &payload.tail);
    std::optional<LinkMessage> m = Decode(r, why);
    // Success, or a failure that never touched the tail, stands; crossed is set only while the
    // tail is untaken, and once ok is false nothing takes it, so payload.tail is still whole
    // below.
    if (m || !r.crossed) return m;
    // Read in another way than as the final string: the joined bytes decide.
    std::vector<uint8_t> joined(payload.bytes.begin(), payload.bytes.end());
    joined.insert(joined.end(), payload.tail.begin(), payload.tail.end());
    return DecodePayload(joined, why);
}

// std::free matches the realloc that Reserve allocates with.
void FrameReader::Free::operator()(uint8_t* p) const {
    std::free(p);
}

// Makes room for `extra` bytes after end_; spans handed out by Next point into buffer_ and are
// invalidated by the move or realloc here.
void FrameReader::Reserve(size_t extra) {
    // Nothing unconsumed: start over at offset 0 without moving anything.
    if (start_ == end_) start_ = end_ = 0;
    if (capacity_ - end_ >= extra) return;
    const size_t held = end_ - start_;
    // Drop what was consumed before growing, so a long stream does not keep old frames alive.
    if (start_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + start_, held);
        start_ = 0;
        end_ = held;
        if (capacity_ - end_ >= extra) return;
    }
    // Grows by half at least, so that a frame arriving piece by piece is moved a few times only;
    // realloc moves large blocks by remapping their pages, not by copying them.
    size_t wanted = std::max({held + extra, capacity_ + capacity_ / 2, size_t(4096)});
    auto* grown = static_cast<uint8_t*>(std::realloc(buffer_.get(), wanted));
    // On failure realloc leaves the old block, still owned by buffer_.
    if (!grown) throw std::bad_alloc();
    // realloc already freed or reused the old block, so it is released without freeing before the
    // new one is taken.
    buffer_.release();
    buffer_.reset(grown);
    capacity_ = wanted;
}

// Resets every tail field, ready for the next frame.
void FrameReader::DropTail() {
    inTail_ = false;
    areaInTail_ = false;
    looked_ = false;
    head_ = 0;
    tail_ = std::string();
    tailFilled_ = 0;
}

void FrameReader::Append(std::span<const uint8_t> bytes) {
    if (broken_ || bytes.empty()) return;
    // Bytes go to the unfilled rest of the tail first; only what follows it goes to the buffer.
    if (inTail_ && tailFilled_ < tail_.size()) {
        const size_t n = std::min(bytes.size(), tail_.size() - tailFilled_);
        std::memcpy(tail_.data() + tailFilled_, bytes.data(), n);
        tailFilled_ += n;
        bytes = bytes.subspan(n);
        if (bytes.empty()) return;
    }
    Reserve(bytes.size());
    std::memcpy(buffer_.get() + end_, bytes.data(), bytes.size());
    end_ += bytes.size();
}

std::span<uint8_t> FrameReader::WriteArea(size_t size) {
    // A broken reader discards everything, yet still hands out an area so the socket can be
    // drained.
    if (broken_) start_ = end_ = 0;
    if (inTail_ && tailFilled_ < tail_.size()) {
        // Never past the string's end: what follows belongs to the next frame.
        const size_t n = std::min(size, tail_.size() - tailFilled_);
        // Recorded so Commit cannot count more than was handed out.
        pendingArea_ = n;
        areaInTail_ = true;
        return {reinterpret_cast<uint8_t*>(tail_.data()) + tailFilled_, n};
    }
    Reserve(size);
    pendingArea_ = size;
    areaInTail_ = false;
    return {buffer_.get() + end_, size};
}

void FrameReader::Commit(size_t size) {
    // The area was taken at the end; only what was read counts.
    const size_t n = std::min(size, pendingArea_);
    if (areaInTail_)
        tailFilled_ += n;
    else
        end_ += n;
    pendingArea_ = 0;
    areaInTail_ = false;
    // Bytes read after an oversized length are thrown away.
    if (broken_) start_ = end_ = 0;
}

bool FrameReader::Ready() const {
    // Broken reports ready so the owner calls Next and sees TooLarge.
    if (broken_) return true;
    if (inTail_) return tailFilled_ == tail_.size();
    if (end_ - start_ < 4) return false;
    uint32_t length = 0;
    std::memcpy(&length, buffer_.get() + start_, 4);
    // An oversized length counts as ready too, without waiting for its bytes.
    return length > kMaxFrame || end_ - start_ - 4 >= length;
}

// Example: 2 bytes held need 2 more for the length; length 100 with 50 held needs 4 + 100 − 50 =
// 54.
size_t FrameReader::Missing() const {
    if (inTail_) return tail_.size() - tailFilled_;
    const size_t held = end_ - start_;
    if (held == 0 || Ready()) return 0;
    if (held < 4) return 4 - held;
    uint32_t length = 0;
    std::memcpy(&length, buffer_.get() + start_, 4);
    return 4 + static_cast<size_t>(length) - held;
}

// Decides once per frame (looked_) whether its final string is read in place, and otherwise
// reserves room for the whole frame so reads can fill it.
void FrameReader::Expect() {
    if (inTail_ || end_ - start_ < 4 || Ready()) return;
    uint32_t length = 0;
    std::memcpy(&length, buffer_.get() + start_, 4);
    const size_t held = end_ - start_ - 4;
    // Only frames of at least inPlaceFrom_ bytes are examined.
    if (!looked_ && length >= inPlaceFrom_) {
        const size_t at = FinalStringAt({buffer_.get() + start_ + 4, held}, length);
        // Until what comes before a final string is in, the buffer grows with what arrives.
        if (at == kLayoutUnknown) return;
        looked_ = true;
        // The string itself must also reach inPlaceFrom_. Example: length 5,000,010 with at = 10
        // and 60,014 bytes held after the prefix gives a 5,000,000-byte tail with 60,004 already
        // in it, and end_ cut back to start_ + 14.
        if (at > 0 && length - at >= inPlaceFrom_) {
            // All buffered bytes are this frame's (it is not whole): those of the string move
            // to it, and the rest of it is read there.
            tail_.resize(length - at);
            const size_t have = held - at;
            std::memcpy(tail_.data(), buffer_.get() + start_ + 4 + at, have);
            tailFilled_ = have;
            head_ = at;
            end_ = start_ + 4 + at;
            inTail_ = true;
            return;
        }
    }
    looked_ = true;
    // Room for the rest of the frame at once, so the following reads need no further growth.
    Reserve(Missing());
}

void FrameReader::Trim() {
    // Kept up to this size: the head of a long message and runs of ordinary ones (read up to
    // 64 KB at a time) fit, so a busy connection neither allocates nor faults in fresh pages
    // for every message, and an idle one holds little. Only a message with several long
    // strings, which cannot all be read in place, grows it further; that memory goes back.
    constexpr size_t kKeep = 256 * 1024;
    // Released only when nothing is buffered, the buffer exceeds kKeep and no write area handed
    // out points into it.
    if (start_ != end_ || capacity_ <= kKeep || pendingArea_ != 0) return;
    buffer_.reset();
    capacity_ = start_ = end_ = 0;
}

// Also clears broken_, the only way out of TooLarge.
void FrameReader::Clear() {
    buffer_.reset();
    capacity_ = start_ = end_ = pendingArea_ = 0;
    broken_ = false;
    DropTail();
}

FrameReader::Status FrameReader::Next(Payload& payload) {
    // Stays TooLarge on every call until Clear.
    if (broken_) return Status::TooLarge;
    if (inTail_) {
        if (tailFilled_ < tail_.size()) return Status::NeedMore;
        // The head after the prefix stays in the buffer as a span; the string is moved out, and
        // start_ skips prefix and head.
        payload.bytes = std::span<const uint8_t>(buffer_.get() + start_ + 4, head_);
        payload.tail = std::move(tail_);
        start_ += 4 + head_;
        DropTail();
        return Status::Frame;
    }
    if (end_ - start_ < 4) return Status::NeedMore;
    uint32_t length = 0;
    std::memcpy(&length, buffer_.get() + start_, 4);
    // The buffer is freed at once; from now on Append, WriteArea and Commit discard arriving
    // bytes.
    if (length > kMaxFrame) {
        broken_ = true;
        buffer_.reset();
        capacity_ = start_ = end_ = 0;
        return Status::TooLarge;
    }
    if (end_ - start_ - 4 < length) return Status::NeedMore;
    // The span points into buffer_ and holds only until a call that grows or compacts it
    // (WriteArea, Append, Expect).
    payload.bytes = std::span<const uint8_t>(buffer_.get() + start_ + 4, length);
    payload.tail.clear();
    start_ += 4 + length;
    // The next frame is examined afresh by Expect.
    looked_ = false;
    return Status::Frame;
}

// Copies the frame into `payload`, joining head and tail.
FrameReader::Status FrameReader::Next(std::vector<uint8_t>& payload) {
    Payload view;
    Status status = Next(view);
    if (status == Status::Frame) {
        payload.assign(view.bytes.begin(), view.bytes.end());
        payload.insert(payload.end(), view.tail.begin(), view.tail.end());
    }
    return status;
}

}  // namespace plat
