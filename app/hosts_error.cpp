#include "app/hosts_error.h"

#include "db/error_message_table.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

std::string_view OperationWords(FileOperation operation) {
    switch (operation) {
        case FileOperation::Open:
            return "Feil ved åpning av "_cp;
        case FileOperation::Read:
            return "Feil ved lesing av ";
        case FileOperation::Create:
            return "Feil ved oppretting av ";
        case FileOperation::Write:
            return "Feil ved skriving av ";
        case FileOperation::Close:
            return "Feil ved lukking av ";
        case FileOperation::Replace:
            return "Feil ved utskifting av ";
    }
    return "Feil med ";
}

}  // namespace

std::string SystemErrorText(WinError error) {
    // The table's codes 1 to 90 and 100 to 106 are the system's and the run-time's file errors;
    // its other codes mean other things than the Windows numbers of the same value.
    const std::uint32_t code = error.Code();
    const bool sameMeaning = (code >= 1 && code <= 90) || (code >= 100 && code <= 106);
    return sameMeaning ? std::string(ErrorMessageText(code)) : std::string();
}

std::string ErrorWords(WinError error, const SystemTextFunction& systemText) {
    const std::string number = "feil " + std::to_string(error.Code());
    std::string text = SystemErrorText(error);
    if (text.empty() && systemText) text = systemText(error);
    return text.empty() ? number : text + " (" + number + ")";
}

std::string FileErrorText(FileOperation operation, const std::string& path, WinError error,
                          const SystemTextFunction& systemText) {
    return std::string(OperationWords(operation)) + path + ": " + ErrorWords(error, systemText);
}

std::string WithSystemText(const std::string& message, WinError error,
                           const SystemTextFunction& systemText) {
    if (error == kErrorSuccess || !systemText || !SystemErrorText(error).empty()) return message;
    const std::string number = "feil " + std::to_string(error.Code());
    const std::size_t at = message.find(number);
    const std::size_t after = at + number.size();
    // Only a bare number, and the whole of it: one with a text already stands in brackets.
    if (at == std::string::npos || (at > 0 && message[at - 1] == '(') ||
        (after < message.size() && message[after] >= '0' && message[after] <= '9')) {
        return message;
    }
    const std::string text = systemText(error);
    if (text.empty()) return message;
    return message.substr(0, at) + text + " (" + number + ")" + message.substr(after);
}

void ThrowFileError(FileOperation operation, const std::string& path, WinError error) {
    throw HostsError(FileErrorText(operation, path, error), operation, path, error);
}

}  // namespace ferrolin
