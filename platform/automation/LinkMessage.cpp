#include "LinkMessage.h"

#include <algorithm>
#include <cstring>

namespace plat {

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
    }
    return "unknown error";
}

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

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void Bytes(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        Raw(s.data(), s.size());
    }
    // Little-endian hosts only (x86-64, AArch64): the wire order is the memory order.
    void Raw(const void* p, size_t n) {
        size_t at = out_.size();
        out_.resize(at + n);
        if (n > 0) std::memcpy(out_.data() + at, p, n);
    }
    void Value(const Variant& v) {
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

private:
    std::vector<uint8_t>& out_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    bool ok = true;
    bool AtEnd() const { return pos_ == in_.size(); }
    template <class T>
    T Fixed() {
        T v{};
        if (in_.size() - pos_ < sizeof(T)) {
            ok = false;
            return v;
        }
        std::memcpy(&v, in_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::string Text(size_t n) {
        if (!ok || in_.size() - pos_ < n) {
            ok = false;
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
        ok = false;
        return std::nullopt;
    }

private:
    std::span<const uint8_t> in_;
    size_t pos_ = 0;
};

std::optional<LinkMessage> Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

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

// Writes the payload after whatever `out` holds already.
void EncodeInto(const LinkMessage& m, std::vector<uint8_t>& out) {
    size_t size = 5;
    switch (m.kind) {
        case MessageKind::Call:
            size += 5 + m.member.size();
            for (const auto& a : m.args) size += EncodedSize(a);
            break;
        case MessageKind::Reply:
            size += EncodedSize(m.value);
            break;
        case MessageKind::Error:
            size += 5 + m.text.size();
            break;
    }
    out.reserve(out.size() + size);
    Writer w(out);
    w.U8(static_cast<uint8_t>(m.kind));
    w.U32(m.id);
    switch (m.kind) {
        case MessageKind::Call:
            w.U8(static_cast<uint8_t>(m.op));
            w.U16(static_cast<uint16_t>(m.member.size()));
            w.Raw(m.member.data(), m.member.size());
            w.U16(static_cast<uint16_t>(m.args.size()));
            for (const auto& a : m.args) w.Value(a);
            break;
        case MessageKind::Reply:
            w.Value(m.value);
            break;
        case MessageKind::Error:
            w.U8(static_cast<uint8_t>(m.error));
            w.Bytes(m.text);
            break;
    }
}

}  // namespace

std::vector<uint8_t> EncodePayload(const LinkMessage& m) {
    std::vector<uint8_t> out;
    EncodeInto(m, out);
    return out;
}

std::vector<uint8_t> EncodeFrame(const LinkMessage& message) {
    // Straight into the frame: data strings run to tens of megabytes.
    std::vector<uint8_t> frame(4);
    EncodeInto(message, frame);
    uint32_t length = static_cast<uint32_t>(frame.size() - 4);
    std::memcpy(frame.data(), &length, 4);
    return frame;
}

std::optional<LinkMessage> DecodePayload(std::span<const uint8_t> payload, std::string* why) {
    Reader r(payload);
    LinkMessage m;
    auto kind = r.Fixed<uint8_t>();
    m.id = r.Fixed<uint32_t>();
    if (!r.ok) return Fail(why, "truncated header");
    switch (kind) {
        case static_cast<uint8_t>(MessageKind::Call): {
            m.kind = MessageKind::Call;
            auto op = r.Fixed<uint8_t>();
            if (!r.ok) return Fail(why, "truncated call");
            if (op < 1 || op > 3) return Fail(why, "unknown call operation");
            m.op = static_cast<CallOp>(op);
            auto nameLength = r.Fixed<uint16_t>();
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
            if (code < 1 || code > static_cast<uint8_t>(LinkErrc::AlreadyServed))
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
    if (!r.AtEnd()) return Fail(why, "trailing bytes");
    return m;
}

void FrameReader::Append(std::span<const uint8_t> bytes) {
    if (broken_) return;
    // Drop what was consumed before growing, so a long stream does not keep old frames alive.
    if (start_ > 0 && start_ * 2 >= buffer_.size()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

uint8_t* FrameReader::WriteArea(size_t size) {
    if (broken_) buffer_.clear();
    Append({});
    pendingArea_ = size;
    size_t at = buffer_.size();
    buffer_.resize(at + size);
    return buffer_.data() + at;
}

void FrameReader::Commit(size_t size) {
    // The area was taken at the end; give back what was not read.
    size = std::min(size, pendingArea_);
    buffer_.resize(buffer_.size() - (pendingArea_ - size));
    pendingArea_ = 0;
}

FrameReader::Status FrameReader::Next(std::span<const uint8_t>& payload) {
    if (broken_) return Status::TooLarge;
    if (buffer_.size() - start_ < 4) return Status::NeedMore;
    uint32_t length = 0;
    std::memcpy(&length, buffer_.data() + start_, 4);
    if (length > kMaxFrame) {
        broken_ = true;
        buffer_.clear();
        start_ = 0;
        return Status::TooLarge;
    }
    if (buffer_.size() - start_ - 4 < length) return Status::NeedMore;
    payload = std::span<const uint8_t>(buffer_.data() + start_ + 4, length);
    start_ += 4 + length;
    return Status::Frame;
}

FrameReader::Status FrameReader::Next(std::vector<uint8_t>& payload) {
    std::span<const uint8_t> view;
    Status status = Next(view);
    if (status == Status::Frame) payload.assign(view.begin(), view.end());
    return status;
}

}  // namespace plat
