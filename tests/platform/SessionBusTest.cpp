// Before Qt starts, a missing session bus is marked absent (so that no dbus-launch child is
// started), and a bus that exists, named or at its usual place, is left to be found.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/SessionBus.h"

namespace {
// Sets or clears an environment variable for the life of the object, then restores it.
class CScopedVariable {
  public:
    CScopedVariable(const char* name, std::optional<std::string> value) : m_Name(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~CScopedVariable() {
        if (m_Old)
            ::setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            ::unsetenv(m_Name.c_str());
    }

  private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

std::string BusAddress() {
    const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return a ? a : "(unset)";
}
}  // namespace

TEST(SessionBus, OnlyAMissingBusIsMarkedAbsent) {
    namespace fs = std::filesystem;
    const fs::path runtime =
        fs::temp_directory_path() / ("lorvane-bus-" + std::to_string(getpid()));
    fs::create_directories(runtime / "empty");
    // A real listening socket at RUNTIME/bus, as the user's bus daemon makes it.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = (runtime / "bus").string();
    ASSERT_LT(path.size(), sizeof(addr.sun_path));
    path.copy(addr.sun_path, path.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // A plain file named bus is no bus.
    const fs::path fileRuntime = runtime / "file";
    fs::create_directories(fileRuntime);
    {
        std::FILE* f = std::fopen((fileRuntime / "bus").c_str(), "w");
        std::fclose(f);
    }

    struct Case {
        std::optional<std::string> address, runtimeDir;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "disabled:"},
        {std::string(""), std::nullopt, "disabled:"},
        {std::nullopt, (runtime / "empty").string(), "disabled:"},
        {std::nullopt, fileRuntime.string(), "disabled:"},
        {std::nullopt, runtime.string(), "(unset)"},
        {std::string("unix:path=/run/user/1000/bus"), std::nullopt, "unix:path=/run/user/1000/bus"},
    };
    for (const Case& c : cases) {
        CScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        CScopedVariable runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
        AvoidSessionBusAutolaunch();
        EXPECT_EQ(BusAddress(), c.expected)
            << "address " << c.address.value_or("(unset)") << ", runtime folder "
            << c.runtimeDir.value_or("(unset)");
    }
    ::close(sock);
    fs::remove_all(runtime);
}
