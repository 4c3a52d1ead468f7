#include "app/hosts_error.h"

#include <gtest/gtest.h>

namespace ferrolin {
namespace {

TEST(HostsErrorText, NamesOperationFileAndTheTablesTextOrTheNumber) {
    struct Case {
        FileOperation operation;
        WinError error;
        const char* expected;
    };
    const Case cases[] = {
        {FileOperation::Open, kErrorFileNotFound,
         "Feil ved \xE5pning av c:\\windows\\hosts: Filen fins ikke (feil 2)"},
        {FileOperation::Read, kErrorReadFault,
         "Feil ved lesing av c:\\windows\\hosts: Lesefeil (feil 30)"},
        {FileOperation::Create, kErrorAccessDenied,
         "Feil ved oppretting av c:\\windows\\hosts: Ikke tilgang til fil/mappe (feil 5)"},
        {FileOperation::Write, kErrorDiskFull, "Feil ved skriving av c:\\windows\\hosts: feil 112"},
        {FileOperation::Close, kErrorSharingViolation,
         "Feil ved lukking av c:\\windows\\hosts: Sharing violation (feil 32)"},
        {FileOperation::Replace, WinError{1175},
         "Feil ved utskifting av c:\\windows\\hosts: feil 1175"},
        // The table's run-time errors are no Windows numbers: 206 is a name that is too long.
        {FileOperation::Create, kErrorFilenameTooLong,
         "Feil ved oppretting av c:\\windows\\hosts: feil 206"},
        {FileOperation::Write, kErrorDiskWrite,
         "Feil ved skriving av c:\\windows\\hosts: "
         "SKRIVEFEIL TIL DISK, ELLER DISK FULL (feil 101)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileErrorText(c.operation, "c:\\windows\\hosts", c.error), c.expected);
    }
}

TEST(HostsErrorText, ThrowsTheSameText) {
    try {
        ThrowFileError(FileOperation::Write, "u.txt", kErrorLockViolation);
    } catch (const HostsError& error) {
        EXPECT_STREQ(error.what(), "Feil ved skriving av u.txt: Lock violation (feil 33)");
        return;
    }
    // The return in the handler skips this line, so it is reached only if no exception came.
    FAIL() << "nothing thrown";
}

}  // namespace
}  // namespace ferrolin
