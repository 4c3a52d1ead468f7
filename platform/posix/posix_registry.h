// The registry of the posix backend: the file "registry.txt" in the root folder, in the format
// described in platform/registry.h. The file is read again each time a key is opened, so a test
// may change it between runs; a missing file is an empty registry.
#pragma once

#include <string>
#include <utility>

#include "platform/registry.h"

namespace ferrolin::posix {

class PosixRegistry final : public Registry {
public:
    // `fileName` is the Linux path of the registry file.
    explicit PosixRegistry(std::string fileName) : fileName_(std::move(fileName)) {}

    WinError OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) override;

private:
    std::string fileName_;
};

}  // namespace ferrolin::posix
