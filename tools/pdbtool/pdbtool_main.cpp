// pdbtool: the administrator's companion to Ferrolin for the central hosts database.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>

#include "env/settings.h"
#include "env/settings_location.h"
#include "platform/platform.h"
#include "tools/pdbtool/block_output.h"
#include "tools/pdbtool/console_output.h"
#include "tools/pdbtool/pdbtool.h"

int main() {
#ifdef _WIN32
    // Bytes go out as written: "hosts list --format hosts" gives the CR LF of a hosts file, and
    // every other line ends in "\n" alone, for scripts.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::unique_ptr<ferrolin::SystemPlatform> system =
        ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
    ferrolin::Platform platform = system->Services();

    // The settings the program itself uses, so that the engine behaves as it does there. The
    // tool never saves them.
    const ferrolin::SettingsLocation location =
        ferrolin::LocateSettingsFile(platform.fileSystem, platform.process);
    ferrolin::Settings settings(platform.fileSystem, location.fileName);
    ferrolin::SettingsLoad load;
    load.loadError = settings.Load();
    if (load.loadError != ferrolin::kErrorSuccess) load.unreadableSettings = location.fileName;

    // Standard output in whole blocks, to a console window through its wide-character call;
    // every message on standard error comes after what was written before it, and what is left
    // goes out before the program ends.
    ferrolin::BlockOutputBuffer buffer(
        ferrolin::ConsoleSink(platform.process, 1, ferrolin::BlockOutputBuffer::FileSink(stdout)));
    std::ostream out(&buffer);
    ferrolin::ConsoleStreamBuffer errBuffer(platform.process, 2, *std::cerr.rdbuf());
    std::ostream err(&errBuffer);
    err.tie(&out);
    std::ostream* const formerTie = std::cerr.tie(&out);
    const int code = ferrolin::RunPdbTool(platform.process.Arguments(), platform, settings, out,
                                          err, ferrolin::kLockBusyRetry, load);
    out.flush();
    err.flush();
    // The runtime flushes std::cerr's tie as the program ends, after `out` is gone.
    std::cerr.tie(formerTie);
    return code;
}
