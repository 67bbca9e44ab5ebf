/*
 * Reads a golden hex file into bytes, dropping text from "#" on and parsing each
 * whitespace-separated field as one hexadecimal byte.
 */
#include "platform/tests/GoldenFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace plat::test {

std::string ReadHex(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string out, line;
    while (std::getline(in, line)) {
        // With no "#", find gives npos and substr keeps the whole line.
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string byte;
        while (fields >> byte) out.push_back(static_cast<char>(std::stoi(byte, nullptr, 16)));
    }
    return out;
}

}  // namespace plat::test
