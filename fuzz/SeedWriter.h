// Writing seed files for the fuzz corpora: a file, and cuts of it. Used by the seed programs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace seeds {

inline std::filesystem::path& Corpus() {
    static std::filesystem::path corpus;
    return corpus;
}

inline void Write(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(Corpus() / folder);
    std::ofstream out(Corpus() / folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file itself and cuts of it at a quarter, a half, three quarters and one byte short.
inline void WriteWithCuts(const std::string& folder, const std::string& name, const std::string& bytes) {
    Write(folder, name, bytes);
    const size_t n = bytes.size();
    for (size_t cut : {n / 4, n / 2, 3 * n / 4, n - 1})
        Write(folder, name + ".cut" + std::to_string(cut), bytes.substr(0, cut));
}

}  // namespace seeds
