// The login line of the log: who logged on where, written once at start-up.
#pragma once

#include "env/system_info.h"
#include "textfile/logger.h"

namespace ferrolin {

// Logs "LOGIN: <logon user>  node: <computer>.<domain> IP:<address>".
void LogLogin(Logger& log, SystemInfo& systemInfo);

}  // namespace ferrolin
