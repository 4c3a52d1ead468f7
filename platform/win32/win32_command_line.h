// The command line split into arguments by the rules of the C run-time (msvcrt.dll). The program
// reads GetCommandLineA itself rather than __argv, because code in the process may edit the
// run-time's argument array in place (GoogleTest removes its own flags from it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ferrolin {

// Every argument, the program name first. The program name ends at the closing quote when it
// starts with one, else at the first blank or tab; it knows no escapes. In the other arguments
// blanks and tabs separate outside quotes; 2n backslashes before a quote give n backslashes and
// the quote opens or closes a quoted part, 2n+1 give n backslashes and a literal quote;
// backslashes elsewhere are literal; a doubled quote inside a quoted part is one literal quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace ferrolin
