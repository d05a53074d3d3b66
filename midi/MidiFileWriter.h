// CMidiFileWriter: a Standard MIDI File (type 1) built track by track from timed short
// messages, tempo changes, time and key signatures and track names.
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
    // A time signature numerator / 2^denominatorPower at a tick (a metronome click every
    // quarter: 24 MIDI clocks, 8 thirty-seconds a quarter). Numerators outside 1-255 and
    // powers outside 0-6 are not written.
    void AddTimeSignature(int track, uint32_t tick, int numerator, int denominatorPower);
    // A key signature of `sharps` sharps (negative: flats, -7 to 7) in major or minor.
    void AddKeySignature(int track, uint32_t tick, int sharps, bool minor);
    // The whole file: header chunk, then each track's chunk, events in tick order (those at
    // one tick in the order added), each track closed by its end-of-track event.
    std::vector<uint8_t> Bytes() const;

    // The bytes of a number as a variable-length quantity.
    static std::vector<uint8_t> VariableLength(uint32_t value);

  private:
    void AddMeta(int track, uint32_t tick, std::vector<uint8_t> bytes);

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
