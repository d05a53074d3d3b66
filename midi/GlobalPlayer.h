// CGlobalPlayer: the program-wide owner of the MIDI devices, the timer, the
// click-track and countoff settings, the ring indexes of score playback and
// the keys held on the MIDI keyboard.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/MidiPorts.h"
#include "midi/Play.h"
#include "midi/PlaybackTap.h"
#include "midi/TimerService.h"

class CMeter;
class CScorePlay;

// Builds a MIDI short message: status in the low byte, then the two data bytes.
constexpr uint32_t MidiMessage(uint32_t status, uint32_t data1, uint32_t data2) {
    return (status & 0xFF) | ((data1 & 0xFF) << 8) | ((data2 & 0xFF) << 16);
}

class CGlobalPlayer {
  public:
    // Builds the device lists from the MIDI service and reads the timer capabilities.
    // Null services stand for a machine without MIDI devices and without a timer.
    CGlobalPlayer(CMidiSystem* midi, CTimerService* timer);
    ~CGlobalPlayer();
    CGlobalPlayer(const CGlobalPlayer&) = delete;
    CGlobalPlayer& operator=(const CGlobalPlayer&) = delete;

    // Fills the output device list from the platform.
    void SetMidiOutDevices();
    // Fills the input device list from the platform.
    void SetMidiInDevices();
    // Opens output m_nOutputPort when it is not open; 1 when open afterwards. Each time the
    // output is asked for, a device whose sound stopped is opened again (ReviveOutput).
    int OpenOutput();
    // Closes the output unless thru keeps it open; 1 when closed or kept, 0 on a close error.
    int CloseOutput();
    // Sends the program change of m_nProgram on the output channel when the output is open.
    void SendProgramChange();
    // Sends a message of a playback, to sound at atMs on the timer's clock, and shows it to
    // the tap, when one watches.
    void SendTapped(CPlaybackTap::Phase phase, uint32_t tick, uint32_t message, double atMs);
    // Turns thru off and closes the output.
    int ThruOff();
    // Begins the timer period and marks playback running.
    void StartTimer();
    // Ends a playback: cancels the timer event, resets the output, closes it.
    int StopTimer();
    // StopTimer, then waits for the feeding thread to end (user-interface thread only).
    int StopPlayback();
    // Builds the countoff buffer from a meter, or clears it.
    void MakeCountoff(const CMeter& meter);

    // Looks for ports that came or went (about once a second from the window). The chosen
    // ports are followed by name: an input whose port moved is opened where it is now, one
    // whose port went is closed and opened again when the port comes back; m_OnDevices
    // hears of both. True when the lists changed.
    bool RefreshDevices();
    // Opens and starts input m_nInputPort with MidiInProc; 1 when open afterwards.
    int OpenInput();
    // Stops and closes the input, letting go of the keys held (thru sends their note offs);
    // 1 on success.
    int CloseInput();
    // Opens the normal input (m_bInputOK takes the result) and marks it open.
    void ResumeInput();
    // Closes the normal input and marks it closed.
    int SuspendInput();
    // Input callback of the normal input: held keys and thru forwarding.
    static void MidiInProc(CMidiInPort* port, unsigned kind, void* context, uintptr_t param1,
                           uintptr_t param2);
    // A copy of the held keys, in the order pressed.
    std::vector<uint8_t> GetHeldKeys() const;
    // Empties the held keys.
    void ClearHeldKeys();

    // Sends a short message on the output when it is open, to sound now as the output's
    // schedule runs: the first after StartSchedule sounds at once (any thread).
    void SendShort(uint32_t message);
    // Sends a short message to sound at atMs on the timer's clock (any thread).
    void SendAt(uint32_t message, double atMs);
    // The next message sent begins a new schedule on the output: it sounds at once.
    void StartSchedule();
    // How long before its time a scheduled message should be sent to the open output.
    double OutputLeadMs() const;
    // Sends a short message that sounds at once, not on a playback's schedule (any thread).
    void SendLive(uint32_t message);
    // Lets go of an open output, also one that thru keeps open, so that the next opening
    // takes the device now chosen; 0 after showing why it could not be closed.
    int DropOutput();
    // True while the output is open.
    bool IsOutputOpen() const { return m_hMidiOut.load(std::memory_order_acquire) != nullptr; }
    // True while a score playback of this player's score runs or is being fed.
    bool IsPlaying(const CScorePlay* player) const;
    // The timer service and the MIDI service in use.
    CTimerService* Timer() const { return m_pTimer; }
    CMidiSystem* Midi() const { return m_pMidi; }
    // Ends the feeding thread of the last score playback, when one was started.
    void JoinFeeder();
    // Waits while a stop runs on another thread (the end of a playback on the timer thread),
    // so a new playback never opens an output that the stop is about to close.
    void WaitForStop();

    std::atomic<int32_t> m_bOutputOK{1};
    std::atomic<CMidiOutPort*> m_hMidiOut{nullptr};
    uint32_t m_nOutputPort = 0;
    std::vector<MIDIOUTCAPS> m_OutputDevices;
    std::atomic<uint8_t> m_nOutputChannel{0};
    std::atomic<int32_t> m_nProgram{0};
    std::atomic<int32_t> m_bThru{0};
    int32_t m_nThruChannel = 0;
    CMidiInPort* m_hMidiIn = nullptr;
    uint32_t m_nInputPort = 0;
    std::vector<MIDIINCAPS> m_InputDevices;
    std::atomic<uint8_t> m_nInputChannel{0};
    int32_t m_bInputOpen = 0;
    int32_t m_bInputOK = 1;
    std::atomic<uint8_t> m_nCapturedKey{0};
    std::unique_ptr<std::thread> m_pFeedThread;
    std::atomic<int32_t> m_nEndMeasure{-1};
    std::atomic<int32_t> m_nFeedMeasure{0};
    std::atomic<uint16_t> m_nReadIndex{0};
    std::atomic<uint16_t> m_nWriteIndex{0};
    uint32_t m_nPeriodMin = 0, m_nPeriodMax = 0;
    uint32_t m_nPeriod = 1;
    std::atomic<int32_t> m_bPlaying{0};
    std::atomic<uint32_t> m_nTimerEvent{0};
    std::vector<uint8_t> m_HeldKeys;
    std::unique_ptr<PLAYEVENT[]> m_pCountoff;
    std::atomic<int32_t> m_bClickTrack{1};
    std::atomic<int32_t> m_bCountoff{0};
    std::atomic<int32_t> m_nCountoffMeasures{0};
    int32_t m_nCountoffPass = 0;
    int32_t m_nCountoffEvents = 0;
    int32_t m_nCountoffIndex = 0;
    std::atomic<int32_t> m_bCountoffPlaying{0};
    std::atomic<uint8_t> m_nBeatChannel{9};
    // Watches what playbacks send (set by whoever records a playback; null normally).
    CPlaybackTap* m_pTap = nullptr;
    // Told, on the thread that asks for the output, when the output's sound stopped and could
    // not be brought back (with the reason), and when it sounds again (an empty text). Without
    // it the reason is shown as a message. Playback runs its course silently meanwhile.
    std::function<void(const std::string& why)> m_OnOutputSound;
    // The names of the chosen ports (kept in the settings); empty: the one at the index.
    std::string m_strOutputName, m_strInputName;
    // Told, on the thread that refreshes, when the chosen input went away (its name and
    // false) or came back (true).
    std::function<void(const std::string& port, bool present)> m_OnDevices;
    std::atomic<uint8_t> m_nDownMidiVal{60};
    std::atomic<uint8_t> m_nUpMidiVal{60};
    std::atomic<uint8_t> m_nDownVolume{90};
    std::atomic<uint8_t> m_nUpVolume{60};

    // Feeding thread running (set before it starts, cleared when it ends).
    std::atomic<int32_t> m_bFeeding{0};
    // Score player of the running score playback, or null.
    std::atomic<CScorePlay*> m_pActivePlayer{nullptr};
    // Linear playback (measure and staff): the cursor and the end of the buffer played.
    const PLAYEVENT* m_pPlayCursor = nullptr;
    const PLAYEVENT* m_pPlayEnd = nullptr;

  private:
    // Closes and frees the open output port (no message).
    CMidiResult ReleaseOutput();
    // Lets the open output bring its sound back when it stopped, and tells what came of it.
    void ReviveOutput();
    // Handles one short message of the normal input.
    void OnInput(uint32_t message);

    CMidiSystem* m_pMidi = nullptr;
    CTimerService* m_pTimer = nullptr;
    std::unique_ptr<CMidiOutPort> m_pOutPort;  // owner of m_hMidiOut
    std::unique_ptr<CMidiInPort> m_pInPort;    // owner of m_hMidiIn
    std::atomic<int32_t> m_nSenders{0};        // sends in progress on m_hMidiOut
    mutable std::mutex m_HeldKeysLock;
    std::atomic<int32_t> m_bStopping{0};
    bool m_bSoundLost = false;  // the last revival failed (user-interface thread)
    bool m_bInputGone = false;  // the chosen input's port went away
};

// Failure messages of the device owner.
inline constexpr const char* kTimerCapsError = "Failure getting MM timer resolution";
inline constexpr const char* kOutDevicesMemoryError =
    "CGlobalPlayer::SetMidiOutDevices() memory error.";
inline constexpr const char* kInDevicesMemoryError =
    "CGlobalPlayer::SetMidiInDevices() memory error.";
inline constexpr const char* kStartTimerError = "StartTimer() error starting timer.";
inline constexpr const char* kStopTimerReportError =
    "StopTimer(): error in reporting MIDI error!(Sheesh.)";
inline constexpr const char* kCountoffMemoryError =
    "A memory error occurred making the countoff buffer.";
