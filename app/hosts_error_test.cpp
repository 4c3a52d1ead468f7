#include "app/hosts_error.h"

#include <gtest/gtest.h>

namespace ferrolin {
namespace {

TEST(HostsErrorText, NamesOperationFileAndSystemText) {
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
         "Feil ved oppretting av c:\\windows\\hosts: Ingen tilgang (feil 5)"},
        {FileOperation::Write, kErrorDiskFull,
         "Feil ved skriving av c:\\windows\\hosts: Disken er full (feil 112)"},
        {FileOperation::Close, kErrorSharingViolation,
         "Feil ved lukking av c:\\windows\\hosts: Filen er i bruk av et annet program (feil 32)"},
        {FileOperation::Replace, 1175,
         "Feil ved utskifting av c:\\windows\\hosts: Ukjent feil (feil 1175)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileErrorText(c.operation, "c:\\windows\\hosts", c.error), c.expected);
    }
}

TEST(HostsErrorText, ThrowsTheSameText) {
    try {
        ThrowFileError(FileOperation::Write, "u.txt", kErrorLockViolation);
    } catch (const HostsError& error) {
        EXPECT_STREQ(error.what(), "Feil ved skriving av u.txt: Filen er l\xE5st (feil 33)");
        return;
    }
    FAIL() << "nothing thrown";
}

}  // namespace
}  // namespace ferrolin
