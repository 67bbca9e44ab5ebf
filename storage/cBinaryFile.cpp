#include "cBinaryFile.h"

#include "DiskFile.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace storage {

namespace {

void CheckIntSize(int32_t size) {
    if (size != 1 && size != 2 && size != 4)
        throw BinaryFileError("integer field of " + std::to_string(size) + " bytes");
}

}  // namespace

cBinaryFile::cBinaryFile() : buffer_(1, 0) {}

void cBinaryFile::Clear() {
    buffer_.assign(1, 0);
    position_ = 0;
}

void cBinaryFile::Reset() { position_ = 0; }

uint8_t* cBinaryFile::Append(int32_t n) {
    // The cursor of a buffer being written stands at its end; writing elsewhere would be a
    // caller mixing reads and writes, which the suite never does: grow from the cursor anyway.
    const size_t end = static_cast<size_t>(position_) + static_cast<size_t>(n);
    if (end + 1 > buffer_.size()) buffer_.resize(end + 1, 0);
    uint8_t* at = buffer_.data() + position_;
    position_ += n;
    return at;
}

const uint8_t* cBinaryFile::Take(int32_t n) {
    if (n < 0 || position_ < 0 || static_cast<int64_t>(position_) + n > BufferSize())
        throw BinaryFileError("read past the end of the data");
    const uint8_t* at = buffer_.data() + position_;
    position_ += n;
    return at;
}

void cBinaryFile::PutInt(int32_t Data, int32_t Size) {
    CheckIntSize(Size);
    const uint32_t v = static_cast<uint32_t>(Data);
    uint8_t* at = Append(Size);
    for (int32_t i = 0; i < Size; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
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
    Append(Size);  // new bytes are zero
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
    return std::string(reinterpret_cast<const char*>(buffer_.data()), buffer_.size());
}

void cBinaryFile::LoadFromString(std::string_view str) {
    Clear();
    if (str.empty()) return;  // an empty string is an empty buffer
    buffer_.assign(str.begin(), str.end());
    // The string's last byte is the spare one; keep it zero so the invariant holds.
    buffer_.back() = 0;
}

bool cBinaryFile::SaveToDisk(const std::string& FileName, std::string* why) const {
    if (FileName.empty()) return true;
    return WriteWholeFile(FileName, buffer_.data(), buffer_.size(), why);
}

bool cBinaryFile::LoadFromDisk(const std::string& FileName, std::string* why) {
    Clear();
    if (FileName.empty()) {
        if (why) *why = "no file name was given";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(FileName, static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1), bytes, why))
        return false;
    // Every byte of the file is data, the zero byte the save appended included.
    bytes.push_back(0);
    buffer_ = std::move(bytes);
    return true;
}

}  // namespace storage
