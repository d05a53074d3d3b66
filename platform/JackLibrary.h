// CJackLibrary: the JACK client library's functions, loaded with dlopen the first time the
// program looks for a JACK server (after the window's first paint), as FluidSynth is: the
// programs do not link libjack, and a machine without it runs without JACK.
#pragma once
#include <jack/jack.h>
#include <jack/midiport.h>

#include <string>

// Every JACK function the program calls; a missing one fails the load with its name.
#define LORVANE_JACK_FUNCTIONS(X)    \
    X(jack_client_open)              \
    X(jack_client_close)             \
    X(jack_get_client_name)          \
    X(jack_activate)                 \
    X(jack_deactivate)               \
    X(jack_get_sample_rate)          \
    X(jack_get_buffer_size)          \
    X(jack_set_process_callback)     \
    X(jack_on_info_shutdown)         \
    X(jack_set_error_function)       \
    X(jack_set_info_function)        \
    X(jack_port_register)            \
    X(jack_port_unregister)          \
    X(jack_port_get_buffer)          \
    X(jack_port_name)                \
    X(jack_port_by_name)             \
    X(jack_port_flags)               \
    X(jack_connect)                  \
    X(jack_disconnect)               \
    X(jack_port_connected_to)        \
    X(jack_get_ports)                \
    X(jack_free)                     \
    X(jack_frames_since_cycle_start) \
    X(jack_frame_time)               \
    X(jack_last_frame_time)          \
    X(jack_midi_get_event_count)     \
    X(jack_midi_event_get)           \
    X(jack_midi_clear_buffer)        \
    X(jack_midi_event_write)

struct CJackLibrary {
#define LORVANE_JACK_POINTER(name) decltype(&::name) name = nullptr;
    LORVANE_JACK_FUNCTIONS(LORVANE_JACK_POINTER)
#undef LORVANE_JACK_POINTER

    // The loaded library, or nullptr with the reason in *why. Loaded once, from any thread.
    static const CJackLibrary* Get(std::string* why = nullptr);
    // Whether the library has been loaded in this process (tests).
    static bool Loaded();
};

// The loaded library, for code that runs only once CJackLibrary::Get() has succeeded.
inline const CJackLibrary& Jack() {
    return *CJackLibrary::Get();
}
