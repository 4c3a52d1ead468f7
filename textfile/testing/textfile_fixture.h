// Test fixture of the text-file and log tests: a fresh folder on the real backend, reached through
// a fault-injecting file system, and a user interface that records its message boxes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {

class TextFileFixture : public ::testing::Test {
protected:
    FileSystem& fs() { return faultyFs_; }
    FaultInjectingFileSystem& faults() { return faultyFs_; }
    Clock& clock() { return services_.clock; }

    // The test's own folder, with a trailing backslash.
    std::string Folder() const { return root_.Folder() + "\\"; }
    std::string ReadAll(const std::string& path) const { return root_.ReadBytes(path); }
    void WriteAll(const std::string& path, const std::string& bytes) const {
        root_.WriteBytes(path, bytes);
    }
    void MakeReadOnly(const std::string& path) const { root_.SetReadOnly(path, true); }

    RecordingUserInterface ui;

private:
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    Platform services_ = platform_->Services();
    FaultInjectingFileSystem faultyFs_{services_.fileSystem};
};

}  // namespace ferrolin
