// What every command of the companion tool works with: the platform's services, the settings the
// engine reads, the tool's log, and the two output streams.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "files/busy_retry.h"
#include "platform/platform.h"
#include "platform/settings_store.h"
#include "tools/pdbtool/tool_log.h"

namespace ferrolin {

struct ToolContext {
    Platform& platform;
    SettingsStore& settings;
    ToolLog& log;
    std::ostream& out;
    std::ostream& err;
    // How long a write waits for another program that is writing the database.
    BusyRetry lockWait = kLockBusyRetry;
    // The settings file that exists and could not be read (its settings may forbid writing);
    // empty when it was read or there is none.
    std::string unreadableSettings;
};

// A command that could not do its work: exit code 1, the message on standard error.
class CommandFailed : public std::runtime_error {
public:
    explicit CommandFailed(const std::string& message) : std::runtime_error(message) {}
};

// A write refused because the settings that may forbid it could not be read: exit code 2,
// nothing written.
class SettingsUnreadable : public std::runtime_error {
public:
    explicit SettingsUnreadable(const std::string& message) : std::runtime_error(message) {}
};

// A command line the tool cannot take: exit code 2, the message on standard error, followed by
// the usage of `command` ("hosts add") when the line named one.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message, std::string command = "")
        : std::runtime_error(message), command_(std::move(command)) {}
    const std::string& Command() const { return command_; }

private:
    std::string command_;
};

}  // namespace ferrolin
