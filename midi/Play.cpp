// CPlay, CStaffPlay and CMeasurePlay: building the event buffers of staffs and measures.
#include "midi/Play.h"

#include <algorithm>
#include <new>
#include <vector>

#include "midi/GlobalPlayer.h"
#include "midi/ScorePlay.h"
#include "notation/Measure.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"

// Turns score data into sorted arrays of timed MIDI messages. CStaffPlay::Build makes the note
// events of one staff, at times counted from the start of the measure; CMeasurePlay::Build merges
// its staffs with tempo marks, MIDI events and clicks, sorts them and then adds the measure's own
// start. Both collect into a vector and pass it to TakeBuffer, which leaves m_pNext at the first
// event and m_pEnd one past the last. Each Build frees the old buffer first, so pointers from an
// earlier call become invalid.
void CPlay::FreeBuffer() {
    m_pEvents.reset();
    m_nEvents = 0;
    m_pNext = nullptr;
    m_pEnd = nullptr;
}

void CPlay::MakePlayBuffer() {
    FreeBuffer();
    try {
        m_pEvents.reset(new PLAYEVENT[kRingSize]);
    } catch (const std::bad_alloc&) {
        Prompts().Message("CPlay::MakePlayBuffer() failure making buffer");
        return;
    }
    // Here the count is the capacity: the events are still all zero, unlike after TakeBuffer,
    // where each one is filled.
    m_nEvents = kRingSize;
    m_pNext = m_pEvents.get();
    m_pEnd = m_pEvents.get() + kRingSize;
}

namespace {
// Order of events that share a time: offs, tempo, controllers, ons.
int Rank(uint32_t message) {
    uint32_t kind = message & 0xF0;
    // A note on with velocity 0 counts as an off. Offs rank first so that a key ending and
    // starting again at tick 480 is released before it is struck; in the other order the off would
    // cut the new note.
    if (kind == 0x80 || (kind == 0x90 && ((message >> 16) & 0xFF) == 0)) return 0;
    if (IsTempoEvent(message)) return 1;
    if (kind == 0x90) return 3;
    return 2;
}

// Times in a measure are never negative; a damaged negative time plays at 0.
uint32_t TickOf(int32_t time) {
    return time < 0 ? 0u : static_cast<uint32_t>(time);
}

// Takes a filled vector as the buffer of a player.
void TakeBuffer(CPlay& play, std::vector<PLAYEVENT>& events) {
    // May throw std::bad_alloc, which both Build methods catch around their call.
    play.m_pEvents.reset(new PLAYEVENT[events.size()]);
    std::copy(events.begin(), events.end(), play.m_pEvents.get());
    play.m_nEvents = static_cast<int32_t>(events.size());
    play.m_pNext = play.m_pEvents.get();
    play.m_pEnd = play.m_pEvents.get() + events.size();
}
}  // namespace

void SortEvents(PLAYEVENT* first, PLAYEVENT* last) {
    // The sort has to be stable: two controllers at one tick have equal rank and must keep the
    // order in which they were added.
    std::stable_sort(first, last, [](const PLAYEVENT& a, const PLAYEVENT& b) {
        if (a.time != b.time) return a.time < b.time;
        return Rank(a.message) < Rank(b.message);
    });
}

PLAYEVENT* CStaffPlay::Build(int layer) {
    FreeBuffer();
    if (!m_pStaff) return nullptr;
    size_t n = 0;
    // Two events per element is an upper bound, since rests and tied notes yield fewer. It sizes
    // the reserve below.
    for (CNoteTrack* t : m_pStaff->Layers())
        if (t && (layer < 0 || t->m_nLayer == layer)) n += 2 * t->GetCount();
    if (n == 0) return nullptr;
    std::vector<PLAYEVENT> events;
    try {
        events.reserve(n);
        uint32_t channel = m_pGlobal->m_nOutputChannel.load(std::memory_order_relaxed) & 0x0F;
        for (CNoteTrack* t : m_pStaff->Layers()) {
            if (!t || (layer >= 0 && t->m_nLayer != layer)) continue;
            for (CNote* note : t->ElementsAs<CNote>()) {
                // A rest sounds nothing; a key beyond 127 cannot be sent as a data byte.
                if (note->IsRest() || note->m_nMidiVal > 127) continue;
                uint32_t on = TickOf(note->m_nAbsTime);
                // The off comes 5 ticks before the end, but never before the on.
                int32_t len = std::max(note->m_nDuration - 5, 1);
                // A note at 480 lasting 240 ends at 715; one lasting 3 gets length 1 and ends at
                // 481.
                uint32_t off = on + static_cast<uint32_t>(len);
                uint32_t key = note->m_nMidiVal;
                // A tied chain sounds as one note: its start gives only the on, its end only the
                // off. A buffer can therefore hold an on without its off, or the reverse.
                switch (note->m_nTie) {
                    case Tie::Start:
                        events.push_back({MidiMessage(0x90 + channel, key, 126), on});
                        break;
                    case Tie::Middle:
                        break;
                    case Tie::End:
                        events.push_back({MidiMessage(0x80 + channel, key, 126), off});
                        break;
                    default:
                        events.push_back({MidiMessage(0x90 + channel, key, 126), on});
                        events.push_back({MidiMessage(0x80 + channel, key, 126), off});
                        break;
                }
            }
        }
        // Still possible although n was not 0, for instance when the staff holds only rests.
        if (events.empty()) return nullptr;
        SortEvents(events.data(), events.data() + events.size());
        TakeBuffer(*this, events);
    } catch (const std::bad_alloc&) {
        FreeBuffer();
        Prompts().Message("Failure to create staff playback buffer");
        return nullptr;
    }
    return m_pEvents.get();
}

CMeasurePlay::CMeasurePlay(CMeasure* measure, CScorePlay* scorePlay)
    : m_pMeasure(measure), m_pScorePlay(scorePlay) {}

PLAYEVENT* CMeasurePlay::Build() {
    FreeBuffer();
    if (!m_pMeasure || !m_pScorePlay) return nullptr;
    CGlobalPlayer& g = *m_pScorePlay->m_pGlobal;
    std::vector<PLAYEVENT> events;
    try {
        for (CTrackArray* child : m_pMeasure->Children()) {
            CStaffPlay staff(static_cast<CStaff*>(child), &g);
            // The events are copied because the staff's buffer is freed with the local object at
            // the end of each pass.
            if (staff.Build(-1)) events.insert(events.end(), staff.m_pNext, staff.m_pEnd);
        }
        if (m_pMeasure->m_pTempoTrack) {
            for (CTempo* t : m_pMeasure->m_pTempoTrack->ElementsAs<CTempo>())
                events.push_back({TempoMessage(t->m_nTempo), TickOf(t->m_nAbsTime)});
        }
        if (m_pMeasure->m_pMidiTrack) {
            for (CMidiEvent* e : m_pMeasure->m_pMidiTrack->ElementsAs<CMidiEvent>()) {
                const uint8_t* b = e->m_nMidiEvent;
                // Only channel messages are sent, and none that would read as a tempo event.
                if (b[0] < 0x80 || b[0] >= 0xF0 || b[0] == kTempoStatus) continue;
                // The status goes into the low byte: B0 07 64 00 becomes 0x006407B0.
                uint32_t msg = b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
                events.push_back({msg, TickOf(e->m_nAbsTime)});
            }
        }
        if (g.m_bClickTrack.load(std::memory_order_relaxed)) {
            uint32_t channel = g.m_nBeatChannel.load(std::memory_order_relaxed) & 0x0F;
            uint32_t start = 0;
            const CMeter& meter = m_pMeasure->m_Meter;
            // The first beat value of 0 ends the list. Beats of 480, 480 and 480 click at 0, 480
            // and 960, each off falling on the next on, where the sort puts the off first.
            for (int i = 0; i < CMeter::kMaxBeats && meter.m_nBeatValue[i] != 0; ++i) {
                uint32_t key = i == 0 ? g.m_nDownMidiVal.load(std::memory_order_relaxed)
                                      : g.m_nUpMidiVal.load(std::memory_order_relaxed);
                uint32_t vel = i == 0 ? g.m_nDownVolume.load(std::memory_order_relaxed)
                                      : g.m_nUpVolume.load(std::memory_order_relaxed);
                uint32_t end = start + static_cast<uint32_t>(std::max(meter.m_nBeatValue[i], 0));
                events.push_back({MidiMessage(0x90 + channel, key & 0x7F, vel & 0x7F), start});
                events.push_back({MidiMessage(0x80 + channel, key & 0x7F, 60), end});
                start = end;
            }
        }
        if (events.empty()) return nullptr;
        SortEvents(events.data(), events.data() + events.size());
        // Adding one base to all times keeps the sorted order: in a measure starting at 1920, an
        // event at 480 moves to 2400.
        uint32_t base = TickOf(m_pMeasure->m_nAbsTime);
        for (PLAYEVENT& ev : events) ev.time += base;
        TakeBuffer(*this, events);
    } catch (const std::bad_alloc&) {
        FreeBuffer();
        Prompts().Message("Memory failure making measure buffer");
        return nullptr;
    }
    return m_pEvents.get();
}
