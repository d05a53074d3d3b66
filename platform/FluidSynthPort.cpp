// The built-in synthesizer.
#include "platform/FluidSynthPort.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/FluidSynthLibrary.h"

namespace fs = std::filesystem;

namespace {
std::mutex g_LogLock;
std::string g_LastError;

void OnFluidLog(int level, const char* message, void*) {
    std::lock_guard<std::mutex> lock(g_LogLock);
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
    if (const char* env = std::getenv("LORVANE_SOUNDFONT"); env && *env) return env;
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const char* dir :
         {"/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/share/sounds/sf3",
          "/usr/local/share/soundfonts", "/usr/share/sounds/sf2/"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".sf2" && ext != ".sf3" && ext != ".SF2") continue;
            std::uintmax_t size = fs::file_size(entry.path(), ec);  // follows links
            if (ec) continue;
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

CMidiResult CFluidSynthPort::Open(std::unique_ptr<CMidiOutPort>& port) {
    std::string missing;
    if (!CFluidSynthLibrary::Get(&missing)) return CMidiResult::Error(missing);
    CaptureFluidLog();
    std::unique_ptr<CFluidSynthPort> p(new CFluidSynthPort);
    p->m_pSettings = Fluid().new_fluid_settings();
    if (!p->m_pSettings)
        return CMidiResult::Error("The built-in synthesizer could not be created.");
    Fluid().fluid_settings_setint(p->m_pSettings, "synth.reverb.active", 1);
    p->m_pSynth = Fluid().new_fluid_synth(p->m_pSettings);
    if (!p->m_pSynth) return CMidiResult::Error("The built-in synthesizer could not be created.");
    CMidiResult r = LoadSoundfont(p->m_pSynth, FindSoundfont());
    if (!r.Ok()) return r;
    p->m_pSequencer = Fluid().new_fluid_sequencer2(0);  // timed by the synthesizer's samples
    p->m_pEvent = Fluid().new_fluid_event();
    if (!p->m_pSequencer || !p->m_pEvent)
        return CMidiResult::Error("The built-in synthesizer could not be created.");
    p->m_nSynthId = Fluid().fluid_sequencer_register_fluidsynth(p->m_pSequencer, p->m_pSynth);
    if (CMidiResult driver = p->OpenDriver(); !driver.Ok())
        return CMidiResult::Error(
            "The built-in synthesizer found no audio output" +
            (driver.strText.empty() ? std::string(".") : ": " + driver.strText));
    int periodSize = 64, periods = 2;
    double rate = 44100;
    Fluid().fluid_settings_getint(p->m_pSettings, "audio.period-size", &periodSize);
    Fluid().fluid_settings_getint(p->m_pSettings, "audio.periods", &periods);
    Fluid().fluid_settings_getnum(p->m_pSettings, "synth.sample-rate", &rate);
    // Two periods of the audio buffer plus a margin cover the render thread's jitter.
    p->m_dLatencyMs = 2.0 * periodSize * 1000.0 / rate + 3.0;
    port = std::move(p);
    return {};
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
        m_pDriver = Fluid().new_fluid_audio_driver(m_pSettings, m_pSynth);
        if (m_pDriver) break;
        if (why.empty()) why = FluidLastError();
    }
    if (!m_pDriver) return CMidiResult::Error(why);
    m_DriverStart = std::chrono::steady_clock::now();
    return {};
}

bool CFluidSynthPort::OutputRuns() const {
    if (!m_pSequencer) return false;
    // An audio driver renders a block every few milliseconds (under load every hundred or
    // so); a second without one means that its thread has ended. A sound server may take
    // a second or two to start a new stream: a new driver has three seconds to begin.
    const unsigned start = Fluid().fluid_sequencer_get_tick(m_pSequencer);
    const auto until = std::max(std::chrono::steady_clock::now() + std::chrono::seconds(1),
                                m_DriverStart + std::chrono::seconds(3));
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (Fluid().fluid_sequencer_get_tick(m_pSequencer) != start) return true;
    }
    return false;
}

CMidiResult CFluidSynthPort::Revive() {
    // A driver that could not be opened again the last time is tried once more.
    if (m_pDriver && OutputRuns()) return {};
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_pSynth) return {};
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

void CFluidSynthPort::Send(uint32_t message, double timeMs) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_pSequencer) return;
    double seqNow = Fluid().fluid_sequencer_get_tick(m_pSequencer);
    // The synthesizer's time runs ahead of the clock by up to one audio period, in bursts
    // as the audio thread renders; the largest lead seen maps every message the same way.
    if (!m_bSynced || seqNow - timeMs > m_dOffsetMs) m_dOffsetMs = seqNow - timeMs;
    m_bSynced = true;
    double at = timeMs + m_dOffsetMs + m_dLatencyMs;
    if (at < seqNow) at = seqNow;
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
    return {};
}

CMidiResult CFluidSynthPort::Close() {
    std::lock_guard<std::mutex> lock(m_Lock);
    Release();
    return {};
}
