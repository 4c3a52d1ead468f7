#include "platform/posix/posix_event_log.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/posix/posix_errors.h"

namespace ferrolin::posix {

namespace {

const char* TypeName(EventType type) {
    switch (type) {
        case EventType::Error:
            return "error";
        case EventType::Warning:
            return "warning";
        case EventType::Information:
            return "information";
    }
    return "error";
}

struct FileCloser {
    // The line was written or not before the close; nothing is left to report.
    void operator()(std::FILE* file) const {
        static_cast<void>(std::fclose(file));
    }  // nothing left to report
};

}  // namespace

WinError PosixEventLog::WriteEvent(const std::string& source, EventType type,
                                   const std::string& text) {
    return Append("event\t" + source + "\t" + TypeName(type) + "\t" + text);
}

WinError PosixEventLog::RegisterSource(const std::string& source, const std::string& messageFile) {
    return Append("register\t" + source + "\t" + messageFile);
}

WinError PosixEventLog::Append(const std::string& line) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName_.c_str(), "ab"));
    if (!file) return TranslateErrno(errno, fileName_);
    const std::string whole = line + "\n";
    if (std::fwrite(whole.data(), 1, whole.size(), file.get()) != whole.size()) {
        return TranslateErrno(errno, fileName_);
    }
    return kErrorSuccess;
}

}  // namespace ferrolin::posix
