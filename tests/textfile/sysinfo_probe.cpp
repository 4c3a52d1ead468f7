// Prints what the system-information queries answer, one "Name=value" line each, reading the
// registry below a private key so that a test can set up every value without touching the
// machine's own: sysinfo_probe <root key> [--ip <address>] [--user <name>]
#include <cstdio>
#include <memory>
#include <string>

#include "env/system_info.h"
#include "platform/platform.h"

namespace {

using namespace ferrolin;

// Reads "<root>\<path>" wherever the queries ask for "<path>".
class RootedRegistry final : public RegistryWrapper {
public:
    RootedRegistry(Registry& inner, std::string root)
        : RegistryWrapper(inner), root_(std::move(root)) {}
    WinError OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) override {
        return Target().OpenKey(root_ + "\\" + path, key);
    }

private:
    std::string root_;
};

void Print(const char* name, const std::string& value) {
    std::printf("%s=%s\n", name, value.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sysinfo_probe <root key> [--ip <address>] [--user <name>]\n");
        return 2;
    }
    auto platform = CreateSystemPlatform(RootFromEnvironment());
    const Platform services = platform->Services();
    RootedRegistry registry(services.registry, argv[1]);
    SystemInfo info(registry, services.process);
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--ip") info.IpOverride = argv[i + 1];
        if (option == "--user") info.UserOverride = argv[i + 1];
    }
    Print("OsDescription", info.OsDescription());
    Print("CurrentUserName", info.CurrentUserName());
    Print("QueryComputerName", info.QueryComputerName());
    Print("QueryDomain", info.QueryDomain());
    Print("QueryIpAddress", info.QueryIpAddress());
    Print("QuerySpoolFolder", info.QuerySpoolFolder());
    Print("QueryLogonUser", info.QueryLogonUser());
    Print("QueryTempFolder", info.QueryTempFolder());
    return 0;
}
