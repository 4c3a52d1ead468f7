// "pdbtool preview": what Ferrolin would write on a PC, and how that differs from the PC's file.
#pragma once

#include <string>

#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

// Prints the hosts file that the program would write on a PC whose hosts file is `hostsFile`,
// merged with the "Hosts" list of `fileName` by the program's own code, then the lines added,
// replaced by the database, rewritten in the program's form, and dropped. Nothing is written.
enum class PreviewOutcome {
    Same,          // the file would stay byte for byte as it is
    Changes,       // the file would change
    ListNotWhole,  // the list could not be read whole: what is shown is what Ferrolin would
                   // write with what it read (or, after a failed read, that it writes nothing)
};
PreviewOutcome PreviewHosts(ToolContext& context, const std::string& fileName,
                            const std::string& hostsFile);

}  // namespace ferrolin
