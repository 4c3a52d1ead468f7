// The inputs a fuzzer starts from, kept as files beside its code: its seeds and its former
// findings, which the tests replay.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ferrolin {

struct FuzzInput {
    std::string name;  // the file's name
    std::string bytes;
};

// Every file in `folder` but its README, by name.
inline std::vector<FuzzInput> ReadFuzzInputs(const std::filesystem::path& folder) {
    std::vector<FuzzInput> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.push_back({entry.path().filename().string(),
                          {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const FuzzInput& a, const FuzzInput& b) { return a.name < b.name; });
    return inputs;
}

}  // namespace ferrolin
