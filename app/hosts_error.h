// The one error of the hosts-file operations: which file, what was being done, what the system
// said. The show event's caller catches it and shows its text to the user.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/win_error.h"

namespace ferrolin {

// What was being done to the file when it failed; each has its own words in the message.
enum class FileOperation { Open, Read, Create, Write, Close, Replace };

// What kind of failure a HostsError is, for a message in other words than its own.
enum class HostsErrorKind {
    File,       // a file operation failed: Operation, Path and Error tell which
    TableFull,  // more entries than the table holds or the run writes
    Content,  // a file the run cannot take as it is (a UTF-16 hosts file, -unix naming a database)
};

class HostsError : public std::runtime_error {
public:
    explicit HostsError(const std::string& message, HostsErrorKind kind = HostsErrorKind::Content)
        : std::runtime_error(message), kind_(kind) {}
    // A failure of a file operation; its parts stay at hand for a message in other words.
    HostsError(const std::string& message, FileOperation operation, std::string path,
               WinError error)
        : std::runtime_error(message),
          kind_(HostsErrorKind::File),
          operation_(operation),
          path_(std::move(path)),
          error_(error) {}

    HostsErrorKind Kind() const { return kind_; }
    FileOperation Operation() const { return operation_; }
    const std::string& Path() const { return path_; }
    // 0 for an error that is no file operation's.
    WinError Error() const { return error_; }

private:
    HostsErrorKind kind_;
    FileOperation operation_ = FileOperation::Open;
    std::string path_;
    WinError error_ = kErrorSuccess;
};

// The system's own text for an error number (the platform's ErrorMessage); empty when it has none.
using SystemTextFunction = std::function<std::string(WinError)>;

// "Ikke tilgang til fil/mappe (feil 5)": the text of the engine's error-message table where it has
// one for the error, else the system's own (`systemText`, when given), else only "feil 112".
std::string ErrorWords(WinError error, const SystemTextFunction& systemText = {});

// "Feil ved oppretting av c:\windows\hosts: Ikke tilgang til fil/mappe (feil 5)"; for an error
// without a text in the table the system's (when `systemText` gives one), else its number:
// "Feil ved skriving av c:\windows\hosts: feil 112".
std::string FileErrorText(FileOperation operation, const std::string& path, WinError error,
                          const SystemTextFunction& systemText = {});

// `message` with the system's own text before its "feil N" for `error`, where the engine's table
// has no text for it and `systemText` gives one: "...: feil 112" becomes "...: Det er ikke nok
// plass på disken (feil 112)". Otherwise `message` as it is.
std::string WithSystemText(const std::string& message, WinError error,
                           const SystemTextFunction& systemText);

[[noreturn]] void ThrowFileError(FileOperation operation, const std::string& path, WinError error);

// The Norwegian text of the engine's error-message table for a system error number, where the
// table's code means that error; empty otherwise.
std::string SystemErrorText(WinError error);

}  // namespace ferrolin
