// CCheckScore: an exercise read the way the rule checker reads it: its voices as lines of
// spelled notes with their times, the measures with their beats, the key, and the sonorities
// (every moment a voice attacks a note, with what every voice sounds then).
#pragma once
#include <optional>
#include <string>
#include <vector>

class CMusicDoc;

// A pitch as it is written: diatonic steps above middle C, the alteration in semitones and
// the MIDI value it sounds.
struct CCheckPitch {
    int step = 0;   // 0 = C4, 1 = D4, -1 = B3
    int alter = 0;  // -2 to +2
    int midi = 60;

    int Letter() const;  // 0 C ... 6 B
    int PitchClass() const;
    // "C5", "F#3", "Bb4".
    std::string Name() const;
    bool operator==(const CCheckPitch& o) const { return step == o.step && midi == o.midi; }
};

// The interval from one written pitch to another.
struct CCheckInterval {
    int generic = 0;    // signed diatonic steps (0 unison, 1 second, -1 second down, 7 octave)
    int semitones = 0;  // signed
    // -2 doubly diminished or less ... 0 perfect or major, -1 minor or diminished (of a perfect
    // interval), +1 augmented; see Quality().
    static CCheckInterval Between(const CCheckPitch& from, const CCheckPitch& to);
    // 'P', 'M', 'm', 'A' or 'd' for the interval's size (direction ignored).
    char Quality() const;
    bool IsStep() const { return generic == 1 || generic == -1; }
    // "augmented second", "diminished fourth".
    std::string Name() const;
};

// One note or rest of a voice.
struct CCheckNote {
    bool rest = false;
    CCheckPitch pitch;
    int measure = 0;      // index of the measure
    int time = 0;         // ticks into the measure
    long long start = 0;  // ticks from the start of the score
    long long end = 0;
    bool tiedFromBefore = false;  // continues the note before (no new attack)
    long long heldUntil = 0;      // end of the last note it is tied into
};

// One voice: the notes of one layer of one staff.
struct CCheckVoice {
    int staff = 0;
    int layer = 0;
    std::string name;  // "soprano", "alto", "tenor", "bass", or "S.L"
    int clef = 0;      // the Clef:: code of the staff's first clef
    std::vector<CCheckNote> notes;
    bool hasChords = false;  // more than one note at one time: not a single line
    // The attacked pitches in order (rests and tied continuations left out).
    std::vector<const CCheckNote*> Attacks() const;
    // True when a rest (or silence) lies between two attacks: a new phrase begins.
    static bool RestBetween(const CCheckNote& a, const CCheckNote& b) {
        return a.heldUntil < b.start;
    }
};

// A moment at which some voice attacks a note, with each voice's sounding note (null when the
// voice rests or is silent).
struct CSonority {
    long long start = 0;
    int measure = 0;
    int time = 0;
    std::vector<const CCheckNote*> notes;  // one per voice of the score, in voice order
};

// A harmony symbol of the score with its place.
struct CCheckSymbol {
    std::string text;
    int measure = 0;
    int time = 0;
    long long start = 0;
    long long end = 0;  // the next symbol's start, or the end of the score
};

class CCheckScore {
  public:
    explicit CCheckScore(const CMusicDoc& score);

    std::vector<CCheckVoice> voices;  // every layer that holds at least one note or rest
    std::vector<CSonority> sonorities;
    std::vector<CCheckSymbol> symbols;
    int keySignature = 0;  // KeySignature:: code of the first staff of the first measure
    int keyMode = 0;       // KeyMode::
    bool pickup = false;   // the first measure is shorter than the second: it is numbered 0

    int MeasureCount() const { return static_cast<int>(m_Measures.size()); }
    // The number a listing shows: 1-based, 0 for a pickup.
    int MeasureNumber(int measure) const;
    // The 1-based beat of a time in a measure.
    int BeatOf(int measure, int time) const;
    int MeasureLength(int measure) const;
    long long MeasureStart(int measure) const;
    // The length of the measure's longest beat (a quarter when the meter names none).
    int BeatLength(int measure) const;
    // The length of the beat a time of a measure falls on (a quarter when the meter names none).
    int BeatLengthAt(int measure, int time) const;
    // The measure holding an absolute time.
    int MeasureAt(long long start) const;

  private:
    struct CMeasureInfo {
        long long start = 0;
        int length = 0;
        std::vector<int> beatStarts;
        std::vector<int> beatLengths;
    };
    std::vector<CMeasureInfo> m_Measures;
    void ReadVoices(const CMusicDoc& score);
    void BuildSonorities();
    void ReadSymbols(const CMusicDoc& score);
};

// "soprano–bass": two voice names joined by an en dash.
std::string VoicePair(const CCheckVoice& a, const CCheckVoice& b);
