// Every prefix of a sound stored string fed to a loader: data that ends early anywhere must be
// refused cleanly, never half read, crashed on or waited for.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat::test {

struct PrefixSweep {
    size_t from = 0;  // the shortest prefix
    size_t step = 1;
    // A stored data string ends with a spare zero byte: cut the data before it and put the byte
    // back, so that each prefix reads as data that ends early rather than as a short string.
    bool keepSpareZero = false;
};

// Gives `load` each prefix of `whole` shorter than the data, as `Input` (a string, or a buffer
// filled through its LoadFromString). A `load` returning bool says whether the prefix was
// refused; one returning nothing checks that itself. Either way a failure names the cut.
template <typename Input = std::string, typename Load>
void ExpectEveryPrefixRefused(std::string_view whole, Load&& load, PrefixSweep sweep = {}) {
    const std::string_view data = sweep.keepSpareZero && !whole.empty() ? whole.substr(0, whole.size() - 1) : whole;
    for (size_t cut = sweep.from; cut < data.size(); cut += sweep.step) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(data.size()));
        std::string prefix(data.substr(0, cut));
        if (sweep.keepSpareZero) prefix.push_back('\0');
        auto run = [&]() -> decltype(auto) {
            if constexpr (std::is_same_v<Input, std::string>) {
                return load(prefix);
            } else {
                Input input;
                input.LoadFromString(prefix);
                return load(input);
            }
        };
        if constexpr (std::is_void_v<decltype(run())>) {
            run();
        } else {
            EXPECT_TRUE(run()) << "a prefix of " << cut << " bytes was accepted";
        }
    }
}

}  // namespace plat::test
