#include "storage/cBinaryFile.h"

#include "storage/DiskFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace storage {

namespace {

// Kept out of line so the check stays small enough to inline into every put and get.
[[noreturn]] void BadIntSize(int32_t size) {
    throw BinaryFileError("integer field of " + std::to_string(size) + " bytes");
}

inline void CheckIntSize(int32_t size) {
    if (size != 1 && size != 2 && size != 4) BadIntSize(size);
}

constexpr size_t kMaxStorage = static_cast<size_t>(std::numeric_limits<int32_t>::max());

}  // namespace

void cBinaryFile::FreeBytes::operator()(uint8_t* p) const noexcept { std::free(p); }

cBinaryFile::cBinaryFile(const cBinaryFile& other) : position_(other.position_) {
    if (!other.bytes_) return;
    Grow(other.size_);
    std::memcpy(bytes_.get(), other.bytes_.get(), other.size_);
    size_ = other.size_;
}

cBinaryFile::cBinaryFile(cBinaryFile&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(other.size_), capacity_(other.capacity_), position_(other.position_) {
    other.size_ = 1;
    other.capacity_ = 0;
    other.position_ = 0;
}

cBinaryFile& cBinaryFile::operator=(cBinaryFile other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(position_, other.position_);
    return *this;
}

void cBinaryFile::Clear() {
    // The storage is kept for the next stream.
    size_ = 1;
    if (bytes_) bytes_.get()[0] = 0;
    position_ = 0;
}

void cBinaryFile::Reset() { position_ = 0; }

void cBinaryFile::Grow(size_t bytes) {
    if (bytes <= capacity_) return;
    if (bytes > kMaxStorage) throw BinaryFileError("stream longer than a buffer can count");
    // Geometric growth: a stream of n bytes is built in O(n). The storage never exceeds what
    // BufferSize can count, so a put that fits the capacity needs no other check.
    const size_t capacity = std::min(std::max({bytes, capacity_ * 2, size_t{64}}), kMaxStorage);
    void* grown = std::realloc(bytes_.get(), capacity);
    if (!grown) throw std::bad_alloc();
    (void)bytes_.release();
    bytes_.reset(static_cast<uint8_t*>(grown));
    if (capacity_ == 0) bytes_.get()[0] = 0;  // the spare byte of an empty buffer
    capacity_ = capacity;
}

uint8_t* cBinaryFile::Append(int32_t n) {
    // The cursor of a buffer being written stands at its end; writing elsewhere would be a
    // caller mixing reads and writes, which the suite never does: grow from the cursor anyway.
    // Every byte from the cursor to the new end is written by the caller, so only the new
    // spare byte needs setting.
    const size_t end = static_cast<size_t>(position_) + static_cast<size_t>(n);
    if (end + 1 > size_) {
        if (end + 1 > capacity_) Grow(end + 1);
        bytes_.get()[end] = 0;
        size_ = end + 1;
    }
    uint8_t* at = bytes_.get() + position_;
    position_ += n;
    return at;
}

const uint8_t* cBinaryFile::Take(int32_t n) {
    if (n < 0 || position_ < 0 || static_cast<int64_t>(position_) + n > BufferSize())
        throw BinaryFileError("read past the end of the data");
    const uint8_t* at = Bytes() + position_;
    position_ += n;
    return at;
}

void cBinaryFile::PutInt(int32_t Data, int32_t Size) {
    CheckIntSize(Size);
    const uint32_t v = static_cast<uint32_t>(Data);
    uint8_t* at = Append(Size);
    at[0] = static_cast<uint8_t>(v);
    if (Size >= 2) at[1] = static_cast<uint8_t>(v >> 8);
    if (Size == 4) {
        at[2] = static_cast<uint8_t>(v >> 16);
        at[3] = static_cast<uint8_t>(v >> 24);
    }
}

void cBinaryFile::PutFloat(float Data) {
    // Times 10000 in double precision, then to the nearest integer with ties to even.
    const double scaled = static_cast<double>(Data) * 10000.0;
    const double rounded = std::nearbyint(scaled);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max())
        throw BinaryFileError("float out of the fixed-point range");
    PutInt(static_cast<int32_t>(rounded), 4);
}

void cBinaryFile::PutString(std::string_view str, int32_t ByteSize) {
    if (ByteSize != 1 && ByteSize != 2)
        throw BinaryFileError("string length field of " + std::to_string(ByteSize) + " bytes");
    const size_t limit = ByteSize == 1 ? kMaxString1 : kMaxString2;
    if (str.size() > limit) str = str.substr(0, limit);
    PutInt(static_cast<int32_t>(str.size()), ByteSize);
    if (!str.empty()) std::memcpy(Append(static_cast<int32_t>(str.size())), str.data(), str.size());
}

void cBinaryFile::PutByteString(std::string_view BufferString) {
    if (BufferString.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 8))
        throw BinaryFileError("byte string too long");
    PutInt(static_cast<int32_t>(BufferString.size()), 4);
    if (!BufferString.empty())
        std::memcpy(Append(static_cast<int32_t>(BufferString.size())), BufferString.data(),
                    BufferString.size());
}

void cBinaryFile::ReserveBytes(int32_t Size) {
    if (Size < 0) throw BinaryFileError("negative reserved block");
    if (Size > 0) std::memset(Append(Size), 0, static_cast<size_t>(Size));
}

int32_t cBinaryFile::GetInt(int32_t Size) {
    CheckIntSize(Size);
    const uint8_t* at = Take(Size);
    uint32_t v = 0;
    for (int32_t i = 0; i < Size; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

float cBinaryFile::GetFloat() { return static_cast<float>(GetInt(4) / 10000.0); }

std::string cBinaryFile::GetString(int32_t ByteSize) {
    if (ByteSize != 1 && ByteSize != 2)
        throw BinaryFileError("string length field of " + std::to_string(ByteSize) + " bytes");
    const int32_t count = GetInt(ByteSize);
    const uint8_t* at = Take(count);
    return std::string(reinterpret_cast<const char*>(at), static_cast<size_t>(count));
}

std::string cBinaryFile::GetByteString() {
    const int32_t count = GetInt(4);
    if (count < 0) throw BinaryFileError("negative byte-string length");
    const uint8_t* at = Take(count);
    return std::string(reinterpret_cast<const char*>(at), static_cast<size_t>(count));
}

void cBinaryFile::SkipBytes(int32_t Size) { Take(Size); }

std::string cBinaryFile::SaveToString() const {
    return std::string(reinterpret_cast<const char*>(Bytes()), size_);
}

void cBinaryFile::LoadFromString(std::string_view str) {
    Clear();
    if (str.empty()) return;  // an empty string is an empty buffer
    Grow(str.size());
    std::memcpy(bytes_.get(), str.data(), str.size());
    size_ = str.size();
    // The string's last byte is the spare one; keep it zero so the invariant holds.
    bytes_.get()[size_ - 1] = 0;
}

bool cBinaryFile::SaveToDisk(const std::string& FileName, std::string* why) const {
    if (FileName.empty()) return true;
    return WriteWholeFile(FileName, Bytes(), size_, why);
}

bool cBinaryFile::LoadFromDisk(const std::string& FileName, std::string* why) {
    Clear();
    if (FileName.empty()) {
        if (why) *why = "no file name was given";
        return false;
    }
    // The file's bytes go straight into the storage, with room for the spare byte after them.
    const auto room = [this](size_t size) {
        Grow(size + 1);
        return bytes_.get();
    };
    size_t read = 0;
    if (!ReadWholeFile(FileName, static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1), room, read, why)) {
        Clear();
        return false;
    }
    // Every byte of the file is data, the zero byte the save appended included.
    size_ = read + 1;
    bytes_.get()[read] = 0;
    return true;
}

}  // namespace storage
