// Four-part chorale voice leading: ranges, crossing, spacing, parallels and hidden
// perfect intervals, tendency tones, complete cadence chords and doubling.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "notation/PitchMath.h"
#include "rules/CheckRules.h"

namespace {

// Voices run from top to bottom, so v + 1 is the voice below v. The same numbers index
// score.voices and the notes of a sonority.
constexpr int kSoprano = 0;
constexpr int kAlto = 1;
constexpr int kTenor = 2;
constexpr int kBass = 3;

// Both limits are inclusive: a soprano at 79 passes and one at 80 is reported. The names in kRange
// spell out the numbers in kLow and kHigh, so the three tables have to change together.
void CheckRanges(const CCheckScore& score, CFaultList& faults) {
    // Soprano C4-G5, alto G3-D5, tenor C3-G4, bass E2-C4.
    static const int kLow[4] = {60, 55, 48, 40};
    static const int kHigh[4] = {79, 74, 67, 60};
    static const char* kRange[4] = {"C4\u2013G5", "G3\u2013D5", "C3\u2013G4", "E2\u2013C4"};
    for (int v = 0; v < 4; ++v)
        for (const CCheckNote* n : score.voices[v].Attacks())
            if (n->pitch.midi < kLow[v] || n->pitch.midi > kHigh[v])
                faults.push_back(MakeFault(score, "voice-range", n->measure, n->time,
                                           score.voices[v].name,
                                           n->pitch.Name() + " is outside the range " + kRange[v]));
}

// Only neighbouring voices are compared. When one of a pair is missing, the pair is skipped and
// the voices around the gap are not compared with each other.
void CheckSpacingAndCrossing(const CCheckScore& score, CFaultList& faults) {
    for (const CSonority& s : score.sonorities) {
        for (int v = 0; v + 1 < 4; ++v) {
            const CCheckNote* upper = s.notes[v];
            const CCheckNote* lower = s.notes[v + 1];
            if (!upper || !lower) continue;
            const std::string voices = VoicePair(score.voices[v], score.voices[v + 1]);
            // A unison is not a crossing, and a crossed pair is not measured for spacing. Exactly
            // an octave passes: 72 over 60 is 12, while 74 over 60 is 14 and is reported. The
            // limit v < kTenor leaves the distance between tenor and bass free.
            if (upper->pitch.midi < lower->pitch.midi)
                faults.push_back(MakeFault(score, "voice-crossing", s.measure, s.time, voices,
                                           "voices cross (" + NotePair(*upper, *lower) + ")"));
            else if (v < kTenor && upper->pitch.midi - lower->pitch.midi > 12)
                faults.push_back(
                    MakeFault(score, "spacing", s.measure, s.time, voices,
                              "more than an octave apart (" + NotePair(*upper, *lower) + ")"));
        }
    }
}

// Similar motion into a fifth or octave between the outer voices with a leap in the soprano.
void CheckHiddenPerfects(const CCheckScore& score, CFaultList& faults) {
    // The latest sonority in which both outer voices sound. Sonorities lacking either voice never
    // become prev, so motion is measured across them, and the dereferences below rely on that.
    const CSonority* prev = nullptr;
    for (const CSonority& s : score.sonorities) {
        if (!s.notes[kSoprano] || !s.notes[kBass]) continue;
        if (prev) {
            const CCheckNote& s0 = *prev->notes[kSoprano];
            const CCheckNote& b0 = *prev->notes[kBass];
            const CCheckNote& s1 = *s.notes[kSoprano];
            const CCheckNote& b1 = *s.notes[kBass];
            const int ds = s1.pitch.midi - s0.pitch.midi;
            const int db = b1.pitch.midi - b0.pitch.midi;
            const CCheckInterval now = CCheckInterval::Between(b1.pitch, s1.pitch);
            const CCheckInterval before = CCheckInterval::Between(b0.pitch, s0.pitch);
            // Generic intervals count letter steps from 0, so the remainder folds compound
            // intervals: a twelfth is 11 and gives 4 like a fifth, an octave is 7 and gives 0 like
            // a unison. The quality test then keeps out a diminished fifth, which also gives 4.
            const int simple = std::abs(now.generic) % 7;
            const bool perfect = now.Quality() == 'P' && (simple == 0 || simple == 4);
            // Two fifths or two octaves in a row are not hidden perfects and are left out here. An
            // octave moving to a fifth still counts.
            const bool same = before.Quality() == 'P' && std::abs(before.generic) % 7 == simple;
            // The leap is judged by letter steps, so any kind of second is no leap. Example: E4 to
            // A4 over C3 to D3 gives ds = 5 and db = 2, a tenth before and a perfect twelfth now,
            // and a soprano move of 3 steps, so hidden fifths are reported.
            const bool leap = std::abs(CCheckInterval::Between(s0.pitch, s1.pitch).generic) > 1;
            if (perfect && !same && ds != 0 && db != 0 && (ds > 0) == (db > 0) && leap)
                faults.push_back(
                    MakeFault(score, simple == 4 ? "hidden-fifths" : "hidden-octaves", s.measure,
                              s.time, VoicePair(score.voices[kSoprano], score.voices[kBass]),
                              std::string(simple == 4 ? "hidden fifths" : "hidden octaves") + " (" +
                                  NotePair(s0, b0) + " \u2192 " + NotePair(s1, b1) + ")"));
        }
        prev = &s;
    }
}

// The last attack of a voice before a time, and the first attack at or after it.
const CCheckNote* LastAttackBefore(const CCheckVoice& voice, long long time) {
    // Each match overwrites the one before, so the result is the latest attack only while
    // voice.notes is in time order. Continuations of a tie are passed over, so a held note is
    // represented by the place where it was struck.
    const CCheckNote* found = nullptr;
    for (const CCheckNote& n : voice.notes)
        if (!n.rest && !n.tiedFromBefore && n.start < time) found = &n;
    return found;
}

// Returns at the first match, which needs the same time order. A note tied across the given time
// is not an attack, so the answer may lie well after it.
const CCheckNote* FirstAttackFrom(const CCheckVoice& voice, long long time) {
    for (const CCheckNote& n : voice.notes)
        if (!n.rest && !n.tiedFromBefore && n.start >= time) return &n;
    return nullptr;
}

// An unread chord is not a dominant, and neither is an applied one, whatever its degree.
bool IsDominant(const CNamedChord& chord) {
    return chord.known && !chord.applied && (chord.degree == 5 || chord.degree == 7);
}

// Inversion and seventh are not compared, so V to V7 or to V6 is no change of harmony. An unread
// chord equals nothing, not even another unread one.
bool SameHarmony(const CNamedChord& a, const CNamedChord& b) {
    return a.known && b.known && a.root == b.root && a.key == b.key && a.applied == b.applied;
}

// The chord a symbol stands for after its pivot, if any: the function it leads on with.
const CNamedChord& Leading(const CPlacedSymbol& placed) {
    // Falls back to the first reading when the second is unknown, and that one may be unknown too.
    // The result refers into placed, which has to outlive it.
    return placed.read.pivot && placed.read.chords[1].known ? placed.read.chords[1]
                                                            : placed.read.chords[0];
}

// Tendency tones: the leading tone in an outer voice of a dominant chord rises to the tonic,
// and a chordal seventh falls by step, when the harmony changes.
void CheckTendencyTones(const CCheckScore& score, const std::vector<CPlacedSymbol>& symbols,
                        CFaultList& faults) {
    // Writing the bound as k + 1 keeps an empty list from wrapping the unsigned size. Each symbol
    // is paired with the next, so the last one has no resolution to test.
    for (size_t k = 0; k + 1 < symbols.size(); ++k) {
        const CNamedChord& chord = Leading(symbols[k]);
        // A pivot is reached through its first reading and left through its later one, hence
        // chords[0] here and Leading above.
        const CNamedChord& next = symbols[k + 1].read.chords[0];
        if (!chord.known || SameHarmony(chord, next)) continue;
        const long long change = symbols[k + 1].symbol->start;
        for (int v = 0; v < 4; ++v) {
            const CCheckNote* from = LastAttackBefore(score.voices[v], change);
            const CCheckNote* to = FirstAttackFrom(score.voices[v], change);
            // An attack older than the current symbol belongs to an earlier chord, so a voice that
            // has not struck a note under this symbol is not judged.
            if (!from || !to || from->start < symbols[k].symbol->start) continue;
            const int pc = from->pitch.PitchClass();
            // Only soprano and bass are held to this, and moving on to another dominant puts off
            // the duty to resolve. The rise must be exactly one semitone: B4 (71) has to reach 72,
            // so a drop to C4 (60) or a repeated B4 is reported.
            if ((v == kSoprano || v == kBass) && IsDominant(chord) &&
                pc == chord.key.LeadingTone() && !IsDominant(next) &&
                to->pitch.midi != from->pitch.midi + 1)
                faults.push_back(MakeFault(
                    score, "leading-tone", to->measure, to->time, score.voices[v].name,
                    "the leading tone " + from->pitch.Name() + " does not rise to the tonic (" +
                        from->pitch.Name() + "\u2192" + to->pitch.Name() + ")"));
            // Unlike the leading tone, the seventh is tested in all four voices and for applied
            // chords too. Reading tones[3] relies on a chord marked as a seventh having four
            // tones.
            if (chord.seventh && pc == chord.tones[3]) {
                const CCheckInterval move = CCheckInterval::Between(from->pitch, to->pitch);
                // Letter steps accept a fall by whole tone or semitone: F4 to E4 or to E flat 4 is
                // -1. A repeated note is 0 and F4 to E5 is 6, so both are reported.
                if (move.generic != -1)
                    faults.push_back(MakeFault(
                        score, "seventh-resolution", to->measure, to->time, score.voices[v].name,
                        "the seventh " + from->pitch.Name() + " of " + symbols[k].symbol->text +
                            " does not fall by step (" + from->pitch.Name() + "\u2192" +
                            to->pitch.Name() + ")"));
            }
        }
    }
}

// Octaves are ignored and silent voices skipped, so the size of the map is the number of different
// pitch classes and each count is the number of voices on one.
std::map<int, int> PitchClassCounts(const std::vector<const CCheckNote*>& notes) {
    std::map<int, int> counts;
    for (const CCheckNote* n : notes)
        if (n) ++counts[n->pitch.PitchClass()];
    return counts;
}

// Root-position triads double their root; the chord after V may double its third in a
// deceptive cadence.
void CheckDoubling(const CCheckScore& score, const std::vector<CPlacedSymbol>& symbols,
                   CFaultList& faults) {
    for (size_t k = 0; k < symbols.size(); ++k) {
        const CNamedChord& chord = symbols[k].read.chords[0];
        if (!chord.known || chord.seventh || chord.inversion != 0) continue;
        const auto notes = SoundingAt(score, symbols[k].symbol->start);
        if (!ChordMismatch(chord, notes, true).empty()) continue;  // reported as a mismatch
        // The whole check is dropped for this chord, so a doubled fifth is let through as well as
        // a doubled third.
        if (chord.degree == 6 && k > 0 && IsDominant(Leading(symbols[k - 1]))) continue;
        const auto counts = PitchClassCounts(notes);
        for (const auto& [pc, count] : counts) {
            // In C major, C E G E counts E twice and is reported, while C C C E passes since only
            // the root repeats. A tone held by three voices still gives one fault.
            if (count < 2 || pc == chord.root) continue;
            faults.push_back(MakeFault(
                score, "doubling", symbols[k].symbol->measure, symbols[k].symbol->time, "",
                "root-position " + symbols[k].symbol->text + " doubles " +
                    (pc == chord.tones[1] ? "its third (" : "its fifth (") + PitchClassName(pc) +
                    "), not its root (" + PitchClassName(chord.root) + ")"));
        }
    }
}

// The chords of the final cadence are complete: a triad has root, third and fifth; the tonic
// after a complete root-position dominant seventh may leave out its fifth.
void CheckCadence(const CCheckScore& score, const std::vector<CPlacedSymbol>& symbols,
                  CFaultList& faults) {
    // back() needs at least one sonority.
    if (score.sonorities.empty()) return;
    const CSonority& last = score.sonorities.back();
    const auto present = PitchClassCounts(last.notes);
    std::vector<int> tones;
    std::string name;
    bool afterSeventh = false;
    if (!symbols.empty() && Leading(symbols.back()).known) {
        // All the tones of the last chord are expected, so a closing seventh chord has to contain
        // its seventh as well.
        tones = Leading(symbols.back()).tones;
        name = symbols.back().symbol->text;
        if (symbols.size() >= 2) {
            const CNamedChord& before = Leading(symbols[symbols.size() - 2]);
            const auto beforeNotes = SoundingAt(score, symbols[symbols.size() - 2].symbol->start);
            // Four different pitch classes stand for a complete seventh chord: G B D F gives 4,
            // but G B F G gives 3 and earns no exception for the chord that follows.
            afterSeventh = before.seventh && before.inversion == 0 &&
                           PitchClassCounts(beforeNotes).size() == 4;
        }
    } else {
        // With no readable last symbol, the tonic triad of the key signature is expected instead.
        // D major gives 2, 6 and 9.
        const CCheckKey key = CCheckKey::FromSignature(score.keySignature, score.keyMode);
        tones = {key.tonic, (key.tonic + (key.minor ? 3 : 4)) % 12, (key.tonic + 7) % 12};
        name = "the final tonic";
        if (score.sonorities.size() >= 2) {
            const auto before =
                PitchClassCounts(score.sonorities[score.sonorities.size() - 2].notes);
            // The dominant takes a major third in minor keys too, which is the raised leading
            // tone. For a tonic of 0 the four classes are 7, 11, 2 and 5.
            const int dominant = (key.tonic + 7) % 12;
            afterSeventh = before.size() == 4 && before.count(dominant) &&
                           before.count((dominant + 4) % 12) && before.count((dominant + 7) % 12) &&
                           before.count((dominant + 10) % 12);
        }
    }
    // The position in tones is the role of the tone: root, third, fifth, seventh. The exception
    // below therefore covers the fifth alone.
    for (size_t t = 0; t < tones.size(); ++t) {
        if (present.count(tones[t])) continue;
        if (t == 2 && afterSeventh) continue;
        faults.push_back(MakeFault(score, "cadence-chord", last.measure, last.time, "",
                                   name + " at the cadence is incomplete: no " +
                                       (t == 0   ? "root"
                                        : t == 1 ? "third"
                                        : t == 2 ? "fifth"
                                                 : "seventh") +
                                       " (" + PitchClassName(tones[t]) + ")"));
    }
}

// Without harmony symbols the leading tone is judged at the final cadence only: in an outer
// voice of the last chord but one it rises to the tonic.
void CheckFinalLeadingTone(const CCheckScore& score, CFaultList& faults) {
    const auto& all = score.sonorities;
    if (all.size() < 2) return;
    const CSonority& before = all[all.size() - 2];
    const CSonority& last = all.back();
    const CCheckKey key = CCheckKey::FromSignature(score.keySignature, score.keyMode);
    // A voice silent in either sonority is skipped. A leading tone held into the last chord has
    // not risen and is reported.
    for (int v : {kSoprano, kBass}) {
        const CCheckNote* from = before.notes[v];
        const CCheckNote* to = last.notes[v];
        if (!from || !to || from->pitch.PitchClass() != key.LeadingTone()) continue;
        if (to->pitch.midi != from->pitch.midi + 1)
            faults.push_back(MakeFault(
                score, "leading-tone", to->measure, to->time, score.voices[v].name,
                "the leading tone " + from->pitch.Name() + " does not rise to the tonic (" +
                    from->pitch.Name() + "\u2192" + to->pitch.Name() + ")"));
    }
}

}  // namespace

// The score must have four voices, ordered from soprano to bass, because the checks index them
// directly. CheckExercise tests the number before calling.
void CheckChorale(const CCheckScore& score, CFaultList& faults) {
    CheckRanges(score, faults);
    CheckSpacingAndCrossing(score, faults);
    for (int a = 0; a < 4; ++a) {
        CheckMelodicIntervals(score, score.voices[a], faults, /*inflection=*/true);
        for (int b = a + 1; b < 4; ++b) CheckParallels(score, a, b, faults);
    }
    CheckHiddenPerfects(score, faults);
    // The symbols point into score. An empty list makes CheckDoubling do nothing and CheckCadence
    // fall back on the key.
    const auto symbols = ReadSymbols(score);
    if (symbols.empty())
        CheckFinalLeadingTone(score, faults);
    else
        CheckTendencyTones(score, symbols, faults);
    CheckDoubling(score, symbols, faults);
    CheckCadence(score, symbols, faults);
}
