// The one error of the hosts-file operations: which file, what was being done, what the system
// said. The show event's caller catches it and shows its text to the user.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/win_error.h"

namespace ferrolin {

class HostsError : public std::runtime_error {
public:
    explicit HostsError(const std::string& message) : std::runtime_error(message) {}
};

// What was being done to the file when it failed; each has its own words in the message.
enum class FileOperation { Open, Read, Create, Write, Close, Replace };

// "Feil ved oppretting av c:\windows\hosts: Ikke tilgang til fil/mappe (feil 5)"; for an error
// without a text only its number: "Feil ved skriving av c:\windows\hosts: feil 112".
std::string FileErrorText(FileOperation operation, const std::string& path, WinError error);

[[noreturn]] void ThrowFileError(FileOperation operation, const std::string& path, WinError error);

// The Norwegian text of the engine's error-message table for a system error number, where the
// table's code means that error; empty otherwise.
std::string SystemErrorText(WinError error);

}  // namespace ferrolin
