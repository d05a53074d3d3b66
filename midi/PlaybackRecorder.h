// CPlaybackRecorder: watches a playback through the engine's tap and writes what it sent
// as a Standard MIDI File: a tempo track, one track per staff and a click track.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "midi/PlaybackTap.h"

class CGlobalPlayer;
class CMusicDoc;

class CPlaybackRecorder : public CPlaybackTap {
  public:
    void OnSend(Phase phase, uint32_t tick, uint32_t message) override;
    void OnTempo(Phase phase, uint32_t tick, int tempo) override;

    // The file of the playback of measures first to end - 1 (end -1: to the last) of a
    // score: track 0 holds the name and the tempo map, then one track per staff, then the
    // clicks when any were sent. The countoff comes first and the first measure begins at
    // its end, as the engine plays it (without a countoff, leading rests of the first
    // measure are not waited for).
    std::vector<uint8_t> MidiFile(CMusicDoc& score, int first, int end, CGlobalPlayer& player,
                                  const std::string& title) const;

  private:
    struct Item {
        Phase phase = Start;
        uint32_t tick = 0;
        uint32_t message = 0;
        int tempo = 0;  // a tempo change when not 0
    };
    std::vector<Item> m_Items;
};
