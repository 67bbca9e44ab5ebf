// Saving and opening documents on disk: a document is replaced only by a complete new copy,
// refusals keep the old file and say why, killed saves never tear a file and leave nothing
// behind for long, and only regular files are written or read.
#include "storage/DiskFile.h"
#include "storage/tests/SaveFailure.h"
#include "platform/tests/FifoWatchdog.h"
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace storage {
namespace {

namespace fs = std::filesystem;
using testing::SaveStep;
using plat::test::FifoWatchdog;

// Opening at the end makes tellg give the size. A file that cannot be opened yields an empty
// string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Truncates first, so the file holds exactly `bytes` afterwards.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A buffer whose disk form is exactly `bytes` (the last byte becomes the spare zero byte).
cBinaryFile BufferOf(std::string bytes) {
    // For example, "new" is stored as "ne" followed by the zero byte, so its disk form is three
    // bytes.
    bytes.back() = '\0';
    cBinaryFile f;
    f.LoadFromString(bytes);
    return f;
}

// Sorted, so comparisons with expected lists do not depend on directory order.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DiskFile : public ::testing::Test {
protected:
    // One folder per process and test name keeps parallel runs apart. It is removed first in case
    // an earlier run left it behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("diskfile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The injection is cleared so it cannot reach the next test. The folder is made writable
        // again because one test leaves it at 0555, which would stop remove_all.
        testing::ClearSaveFailure();
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// One forced failure: the save step that fails, the errno it fails with, and the reason text the
// save must report.
struct InjectedCase {
    SaveStep step;
    int error;
    const char* reason;
};
const InjectedCase kInjectedCases[] = {
    {SaveStep::MakeTemp, EACCES, "the folder is read-only"},  // a read-only folder, writable file
    {SaveStep::MakeTemp, EROFS, "the folder is read-only"},
    {SaveStep::MakeTemp, ENOSPC, "the disk is full"},  // no free inode
    {SaveStep::Write, ENOSPC, "the disk is full"},
    {SaveStep::Write, EFBIG, "the file is too large"},
    {SaveStep::Sync, EIO, "input/output error"},
    {SaveStep::Rename, EACCES, "the folder is read-only"},
    {SaveStep::Rename, EBUSY, "device or resource busy"},
};

TEST_F(DiskFile, FailedSavesRefuseWithTheReasonAndKeepTheOldFile) {
    const std::string doc = Path("doc.ovd");
    const std::string old(1000, 'o');
    const cBinaryFile next = BufferOf(std::string(5000, 'n'));
    // Each case rewrites the old file and resets its mode to 0640. It then checks that the reason,
    // the content and the mode are unchanged and that no temporary file remains.
    for (const InjectedCase& c : kInjectedCases) {
        WriteBytes(doc, old);
        ::chmod(doc.c_str(), 0640);
        testing::InjectSaveFailure(c.step, c.error);
        std::string why;
        EXPECT_FALSE(next.SaveToDisk(doc, &why)) << c.reason;
        // Cleared straight after the save, so only that one save is affected.
        testing::ClearSaveFailure();
        EXPECT_EQ(why, c.reason);
        EXPECT_TRUE(ReadBytes(doc) == old) << c.reason << ": the old file changed";
        struct stat st {};
        ::stat(doc.c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << c.reason;
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"doc.ovd"}) << c.reason;  // no temporary left
    }
    // A refused new file does not come into being.
    testing::InjectSaveFailure(SaveStep::MakeTemp, EACCES);
    EXPECT_FALSE(next.SaveToDisk(Path("new.ovd")));
    EXPECT_FALSE(fs::exists(Path("new.ovd")));
}

TEST_F(DiskFile, RealReadOnlyFolderRefuses) {
    // Root can write into a 0555 folder, so the refusal cannot be observed.
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not stop root";
    const std::string doc = Path("doc.ovd");
    WriteBytes(doc, "old bytes");
    ::chmod(dir_.c_str(), 0555);
    std::string why;
    EXPECT_FALSE(BufferOf("new bytes, longer").SaveToDisk(doc, &why));
    EXPECT_EQ(why, "the folder is read-only");
    EXPECT_EQ(ReadBytes(doc), "old bytes");
}

// A file no one may write is read-only for every user: root, who could write it anyway, and
// everyone else, whom the replacing rename would let past its mode. A write bit for anyone
// makes it an ordinary file.
TEST_F(DiskFile, RealReadOnlyFilesRefuseWhoeverSaves) {
    struct Case {
        mode_t mode;
        bool throughLink;
        bool saved;
    };
    // Each row gives a mode, whether the save goes through the link, and whether it must succeed.
    // For example, 0200 has a write bit and is saved, while 0444 is refused.
    const Case kCases[] = {
        {0444, false, false}, {0400, false, false}, {0440, false, false}, {0000, false, false},
        {0444, true, false},  {0644, false, true},  {0200, false, true},  {0464, false, true},
        {0446, true, true},
    };
    const std::string doc = Path("doc.ovd");
    const std::string link = Path("link.ovd");
    fs::create_symlink(doc, link);
    const cBinaryFile next = BufferOf("new bytes, longer than the old");
    for (const Case& c : kCases) {
        // The mode prints in decimal, so 0444 appears as 292 in messages.
        const std::string what = std::to_string(c.mode) + (c.throughLink ? " through a link" : "");
        ::chmod(doc.c_str(), 0600);
        WriteBytes(doc, "old bytes");
        ASSERT_EQ(::chmod(doc.c_str(), c.mode), 0);
        std::string why = "unchanged";
        EXPECT_EQ(next.SaveToDisk(c.throughLink ? link : doc, &why), c.saved) << what;
        struct stat st {};
        ASSERT_EQ(::stat(doc.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << what;
        EXPECT_TRUE(fs::is_symlink(link)) << what;
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"doc.ovd", "link.ovd"})) << what;
        ::chmod(doc.c_str(), 0600);
        if (c.saved) {
            EXPECT_EQ(ReadBytes(doc), next.SaveToString()) << what;
        } else {
            EXPECT_EQ(why, "the file is read-only") << what;
            EXPECT_EQ(ReadBytes(doc), "old bytes") << what;
        }
    }
}

TEST_F(DiskFile, SavesReplaceThroughLinksAndNewFilesFollowTheUmask) {
    fs::create_directories(dir_ / "real");
    fs::create_directories(dir_ / "links");
    const std::string real = Path("real/doc.ovd");
    WriteBytes(real, std::string(300, 'o'));
    ::chmod(real.c_str(), 0604);
    fs::create_symlink(real, Path("links/doc.ovd"));
    const cBinaryFile next = BufferOf("new");
    // Saving through the link must replace the target's content while the link itself stays a link
    // to the same path.
    ASSERT_TRUE(next.SaveToDisk(Path("links/doc.ovd")));
    EXPECT_TRUE(fs::is_symlink(Path("links/doc.ovd")));
    EXPECT_EQ(fs::read_symlink(Path("links/doc.ovd")), real);
    EXPECT_EQ(ReadBytes(real), next.SaveToString());
    struct stat st {};
    ::stat(real.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(Entries(dir_ / "real"), std::vector<std::string>{"doc.ovd"});
    EXPECT_EQ(Entries(dir_ / "links"), std::vector<std::string>{"doc.ovd"});

    // With umask 027, a new file created with 0666 ends up 0640. That is the mode checked below,
    // so new files must follow the umask.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(next.SaveToDisk(Path("fresh.ovd")));
    ::umask(mask);
    ::stat(Path("fresh.ovd").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::string why;
    EXPECT_FALSE(next.SaveToDisk(Path("no/such/folder/x.ovd"), &why));
    EXPECT_EQ(why, "the folder does not exist");
}

// What a path may name instead of a regular file. `make` returns false when it cannot be made
// here (a device node needs privileges).
struct SpecialCase {
    const char* what;
    bool (*make)(const std::string& path);
};
// Each entry makes one kind of non-regular file at the path.
const SpecialCase kSpecialCases[] = {
    {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
    {"dangling link", [](const std::string& p) { return ::symlink("/nonexistent/doc.ovd", p.c_str()) == 0; }},
    {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0777) == 0; }},
    {"device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; }},
    {"socket",
     [](const std::string& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr {};
         addr.sun_family = AF_UNIX;
         // The length check leaves room for the terminating zero, which the zeroed address already
         // provides after the copy.
         if (fd < 0 || p.size() >= sizeof(addr.sun_path)) return false;
         std::copy(p.begin(), p.end(), addr.sun_path);
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
         ::close(fd);  // the socket file stays
         return bound;
     }},
};

TEST_F(DiskFile, OnlyRegularFilesAreReplaced) {
    for (const SpecialCase& c : kSpecialCases) {
        const std::string path = Path("special");
        // Clears whatever the previous case left, such as a folder or a socket file.
        fs::remove_all(path);
        // A kind that cannot be made here, such as a device without privileges, is skipped.
        if (!c.make(path)) continue;
        struct stat before {};
        ::lstat(path.c_str(), &before);
        std::string why;
        EXPECT_FALSE(BufferOf("new bytes").SaveToDisk(path, &why)) << c.what;
        EXPECT_EQ(why, path + " is not a regular file") << c.what;
        struct stat after {};
        ::lstat(path.c_str(), &after);
        // The same inode and file type show the save neither replaced nor recreated the special
        // file.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.what;
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"special"}) << c.what;
    }
}

TEST_F(DiskFile, OpeningRefusesAnythingButRegularFilesAtOnce) {
    for (const SpecialCase& c : kSpecialCases) {
        const std::string path = Path("special");
        fs::remove_all(path);
        if (!c.make(path)) continue;
        // The test treats a true result from Stop as the open having blocked, which a FIFO with no
        // writer would otherwise do.
        FifoWatchdog watchdog(path);
        cBinaryFile f;
        // The buffer is given content first, so the check on BufferSize shows a refused load
        // leaves it empty.
        f.PutInt(1, 4);
        std::string why;
        EXPECT_FALSE(f.LoadFromDisk(path, &why)) << c.what;
        EXPECT_FALSE(watchdog.Stop()) << c.what << ": the open blocked";
        EXPECT_EQ(why, path + " is not a regular file") << c.what;
        EXPECT_EQ(f.BufferSize(), 0) << c.what;
    }
    std::string why;
    cBinaryFile f;
    EXPECT_FALSE(f.LoadFromDisk(Path("missing.ovd"), &why));
    EXPECT_EQ(why, "the file does not exist");
}

// Temporary files as a killed save leaves them: only unlocked ones of the saved document go.
TEST_F(DiskFile, StaleTemporaryFilesGoAtTheNextSaveOfTheirDocument) {
    struct Case {
        const char* name;
        bool locked;  // a save under way holds it
        bool stays;
    };
    // Only names of the form dot, the document's name, six letters or digits, then ".orvsave" are
    // removed, and only when unlocked. For example, "a1B2c" has five characters and stays, and
    // "a1-2c3" has a dash and stays.
    const Case cases[] = {
        {".doc.ovd.a1B2c3.orvsave", false, false},
        {".doc.ovd.Zz9Yy8.orvsave", false, false},
        {".doc.ovd.LiVe01.orvsave", true, true},
        {".other.ovd.a1B2c3.orvsave", false, true},   // another document's
        {".doc.ovd.a1B2c.orvsave", false, true},      // not our pattern
        {".doc.ovd.a1-2c3.orvsave", false, true},
        {"doc.ovd.a1B2c3.orvsave", false, true},
        {".doc.ovd.a1B2c3.orvsave.keep", false, true},
        {".doc.ovd.a1B2c3", false, true},
    };
    WriteBytes(Path("doc.ovd"), "old");
    std::vector<int> locks;
    for (const Case& c : cases) {
        WriteBytes(Path(c.name), std::string(4096, 'x'));
        if (c.locked) {
            // The descriptor holds the lock through the save, as a live save would, and is closed
            // only after the checks.
            const int fd = ::open(Path(c.name).c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            locks.push_back(fd);
        }
    }
    ASSERT_TRUE(BufferOf("new").SaveToDisk(Path("doc.ovd")));
    for (const Case& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), c.stays) << c.name;
    for (int fd : locks) ::close(fd);
    EXPECT_EQ(ReadBytes(Path("doc.ovd")), BufferOf("new").SaveToString());
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int InChild(Body body, int killAfterMicros = -1) {
    const pid_t pid = ::fork();
    // _exit passes on the body's result and skips the parent's exit handlers and test teardown in
    // the child. The default of -1 means the child is never killed.
    if (pid == 0) ::_exit(body());
    if (killAfterMicros >= 0) {
        ::usleep(static_cast<useconds_t>(killAfterMicros));
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(DiskFile, KilledSavesNeverLeaveATornFile) {
    const std::string doc = Path("doc.ovd");
    // Two versions of different sizes: a torn file is neither.
    const cBinaryFile versions[2] = {BufferOf(std::string(12 << 20, 'a')), BufferOf(std::string(20 << 20, 'b'))};
    const std::string bytes[2] = {versions[0].SaveToString(), versions[1].SaveToString()};

    // How long one whole save takes here, to spread the kills over it.
    ASSERT_TRUE(versions[1].SaveToDisk(doc));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(versions[0].SaveToDisk(doc));
    const auto full = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start).count();
    constexpr int kRounds = 20;
    int current = 0;
    for (const bool readOnly : {false, true}) {
        for (int round = 0; round < kRounds; ++round) {
            const cBinaryFile& next = versions[1 - current];
            const int status = InChild(
                [&] {
                    // A folder where no file can be made beside the document.
                    if (readOnly) testing::InjectSaveFailure(SaveStep::MakeTemp, EACCES);
                    return next.SaveToDisk(doc) ? 0 : 1;
                },
                static_cast<int>(full * round / kRounds));
            const std::string after = ReadBytes(doc);
            // Whatever the kill interrupted, the document must be one whole version.
            ASSERT_TRUE(after == bytes[0] || after == bytes[1])
                << (readOnly ? "read-only" : "writable") << " folder, round " << round << ": "
                << after.size() << " bytes";
            if (readOnly) {
                // With no temporary file possible, the save must fail and leave the current
                // version.
                EXPECT_TRUE(after == bytes[current]) << round;
            } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                EXPECT_TRUE(after == bytes[1 - current]) << round;
            }
            // The next round saves the other version of whatever is now on disk, since a killed
            // save may or may not have landed.
            current = after == bytes[0] ? 0 : 1;
        }
    }
    // The next whole save clears what the killed ones left.
    ASSERT_TRUE(versions[0].SaveToDisk(doc));
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"doc.ovd"});
}

TEST_F(DiskFile, AFileSizeLimitFailsTheSaveInsteadOfKillingTheProgram) {
    const std::string doc = Path("doc.ovd");
    WriteBytes(doc, "old bytes");
    const cBinaryFile big = BufferOf(std::string(4 << 20, 'b'));
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        if (big.SaveToDisk(doc, &why)) return 1;
        return why == "the file is too large" ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(doc), "old bytes");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"doc.ovd"});
}

}  // namespace
}  // namespace storage
