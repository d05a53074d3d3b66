// CMidiFileWriter: the chunks, delta times and events of a Standard MIDI File.
#include "midi/MidiFileWriter.h"

#include <algorithm>

namespace {
// Collects each track's events as ready-made bytes with absolute ticks and turns them into a
// Standard MIDI File on request. AddTrack comes first, because the other Add methods take the
// index it returns; they drop a call whose track index is unknown. Bytes sorts copies of the
// events and converts their ticks to delta times, so events may be added in any tick order and
// Bytes may be called again after more are added.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

CMidiFileWriter::CMidiFileWriter(uint16_t ticksPerQuarter) : m_nTicksPerQuarter(ticksPerQuarter) {}

int CMidiFileWriter::AddTrack(const std::string& name) {
    m_Tracks.emplace_back();
    if (!name.empty()) {
        // The name event keeps the default tick 0 and is the track's first entry, so the stable
        // sort in Bytes leaves it ahead of other events at tick 0.
        Event e;
        e.bytes = {0xFF, 0x03};
        std::vector<uint8_t> len = VariableLength(static_cast<uint32_t>(name.size()));
        e.bytes.insert(e.bytes.end(), len.begin(), len.end());
        e.bytes.insert(e.bytes.end(), name.begin(), name.end());
        m_Tracks.back().events.push_back(e);
    }
    return static_cast<int>(m_Tracks.size()) - 1;
}

void CMidiFileWriter::AddMessage(int track, uint32_t tick, uint32_t message) {
    const uint8_t status = static_cast<uint8_t>(message & 0xFF);
    if (status < 0x80 || status >= 0xF0 || track < 0 || track >= static_cast<int>(m_Tracks.size()))
        return;
    Event e;
    e.tick = tick;
    e.bytes.push_back(status);
    // The mask keeps bit 7 clear; a data byte with it set would be read as a status byte.
    e.bytes.push_back(static_cast<uint8_t>((message >> 8) & 0x7F));
    // Program change and channel pressure carry one data byte, the others two.
    const uint8_t kind = status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0)
        e.bytes.push_back(static_cast<uint8_t>((message >> 16) & 0x7F));
    m_Tracks[track].events.push_back(e);
}

void CMidiFileWriter::AddTempo(int track, uint32_t tick, int quarterPerMinute) {
    if (quarterPerMinute <= 0 || track < 0 || track >= static_cast<int>(m_Tracks.size())) return;
    // Microseconds per quarter note, rounded to nearest by adding half the divisor: 120 gives
    // 500000 and 7 gives 8571429.
    const uint32_t micros =
        static_cast<uint32_t>((60000000LL + quarterPerMinute / 2) / quarterPerMinute);
    Event e;
    e.tick = tick;
    e.bytes = {0xFF, 0x51, 0x03};
    // The field has three bytes, so tempos of 1 to 3, which need more than 0xFFFFFF microseconds,
    // are clamped.
    PutBig(e.bytes, std::min<uint32_t>(micros, 0xFFFFFF), 3);
    m_Tracks[track].events.push_back(e);
}

void CMidiFileWriter::AddTimeSignature(int track, uint32_t tick, int numerator,
                                       int denominatorPower) {
    if (numerator < 1 || numerator > 255 || denominatorPower < 0 || denominatorPower > 6) return;
    AddMeta(track, tick,
            {0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator),
             static_cast<uint8_t>(denominatorPower), 24, 8});
}

void CMidiFileWriter::AddKeySignature(int track, uint32_t tick, int sharps, bool minor) {
    if (sharps < -7 || sharps > 7) return;
    // Flats are stored as a signed byte in two's complement: -3 becomes 0xFD.
    AddMeta(track, tick,
            {0xFF, 0x59, 0x02, static_cast<uint8_t>(static_cast<int8_t>(sharps)),
             static_cast<uint8_t>(minor ? 1 : 0)});
}

void CMidiFileWriter::AddMeta(int track, uint32_t tick, std::vector<uint8_t> bytes) {
    if (track < 0 || track >= static_cast<int>(m_Tracks.size())) return;
    m_Tracks[track].events.push_back(Event{tick, std::move(bytes)});
}

std::vector<uint8_t> CMidiFileWriter::VariableLength(uint32_t value) {
    value &= 0x0FFFFFFF;  // the largest quantity the format holds
    // The lowest seven bits form the last byte, with bit 7 clear to mark the end; higher groups go
    // in front with bit 7 set. For example, 200 gives 0x81 0x48, and 0 still gives one byte.
    std::vector<uint8_t> out{static_cast<uint8_t>(value & 0x7F)};
    while (value >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

std::vector<uint8_t> CMidiFileWriter::Bytes() const {
    std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
    PutBig(out, 6, 4);
    PutBig(out, 1, 2);  // type 1: simultaneous tracks
    PutBig(out, static_cast<uint32_t>(m_Tracks.size()), 2);
    PutBig(out, m_nTicksPerQuarter, 2);
    for (const Track& t : m_Tracks) {
        std::vector<Event> events = t.events;
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        std::vector<uint8_t> body;
        uint32_t now = 0;
        for (const Event& e : events) {
            // Needs the sorted order, or the unsigned difference would wrap. Ticks 0, 480, 480
            // give deltas 0, 480, 0.
            std::vector<uint8_t> delta = VariableLength(e.tick - now);
            body.insert(body.end(), delta.begin(), delta.end());
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
            now = e.tick;
        }
        // The leading zero delta ends the track at the tick of its last event; a track without
        // events consists of these four bytes alone.
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The length precedes the data and counts the end-of-track event, so the body is completed
        // first.
        PutBig(out, static_cast<uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
