// A process for tests with the arguments, variables and version that the test gives it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/process.h"

namespace ferrolin {

class FixedProcess final : public Process {
public:
    std::vector<std::string> Arguments() override { return arguments; }
    bool GetVariable(const std::string& name, std::string& value) override {
        const auto it = variables.find(name);
        value = it == variables.end() ? std::string() : it->second;
        return it != variables.end();
    }
    std::string ProgramPath() override { return programPath; }
    OsVersion GetOsVersion() override { return version; }
    std::string SystemFolder() override { return systemFolder; }
    std::string ErrorMessage(WinError error) override {
        const auto it = errorMessages.find(error);
        return it == errorMessages.end() ? std::string() : it->second;
    }
    // No console: the text is for the stream's bytes.
    bool WriteToConsole(int /*stream*/, std::u16string_view /*text*/) override { return false; }

    std::vector<std::string> arguments;
    std::map<std::string, std::string> variables;
    std::string programPath = "C:\\Tarvolen\\bin\\ferrolin.exe";
    OsVersion version;
    std::string systemFolder = "C:\\windows\\system32";
    std::map<WinError, std::string> errorMessages;
};

}  // namespace ferrolin
