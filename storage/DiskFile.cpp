#include "storage/DiskFile.h"

#include "storage/SaveFaults.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace detail {
std::atomic<int> failingSaveStep{-1};
std::atomic<int> failingSaveError{0};
}  // namespace detail

namespace {

constexpr char kTempSuffix[] = ".orvsave";
constexpr size_t kTempSuffixLength = sizeof(kTempSuffix) - 1;
constexpr size_t kRandomLength = 6;
// Longest name of one folder entry on the file systems we write to.
constexpr size_t kMaxNameLength = 255;


// True (with errno set) when the tests asked this step to fail.
bool Injected(detail::SaveStep step) {
    if (detail::failingSaveStep.load() != static_cast<int>(step)) return false;
    const int error = detail::failingSaveError.load();
    if (error == 0) return false;
    errno = error;
    return true;
}

// ---- Reasons -----------------------------------------------------------------------------------

void SetWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

std::string DescribeError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EFBIG:
        return "the file is too large";
    case EROFS:
        return "the disk is read-only";
    default:
        break;
    }
    // The untranslated text: the reason is shown inside an English message.
    const char* text = ::strerrordesc_np(error);
    std::string plain = text ? text : "error " + std::to_string(error);
    if (!plain.empty()) plain[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(plain[0])));
    return plain;
}

// Creating or renaming an entry of the folder: a refusal there means the folder cannot change.
std::string DescribeFolderError(int error) {
    if (error == EACCES || error == EPERM || error == EROFS) return "the folder is read-only";
    return DescribeError(error);
}

std::string NotRegular(const std::string& path) { return path + " is not a regular file"; }

// ---- Temporary files ---------------------------------------------------------------------------

// "." + the file name (cut so the whole name fits in one folder entry) + ".".
std::string TempPrefix(const std::string& name) {
    const size_t room = kMaxNameLength - 2 - kRandomLength - kTempSuffixLength;
    return "." + name.substr(0, std::min(name.size(), room)) + ".";
}

bool IsTempOf(std::string_view entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + kRandomLength + kTempSuffixLength) return false;
    if (entry.substr(0, prefix.size()) != prefix) return false;
    if (entry.substr(prefix.size() + kRandomLength) != kTempSuffix) return false;
    const std::string_view random = entry.substr(prefix.size(), kRandomLength);
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of this document that killed saves left behind. One that is
// locked belongs to a save under way and stays.
void RemoveStaleTemps(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempOf(entry->d_name, prefix)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// The temporary file of one save: removed again unless it was renamed over the target.
class TempFile {
public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) ::unlink(name_.c_str());
    }

    // Creates and locks a new temporary file from the template; false with errno set.
    bool Make(const std::string& templ) {
        // A save of the same document starting at the same moment may take our new file for
        // a stale one before we lock it: then it is gone and we make another.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string name = templ;
            const int fd = Injected(detail::SaveStep::MakeTemp)
                               ? -1
                               : ::mkostemps(name.data(), static_cast<int>(kTempSuffixLength), O_CLOEXEC);
            if (fd < 0) return false;
            // Without lock support the file is unprotected, but no save removes it either:
            // stale files are only removed once locked.
            const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (!locked && errno == EWOULDBLOCK) {
                ::close(fd);
                continue;
            }
            struct stat opened {}, named {};
            if (::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && SameFile(opened, named)) {
                fd_ = fd;
                name_ = std::move(name);
                return true;
            }
            ::close(fd);
        }
        errno = EEXIST;
        return false;
    }

    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }
    // After the rename the name is the document's: nothing to remove.
    void Committed() { name_.clear(); }

private:
    int fd_ = -1;
    std::string name_;
};

// ---- Steps -------------------------------------------------------------------------------------

// A file-size limit must fail the write with EFBIG rather than kill the program. Checked at
// every save so a disposition reset after start-up (as in a child process) is caught too;
// a handler someone installed is left alone.
void IgnoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGXFSZ, SIG_IGN);
}

struct Target {
    std::string path;    // the real file, symbolic links resolved
    std::string folder;  // its folder
    std::string name;    // its name in the folder
    bool exists = false;
    struct stat st {};
};

bool ResolveTarget(const std::string& path, Target& target, std::string* why) {
    if (::stat(path.c_str(), &target.st) == 0) {
        if (!S_ISREG(target.st.st_mode)) {
            SetWhy(why, NotRegular(path));
            return false;
        }
        // Replacing renames a new copy over the file, which the file's own permission bits
        // never stop (nor do they stop root writing in place), so a file marked read-only is
        // refused here. The mark is that no one may write it (no write bit at all, as chmod a-w
        // or a FAT disk's read-only attribute leave it): one answer for every user, root
        // included, where access() would say yes to root. A file that someone may write is
        // not read-only; whether this user may replace it is the folder's to decide.
        if ((target.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            SetWhy(why, "the file is read-only");
            return false;
        }
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) {
            SetWhy(why, DescribeError(errno));
            return false;
        }
        target.path = real;
        std::free(real);
        target.exists = true;
    } else {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) {
            // A link to nothing: what it should point at is not ours to guess.
            SetWhy(why, NotRegular(path));
            return false;
        }
        if (error != ENOENT) {
            SetWhy(why, DescribeError(error));
            return false;
        }
        // A new file in an existing folder.
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") {
            SetWhy(why, NotRegular(path));
            return false;
        }
        char* real = ::realpath(folder.c_str(), nullptr);
        if (!real) {
            SetWhy(why, errno == ENOENT || errno == ENOTDIR ? "the folder does not exist" : DescribeError(errno));
            return false;
        }
        const std::string realFolder = real;
        std::free(real);
        target.path = (realFolder == "/" ? "" : realFolder) + "/" + name;
    }
    const size_t slash = target.path.rfind('/');
    target.folder = slash == 0 ? "/" : target.path.substr(0, slash);
    target.name = target.path.substr(slash + 1);
    return true;
}

// The mode of the new file: a replaced file keeps its permission bits, a new one gets what the
// umask allows.
mode_t NewFileMode(const Target& target) {
    if (target.exists) return target.st.st_mode & 0777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    if (Injected(detail::SaveStep::Write)) {
        const int error = errno;
        (void)!::write(fd, data, size / 2);
        errno = error;
        return false;
    }
    while (size > 0) {
        // Large writes are split: one call never moves more than the kernel takes at once.
        const ssize_t n = ::write(fd, data, std::min<size_t>(size, size_t{1} << 30));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const std::string& Path, const void* Data, size_t Size, std::string* Why) {
    IgnoreFileSizeSignal();
    Target target;
    if (!ResolveTarget(Path, target, Why)) return false;

    const std::string prefix = TempPrefix(target.name);
    RemoveStaleTemps(target.folder, prefix);

    TempFile temp;
    if (!temp.Make((target.folder == "/" ? "" : target.folder) + "/" + prefix +
                   std::string(kRandomLength, 'X') + kTempSuffix)) {
        SetWhy(Why, DescribeFolderError(errno));
        return false;
    }
    // Best effort: a file system without permissions or owners still takes the document.
    if (target.exists) {
        struct stat own {};
        if (::fstat(temp.Fd(), &own) == 0 &&
            (own.st_uid != target.st.st_uid || own.st_gid != target.st.st_gid))
            (void)!::fchown(temp.Fd(), target.st.st_uid, target.st.st_gid);
    }
    (void)!::fchmod(temp.Fd(), NewFileMode(target));

    if (!WriteAll(temp.Fd(), static_cast<const uint8_t*>(Data), Size)) {
        SetWhy(Why, DescribeError(errno));
        return false;
    }
    if (Injected(detail::SaveStep::Sync) || ::fsync(temp.Fd()) != 0) {
        SetWhy(Why, DescribeError(errno));
        return false;
    }
    // The file stays open, and so locked, until it has its final name: no other save may take
    // it for a stale one.
    if (Injected(detail::SaveStep::Rename) || ::rename(temp.Name().c_str(), target.path.c_str()) != 0) {
        SetWhy(Why, DescribeFolderError(errno));
        return false;
    }
    temp.Committed();

    // The rename itself is made durable by syncing the folder. Some file systems cannot sync a
    // folder (EINVAL); only a real input/output error is a failure.
    const int dirFd = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        const bool synced = ::fsync(dirFd) == 0 || errno != EIO;
        ::close(dirFd);
        if (!synced) {
            SetWhy(Why, DescribeError(EIO));
            return false;
        }
    }
    return true;
}

bool ReadWholeFile(const std::string& Path, size_t MaxSize, const std::function<uint8_t*(size_t)>& Room,
                   size_t& Read, std::string* Why) {
    Read = 0;
    // Looked at before opening: opening a device may already act on it.
    struct stat st {};
    if (::stat(Path.c_str(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(Path.c_str(), &link) == 0)
            SetWhy(Why, NotRegular(Path));
        else
            SetWhy(Why, error == ENOENT ? "the file does not exist" : DescribeError(error));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetWhy(Why, NotRegular(Path));
        return false;
    }
    // Non-blocking, so a FIFO put in the file's place meanwhile cannot hold the open.
    const int fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetWhy(Why, DescribeError(errno));
        return false;
    }
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        SetWhy(Why, DescribeError(errno));
    } else if (!S_ISREG(st.st_mode)) {
        SetWhy(Why, NotRegular(Path));
        ok = false;
    } else if (static_cast<uint64_t>(st.st_size) > MaxSize) {
        SetWhy(Why, "the file is too large");
        ok = false;
    }
    if (ok) {
        const size_t size = static_cast<size_t>(st.st_size);
        uint8_t* into = Room(size);
        while (Read < size) {
            const ssize_t n = ::read(fd, into + Read, size - Read);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                SetWhy(Why, DescribeError(errno));
                ok = false;
                break;
            }
            if (n == 0) break;  // the file got shorter: what is there is the file
            Read += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

bool ReadWholeFile(const std::string& Path, size_t MaxSize, std::vector<uint8_t>& Bytes, std::string* Why) {
    Bytes.clear();
    size_t read = 0;
    const auto room = [&Bytes](size_t size) {
        Bytes.resize(size);
        return Bytes.data();
    };
    const bool ok = ReadWholeFile(Path, MaxSize, room, read, Why);
    Bytes.resize(ok ? read : 0);
    return ok;
}

}  // namespace storage
