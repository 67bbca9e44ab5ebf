// The byte buffer every record of the suite is written to and read from, with one cursor for
// both. Readers take fields in the order writers put them. As a string it carries one spare zero
// byte after the data, as every stored data string does.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// Raised by a read past the end of the data, a field size the encoding does not have, or a
// float the fixed-point field cannot hold. Loaders catch it and treat the data as invalid.
class BinaryFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class cBinaryFile {
public:
    cBinaryFile() = default;
    cBinaryFile(const cBinaryFile& other);
    cBinaryFile(cBinaryFile&& other) noexcept;
    cBinaryFile& operator=(cBinaryFile other) noexcept;
    ~cBinaryFile() = default;

    void Clear();
    void Reset();

    // Writing: each put appends at the cursor.
    void PutInt(int32_t Data, int32_t Size);
    void PutFloat(float Data);
    // Characters are Windows-1252 bytes. A string longer than its length field can count is
    // cut to the longest that fits, so the stream stays readable.
    void PutString(std::string_view str, int32_t ByteSize);
    void PutByteString(std::string_view BufferString);
    void ReserveBytes(int32_t Size);

    // Reading: each get reads at the cursor; a read past the end raises BinaryFileError.
    int32_t GetInt(int32_t Size);
    float GetFloat();
    std::string GetString(int32_t ByteSize);
    std::string GetByteString();
    void SkipBytes(int32_t Size);

    // The disk form is the byte-string form. SaveToDisk replaces a file only by a complete new
    // copy (see DiskFile.h): when it cannot, it returns false, leaves the old file as it was
    // and puts the reason in *why when given. An empty name writes nothing and is not a failure.
    bool SaveToDisk(const std::string& FileName, std::string* why = nullptr) const;
    std::string SaveToString() const;
    // Replaces the content by a regular file's bytes; anything else (a missing file, a device,
    // a FIFO, a folder) leaves the buffer empty, returns false and puts the reason in *why.
    bool LoadFromDisk(const std::string& FileName, std::string* why = nullptr);
    void LoadFromString(std::string_view str);

    int32_t BufferSize() const { return static_cast<int32_t>(size_) - 1; }
    int32_t Position() const { return position_; }

    // Largest character counts of the two string length widths.
    static constexpr int32_t kMaxString1 = 0xFF;
    static constexpr int32_t kMaxString2 = 0xFFFF;

private:
    // Makes room for n more bytes at the cursor and returns where they go.
    uint8_t* Append(int32_t n);
    // Checks that n bytes can be read at the cursor and returns where they are.
    const uint8_t* Take(int32_t n);
    // Makes the storage hold at least `bytes` bytes, keeping its content.
    void Grow(size_t bytes);
    // The storage bytes 0..BufferSize (the last is the spare zero byte).
    const uint8_t* Bytes() const { return bytes_ ? bytes_.get() : &kNoBytes; }

    struct FreeBytes {
        void operator()(uint8_t* p) const noexcept;
    };
    static constexpr uint8_t kNoBytes = 0;

    // Data bytes followed by one spare zero byte that is not data: size_ bytes in use of
    // capacity_. Raw memory grown by realloc, which moves a large block by remapping its pages
    // rather than copying and touching it again; without storage the buffer is the spare byte.
    std::unique_ptr<uint8_t, FreeBytes> bytes_;
    size_t size_ = 1;
    size_t capacity_ = 0;
    int32_t position_ = 0;
};

}  // namespace storage
