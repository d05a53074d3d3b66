// CPlaybackTap: watches a playback in musical time, as the engine sends it: every message
// with the tick it belongs to, and every tempo the engine sets. Used to write what a
// playback sends as a MIDI file; a playback without a tap is unchanged.
#pragma once
#include <cstdint>

class CPlaybackTap {
  public:
    // Where a message belongs: before the countoff (program change), the countoff, the music.
    enum Phase { Start, Countoff, Music };
    virtual ~CPlaybackTap() = default;
    // A message as it is sent. Countoff ticks count from the countoff's start over all its
    // measures; music ticks are the score's own (measure start plus time in the measure).
    virtual void OnSend(Phase phase, uint32_t tick, uint32_t message) = 0;
    // The tempo (quarter notes per minute) the playback starts with (phase Start, tick 0)
    // and each tempo event applied during the music (phase Music, its tick).
    virtual void OnTempo(Phase phase, uint32_t tick, int tempo) = 0;
};
