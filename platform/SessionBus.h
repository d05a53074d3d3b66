// The desktop's message bus (D-Bus) as the window's libraries look for it at start.
#pragma once

// Where no session bus runs (no DBUS_SESSION_BUS_ADDRESS, no $XDG_RUNTIME_DIR/bus), the
// D-Bus library would start one of its own through dbus-launch the first time Qt asks for
// it (the platform theme, accessibility): a child process that costs a tenth of the start
// and leaves a daemon behind. This marks the session bus as absent instead, so Qt's
// requests fail at once. A bus that runs is left to be found as usual.
void AvoidSessionBusAutolaunch();
