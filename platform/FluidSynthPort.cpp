// The built-in synthesizer.
#include "platform/FluidSynthPort.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/FluidSynthLibrary.h"

namespace fs = std::filesystem;

namespace {
// Plays short MIDI messages live through a FluidSynth synthesizer, its sequencer and an audio
// driver, and provides the soundfont search, loading and immediate message handling that need no
// driver. Open builds the chain, Send places each message on the sequencer's clock, Revive
// replaces a driver under which that clock has stopped, and Release takes the chain down. One lock
// per port serialises Send, Reset, Close and the rebuilding part of Revive, while a separate
// global lock guards the log text.
std::mutex g_LogLock;
std::string g_LastError;

void OnFluidLog(int level, const char* message, void*) {
    std::lock_guard<std::mutex> lock(g_LogLock);
    // Lower levels are more severe. An error or panic replaces the stored text, but a warning is
    // stored only when there is none yet, so it cannot hide the error that explains a failure.
    if (level <= FLUID_ERR || g_LastError.empty()) g_LastError = message ? message : "";
}
}  // namespace

void CaptureFluidLog() {
    if (!CFluidSynthLibrary::Get()) return;
    static std::once_flag once;
    std::call_once(once, [] {
        Fluid().fluid_set_log_function(FLUID_PANIC, OnFluidLog, nullptr);
        Fluid().fluid_set_log_function(FLUID_ERR, OnFluidLog, nullptr);
        Fluid().fluid_set_log_function(FLUID_WARN, OnFluidLog, nullptr);
        Fluid().fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        Fluid().fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
    std::lock_guard<std::mutex> lock(g_LogLock);
    g_LastError.clear();
}

std::string FluidLastError() {
    std::lock_guard<std::mutex> lock(g_LogLock);
    return g_LastError;
}

std::string FindSoundfont() {
    // The variable's value is returned without looking at the disk; LoadSoundfont checks that the
    // file exists. An empty value counts as unset.
    if (const char* env = std::getenv("LORVANE_SOUNDFONT"); env && *env) return env;
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const char* dir :
         {"/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/share/sounds/sf3",
          "/usr/local/share/soundfonts", "/usr/share/sounds/sf2/"}) {
        // With an error code, a directory that does not exist gives an empty loop instead of an
        // exception.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".sf2" && ext != ".sf3" && ext != ".SF2") continue;
            std::uintmax_t size = fs::file_size(entry.path(), ec);  // follows links
            if (ec) continue;
            // Equal sizes are settled by the lower path, so the result does not depend on the
            // order in which the directory is listed. An empty file is never chosen: its size does
            // not exceed the starting 0, and no path sorts before the empty string.
            if (size > bestSize || (size == bestSize && entry.path().string() < best)) {
                bestSize = size;
                best = entry.path().string();
            }
        }
    }
    return best;
}

CMidiResult LoadSoundfont(fluid_synth_t* synth, const std::string& path) {
    if (path.empty())
        return CMidiResult::Error(
            "No General MIDI soundfont was found for the built-in synthesizer.");
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return CMidiResult::Error("The soundfont \"" + path + "\" was not found.");
    CaptureFluidLog();
    CFluidSynthLibrary::OneRenderThread();  // the samples load in OpenMP's parallel tasks
    if (Fluid().fluid_synth_sfload(synth, path.c_str(), 1) == FLUID_FAILED) {
        std::string why = FluidLastError();
        return CMidiResult::Error("The soundfont \"" + path + "\" could not be loaded" +
                                  (why.empty() ? "." : ": " + why));
    }
    return {};
}

void ApplyShortMessage(fluid_synth_t* synth, uint32_t message) {
    int status = message & 0xFF, d1 = (message >> 8) & 0x7F, d2 = (message >> 16) & 0x7F;
    int chan = status & 0x0F;
    switch (status & 0xF0) {
        case 0x80:
            Fluid().fluid_synth_noteoff(synth, chan, d1);
            break;
        case 0x90:
            if (d2 == 0)
                Fluid().fluid_synth_noteoff(synth, chan, d1);
            else
                Fluid().fluid_synth_noteon(synth, chan, d1, d2);
            break;
        case 0xA0:
            Fluid().fluid_synth_key_pressure(synth, chan, d1, d2);
            break;
        case 0xB0:
            Fluid().fluid_synth_cc(synth, chan, d1, d2);
            break;
        case 0xC0:
            Fluid().fluid_synth_program_change(synth, chan, d1);
            break;
        case 0xD0:
            Fluid().fluid_synth_channel_pressure(synth, chan, d1);
            break;
        case 0xE0:
            Fluid().fluid_synth_pitch_bend(synth, chan, d1 | (d2 << 7));
            break;
        default:
            break;  // system messages are not for the synthesizer
    }
}

namespace {
int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

CMidiResult CFluidSynthPort::Create(double sampleRate) {
    std::string missing;
    if (!CFluidSynthLibrary::Get(&missing)) return CMidiResult::Error(missing);
    CaptureFluidLog();
    m_pSettings = Fluid().new_fluid_settings();
    if (!m_pSettings) return CMidiResult::Error("The built-in synthesizer could not be created.");
    Fluid().fluid_settings_setint(m_pSettings, "synth.reverb.active", 1);
    Fluid().fluid_settings_setint(m_pSettings, "synth.cpu-cores", 1);
    if (sampleRate > 0) Fluid().fluid_settings_setnum(m_pSettings, "synth.sample-rate", sampleRate);
    m_pSynth = Fluid().new_fluid_synth(m_pSettings);
    if (!m_pSynth) return CMidiResult::Error("The built-in synthesizer could not be created.");
    CMidiResult r = LoadSoundfont(m_pSynth, FindSoundfont());
    if (!r.Ok()) return r;
    m_pSequencer = Fluid().new_fluid_sequencer2(0);  // timed by the synthesizer's samples
    m_pEvent = Fluid().new_fluid_event();
    if (!m_pSequencer || !m_pEvent)
        return CMidiResult::Error("The built-in synthesizer could not be created.");
    m_nSynthId = Fluid().fluid_sequencer_register_fluidsynth(m_pSequencer, m_pSynth);
    Fluid().fluid_settings_getnum(m_pSettings, "synth.sample-rate", &m_dRate);
    m_nLastMessageNs.store(SteadyNs(), std::memory_order_relaxed);
    return {};
}

CMidiResult CFluidSynthPort::Open(std::unique_ptr<CMidiOutPort>& port) {
    std::unique_ptr<CFluidSynthPort> p(new CFluidSynthPort);
    if (CMidiResult r = p->Create(0); !r.Ok()) return r;
    if (CMidiResult driver = p->OpenDriver(); !driver.Ok())
        return CMidiResult::Error(
            "The built-in synthesizer found no audio output" +
            (driver.strText.empty() ? std::string(".") : ": " + driver.strText));
    int periodSize = 64, periods = 2;
    Fluid().fluid_settings_getint(p->m_pSettings, "audio.period-size", &periodSize);
    Fluid().fluid_settings_getint(p->m_pSettings, "audio.periods", &periods);
    // Two periods of the audio buffer plus a margin cover the render thread's jitter.
    p->m_dLeadMs = 2.0 * periodSize * 1000.0 / p->m_dRate + 3.0;
    if (p->m_bCallbackDriver) p->m_Pauser = std::thread([raw = p.get()] { raw->RunPauser(); });
    port = std::move(p);
    return {};
}

CMidiResult CFluidSynthPort::OpenHosted(double sampleRate, int periodFrames,
                                        std::unique_ptr<CFluidSynthPort>& port) {
    std::unique_ptr<CFluidSynthPort> p(new CFluidSynthPort);
    if (CMidiResult r = p->Create(sampleRate); !r.Ok()) return r;
    // The host renders one period per cycle: one period and a margin cover its jitter.
    p->m_dLeadMs = 3.0 + 1000.0 * std::max(periodFrames, 16) / p->m_dRate;
    p->m_bHosted = true;
    port = std::move(p);
    return {};
}

int CFluidSynthPort::OnAudio(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* self = static_cast<CFluidSynthPort*>(data);
    if (nout < 2) return FLUID_OK;
    if (nfx > 0) {
        // Effects come apart only on JACK's multi-channel output; they are not used here.
        for (int i = 0; i < nfx; ++i)
            if (fx[i]) std::fill(fx[i], fx[i] + len, 0.0f);
    }
    self->Render(len, out[0], out[1]);
    return FLUID_OK;
}

bool CFluidSynthPort::MayIdle(int64_t nowNs) {
    if (nowNs - m_nLastMessageNs.load(std::memory_order_acquire) < int64_t{kIdleMs} * 1000000)
        return false;
    return Fluid().fluid_synth_get_active_voice_count(m_pSynth) == 0;
}

void CFluidSynthPort::Render(int frames, float* left, float* right) {
    CFluidSynthLibrary::OneRenderThread();
    const int64_t now = SteadyNs();
    m_nLastRenderNs.store(now, std::memory_order_release);
    if (MayIdle(now)) {
        if (!m_bIdle.exchange(true, std::memory_order_acq_rel))
            m_bWasIdle.store(true, std::memory_order_release);
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    m_bIdle.store(false, std::memory_order_release);
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    // The effects (reverb, chorus) are mixed into the same two channels.
    float* fx[4] = {left, right, left, right};
    float* out[2] = {left, right};
    Fluid().fluid_synth_process(m_pSynth, frames, 4, fx, 2, out);
}

void CFluidSynthPort::RunPauser() {
    std::unique_lock<std::mutex> wait(m_PauserLock);
    while (!m_bQuitPauser) {
        m_PauserWake.wait_for(wait, std::chrono::milliseconds(250));
        if (m_bQuitPauser) break;
        const int64_t quiet = SteadyNs() - m_nLastMessageNs.load(std::memory_order_acquire);
        if (!m_bIdle.load(std::memory_order_acquire) ||
            quiet < int64_t{kIdleMs + kPauseMs} * 1000000)
            continue;
        std::lock_guard<std::mutex> lock(m_Lock);
        // A message that came meanwhile woke it: the stream stays.
        if (m_bPaused || !m_pDriver || !m_bIdle.load(std::memory_order_acquire)) continue;
        Fluid().delete_fluid_audio_driver(m_pDriver);
        m_pDriver = nullptr;
        m_bPaused = true;
    }
}

void CFluidSynthPort::StopPauser() {
    {
        std::lock_guard<std::mutex> lock(m_PauserLock);
        m_bQuitPauser = true;
    }
    m_PauserWake.notify_all();
    if (m_Pauser.joinable()) m_Pauser.join();
}

CMidiResult CFluidSynthPort::ResumeLocked() {
    if (!m_bPaused) return {};
    m_bPaused = false;
    Wake();
    m_bWasIdle.store(true, std::memory_order_release);  // the sequencer's clock stood still
    return OpenDriver();
}

void CFluidSynthPort::Wake() {
    m_nLastMessageNs.store(SteadyNs(), std::memory_order_release);
}

CMidiResult CFluidSynthPort::OpenDriver() {
    // The drivers this FluidSynth was built with.
    std::vector<std::string> built;
    Fluid().fluid_settings_foreach_option(
        m_pSettings, "audio.driver", &built, [](void* data, const char*, const char* option) {
            static_cast<std::vector<std::string>*>(data)->push_back(option);
        });
    std::vector<std::string> tried;
    char* choice = nullptr;
    if (const char* driver = std::getenv("LORVANE_AUDIO_DRIVER"); driver && *driver)
        tried.push_back(driver);
    else if (Fluid().fluid_settings_getstr_default(m_pSettings, "audio.driver", &choice) ==
                 FLUID_OK &&
             choice && *choice)
        tried.push_back(choice);
    for (const char* driver : {"pipewire", "pulseaudio", "alsa", "sdl2", "oss"})
        if (std::find(built.begin(), built.end(), driver) != built.end()) tried.push_back(driver);
    // The reason given is that of the first driver tried, the one the user would expect.
    std::string why;
    for (const std::string& driver : tried) {
        Fluid().fluid_settings_setstr(m_pSettings, "audio.driver", driver.c_str());
        CaptureFluidLog();
        // With a callback the synthesizer can stop rendering while it is quiet; a driver
        // that cannot call back renders by itself.
        m_pDriver = Fluid().new_fluid_audio_driver2(m_pSettings, &CFluidSynthPort::OnAudio, this);
        m_bCallbackDriver = m_pDriver != nullptr;
        if (!m_pDriver) m_pDriver = Fluid().new_fluid_audio_driver(m_pSettings, m_pSynth);
        if (m_pDriver) break;
        if (why.empty()) why = FluidLastError();
    }
    if (!m_pDriver) return CMidiResult::Error(why);
    m_DriverStart = std::chrono::steady_clock::now();
    m_nSeenTick = Fluid().fluid_sequencer_get_tick(m_pSequencer);
    m_SeenTickAt = m_DriverStart;
    return {};
}

bool CFluidSynthPort::OutputRuns() {
    if (!m_pSequencer || !m_pDriver) return false;
    // An audio driver asks for a block every few milliseconds (under load every hundred or
    // so); a second without one means that its thread has ended. A sound server may take
    // a second or two to start a new stream: a new driver has three seconds to begin.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_DriverStart < std::chrono::seconds(3)) return true;
    if (m_bCallbackDriver) {
        const int64_t last = m_nLastRenderNs.load(std::memory_order_acquire);
        return SteadyNs() - last < int64_t{1000000000};
    }
    // A driver that renders by itself moves the sequencer's clock.
    const unsigned tick = Fluid().fluid_sequencer_get_tick(m_pSequencer);
    if (tick != m_nSeenTick) {
        m_nSeenTick = tick;
        m_SeenTickAt = now;
        return true;
    }
    return now - m_SeenTickAt < std::chrono::seconds(1);
}

CMidiResult CFluidSynthPort::Revive() {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_pSynth || !m_pSettings) return {};
    // A hosted synthesizer's stream belongs to its host.
    if (m_bHosted) return {};
    // A stream closed for the silence opens for the playback that asks.
    if (m_bPaused) {
        if (CMidiResult r = ResumeLocked(); r.Ok()) return r;
    }
    // A driver that could not be opened again the last time is tried once more.
    if (m_pDriver && OutputRuns()) return {};
    const std::string stopped = FluidLastError();
    CaptureFluidLog();
    // The driver's thread has ended: deleting the driver lets go of its connection.
    if (m_pDriver) Fluid().delete_fluid_audio_driver(m_pDriver);
    m_pDriver = nullptr;
    // Messages still waiting for the stopped clock would all sound at once.
    Fluid().fluid_sequencer_remove_events(m_pSequencer, -1, m_nSynthId, -1);
    for (int chan = 0; chan < 16; ++chan) Fluid().fluid_synth_all_notes_off(m_pSynth, chan);
    m_bSynced = false;
    CMidiResult r = OpenDriver();
    if (r.Ok()) return r;
    const std::string why = r.strText.empty() ? stopped : r.strText;
    return CMidiResult::Error(
        "The built-in synthesizer's sound output stopped and could not be opened again" +
        (why.empty() ? std::string(".") : ": " + why));
}

CFluidSynthPort::~CFluidSynthPort() {
    StopPauser();
    Release();
}

void CFluidSynthPort::Release() {
    if (m_pDriver) Fluid().delete_fluid_audio_driver(m_pDriver);
    m_pDriver = nullptr;
    if (m_pEvent) Fluid().delete_fluid_event(m_pEvent);
    m_pEvent = nullptr;
    if (m_pSequencer) Fluid().delete_fluid_sequencer(m_pSequencer);
    m_pSequencer = nullptr;
    if (m_pSynth) Fluid().delete_fluid_synth(m_pSynth);
    m_pSynth = nullptr;
    if (m_pSettings) Fluid().delete_fluid_settings(m_pSettings);
    m_pSettings = nullptr;
}

void CFluidSynthPort::SendNow(uint32_t message, double) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_pSynth) return;
    Wake();
    ResumeLocked();
    ApplyShortMessage(m_pSynth, message);
}

void CFluidSynthPort::StartSchedule() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bSynced = false;
}

double CFluidSynthPort::SynthNowMs() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_pSequencer ? Fluid().fluid_sequencer_get_tick(m_pSequencer) : 0.0;
}

double CFluidSynthPort::ScheduledMs(double timeMs) {
    std::lock_guard<std::mutex> lock(m_Lock);
    return timeMs + m_dOffsetMs;
}

void CFluidSynthPort::Send(uint32_t message, double timeMs) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_pSequencer) return;
    Wake();
    ResumeLocked();
    // The sequencer's clock stood still while the synthesizer was idle.
    if (m_bWasIdle.exchange(false, std::memory_order_acq_rel)) m_bSynced = false;
    // The sequencer's time is that of the audio rendered so far: it runs ahead of the
    // sound by up to the audio buffer, in bursts as the audio thread renders. A time not
    // yet rendered sounds exactly there; the present sounds in the next block.
    const double seqNow = Fluid().fluid_sequencer_get_tick(m_pSequencer);
    if (!m_bSynced || timeMs + m_dOffsetMs < seqNow) m_dOffsetMs = seqNow - timeMs;
    m_bSynced = true;
    const double at = timeMs + m_dOffsetMs;
    int status = message & 0xFF, d1 = (message >> 8) & 0x7F, d2 = (message >> 16) & 0x7F;
    int chan = status & 0x0F;
    fluid_event_t* ev = m_pEvent;
    Fluid().fluid_event_set_source(ev, -1);
    Fluid().fluid_event_set_dest(ev, m_nSynthId);
    switch (status & 0xF0) {
        case 0x80:
            Fluid().fluid_event_noteoff(ev, chan, static_cast<short>(d1));
            break;
        case 0x90:
            if (d2 == 0)
                Fluid().fluid_event_noteoff(ev, chan, static_cast<short>(d1));
            else
                Fluid().fluid_event_noteon(ev, chan, static_cast<short>(d1),
                                           static_cast<short>(d2));
            break;
        case 0xA0:
            Fluid().fluid_event_key_pressure(ev, chan, static_cast<short>(d1), d2);
            break;
        case 0xB0:
            Fluid().fluid_event_control_change(ev, chan, static_cast<short>(d1), d2);
            break;
        case 0xC0:
            Fluid().fluid_event_program_change(ev, chan, d1);
            break;
        case 0xD0:
            Fluid().fluid_event_channel_pressure(ev, chan, d1);
            break;
        case 0xE0:
            Fluid().fluid_event_pitch_bend(ev, chan, d1 | (d2 << 7));
            break;
        default:
            return;
    }
    Fluid().fluid_sequencer_send_at(m_pSequencer, ev, static_cast<unsigned>(std::llround(at)), 1);
}

CMidiResult CFluidSynthPort::Reset() {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_pSynth) return {};
    // Events still waiting in the sequencer would sound after the reset: drop them first.
    Fluid().fluid_sequencer_remove_events(m_pSequencer, -1, m_nSynthId, -1);
    for (int chan = 0; chan < 16; ++chan) Fluid().fluid_synth_all_notes_off(m_pSynth, chan);
    m_bSynced = false;
    Wake();  // the notes' release is rendered
    return {};
}

CMidiResult CFluidSynthPort::Close() {
    StopPauser();
    std::lock_guard<std::mutex> lock(m_Lock);
    Release();
    return {};
}
