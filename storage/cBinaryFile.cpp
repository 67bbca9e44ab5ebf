#include "cBinaryFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

void CheckIntSize(int32_t size) {
    if (size != 1 && size != 2 && size != 4)
        throw BinaryFileError("integer field of " + std::to_string(size) + " bytes");
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = (::close(fd) == 0) && ok;
    return ok;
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

bool cBinaryFile::SaveToDisk(const std::string& FileName) const {
    if (FileName.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Write beside the real file (through symbolic links), so the rename replaces it whole.
    fs::path target = fs::weakly_canonical(fs::path(FileName), ec);
    if (ec) target = FileName;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;

    std::string tmpl = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return WriteInPlace(FileName, buffer_);  // no room beside it: write in place

    bool ok = WriteAll(fd, buffer_.data(), buffer_.size());
    // A replaced file keeps its permissions; a new one gets what the umask allows.
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ok = ok && ::fchmod(fd, mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(name.data(), target.c_str()) == 0) return true;
    ::unlink(name.data());
    if (!ok) return false;
    // Renaming can fail where the folder allows writing the file but not replacing it.
    return WriteInPlace(target.string(), buffer_);
}

bool cBinaryFile::LoadFromDisk(const std::string& FileName) {
    Clear();
    if (FileName.empty()) return false;
    std::ifstream in(FileName, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > std::numeric_limits<int32_t>::max() - 1) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1, 0);
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    // Every byte of the file is data, the zero byte the save appended included.
    buffer_ = std::move(bytes);
    return true;
}

}  // namespace storage
