// pdbtool: the administrator's companion to Ferrolin for the central hosts database.
#include <iostream>
#include <memory>

#include "env/settings.h"
#include "env/settings_location.h"
#include "platform/platform.h"
#include "tools/pdbtool/pdbtool.h"

int main() {
    const std::unique_ptr<ferrolin::SystemPlatform> system =
        ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
    ferrolin::Platform platform = system->Services();

    // The settings the program itself uses, so that the engine behaves as it does there. The
    // tool never saves them.
    const ferrolin::SettingsLocation location =
        ferrolin::LocateSettingsFile(platform.fileSystem, platform.process);
    ferrolin::Settings settings(platform.fileSystem, location.fileName);
    settings.Load();

    return ferrolin::RunPdbTool(platform.process.Arguments(), platform, settings, std::cout,
                                std::cerr);
}
