// CMidiFileWriter: a Standard MIDI File (type 1) built track by track from timed short
// messages, tempo changes and track names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CMidiFileWriter {
  public:
    // Ticks per quarter note of the file's delta times.
    explicit CMidiFileWriter(uint16_t ticksPerQuarter = 480);

    // Adds a track named `name` (no name event when empty); returns its index.
    int AddTrack(const std::string& name);
    // A channel message (status in the low byte, then data 1 and data 2) at a tick; system
    // messages and bytes without a status are not written.
    void AddMessage(int track, uint32_t tick, uint32_t message);
    // A tempo change to `quarterPerMinute` quarter notes per minute at a tick.
    void AddTempo(int track, uint32_t tick, int quarterPerMinute);
    // The whole file: header chunk, then each track's chunk, events in tick order (those at
    // one tick in the order added), each track closed by its end-of-track event.
    std::vector<uint8_t> Bytes() const;

    // The bytes of a number as a variable-length quantity.
    static std::vector<uint8_t> VariableLength(uint32_t value);

  private:
    struct Event {
        uint32_t tick = 0;
        std::vector<uint8_t> bytes;  // the event without its delta time
    };
    struct Track {
        std::vector<Event> events;
    };

    uint16_t m_nTicksPerQuarter;
    std::vector<Track> m_Tracks;
};
