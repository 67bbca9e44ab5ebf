/*
 * Tests a byte buffer that writes little-endian integers, fixed-point floats, length-prefixed
 * strings and zero-filled gaps at a cursor, then reads them back in the same order. Most tests
 * write into one buffer and pass its byte-string form through LoadFromString into a second buffer,
 * then read from that one, so each check covers both writing and reading. The byte-string form is
 * the data plus one spare zero byte. Error cases expect BinaryFileError, and some also check that
 * the refused call left the size and position as they were. The fixture tests each get their own
 * temporary folder for the disk form, where a save replaces the whole file.
 */
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

namespace fs = std::filesystem;

// Each int is cut to a char, so expected bytes with zeros or values above 127 can be written as
// numbers; for example, Bytes({0xE8, 0x03}) gives the two bytes of 1000.
std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s.push_back(static_cast<char>(b));
    return s;
}

// The data part of a buffer's byte-string form.
std::string DataOf(const cBinaryFile& f) {
    std::string s = f.SaveToString();
    // SaveToString always ends with one spare zero byte, so dropping the last char leaves only the
    // data; an empty buffer gives "\0", which becomes "".
    return s.substr(0, s.size() - 1);
}

// Each disk test gets a folder of its own, which is made in SetUp and removed in TearDown.
class BinaryFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs, and the tests of one run, out of
        // each other's folders.
        dir_ = fs::temp_directory_path() / ("binfile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything left by an earlier run that crashed with the same process
        // id and test name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST(BinaryFile, IntegersAreLittleEndianAndReadBackZeroExtended) {
    struct Case {
        int32_t value;
        int32_t size;
        std::string bytes;
        int32_t readBack;
    };
    // Writes keep only the low size bytes, lowest first, and reads shorter than 4 bytes are
    // zero-extended. So -1 in 2 bytes reads back as 65535, and 300 (0x12C) in 1 byte keeps 0x2C,
    // which is 44. Four-byte values come back signed, INT32_MIN included.
    const Case cases[] = {
        {-1, 2, Bytes({0xFF, 0xFF}), 65535},
        {-1, 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), -1},
        {300, 1, Bytes({0x2C}), 44},
        {-1, 1, Bytes({0xFF}), 255},
        {1000, 2, Bytes({0xE8, 0x03}), 1000},
        {0x12345678, 4, Bytes({0x78, 0x56, 0x34, 0x12}), 0x12345678},
        {INT32_MIN, 4, Bytes({0, 0, 0, 0x80}), INT32_MIN},
    };
    for (const Case& c : cases) {
        cBinaryFile f;
        f.PutInt(c.value, c.size);
        EXPECT_EQ(DataOf(f), c.bytes) << c.value << "/" << c.size;
        cBinaryFile r;
        // The reader is loaded from the string form, so the spare byte is dropped and reading
        // starts at 0.
        r.LoadFromString(f.SaveToString());
        EXPECT_EQ(r.GetInt(c.size), c.readBack) << c.value << "/" << c.size;
    }
}

TEST(BinaryFile, FloatsAreFixedPointWithFourDecimals) {
    struct Case {
        float value;
        std::array<int, 4> bytes;
        float readBack;
    };
    // A float is stored as a 4-byte integer of value × 10000. For example, 26.0 becomes 260000 =
    // 0x0003F7A0, and -1.25 becomes -12500 = 0xFFFFCF2C. 25.00004 rounds to 250000, so the fifth
    // decimal is lost and it reads back as 25.0.
    const Case cases[] = {
        {26.0f, {0xA0, 0xF7, 0x03, 0x00}, 26.0f},
        {-1.25f, {0x2C, 0xCF, 0xFF, 0xFF}, -1.25f},
        {2.5f, {0xA8, 0x61, 0x00, 0x00}, 2.5f},
        {0.0f, {0, 0, 0, 0}, 0.0f},
        // 0.1 in single precision is 0.100000001: the product is taken in double and rounded.
        {0.1f, {0xE8, 0x03, 0x00, 0x00}, 0.1f},
        {25.00004f, {0x90, 0xD0, 0x03, 0x00}, 25.0f},
    };
    for (const Case& c : cases) {
        cBinaryFile f;
        f.PutFloat(c.value);
        EXPECT_EQ(DataOf(f), Bytes({c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]})) << c.value;
        cBinaryFile r;
        r.LoadFromString(f.SaveToString());
        EXPECT_EQ(r.GetFloat(), c.readBack) << c.value;
    }
}

TEST(BinaryFile, FloatsBeyondTheFixedPointRangeAreRefusedAndLeaveTheBufferAlone) {
    // Times 10000 these pass the int32 limit of 2147483647 (214748.4 gives about 2147484000), and
    // infinity and NaN have no integer form.
    const float bad[] = {214748.4f, -214749.0f, 1e30f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float v : bad) {
        cBinaryFile f;
        f.PutInt(7, 1);
        EXPECT_THROW(f.PutFloat(v), BinaryFileError) << v;
        // Size and position still 1 show that the refused float wrote no partial bytes.
        EXPECT_EQ(f.BufferSize(), 1) << v;
        EXPECT_EQ(f.Position(), 1) << v;
    }
    cBinaryFile ok;
    // 214748.0 × 10000 = 2147480000, which is still inside int32, so the edges just under the
    // limit are accepted.
    EXPECT_NO_THROW(ok.PutFloat(-214748.0f));
    EXPECT_NO_THROW(ok.PutFloat(214748.0f));
}

TEST(BinaryFile, StringsAndByteStrings) {
    cBinaryFile f;
    f.PutString("", 1);
    f.PutString("abc", 2);
    f.PutByteString("");
    f.PutByteString(std::string("a\0b", 3));
    f.ReserveBytes(3);
    // PutString writes its length in the given number of bytes, then the chars. PutByteString
    // writes a 4-byte length and then the raw bytes, embedded zeros included. ReserveBytes writes
    // zeros, which SkipBytes steps over when reading.
    EXPECT_EQ(DataOf(f), Bytes({0, 3, 0, 'a', 'b', 'c', 0, 0, 0, 0, 3, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}));
    cBinaryFile r;
    r.LoadFromString(f.SaveToString());
    EXPECT_EQ(r.GetString(1), "");
    EXPECT_EQ(r.GetString(2), "abc");
    EXPECT_EQ(r.GetByteString(), "");
    EXPECT_EQ(r.GetByteString(), std::string("a\0b", 3));
    r.SkipBytes(3);
    EXPECT_EQ(r.Position(), r.BufferSize());
}

TEST(BinaryFile, OverlongStringsAreCutToWhatTheLengthCanCount) {
    struct Case {
        size_t length;
        int32_t byteSize;
        size_t stored;
    };
    // A 1-byte length can count at most 255 and a 2-byte length at most 65535, so longer strings
    // are cut to these sizes.
    const Case cases[] = {{255, 1, 255}, {256, 1, 255}, {1000, 1, 255}, {65535, 2, 65535}, {70000, 2, 65535}};
    for (const Case& c : cases) {
        cBinaryFile f;
        f.PutString(std::string(c.length, 'x'), c.byteSize);
        // Reading 42 after the string shows that only as many chars were written as the length
        // says.
        f.PutInt(42, 1);  // the stream stays readable after the string
        cBinaryFile r;
        r.LoadFromString(f.SaveToString());
        EXPECT_EQ(r.GetString(c.byteSize).size(), c.stored);
        EXPECT_EQ(r.GetInt(1), 42);
    }
}

TEST(BinaryFile, ReadsPastTheEndAndBadFieldSizesRaise) {
    struct Case {
        const char* name;
        std::string data;
        void (*read)(cBinaryFile&);
    };
    // Covered here are lengths past the data, lengths read as -1 or 0x7FFFFFFF, skips past the end
    // or backwards, and field sizes other than 1, 2 or 4 (strings refuse a 4-byte length).
    const Case cases[] = {
        {"int of empty", "", [](cBinaryFile& f) { f.GetInt(1); }},
        {"short int", Bytes({1}), [](cBinaryFile& f) { f.GetInt(2); }},
        {"short float", Bytes({1, 2, 3}), [](cBinaryFile& f) { f.GetFloat(); }},
        {"string longer than data", Bytes({5, 'a', 'b'}), [](cBinaryFile& f) { f.GetString(1); }},
        {"byte string longer than data", Bytes({9, 0, 0, 0, 1}), [](cBinaryFile& f) { f.GetByteString(); }},
        {"negative byte string", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), [](cBinaryFile& f) { f.GetByteString(); }},
        {"huge byte string", Bytes({0xFF, 0xFF, 0xFF, 0x7F}), [](cBinaryFile& f) { f.GetByteString(); }},
        {"skip past end", Bytes({1, 2}), [](cBinaryFile& f) { f.SkipBytes(3); }},
        {"negative skip", Bytes({1, 2}), [](cBinaryFile& f) { f.SkipBytes(-1); }},
        {"int of 3 bytes", Bytes({1, 2, 3, 4}), [](cBinaryFile& f) { f.GetInt(3); }},
        {"string of 4-byte length", Bytes({0, 0, 0, 0}), [](cBinaryFile& f) { f.GetString(4); }},
    };
    for (const Case& c : cases) {
        cBinaryFile f;
        // A spare zero is appended, as SaveToString would add it, because LoadFromString drops the
        // last byte and would otherwise cut the data.
        f.LoadFromString(c.data + std::string(1, '\0'));
        EXPECT_THROW(c.read(f), BinaryFileError) << c.name;
    }
    cBinaryFile w;
    EXPECT_THROW(w.PutInt(1, 3), BinaryFileError);
    EXPECT_THROW(w.ReserveBytes(-1), BinaryFileError);
    // Refused writes leave the buffer empty.
    EXPECT_EQ(w.BufferSize(), 0);
}

TEST(BinaryFile, ByteStringFormHasOneSpareZeroByte) {
    cBinaryFile f;
    for (int i = 0; i < 10; ++i) f.PutInt(i + 1, 1);
    std::string s = f.SaveToString();
    // That is 10 data bytes plus the spare zero.
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s.back(), '\0');
    cBinaryFile r;
    r.LoadFromString(s);
    EXPECT_EQ(r.BufferSize(), 10);
    EXPECT_EQ(r.Position(), 0);
    // Loading drops the spare byte and saving adds it back, so the round trip gives the same
    // bytes.
    EXPECT_EQ(r.SaveToString(), s);

    cBinaryFile empty;
    EXPECT_EQ(empty.SaveToString(), std::string(1, '\0'));
    // An empty string and a lone zero both load as an empty buffer.
    empty.LoadFromString("");
    EXPECT_EQ(empty.BufferSize(), 0);
    empty.LoadFromString(std::string(1, '\0'));
    EXPECT_EQ(empty.BufferSize(), 0);
}

TEST(BinaryFile, ClearStartsANewStream) {
    cBinaryFile f;
    f.PutInt(5, 4);
    // Clear drops the written bytes, so the next write starts again at offset 0.
    f.Clear();
    f.PutInt(6, 1);
    EXPECT_EQ(DataOf(f), Bytes({6}));
    cBinaryFile r;
    r.LoadFromString(f.SaveToString());
    r.GetInt(1);
    // Reset only moves the read position back to 0; the loaded data stays.
    r.Reset();
    EXPECT_EQ(r.GetInt(1), 6);
}

TEST(BinaryFile, CopiesAndMovesKeepTheirOwnBytes) {
    cBinaryFile f;
    for (int i = 0; i < 1000; ++i) f.PutInt(i, 4);  // grown several times
    cBinaryFile copy = f;
    // Writing to the copy must not change f, so the copy holds bytes of its own.
    copy.PutInt(7, 1);
    EXPECT_EQ(f.BufferSize(), 4000);
    EXPECT_EQ(copy.BufferSize(), 4001);
    EXPECT_EQ(copy.SaveToString().substr(0, 4000), f.SaveToString().substr(0, 4000));
    cBinaryFile moved = std::move(f);
    EXPECT_EQ(moved.BufferSize(), 4000);
    EXPECT_EQ(moved.SaveToString().back(), '\0');
    f.PutInt(3, 2);  // a moved-from buffer is an empty one
    EXPECT_EQ(DataOf(f), Bytes({3, 0}));
    // Copy assignment replaces copy's 4001 bytes with moved's 4000.
    copy = moved;
    EXPECT_EQ(copy.SaveToString(), moved.SaveToString());
    cBinaryFile empty;
    EXPECT_EQ(empty.SaveToString(), std::string(1, '\0'));
    EXPECT_EQ(cBinaryFile(empty).BufferSize(), 0);
}

// Unlike LoadFromString, LoadFromDisk keeps the spare byte, so the reader here reads only the
// first 10 bytes it holds.
TEST_F(BinaryFileOnDisk, DiskFormIsTheByteStringForm) {
    cBinaryFile f;
    for (int i = 0; i < 10; ++i) f.PutInt(i, 1);
    ASSERT_TRUE(f.SaveToDisk(Path("a.bin")));
    EXPECT_EQ(fs::file_size(Path("a.bin")), 11u);
    cBinaryFile r;
    ASSERT_TRUE(r.LoadFromDisk(Path("a.bin")));
    EXPECT_EQ(r.BufferSize(), 11);  // the saved spare byte counts as data after a load
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.GetInt(1), i);
}

// A failed load returns false and empties the buffer, even one that held data before.
TEST_F(BinaryFileOnDisk, MissingOrUnreadableFilesGiveAnEmptyBuffer) {
    cBinaryFile f;
    f.PutInt(1, 4);
    EXPECT_FALSE(f.LoadFromDisk(Path("missing.bin")));
    EXPECT_EQ(f.BufferSize(), 0);
    EXPECT_FALSE(f.LoadFromDisk(dir_.string()));  // a folder
    EXPECT_EQ(f.BufferSize(), 0);
    EXPECT_FALSE(f.LoadFromDisk(""));
}

// An empty name counts as success and creates no file.
TEST_F(BinaryFileOnDisk, EmptyNameWritesNothing) {
    cBinaryFile f;
    f.PutInt(1, 1);
    EXPECT_TRUE(f.SaveToDisk(""));
    EXPECT_TRUE(fs::is_empty(dir_));
}

// The save goes through a symlink to a longer file with mode 0640. The link must stay a link, the
// target must shrink to 3 bytes (2 data bytes plus the spare byte) and keep its mode, and only the
// two original entries may remain.
TEST_F(BinaryFileOnDisk, SavingReplacesWholeFilesAndKeepsPermissionsAndLinks) {
    const std::string real = Path("real.ovd");
    {
        std::ofstream(real) << std::string(100, 'z');  // a longer old file
    }
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, Path("link.ovd"));
    cBinaryFile f;
    f.PutInt(7, 2);
    ASSERT_TRUE(f.SaveToDisk(Path("link.ovd")));
    EXPECT_TRUE(fs::is_symlink(Path("link.ovd")));
    EXPECT_EQ(fs::file_size(real), 3u);
    struct stat st {};
    ::stat(real.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// A path in a folder that does not exist, and a path naming a folder, both make SaveToDisk return
// false.
TEST_F(BinaryFileOnDisk, FailuresAreReported) {
    cBinaryFile f;
    f.PutInt(1, 1);
    EXPECT_FALSE(f.SaveToDisk(Path("no/such/folder/x.ovd")));
    EXPECT_FALSE(f.SaveToDisk(dir_.string()));  // a folder cannot be replaced by a file
}

}  // namespace
}  // namespace storage
