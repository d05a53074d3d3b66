// The tonic triad and the three tonic pitches of the identified key: their
// keys, the clef rules and ledger counts, and playing them step by step.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CGlobalPlayer;

// Semitones the triad moves from C major or A minor for a key index.
int TriadOffset(int keyIndex);
// Pitch class of the tonic above C for a key index.
int TonicOffset(int keyIndex);
// The four keys of the tonic triad in root position with doubled root.
std::array<int, 4> TonicTriadKeys(int keyIndex);

// A blocking wait in milliseconds; the window may pump its painting inside it.
using CTonicWait = std::function<void(int ms)>;

// Sounds the tonic triad: opens the output, four note ons, the wait, four note offs, closes.
// Without a wait function the timer service's sleep is used.
void PlayTonicTriad(CGlobalPlayer& player, int keyIndex, int lengthMs, const CTonicWait& wait = {});

class CTonicPitchPlayer {
  public:
    // Computes the pitches, the octave rule and the ledger counts.
    CTonicPitchPlayer(int key, int letter, int accidental, const std::string& keyName, int clef,
                      int speed);
    // Plays the three pitches low to high; onPitch(i) runs before each (the window redraws).
    void Play(CGlobalPlayer& player, const std::function<void(int)>& onPitch = {},
              const CTonicWait& wait = {});
    // The note on and note off of pitch i on the output channel.
    uint32_t NoteOn(const CGlobalPlayer& player, int i) const;
    uint32_t NoteOff(const CGlobalPlayer& player, int i) const;
    // The base key of a clef: treble 60, C clefs 48, others 36.
    static int BaseKey(int clef);
    // Letter from which a clef moves the pitches an octave down; -1 without such a rule.
    static int OctaveLetter(int clef);

    int32_t m_nKey;
    int32_t m_nLetter;
    int32_t m_nAccidental;
    int32_t m_nClef;
    int32_t m_nPitch[3];
    std::string m_strKeyName;
    int32_t m_nSpeed;
    int32_t m_nOctaveLetter;
    uint8_t m_nLedgerBelow = 0;
    uint8_t m_nLedgerAbove = 0;
};

// The error shown when the tonic pitches cannot be played.
inline constexpr const char* kTonicPitchesError =
    "There has been an error in attempting to play the tonic pitches.";
