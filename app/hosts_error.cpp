#include "app/hosts_error.h"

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
    switch (error) {
        case kErrorFileNotFound:
            return "Filen fins ikke";
        case kErrorPathNotFound:
            return "Mappen fins ikke";
        case kErrorTooManyOpenFiles:
            return std::string("For mange filer åpne"_cp);
        case kErrorAccessDenied:
            return "Ingen tilgang";
        case kErrorSharingViolation:
            return "Filen er i bruk av et annet program";
        case kErrorLockViolation:
            return std::string("Filen er låst"_cp);
        case kErrorHandleDiskFull:
        case kErrorDiskFull:
            return "Disken er full";
        case kErrorWriteFault:
        case kErrorDiskWrite:
            return "Skrivefeil";
        case kErrorReadFault:
        case kErrorDiskRead:
            return "Lesefeil";
        case kErrorFileExists:
        case kErrorAlreadyExists:
            return "Filen fins allerede";
        case kErrorFilenameTooLong:
            return "Filnavnet er for langt";
        case kErrorInvalidParameter:
            return "Ugyldig filnavn";
        default:
            return "Ukjent feil";
    }
}

std::string FileErrorText(FileOperation operation, const std::string& path, WinError error) {
    return std::string(OperationWords(operation)) + path + ": " + SystemErrorText(error) +
           " (feil " + std::to_string(error) + ")";
}

void ThrowFileError(FileOperation operation, const std::string& path, WinError error) {
    throw HostsError(FileErrorText(operation, path, error));
}

}  // namespace ferrolin
