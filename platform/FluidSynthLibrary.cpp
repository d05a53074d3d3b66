// Loading FluidSynth with dlopen.
#include "platform/FluidSynthLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {
std::once_flag g_Once;
std::atomic<bool> g_bLoaded{false};
CFluidSynthLibrary g_Library;
std::string g_strWhy;

void Load() {
    // Debian's FluidSynth is built with OpenMP, whose worker threads spin on every core
    // between blocks: the program renders on one thread (synth.cpu-cores is 1), so OpenMP
    // gets one too unless the user asked otherwise. It reads this as the library loads.
    setenv("OMP_NUM_THREADS", "1", 0);
    // The name the linker would have recorded (the library's soname), found at build time.
    void* handle = dlopen(LORVANE_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        g_strWhy = std::string("The built-in synthesizer's library ") + LORVANE_FLUIDSYNTH_SONAME +
                   " could not be loaded" + (error ? std::string(": ") + error : ".");
        return;
    }
    CFluidSynthLibrary library;
    std::string missing;
#define LORVANE_FLUID_RESOLVE(name)                                                \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
    if (!library.name && missing.empty()) missing = #name;
    LORVANE_FLUID_FUNCTIONS(LORVANE_FLUID_RESOLVE)
#undef LORVANE_FLUID_RESOLVE
    if (!missing.empty()) {
        g_strWhy = std::string("The built-in synthesizer's library ") + LORVANE_FLUIDSYNTH_SONAME +
                   " lacks the function " + missing + ".";
        dlclose(handle);
        return;
    }
    g_Library = library;
    g_bLoaded.store(true, std::memory_order_release);
}
}  // namespace

const CFluidSynthLibrary* CFluidSynthLibrary::Get(std::string* why) {
    std::call_once(g_Once, Load);
    if (g_bLoaded.load(std::memory_order_acquire)) return &g_Library;
    if (why) *why = g_strWhy;
    return nullptr;
}

void CFluidSynthLibrary::OneRenderThread() {
    thread_local bool done = false;
    if (done) return;
    done = true;
    // OpenMP (libgomp) may have read its settings at the program's start, before the
    // variable above was set: its own call sets the count for this thread.
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

bool CFluidSynthLibrary::Loaded() {
    return g_bLoaded.load(std::memory_order_acquire);
}
