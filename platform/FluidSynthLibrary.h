// CFluidSynthLibrary: FluidSynth's functions, loaded from its shared library the first time
// the built-in synthesizer or the WAV renderer needs them. The window does not link
// FluidSynth: the library and the audio libraries it pulls in (PulseAudio, JACK, ALSA,
// libsndfile, glib...) are mapped only when the program first makes a sound, not at start.
#pragma once
#include <fluidsynth.h>

#include <string>

// Every FluidSynth function the program calls. A function added to the synthesizer code
// goes here too; a missing one fails the load with its name.
#define LORVANE_FLUID_FUNCTIONS(X)         \
    X(fluid_set_log_function)              \
    X(new_fluid_settings)                  \
    X(delete_fluid_settings)               \
    X(fluid_settings_setint)               \
    X(fluid_settings_setnum)               \
    X(fluid_settings_setstr)               \
    X(fluid_settings_getint)               \
    X(fluid_settings_getnum)               \
    X(fluid_settings_getstr_default)       \
    X(fluid_settings_foreach_option)       \
    X(new_fluid_synth)                     \
    X(delete_fluid_synth)                  \
    X(fluid_synth_sfload)                  \
    X(fluid_synth_noteon)                  \
    X(fluid_synth_noteoff)                 \
    X(fluid_synth_key_pressure)            \
    X(fluid_synth_cc)                      \
    X(fluid_synth_program_change)          \
    X(fluid_synth_channel_pressure)        \
    X(fluid_synth_pitch_bend)              \
    X(fluid_synth_all_notes_off)           \
    X(fluid_synth_write_s16)               \
    X(fluid_synth_process)                 \
    X(fluid_synth_get_active_voice_count)  \
    X(new_fluid_audio_driver2)             \
    X(new_fluid_audio_driver)              \
    X(delete_fluid_audio_driver)           \
    X(new_fluid_sequencer2)                \
    X(delete_fluid_sequencer)              \
    X(fluid_sequencer_register_fluidsynth) \
    X(fluid_sequencer_get_tick)            \
    X(fluid_sequencer_send_at)             \
    X(fluid_sequencer_remove_events)       \
    X(new_fluid_event)                     \
    X(delete_fluid_event)                  \
    X(fluid_event_set_source)              \
    X(fluid_event_set_dest)                \
    X(fluid_event_noteon)                  \
    X(fluid_event_noteoff)                 \
    X(fluid_event_key_pressure)            \
    X(fluid_event_control_change)          \
    X(fluid_event_program_change)          \
    X(fluid_event_channel_pressure)        \
    X(fluid_event_pitch_bend)

struct CFluidSynthLibrary {
    // One pointer per function, named as the function and of its exact type.
#define LORVANE_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    LORVANE_FLUID_FUNCTIONS(LORVANE_FLUID_POINTER)
#undef LORVANE_FLUID_POINTER

    // The loaded library; nullptr when it cannot be loaded, with the reason in *why
    // ("The built-in synthesizer's library libfluidsynth.so.3 could not be loaded: ...").
    // Loaded once, on first call, from any thread; never unloaded.
    static const CFluidSynthLibrary* Get(std::string* why = nullptr);
    // Whether the library has been loaded in this process (for tests and benchmarks).
    static bool Loaded();
    // Limits OpenMP to one thread for parallel work started from the calling thread, once
    // per thread: the library's OpenMP workers would otherwise spin on every core between
    // blocks. Called by each thread that loads a soundfont or renders, before it does.
    static void OneRenderThread();
};

// The loaded library, for code that runs only once CFluidSynthLibrary::Get() has succeeded.
inline const CFluidSynthLibrary& Fluid() {
    return *CFluidSynthLibrary::Get();
}
