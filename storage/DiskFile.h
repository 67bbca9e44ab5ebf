// Whole-file disk access shared by the byte buffer and the picture object. A document on disk
// is only ever replaced by a complete new copy: the bytes go to a temporary file beside the real
// file, are synced, and the temporary file is renamed over it. When that is impossible the save
// is refused with its reason and the old file is left exactly as it was; there is no write in
// place, so a killed save can never leave a torn document. Only regular files (or symbolic links
// to them) are written or read: a device, a FIFO, a socket, a folder or a dangling link is
// refused, and opening never blocks on one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace storage {

// Replaces the file at Path (through symbolic links) by these bytes, or creates it in an
// existing folder. A replaced file keeps its permission bits; a new one gets 0666 less the
// umask. A file that no one may write (no write bit in its mode, whoever saves, root included)
// is refused as read-only. On failure returns false, puts the reason in *Why when given (a
// phrase such as "the file is read-only", "the folder is read-only", "the disk is full", "the
// file is too large" or "<path> is not a regular file") and leaves the file as it was.
// Temporary files are named "." + file name + "." + six random characters + ".orvsave" and are
// locked while written; each save first removes the unlocked ones of its own document, which
// killed saves left behind. The first save makes the process ignore SIGXFSZ, so a file-size
// limit fails the save (EFBIG) instead of killing the program.
bool WriteWholeFile(const std::string& Path, const void* Data, size_t Size, std::string* Why);

// Reads a regular file (or a symbolic link to one) whole. Room(size) is called once, when the
// size is known, and returns where that many bytes go; Read is how many came (fewer when the
// file shrank meanwhile). Files larger than MaxSize are refused. On failure *Why, when given,
// holds the reason.
bool ReadWholeFile(const std::string& Path, size_t MaxSize, const std::function<uint8_t*(size_t)>& Room,
                   size_t& Read, std::string* Why);
// The same into a vector, which is left empty on failure.
bool ReadWholeFile(const std::string& Path, size_t MaxSize, std::vector<uint8_t>& Bytes, std::string* Why);

}  // namespace storage
