// Rhythms made of whole beat patterns: each measure is filled, beat by beat, with figures
// that respect the meter's grouping (a half note in 4/4 starts on beat 1 or 3, a dotted
// quarter of 6/8 fills its beat), and the last measure ends on a long note. The figures a
// rhythm may use are chosen by features, so a level adds one thing at a time.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "generate/GenerateRandom.h"

// What a figure needs before a level may use it.
namespace RhythmFeature {
inline constexpr unsigned Basic = 1u << 0;    // quarters and halves (dotted quarters in compound)
inline constexpr unsigned Eighths = 1u << 1;  // beats divided in two (three in compound)
inline constexpr unsigned Dotted = 1u << 2;   // dotted quarter and eighth, dotted eighth
inline constexpr unsigned Rests = 1u << 3;    // rests inside the measure
inline constexpr unsigned Sixteenths = 1u << 4;   // beats divided in four
inline constexpr unsigned Syncopation = 1u << 5;  // a note across the beat or the middle of 4/4
inline constexpr unsigned Triplets = 1u << 6;     // triplets against a simple beat
inline constexpr unsigned Ties = 1u << 7;         // ties across the beat and the barline
}  // namespace RhythmFeature

// A meter as the generators use it.
struct CMeterPlan {
    int upper = 4;
    int lower = 4;
    bool compound = false;
    int beatTicks = 480;
    int beats = 4;
    int MeasureTicks() const { return beatTicks * beats; }
    // True when a figure of `length` beats may start on beat `beat` (0-based): figures longer
    // than a beat start where a group of the meter starts.
    bool GroupStartsAt(int beat, int length) const;
    // "4/4", "6/8" for the source.
    std::string Text() const;
    static CMeterPlan Simple(int upper);    // 2/4, 3/4, 4/4
    static CMeterPlan Compound(int upper);  // 6/8, 9/8, 12/8
};

// One note or rest of a rhythm.
struct CRhythmEvent {
    int measure = 0;    // 0-based
    int onset = 0;      // ticks from the start of the measure
    int ticks = 480;    // how long it sounds
    std::string value;  // the written value: "4", "8.", "2"
    bool rest = false;
    bool tupletOpen = false;   // the first note of a triplet
    bool tupletClose = false;  // its last note
    bool inTuplet = false;
    bool tie = false;      // tied to the next event
    unsigned feature = 0;  // the feature of the figure it belongs to
    bool beatStart() const { return !inTuplet || tupletOpen; }
};

struct CRhythmRequest {
    CMeterPlan meter;
    int measures = 8;
    unsigned features = RhythmFeature::Basic;
    // The feature the level teaches: figures with it are preferred, and at least one appears.
    unsigned teach = 0;
    // Beats of the long note that ends the last measure (0: the meter's usual ending).
    int finalBeats = 0;
    // What the whole rhythm must show besides the taught feature (every value a level's text
    // names); none: anything.
    std::function<bool(const std::vector<CRhythmEvent>&)> shows;
};

// Whether a rhythm holds a note (not a rest) of the written value ("4", "16"), or a rest.
bool HasNoteValue(const std::vector<CRhythmEvent>& events, const std::string& value);
bool HasRest(const std::vector<CRhythmEvent>& events);

// Builds a rhythm; false when the request cannot be met.
bool BuildRhythm(const CRhythmRequest& request, CGenerateRandom& random,
                 std::vector<CRhythmEvent>& events);

// The source token of an event, with the pitch text ("C4") or a rest.
std::string RhythmEventToken(const CRhythmEvent& e, const std::string& pitch, bool given);

// Voice lines of the source: "voice: tokens | tokens |" four measures a line, ending "|.".
// tokens[i] belongs to events[i].
std::string VoiceLines(const std::string& voice, const std::vector<CRhythmEvent>& events,
                       const std::vector<std::string>& tokens, int measures);
