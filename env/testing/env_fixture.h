// Test fixture of the environment's tests: a fresh folder on the real backend with a profile
// folder as APPDATA, reached through a fault-injecting file system; a process with the arguments
// and program path that a test gives it; the real log writer with a fixed time text, writing
// through the real file system, so that the faults of a test never touch it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/fakes/scoped_working_folder.h"
#include "platform/platform.h"
#include "textfile/log.h"

namespace ferrolin {

class EnvFixture : public ::testing::Test {
protected:
    EnvFixture() { process.variables["APPDATA"] = appData; }

    // The messages of the log file `path` in their order, each without its time text "T ".
    std::vector<std::string> LogLines(const std::string& path) const {
        std::vector<std::string> lines;
        if (!root.Exists(path)) return lines;
        const std::string bytes = root.ReadBytes(path);
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) end = bytes.size();
            const std::string line = bytes.substr(start, end - start);
            lines.push_back(line.rfind("T ", 0) == 0 ? line.substr(2) : "(no time) " + line);
            start = end + 2;
        }
        return lines;
    }

    ScopedTempRoot root;
    std::unique_ptr<SystemPlatform> platform = root.CreatePlatform();
    FileSystem& realFs = platform->Services().fileSystem;
    FaultInjectingFileSystem fs{realFs};
    FixedProcess process;
    FixedClock clock{0, 0, "T"};
    RecordingUserInterface ui;
    Log log{realFs, clock, ui};

    const std::string appData = root.Path("profile\\AppData");
    const std::string base = appData + "\\Tarvolen\\";
};

}  // namespace ferrolin
