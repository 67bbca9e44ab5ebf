// The prefix sweep is the check of many loaders' refusals: it must give every cut it promises,
// and fail the test for a cut the loader took.
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat::test {
namespace {

struct Buffer {
    std::string bytes;
    void LoadFromString(std::string_view s) { bytes = s; }
};

TEST(PrefixSweep, GivesEachCutAsAskedFor) {
    struct Case {
        const char* what;
        PrefixSweep sweep;
        std::vector<std::string> cuts;
    };
    const std::string z(1, '\0');
    const Case cases[] = {
        {"every prefix", {}, {"", "a", "ab", "abc"}},
        {"from and step", {.from = 1, .step = 2}, {"a", "abc"}},
        {"the spare zero kept", {.keepSpareZero = true}, {z, "a" + z, "ab" + z}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        ExpectEveryPrefixRefused<Buffer>(
            std::string("abcd"), [&seen](Buffer& b) { seen.push_back(b.bytes); }, c.sweep);
        EXPECT_EQ(seen, c.cuts) << c.what;
    }
}

TEST(PrefixSweep, ACutTheLoaderTakesFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(ExpectEveryPrefixRefused("abc", [](const std::string& s) { return s.size() != 2; }),
                            "a prefix of 2 bytes was accepted");
    EXPECT_NONFATAL_FAILURE(ExpectEveryPrefixRefused("abc", [](const std::string& s) { EXPECT_NE(s, "a"); }),
                            "cut at 1 of 3");
}

}  // namespace
}  // namespace plat::test
