/*
 * Joins four separate answers of SystemInfo into one message; labels and point stay when an answer
 * is empty.
 */
#include "env/login_line.h"

namespace ferrolin {

void LogLogin(Logger& log, SystemInfo& systemInfo) {
    log.LogMessage("LOGIN: " + systemInfo.QueryLogonUser() +
                   "  node: " + systemInfo.QueryComputerName() + "." + systemInfo.QueryDomain() +
                   " IP:" + systemInfo.QueryIpAddress());
}

}  // namespace ferrolin
