/*
 * Checks enhanced-metafile byte images and keeps the accepted ones in a process-wide table behind
 * nonzero handles, guarded by one mutex. ParseEmf checks the header record, cuts the image to the
 * header's stated size, then steps from record to record by their size fields until it finds an
 * EOF record. The handle functions store each image as a shared, immutable EmfImage, so lookups
 * and copies share the bytes and stay usable after the lock is released. A handle of 0 stands for
 * failure or "none" everywhere.
 */
#include "platform/EnhMetaFile.h"

#include "platform/EmfFormat.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

constexpr size_t kBaseHeaderSize = 88;   // header without extensions
// The extension fields sit at fixed offsets past the base header: extension 1 ends at byte 100 and
// extension 2 at byte 108.
constexpr size_t kExtension1End = 100;   // cbPixelFormat, offPixelFormat, bOpenGL
constexpr size_t kExtension2End = 108;   // szlMicrometers

// Reads four bytes in host byte order; the caller must ensure at + 4 <= b.size().
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
int32_t I32(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

Rect RectAt(const std::vector<uint8_t>& b, size_t at) {
    return Rect{I32(b, at), I32(b, at + 4), I32(b, at + 8), I32(b, at + 12)};
}

bool Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// Whether [offset, offset + length) lies inside [lowest, limit). 64-bit sums cannot overflow here.
bool Inside(uint64_t offset, uint64_t length, uint64_t lowest, uint64_t limit) {
    // Example: a 20-character description at offset 88 is 40 bytes, so with lowest 88 and limit
    // 108 the end is 128 > 108 and the check fails.
    return offset >= lowest && offset + length <= limit;
}

bool ParseHeader(const std::vector<uint8_t>& b, EmfHeader& h, size_t& headerSize,
                 std::string* why) {
    // Every field up to offset 88 is read without further checks, so this length test must come
    // first.
    if (b.size() < kBaseHeaderSize) return Fail(why, "image shorter than a header");
    if (U32(b, 0) != emf::kHeader) return Fail(why, "first record is not a header");
    headerSize = U32(b, 4);
    if (headerSize < kBaseHeaderSize) return Fail(why, "header record too small");
    if (headerSize > b.size()) return Fail(why, "header record larger than the image");
    if (headerSize % 4 != 0) return Fail(why, "header size not a multiple of 4");
    if (U32(b, 40) != emf::kSignature) return Fail(why, "wrong signature");

    h.bounds = RectAt(b, 8);
    h.frame = RectAt(b, 24);
    h.version = U32(b, 44);
    h.bytes = U32(b, 48);
    h.records = U32(b, 52);
    h.handles = U16(b, 56);
    h.descriptionChars = U32(b, 60);
    h.descriptionOffset = U32(b, 64);
    h.paletteEntries = U32(b, 68);
    h.device = Size{I32(b, 72), I32(b, 76)};
    h.millimetres = Size{I32(b, 80), I32(b, 84)};

    // Checked here because ParseEmf later resizes to h.bytes, and that resize must never grow the
    // image.
    if (h.bytes > b.size()) return Fail(why, "image shorter than its stated size");
    if (h.bytes < headerSize) return Fail(why, "stated size smaller than the header");

    // The description lives inside the header record, after the fixed part.
    const bool hasDescription = h.descriptionChars != 0 && h.descriptionOffset != 0;
    if (hasDescription && !Inside(h.descriptionOffset, uint64_t{h.descriptionChars} * 2,
                                  kBaseHeaderSize, headerSize)) {
        return Fail(why, "description outside the header");
    }
    // The extensions exist only when the record covers them and the description does not
    // start where they would be (old writers put it straight after the base header).
    auto covers = [&](size_t end) {
        // Example: with headerSize 108 and a description at offset 88, covers(100) is false, so
        // bytes 88..107 are read as text, not as extension fields.
        return headerSize >= end && (!hasDescription || h.descriptionOffset >= end);
    };
    if (covers(kExtension1End)) {
        uint32_t pixelFormatSize = U32(b, 88);
        uint32_t pixelFormatOffset = U32(b, 92);
        if (pixelFormatSize != 0 &&
            !Inside(pixelFormatOffset, pixelFormatSize, kExtension1End, headerSize)) {
            return Fail(why, "pixel format outside the header");
        }
        // Pixel-format data that starts below byte 108 overlaps where extension 2 would be, so
        // micrometres then stay 0.
        const bool pixelFormatLow = pixelFormatSize != 0 && pixelFormatOffset < kExtension2End;
        if (covers(kExtension2End) && !pixelFormatLow) {
            h.micrometres = Size{I32(b, 100), I32(b, 104)};
        }
    }
    return true;
}

}  // namespace

std::optional<EmfImage> ParseEmf(std::vector<uint8_t> bytes, std::string* why) {
    EmfImage image;
    size_t headerSize = 0;
    if (!ParseHeader(bytes, image.header, headerSize, why)) return std::nullopt;
    // Spare bytes after the stated size (clipboard padding, a string's terminator) are not
    // part of the picture.
    bytes.resize(image.header.bytes);

    bool sawEof = false;
    size_t pos = 0;
    // The header record is the first record visited. Each size is at least 8 and a multiple of 4,
    // so pos keeps moving forward and stays 4-aligned.
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 8) {
            Fail(why, "record header past the end");
            return std::nullopt;
        }
        uint32_t type = U32(bytes, pos);
        uint32_t size = U32(bytes, pos + 4);
        if (size < 8) {
            Fail(why, "record size smaller than 8");
            return std::nullopt;
        }
        if (size % 4 != 0) {
            Fail(why, "record size not a multiple of 4");
            return std::nullopt;
        }
        // Written as a subtraction so that pos + size cannot wrap around.
        if (size > bytes.size() - pos) {
            Fail(why, "record runs past the end");
            return std::nullopt;
        }
        pos += size;
        if (type == emf::kEof) {
            sawEof = true;
            break;  // whatever follows the end is ignored
        }
    }
    if (!sawEof) {
        Fail(why, "no EOF record");
        return std::nullopt;
    }
    // Bytes between the EOF record and the stated size stay in the stored image.
    image.bytes = std::move(bytes);
    return image;
}

namespace {

struct MetaTable {
    std::mutex mutex;
    std::unordered_map<MetaHandle, EmfImageRef> pictures;
    // Starts at 1 because 0 means "no picture".
    MetaHandle next = 1;
};

MetaTable& TheMetaTable() {
    static MetaTable table;
    return table;
}

MetaHandle AddRef(EmfImageRef ref) {
    MetaTable& t = TheMetaTable();
    std::lock_guard lock(t.mutex);
    // Skip 0 and any handle still in use after a wrap-around.
    while (t.next == 0 || t.pictures.count(t.next)) ++t.next;
    MetaHandle h = t.next++;
    t.pictures.emplace(h, std::move(ref));
    return h;
}

}  // namespace

MetaHandle SetEnhMetaFileBits(const uint8_t* data, size_t size) {
    if (!data || size == 0) return 0;
    // The caller's buffer is copied, so the caller keeps ownership of it.
    auto image = ParseEmf(std::vector<uint8_t>(data, data + size));
    if (!image) return 0;
    return AddEnhMetaFile(std::move(*image));
}

MetaHandle AddEnhMetaFile(EmfImage image) {
    // An empty image, such as the one a spent recorder's Finish returns, gets no handle.
    if (image.bytes.empty()) return 0;
    return AddRef(std::make_shared<const EmfImage>(std::move(image)));
}

MetaHandle CopyEnhMetaFile(MetaHandle handle) {
    // The new handle points at the same shared image, so deleting either handle leaves the other
    // valid.
    EmfImageRef ref = LookupEnhMetaFile(handle);
    if (!ref) return 0;
    // Pictures are immutable once in the table, so a copy may share the bytes.
    return AddRef(std::move(ref));
}

bool DeleteEnhMetaFile(MetaHandle handle) {
    if (handle == 0) return false;
    MetaTable& t = TheMetaTable();
    std::lock_guard lock(t.mutex);
    // erase returns 0 for a handle that is not in the table, so a repeated delete returns false.
    return t.pictures.erase(handle) > 0;
}

EmfImageRef LookupEnhMetaFile(MetaHandle handle) {
    if (handle == 0) return nullptr;
    MetaTable& t = TheMetaTable();
    std::lock_guard lock(t.mutex);
    auto it = t.pictures.find(handle);
    // The shared pointer is copied while the lock is held, so the image outlives a later
    // DeleteEnhMetaFile from another thread.
    return it == t.pictures.end() ? nullptr : it->second;
}

size_t GetEnhMetaFileSize(MetaHandle handle) {
    EmfImageRef ref = LookupEnhMetaFile(handle);
    return ref ? ref->bytes.size() : 0;
}

std::vector<uint8_t> GetEnhMetaFileBits(MetaHandle handle) {
    EmfImageRef ref = LookupEnhMetaFile(handle);
    // Returns a copy of the bytes, so the caller cannot change the stored picture.
    return ref ? ref->bytes : std::vector<uint8_t>{};
}

std::optional<EmfHeader> GetEnhMetaFileHeader(MetaHandle handle) {
    EmfImageRef ref = LookupEnhMetaFile(handle);
    if (!ref) return std::nullopt;
    return ref->header;
}

size_t LiveMetaFileCount() {
    MetaTable& t = TheMetaTable();
    std::lock_guard lock(t.mutex);
    return t.pictures.size();
}

}  // namespace plat
