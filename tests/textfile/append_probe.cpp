// Appends one line to a file through the text-file operations, so that a test can watch the
// message boxes of a failure as the user sees them: append_probe <file name> <text>
// Prints the code the append returned.
#include <cstdio>

#include "platform/platform.h"
#include "textfile/text_file_ops.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: append_probe <file name> <text>\n");
        return 2;
    }
    auto platform = ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
    const ferrolin::Platform services = platform->Services();
    const ferrolin::WinError code =
        ferrolin::AppendLineToFile(services.fileSystem, services.ui, argv[1], argv[2]);
    std::printf("%u\n", static_cast<unsigned>(code.Code()));
    std::fflush(stdout);
    return 0;
}
