// pdbtool, the administrator's companion to Ferrolin: creates, fills, lists, dumps and checks
// the central hosts database, every change through the project's own database engine.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "files/busy_retry.h"
#include "platform/platform.h"
#include "platform/settings_store.h"

namespace ferrolin {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// "preview" with a "Hosts" list that could not be read whole (its 1 means that the file would
// change).
inline constexpr int kExitListNotWhole = 3;

// Runs the command line `arguments` (without the program name): 0 on success, 1 when the
// command failed, 2 for a command line it cannot take. Results go to `out`, messages to `err`.
// The engine reads its settings from `settings`, which the tool changes in memory only. A write
// waits `lockWait` for another program that holds the database's write lock.
// `unreadableSettings` names the settings file when it exists and could not be loaded (error
// `loadError`): a warning says so, reading commands go on with the defaults, and every command
// that writes the database refuses with 2.
struct SettingsLoad {
    std::string unreadableSettings;
    WinError loadError = kErrorSuccess;
};
int RunPdbTool(const std::vector<std::string>& arguments, Platform& platform,
               SettingsStore& settings, std::ostream& out, std::ostream& err,
               const BusyRetry& lockWait = kLockBusyRetry, const SettingsLoad& load = {});

}  // namespace ferrolin
