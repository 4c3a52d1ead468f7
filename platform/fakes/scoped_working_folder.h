// A test's working folder: the process works inside `folder` while the object lives and returns
// to its former working folder afterwards.
#pragma once

#include <filesystem>
#include <system_error>

namespace ferrolin {

class ScopedWorkingFolder final {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace ferrolin
