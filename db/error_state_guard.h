// Telling the error of one step from an earlier one: the engine's error state is saved and
// cleared for the step, and the saved one is put back when the guard goes, unless the step's own
// outcome is to stay (Keep).
#pragma once

#include <cstdint>

#include "db/data_ark.h"

namespace ferrolin {

class ErrorStateGuard final {
public:
    explicit ErrorStateGuard(tDataArk& database)
        : database_(database), saved_(database.LastError()) {
        database_.SetLastError(0);
    }
    ~ErrorStateGuard() {
        if (!keep_) database_.SetLastError(saved_);
    }
    // The step's error state stays when the guard goes.
    void Keep() { keep_ = true; }

    ErrorStateGuard(const ErrorStateGuard&) = delete;
    ErrorStateGuard& operator=(const ErrorStateGuard&) = delete;

private:
    tDataArk& database_;
    const std::int32_t saved_;
    bool keep_ = false;
};

}  // namespace ferrolin
