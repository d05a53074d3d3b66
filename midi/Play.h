// Event buffers of playback: PLAYEVENT, the buffer base CPlay, and the players
// that build the buffers of one staff (CStaffPlay) and one measure (CMeasurePlay).
#pragma once
#include <cstdint>
#include <memory>

class CGlobalPlayer;
class CMeasure;
class CStaff;
class CScorePlay;

// One timed MIDI short message (status in the low byte); time in ticks.
struct PLAYEVENT {
    uint32_t message = 0;
    uint32_t time = 0;
};

// The status byte of tempo events, which are applied and never sent.
inline constexpr uint32_t kTempoStatus = 0xE0;
// A tempo event: the tempo in bytes 2 and 3.
constexpr uint32_t TempoMessage(int tempo) {
    return kTempoStatus | ((static_cast<uint32_t>(tempo) & 0xFFFF) << 16);
}
inline bool IsTempoEvent(uint32_t message) {
    return (message & 0xFFFF) == kTempoStatus;
}
// The tempo a tempo event sets: its byte 2.
inline int TempoOfEvent(uint32_t message) {
    return static_cast<int>((message >> 16) & 0xFF);
}

// Base of the players: one owned event buffer.
class CPlay {
  public:
    virtual ~CPlay() = default;
    // Deletes the buffer and empties the four members.
    void FreeBuffer();
    // Frees the buffer and allocates the 4096-event ring; m_nEvents is 0 on failure.
    void MakePlayBuffer();

    std::unique_ptr<PLAYEVENT[]> m_pEvents;
    int32_t m_nEvents = 0;
    PLAYEVENT* m_pNext = nullptr;
    PLAYEVENT* m_pEnd = nullptr;
};

// Capacity of the ring of score playback.
inline constexpr int kRingSize = 4096;

// Builds the buffer of one staff of a measure.
class CStaffPlay : public CPlay {
  public:
    CStaffPlay(CStaff* staff, CGlobalPlayer* global) : m_pStaff(staff), m_pGlobal(global) {}
    // Builds the note events of both layers (layer -1), sorted by time; null when there are none.
    PLAYEVENT* Build(int layer = -1);
    // Plays this staff's buffer from the timer (toggles: stops a running playback).
    int PlayStaff(CScorePlay& score, int layer = -1);

    CStaff* m_pStaff;
    CGlobalPlayer* m_pGlobal;
};

// Builds the buffer of one measure: its staffs, tempo marks, MIDI events and clicks.
class CMeasurePlay : public CPlay {
  public:
    CMeasurePlay(CMeasure* measure, CScorePlay* scorePlay);
    // Builds the measure's events at absolute times; null when it yields none.
    PLAYEVENT* Build();
    // Plays this measure's buffer from the timer (toggles: stops a running playback).
    int PlayMeasure();

    CMeasure* m_pMeasure;
    CScorePlay* m_pScorePlay;
};

// Sorts events by time; at one time note offs come first, then tempo, controllers and note ons.
void SortEvents(PLAYEVENT* first, PLAYEVENT* last);
