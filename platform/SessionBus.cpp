// Whether the session bus exists, decided before Qt starts.
#include "platform/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

void AvoidSessionBusAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    // The per-user bus of systemd and of most desktops: the library finds it itself.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st {};
        if (::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return;
    }
    // An address of no known transport: connecting fails at once, and nothing is launched.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
