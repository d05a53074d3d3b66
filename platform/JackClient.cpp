// The program's JACK client.
#include "platform/JackClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/FluidSynthPort.h"
#include "platform/JackLibrary.h"

namespace {
// Bytes of a channel message with this status, the status included.
int JackMessageLength(uint8_t status) {
    // The low four bits are the channel, so they are masked off first: 0xC5 gives 0xC0 and 2
    // bytes, 0x93 gives 0x90 and 3. Callers pass channel statuses only, 0x80 to 0xEF.
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}
}  // namespace

std::shared_ptr<CJackClient> CJackClient::Connect(std::string* why) {
    std::string missing;
    if (!CJackLibrary::Get(&missing)) {
        if (why) *why = missing;
        return nullptr;
    }
    jack_status_t status{};
    jack_client_t* client = Jack().jack_client_open(kClientName, JackNoStartServer, &status);
    if (!client) {
        if (why) *why = "No JACK server is running.";
        return nullptr;
    }
    // From here the object owns the client, so each early return below closes it through the
    // destructor.
    std::shared_ptr<CJackClient> self(new CJackClient);
    self->m_pClient = client;
    // A second copy of the program gets a name of its own from the server.
    const char* name = Jack().jack_get_client_name(client);
    self->m_strName = name && *name ? name : kClientName;
    self->m_dRate = Jack().jack_get_sample_rate(client);
    self->m_nPeriod = static_cast<int>(Jack().jack_get_buffer_size(client));
    self->m_pIn =
        Jack().jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    self->m_pOut =
        Jack().jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!self->m_pIn || !self->m_pOut) {
        if (why) *why = "The JACK server refused the program's MIDI ports.";
        return nullptr;  // the destructor closes the client
    }
    // The callbacks are set before jack_activate, as JACK requires. They receive a raw pointer, so
    // the object must outlive the callbacks; the destructor sees to that by deactivating first.
    Jack().jack_set_process_callback(client, &CJackClient::OnProcess, self.get());
    Jack().jack_on_info_shutdown(client, &CJackClient::OnShutdown, self.get());
    // Set before activation because a shutdown may be reported as soon as the client is active; a
    // later store of true would overwrite the false from OnShutdown.
    self->m_bAlive.store(true, std::memory_order_release);
    if (Jack().jack_activate(client) != 0) {
        // Cleared so that the destructor closes the client without deactivating one that never
        // became active.
        self->m_bAlive.store(false, std::memory_order_release);
        if (why) *why = "The JACK server did not start the program's client.";
        return nullptr;
    }
    return self;
}

CJackClient::~CJackClient() {
    if (!m_pClient) return;
    // A client whose server went away is left as it is: libjack has torn its side down
    // already, and closing it then crashes inside the library.
    if (m_bShutdown.load(std::memory_order_acquire)) return;
    // Deactivating ends the process callback before the members it uses are destroyed.
    if (m_bAlive.exchange(false, std::memory_order_acq_rel)) Jack().jack_deactivate(m_pClient);
    Jack().jack_client_close(m_pClient);
}

// Runs on a thread of JACK's and touches only the two atomics. m_bShutdown is stored first, so
// whoever sees m_bAlive turned false here also sees why, and the destructor does not close a
// client that is gone.
void CJackClient::OnShutdown(jack_status_t, const char*, void* data) {
    auto* self = static_cast<CJackClient*>(data);
    self->m_bShutdown.store(true, std::memory_order_release);
    self->m_bAlive.store(false, std::memory_order_release);
}

int CJackClient::OnProcess(jack_nframes_t frames, void* data) {
    static_cast<CJackClient*>(data)->Process(frames);
    return 0;
}

void CJackClient::Process(jack_nframes_t frames) {
    // Input first: a note played through (to "out" or to the synthesizer) leaves in the
    // same cycle it came in.
    ReadInput(frames);
    WriteOutput(frames);
    auto* left =
        static_cast<float*>(m_pLeft ? Jack().jack_port_get_buffer(m_pLeft, frames) : nullptr);
    auto* right =
        static_cast<float*>(m_pRight ? Jack().jack_port_get_buffer(m_pRight, frames) : nullptr);
    if (left && right) {
        // Held through the render, so AttachSynth cannot swap or detach the synthesizer until the
        // render has finished.
        std::lock_guard<std::mutex> lock(m_SynthLock);
        if (m_pSynth) {
            m_pSynth->Render(static_cast<int>(frames), left, right);
        } else {
            // The audio ports stay registered after a detach, and JACK does not promise a silent
            // buffer, so silence is written explicitly.
            std::fill(left, left + frames, 0.0f);
            std::fill(right, right + frames, 0.0f);
        }
    }
    // Counted last: Drain takes a higher count to mean that a whole callback has ended.
    m_nCycles.fetch_add(1, std::memory_order_acq_rel);
}

void CJackClient::ReadInput(jack_nframes_t frames) {
    void* buffer = Jack().jack_port_get_buffer(m_pIn, frames);
    if (!buffer) return;
    const uint32_t count = Jack().jack_midi_get_event_count(buffer);
    // Held for all events of the cycle, receiver calls included; this is what lets SetInput
    // promise that no call runs after it returns. The receiver must therefore not call SetInput
    // itself, as that would lock the same mutex twice on one thread.
    std::lock_guard<std::mutex> lock(m_InputLock);
    for (uint32_t e = 0; e < count; ++e) {
        jack_midi_event_t event{};
        if (Jack().jack_midi_event_get(&event, buffer, e) != 0 || !event.buffer) continue;
        // One event normally holds one message; a sender may pack several, leave out
        // repeated status bytes (running status) or send a sysex: all are read here.
        size_t i = 0;
        bool inSysex = false;
        while (i < event.size) {
            const uint8_t byte = event.buffer[i];
            // Tested before everything else, because a real-time byte neither ends a sysex nor
            // cancels the running status.
            if (byte >= 0xF8) {  // real-time: one byte, anywhere
                ++i;
                continue;
            }
            if (inSysex) {
                inSysex = byte < 0x80;
                // The end byte is taken; any other status ends the sysex and is read.
                if (byte < 0x80 || byte == 0xF7) ++i;
                continue;
            }
            if (byte == 0xF0) {
                inSysex = true;
                // A system message cancels the running status; otherwise data bytes after it would
                // be taken for more of the last channel message.
                m_nRunningStatus = 0;
                ++i;
                continue;
            }
            if (byte >= 0xF0) {  // other system common messages: skipped with their data
                m_nRunningStatus = 0;
                ++i;
                while (i < event.size && event.buffer[i] < 0x80) ++i;
                continue;
            }
            // The running status is a member, so it carries over from one event, and one cycle, to
            // the next. With 90 3C 64 3E 64 the second pair is read as another 0x90 message.
            uint8_t status = m_nRunningStatus;
            if (byte >= 0x80) {
                status = byte;
                ++i;
            }
            if (status == 0) {  // data without a status
                ++i;
                continue;
            }
            m_nRunningStatus = status;
            const int data = JackMessageLength(status) - 1;
            // A message cut off by the end of the event is dropped.
            if (i + data > event.size) break;
            // Packed with the status in the low byte and the data above it: 90 3C 64 becomes
            // 0x643C90. WriteOutput unpacks the same layout.
            uint32_t message = status;
            bool whole = true;
            for (int d = 0; d < data; ++d) {
                const uint8_t b = event.buffer[i + d];
                if (b >= 0x80) whole = false;
                message |= uint32_t(b & 0x7F) << (8 * (d + 1));
            }
            // With 90 3C 91 40 50 the second data byte is 0x91, so 3C is skipped and reading
            // resumes at 91, which yields 0x504091.
            if (!whole) {  // a status in the middle: read again from there
                while (i < event.size && event.buffer[i] < 0x80) ++i;
                continue;
            }
            i += data;
            Deliver(message);
        }
    }
}

void CJackClient::Deliver(uint32_t message) {
    if (m_InputProc) m_InputProc(m_pInputPort, MIM_DATA, m_pInputContext, message, 0);
}

void CJackClient::WriteOutput(jack_nframes_t frames) {
    void* buffer = Jack().jack_port_get_buffer(m_pOut, frames);
    if (!buffer) return;
    // The buffer must be cleared in every cycle, even when nothing is queued, before events are
    // written to it.
    Jack().jack_midi_clear_buffer(buffer);
    unsigned tail = m_nTail.load(std::memory_order_relaxed);
    // Acquire pairs with the release store in SendMidi, so every slot before head is filled when
    // it is read here. Messages queued after this load wait for the next cycle.
    const unsigned head = m_nHead.load(std::memory_order_acquire);
    while (tail != head) {
        const uint32_t message = m_Queue[tail % kQueueSize];
        // The event carries the status and up to two data bytes; for a two-byte message the third
        // is ignored through the length. All go out at frame 0 of the cycle.
        const jack_midi_data_t bytes[3] = {static_cast<jack_midi_data_t>(message & 0xFF),
                                           static_cast<jack_midi_data_t>((message >> 8) & 0x7F),
                                           static_cast<jack_midi_data_t>((message >> 16) & 0x7F)};
        // A full buffer keeps the rest for the next cycle.
        if (Jack().jack_midi_event_write(buffer, 0, bytes, JackMessageLength(bytes[0])) != 0) break;
        ++tail;
    }
    // Publishing the tail frees the slots for SendMidi and is what Drain watches.
    m_nTail.store(tail, std::memory_order_release);
}

void CJackClient::SendMidi(uint32_t message) {
    // Only channel messages pass: the low byte needs its top bit set and must be below 0xF0.
    // JackMessageLength relies on this.
    if (!Alive() || (message & 0x80) == 0 || (message & 0xF0) == 0xF0) return;
    // Serializes the senders, so the ring has one writer at a time. WriteOutput does not take this
    // lock and is never held up by a sender.
    std::lock_guard<std::mutex> lock(m_QueueLock);
    const unsigned head = m_nHead.load(std::memory_order_relaxed);
    // Head and tail count up freely and are reduced only when indexing: head 4097 uses slot 1.
    // Their unsigned difference is the fill level even after head wraps past zero, and the slots
    // stay in step because 4096 divides the range of unsigned.
    if (head - m_nTail.load(std::memory_order_acquire) >= kQueueSize) return;  // full: dropped
    m_Queue[head % kQueueSize] = message;
    // Stored after the slot is written, so the process thread cannot see the new head before the
    // message.
    m_nHead.store(head + 1, std::memory_order_release);
}

void CJackClient::ResetMidi() {
    for (uint32_t chan = 0; chan < 16; ++chan) {
        // Controller 120 cuts all sound and 123 releases all notes; the value byte stays 0. On
        // channel index 2 the first is 0x0078B2. The 32 messages go through SendMidi, so they
        // queue behind earlier notes and are dropped if the ring is full.
        SendMidi((0xB0 | chan) | (120u << 8));
        SendMidi((0xB0 | chan) | (123u << 8));
    }
}

// Both waits share one deadline, so the total stays near ms, and both end at once when the server
// stops.
void CJackClient::Drain(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto waitWhile = [&](const auto& busy) {
        while (Alive() && busy() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    waitWhile([&] { return m_nTail.load(std::memory_order_acquire) != m_nHead.load(); });
    // The receivers read it in the cycle that wrote it: that cycle ends first.
    const uint64_t cycle = Cycles();
    // The tail moves before its cycle is counted. If the count reads 500 here, the writing cycle
    // may still be running: 501 can be its end, and 502 shows that a further one has ended too.
    waitWhile([&] { return Cycles() < cycle + 2; });
}

// Waits for a delivery in progress, then changes all three values together, so a receiver is never
// called with another's context. Clearing the running status keeps a new receiver from getting
// data completed by an old status.
void CJackClient::SetInput(CMidiInProc proc, void* context, CMidiInPort* port) {
    std::lock_guard<std::mutex> lock(m_InputLock);
    m_InputProc = proc;
    m_pInputContext = context;
    m_pInputPort = port;
    m_nRunningStatus = 0;
}

std::vector<std::string> CJackClient::Ports(const char* type, unsigned long flags) const {
    std::vector<std::string> names;
    if (!Alive()) return names;
    const char** ports = Jack().jack_get_ports(m_pClient, nullptr, type, flags);
    if (!ports) return names;
    // The colon belongs to the comparison: "Lorvane Dictation:in" is left out, but a port of
    // "Lorvane Dictation-01" is kept.
    const std::string own = m_strName + ":";
    for (const char** p = ports; *p; ++p)
        if (std::strncmp(*p, own.c_str(), own.size()) != 0) names.emplace_back(*p);
    // The array belongs to JACK and goes back through jack_free; the names have been copied by
    // then.
    Jack().jack_free(ports);
    return names;
}

std::vector<std::string> CJackClient::MidiSources() const {
    // The flag describes the other client's port: what feeds "in" is an output there.
    return Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
}

std::vector<std::string> CJackClient::MidiDestinations() const {
    return Ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
}

CMidiResult CJackClient::RouteOut(const std::string& destination) {
    if (!Alive()) return CMidiResult::Error("The JACK server has stopped.");
    std::lock_guard<std::mutex> lock(m_RouteLock);
    // Only the connection remembered from an earlier call is undone; those made by other programs
    // stay.
    if (!m_strRoutedOut.empty())
        Jack().jack_disconnect(m_pClient, OutName().c_str(), m_strRoutedOut.c_str());
    // Forgotten before the new attempt, so a failed connect leaves no route on record.
    m_strRoutedOut.clear();
    if (destination.empty()) return {};
    const int r = Jack().jack_connect(m_pClient, OutName().c_str(), destination.c_str());
    // EEXIST means the two ports are already connected, which counts as success. The route is then
    // recorded and undone by the next call.
    if (r != 0 && r != EEXIST)
        return CMidiResult::Error("JACK could not connect " + OutName() + " to " + destination +
                                  ".");
    m_strRoutedOut = destination;
    return {};
}

CMidiResult CJackClient::RouteIn(const std::string& source) {
    if (!Alive()) return CMidiResult::Error("The JACK server has stopped.");
    std::lock_guard<std::mutex> lock(m_RouteLock);
    if (!m_strRoutedIn.empty())
        Jack().jack_disconnect(m_pClient, m_strRoutedIn.c_str(), InName().c_str());
    m_strRoutedIn.clear();
    if (source.empty()) return {};
    // jack_connect takes the sending port first, so the arguments are the other way round from
    // RouteOut.
    const int r = Jack().jack_connect(m_pClient, source.c_str(), InName().c_str());
    if (r != 0 && r != EEXIST)
        return CMidiResult::Error("JACK could not connect " + source + " to " + InName() + ".");
    m_strRoutedIn = source;
    return {};
}

CMidiResult CJackClient::AttachSynth(CFluidSynthPort* synth) {
    if (!synth) {
        // Detaching needs no live server, so it also works after a shutdown. Once the lock is held
        // no render is running, and the caller may close or destroy the synthesizer.
        std::lock_guard<std::mutex> lock(m_SynthLock);
        m_pSynth = nullptr;
        return {};
    }
    if (!Alive()) return CMidiResult::Error("The JACK server has stopped.");
    // The ports are registered and connected on the first attach only. Later attaches reuse them,
    // with whatever connections they have by then.
    if (!m_pLeft) {
        m_pLeft = Jack().jack_port_register(m_pClient, "synth_left", JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsOutput, 0);
        m_pRight = Jack().jack_port_register(m_pClient, "synth_right", JACK_DEFAULT_AUDIO_TYPE,
                                             JackPortIsOutput, 0);
        if (!m_pLeft || !m_pRight)
            return CMidiResult::Error("The JACK server refused the synthesizer's audio ports.");
        // As JACK users expect, the sound goes to the first two playback ports.
        const char** playback = Jack().jack_get_ports(m_pClient, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                                      JackPortIsPhysical | JackPortIsInput);
        if (playback) {
            if (playback[0])
                Jack().jack_connect(m_pClient, Jack().jack_port_name(m_pLeft), playback[0]);
            // With a single playback port both channels go to it, so the right one is not lost.
            if (playback[0] && playback[1])
                Jack().jack_connect(m_pClient, Jack().jack_port_name(m_pRight), playback[1]);
            else if (playback[0])
                Jack().jack_connect(m_pClient, Jack().jack_port_name(m_pRight), playback[0]);
            Jack().jack_free(playback);
        }
    }
    std::lock_guard<std::mutex> lock(m_SynthLock);
    // The pointer is borrowed: the caller must detach before the synthesizer is destroyed.
    m_pSynth = synth;
    return {};
}
