// Helpers of the win32 backend's tests: a scratch folder in the Wine prefix's temporary folder
// and whole-file reads and writes that bypass the backend.
#pragma once

#include <cstdint>
#include <string>

namespace ferrolin::test {

// A new, empty folder that is removed with everything in it when the object goes.
class ScratchFolder final {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // `name` inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

void WriteWholeFile(const std::string& path, const std::string& bytes);
// The file's bytes; "<missing>" when it cannot be opened.
std::string ReadWholeFile(const std::string& path);
std::uint32_t AttributesOf(const std::string& path);

}  // namespace ferrolin::test
