// How the posix backend maps Windows paths onto Linux files.
//
// Every Windows path lives below one root folder, given when the backend is created (empty: the
// current folder at that time).
//   "C:\windows\hosts", "c:\windows\hosts"  -> <root>/c/windows/hosts  (drive letter lower-cased,
//                                              every other name kept in the case given)
//   "\\server\share\x"                      -> <root>/unc/server/share/x
//   "x\y", "C:x" (no root folder)           -> below the current folder (of that drive)
//   "\x" (no drive)                         -> below the root folder of the current drive
// Forward slashes are accepted as backslashes; "." and ".." are resolved on the Windows form, and
// ".." never climbs above a drive's root. Names keep their case, so unlike Windows two spellings
// that differ in case (other than the drive letter) are two files here.
//
// The current folder is the process's real working folder in Windows form: "C:\work" when it is
// <root>/c/work. A working folder outside <root>/<letter>/ has no Windows name; it is then shown
// as "C:" followed by its Linux path with '\' for '/' (/home/x -> "C:\home\x", which maps to
// <root>/c/home/x), so relative names reach real files only when the process works below a drive
// folder of the root.
#pragma once

#include <optional>
#include <string>

namespace ferrolin::posix {

class PosixPaths final {
public:
    // `root` is a Linux folder, made absolute here; empty means the current folder.
    explicit PosixPaths(const std::string& root);

    // The root folder, without a trailing '/' ("" for "/").
    const std::string& Root() const { return root_; }
    // The Windows form of the process's working folder (see above); "C:\" at a drive root.
    std::string CurrentFolder() const;
    // `name` made absolute in Windows form with "." and ".." resolved, no trailing backslash
    // except at a drive root ("C:\"). An empty name gives the current folder.
    std::string FullPath(const std::string& name) const;
    // The Linux path of the Windows path `name`.
    std::string ToNative(const std::string& name) const;
    // The Windows form of the absolute Linux path `nativePath` when it lies below
    // <root>/<letter>/ or <root>/unc/; empty otherwise.
    std::optional<std::string> ToWindows(const std::string& nativePath) const;
    // ToWindows, or for a path outside the root "C:" with the Linux path in backslashes.
    std::string WindowsFormOf(const std::string& nativePath) const;

private:
    std::string root_;
};

}  // namespace ferrolin::posix
