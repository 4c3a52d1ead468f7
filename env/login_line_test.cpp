/*
 * Runs the login line over a registry and process variables held in memory, and collects what it
 * logs. One SystemInfo serves three calls while its sources are filled in step by step.
 */
#include "env/login_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_registry.h"
#include "textfile/testing/recording_logger.h"

namespace ferrolin {
namespace {

TEST(LoginLine, NamesUserNodeDomainAndAddress) {
    MemoryRegistry registry;
    FixedProcess process;
    SystemInfo info(registry, process);
    RecordingLogger log;
    process.variables["USERNAME"] = "kari";
    registry.Set("System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
                 Sz("PC-017"));

    LogLogin(log, info);  // no domain: a lone point and no address
    // The same object is asked again, so the second line comes out right only if an empty first
    // answer is not kept.
    registry.Set("System\\CurrentControlSet\\Services\\Tcpip\\Parameters", "Domain",
                 Sz("firma.no"));
    registry.Set("System\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{1}",
                 "IPAddress", MultiSz({"10.0.0.7"}));
    LogLogin(log, info);
    // The override wins although the registry still holds 10.0.0.7.
    info.IpOverride = "192.168.0.9";
    LogLogin(log, info);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "LOGIN: kari  node: PC-017. IP:",
                             "LOGIN: kari  node: PC-017.firma.no IP:10.0.0.7",
                             "LOGIN: kari  node: PC-017.firma.no IP:192.168.0.9",
                         }));
}

}  // namespace
}  // namespace ferrolin
