// Loading the JACK client library with dlopen.
#include "platform/JackLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {
constexpr const char* kJackSoname = "libjack.so.0";
std::once_flag g_JackOnce;
std::atomic<bool> g_bJackLoaded{false};
CJackLibrary g_JackLibrary;
std::string g_strJackWhy;

// JACK prints every failed connection attempt; without a server that is the normal case.
void QuietJack(const char*) {}

// Loads all or nothing: the functions are resolved into a local table, which reaches the global
// one only when none is missing. On failure g_strJackWhy holds the reason.
void LoadJack() {
    void* handle = dlopen(kJackSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        g_strJackWhy = std::string("The JACK library ") + kJackSoname + " could not be loaded" +
                       (error ? std::string(": ") + error : ".");
        return;
    }
    CJackLibrary library;
    std::string missing;
// Expanded once per listed function; for jack_free it looks up "jack_free" and stores it in
// library.jack_free. Only the first missing name is kept for the message.
#define LORVANE_JACK_RESOLVE(name)                                                 \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
    if (!library.name && missing.empty()) missing = #name;
    LORVANE_JACK_FUNCTIONS(LORVANE_JACK_RESOLVE)
#undef LORVANE_JACK_RESOLVE
    if (!missing.empty()) {
        g_strJackWhy =
            std::string("The JACK library ") + kJackSoname + " lacks the function " + missing + ".";
        dlclose(handle);
        return;
    }
    library.jack_set_error_function(QuietJack);
    library.jack_set_info_function(QuietJack);
    // The table is copied before the flag is set, so a reader that sees the flag sees every
    // pointer. The handle stays open because the pointers lead into the library.
    g_JackLibrary = library;
    g_bJackLoaded.store(true, std::memory_order_release);
}
}  // namespace

const CJackLibrary* CJackLibrary::Get(std::string* why) {
    // One attempt per process: concurrent callers wait for it, and after a failure later calls
    // return the same reason without trying again.
    std::call_once(g_JackOnce, LoadJack);
    if (g_bJackLoaded.load(std::memory_order_acquire)) return &g_JackLibrary;
    if (why) *why = g_strJackWhy;
    return nullptr;
}

bool CJackLibrary::Loaded() {
    // Only reads the flag, so asking does not trigger the load.
    return g_bJackLoaded.load(std::memory_order_acquire);
}
