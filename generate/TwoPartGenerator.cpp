/*
 * Writes a two-part dictation as source text, fitting a soprano to a lower voice under the rules
 * of counterpoint. The level fixes meter and rhythms first, and the overlap of the two rhythms is
 * worked out before any pitch is chosen. Each attempt then picks a register, searches a bass line
 * on its own, and searches an upper line whose every note is checked against that bass. If the
 * upper search fails, the bass is thrown away too and a new attempt begins. Rhythm events, slots,
 * chosen pitches and tokens of a voice share one index, so their order must stay the same.
 */
#include "generate/TwoPartGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "generate/RhythmPatterns.h"
#include "generate/VoiceSearch.h"
#include "notation/Key.h"
#include "notation/PitchMath.h"

namespace {

using namespace RhythmFeature;

// First copies the bass rhythm, Second sets quarters over the bass, and Free gets a rhythm of its
// own. The species also decides which dissonances the vertical check lets through.
enum class Species { First, Second, Free };
// The bass motion chooses the meter as well as the bass rhythm, so a level has no separate meter
// field.
enum class BassMotion { Halves, Quarters, Mixed, Compound };

struct TwoPartLevel {
    int maxAccidentals;
    bool major;
    bool minor;
    Species species;
    BassMotion bass;
    // Counted in scale steps, so 3 is a fourth and 5 a sixth. From 5 upwards the upper part may
    // also leap an octave.
    int upperLeap;
    int tempo;
    int rhythmLevel;
    const char* says;
};

// Indexed by level - 1, so a level must lie between 1 and 8.
constexpr TwoPartLevel kTwoPartLevels[8] = {
    {1, true, false, Species::First, BassMotion::Halves, 3, 72, 0, "note against note"},
    {3, true, false, Species::First, BassMotion::Quarters, 5, 76, 0, "note against note"},
    {3, false, true, Species::First, BassMotion::Halves, 5, 72, 0,
     "note against note in a minor key"},
    {3, true, false, Species::Second, BassMotion::Halves, 5, 72, 1,
     "two notes against one, with passing notes"},
    {4, true, true, Species::Second, BassMotion::Halves, 5, 72, 1,
     "two notes against one, with passing notes"},
    {3, true, false, Species::Free, BassMotion::Halves, 5, 72, 1,
     "a free upper part over a slower bass"},
    {4, true, true, Species::Free, BassMotion::Mixed, 5, 72, 1,
     "a free upper part over a bass in quarters and halves"},
    {5, true, true, Species::Free, BassMotion::Compound, 5, 72, 1,
     "a free upper part in compound meter"},
};

struct Event {
    int start = 0;  // ticks from the start of the exercise
    int ticks = 0;
    CRhythmEvent rhythm;
};

// Puts onsets on one time line so that notes of the two voices can be compared across measures.
// The output keeps the order and count of the input.
std::vector<Event> Absolute(const std::vector<CRhythmEvent>& events, const CMeterPlan& meter) {
    std::vector<Event> out;
    for (const CRhythmEvent& e : events)
        out.push_back({e.measure * meter.MeasureTicks() + e.onset, e.ticks, e});
    return out;
}

// A voice of equal values: `value` (`ticks` long) throughout, the last measure one long note.
std::vector<CRhythmEvent> EvenVoice(const CMeterPlan& meter, int measures, const char* value,
                                    int ticks, const char* finalValue) {
    std::vector<CRhythmEvent> out;
    for (int m = 0; m < measures; ++m) {
        if (m + 1 == measures) {
            CRhythmEvent e;
            e.measure = m;
            e.value = finalValue;
            e.ticks = meter.MeasureTicks();
            out.push_back(e);
            break;
        }
        // The step must divide the measure evenly, or the last note would cross the barline:
        // halves of 960 ticks fit a 4/4 measure of 1920, but not a 3/4 measure of 1440.
        for (int t = 0; t < meter.MeasureTicks(); t += ticks) {
            CRhythmEvent e;
            e.measure = m;
            e.onset = t;
            e.value = value;
            e.ticks = ticks;
            out.push_back(e);
        }
    }
    return out;
}

const char* WholeMeasureValue(const CMeterPlan& meter) {
    if (meter.compound) return meter.beats == 4 ? "1." : "2.";
    return meter.beats == 4 ? "1" : meter.beats == 3 ? "2." : "2";
}

// What sounds under each upper note: the bass note at its start (and whether it starts
// there too), and the bass notes that start while it is held.
struct Sonorities {
    // Bass notes are held as indices into the bass events, which are also indices into the chosen
    // bass pitches.
    int bassAtStart = 0;
    bool together = false;
    std::vector<int> bassDuring;
};

// The defaults describe the two-staff layout. Low and high are staff steps counted from C0 (bass
// E2 to D4, upper C4 to A5), while maxSpacing is in semitones, 28 being two octaves and a major
// third.
struct Layout {
    bool oneStaff = false;
    int bassLow = 16, bassHigh = 29;
    int upperLow = 28, upperHigh = 40;
    int maxSpacing = 28;
};

// Where the voices may lie: the tonic's step, the lowest bass degree, the upper part's final
// degree (an octave or two above the bass's) and its lowest degree above that final.
struct Place {
    int tonicStep, bassLow, upperFinal, upperLow;
};

// Lists each register that fits the layout, with a weight at the same index. Both lists are only
// appended to, so they must be passed in with equal lengths.
void CollectPlaces(const CScaleKey& key, const Layout& layout, std::vector<Place>& places,
                   std::vector<int>& weights) {
    for (int octave = -3; octave <= 2; ++octave) {
        const int t = key.tonicStep + 7 * octave;
        // The bass spans one octave from bl, and with bl between -4 and -1 that octave always
        // contains degree 0, on which the bass starts and ends.
        for (int bl = -4; bl <= -1; ++bl) {
            if (t + bl < layout.bassLow || t + bl + 7 > layout.bassHigh) continue;
            for (int u : {7, 14}) {
                if (layout.oneStaff && u != 7) continue;
                // Two octaves apart at the end, the upper part lies low in its range so
                // that the voices stay within two octaves of each other.
                const int ulFrom = u == 14 ? -7 : -5, ulTo = u == 14 ? -6 : -1;
                for (int ul = ulFrom; ul <= ulTo; ++ul) {
                    // The upper part spans a tenth, and ul counts from its final note, not from
                    // the tonic. With u = 7 and ul = -3 it covers degrees 4 to 13.
                    const int low = t + u + ul, high = low + 9;
                    if (low < layout.upperLow || high > layout.upperHigh || u + ul < bl + 2)
                        continue;
                    places.push_back({t, bl, u, ul});
                    // Voices that sit in the middle of their staffs read best.
                    const int upperMiddle = layout.oneStaff ? 33 : 35;
                    const int bassMiddle = layout.oneStaff ? 29 : 22;
                    // Distance of both ranges from the preferred middles. With t = 21, bl = -3, u
                    // = 14 and ul = -7 on two staffs, low is 28, so off = 3 + 1 = 4 and the weight
                    // is 16 - 12 = 4. From a distance of 5 on, the weight stays at 1, so a remote
                    // place remains possible.
                    const int off =
                        std::abs(low + 4 - upperMiddle) + std::abs(t + bl + 3 - bassMiddle);
                    weights.push_back(std::max(1, 16 - 3 * off));
                }
            }
        }
    }
}

// The vertical rules of two-part writing, checked on each upper note as it is placed.
struct VerticalRules {
    // The pointers borrow data owned by the generator, and the bass must be completely chosen
    // before the first check.
    const std::vector<Sonorities>* sons;
    const std::vector<CVoiceChoice>* bass;
    const std::vector<Event>* upperEvents;
    std::vector<int>* dissonant;  // per upper note: 0 consonant, else the direction it came
    Species species;
    int beatTicks;
    int maxSpacing;
    // Upper note sounding at each bass note's start.
    std::vector<int> upperAtBass;

    // Called by the search once up[i] is set, so only up[0] to up[i] may be read. Its own entry in
    // dissonant is cleared on each call, which keeps a rejected candidate's mark from surviving
    // when the search backtracks. The entry for i - 1 was left by the candidate now standing
    // there.
    bool Check(int i, const std::vector<CVoiceChoice>& up) const {
        const Sonorities& s = (*sons)[i];
        const CSpelledPitch U = up[i].pitch;
        const int n = static_cast<int>(sons->size());
        (*dissonant)[i] = 0;
        // The sonority before this note's first one.
        auto prevSonority = [&](CSpelledPitch& pu, CSpelledPitch& pb) {
            pu = up[i - 1].pitch;
            const Sonorities& ps = (*sons)[i - 1];
            // If the bass moved under the previous upper note, its last bass note is the one heard
            // just before this note.
            pb = (*bass)[ps.bassDuring.empty() ? ps.bassAtStart : ps.bassDuring.back()].pitch;
        };
        // A held upper note forms a new interval with each bass note that starts beneath it, so
        // each entry is tested in turn.
        std::vector<std::pair<int, bool>> list;  // bass index, the bass starts here
        list.push_back({s.bassAtStart, s.together});
        for (int b : s.bassDuring) list.push_back({b, true});
        for (size_t k = 0; k < list.size(); ++k) {
            const CSpelledPitch B = (*bass)[list[k].first].pitch;
            // Written step and sounding pitch are both compared because spelling can make them
            // disagree, as with B#3 and Cb4. Equality is refused too, so the voices never meet on
            // a unison.
            if (U.step <= B.step || U.Midi() <= B.Midi()) return false;
            if (U.Midi() - B.Midi() > maxSpacing) return false;
            const CInterval iv = IntervalBetween(B, U);
            // This comes before the passing-note exception, so a tritone is refused even as a
            // passing note.
            if (iv.IsAltered()) return false;
            if (i == 0 && k == 0 && !iv.IsPerfectConsonance()) return false;
            // With unisons already refused, this leaves an octave or its compounds for the close.
            if (i == n - 1 && !(iv.IsPerfectConsonance() && iv.Simple() == 0)) return false;
            if (!iv.IsConsonance()) {
                // A dissonance only between two bass notes, passing (or, in a free part,
                // neighbouring) by step from a consonance.
                if (k != 0 || list[k].second || species == Species::First || i == 0 || i == n - 1)
                    return false;
                // The bass must stay still under a dissonance, and the dissonance may last no
                // longer than a beat.
                if (list.size() > 1 || (*upperEvents)[i].ticks > beatTicks) return false;
                const int move = up[i].degree - up[i - 1].degree;
                // The stored move of 1 or -1 binds the next note. Over a held C, the upper notes E
                // and F store 1 at F, so G must follow; in a free part E may follow as well.
                if (std::abs(move) != 1 || (*dissonant)[i - 1] != 0) return false;
                (*dissonant)[i] = move;
            }
            if (k == 0 && i > 0 && (*dissonant)[i - 1] != 0) {
                // The note after a dissonance moves on by step: on in the same direction,
                // or back in a free part.
                const int move = up[i].degree - up[i - 1].degree;
                if (std::abs(move) != 1) return false;
                if (move != (*dissonant)[i - 1] && species != Species::Free) return false;
                if (!iv.IsConsonance()) return false;
            }
            // Perfect consonances by contrary or oblique motion only; never two in a row.
            if (i > 0 || k > 0) {
                CSpelledPitch pu, pb;
                if (k == 0)
                    prevSonority(pu, pb);
                else {
                    // The upper note is held here, so du is 0 and the motion is oblique, which
                    // both tests below accept.
                    pu = U;
                    pb = (*bass)[list[k - 1].first].pitch;
                }
                const int du = U.Midi() - pu.Midi(), db = B.Midi() - pb.Midi();
                if (iv.IsPerfectConsonance()) {
                    if (du != 0 && db != 0 && Sign(du) == Sign(db)) return false;
                    const CInterval before = IntervalBetween(pb, pu);
                    // Simple() makes octave and double octave equal, so going from one to the
                    // other is refused even in contrary motion when both voices move.
                    if (before.IsPerfectConsonance() && before.Simple() == iv.Simple() && du != 0 &&
                        db != 0)
                        return false;
                }
            }
            // Perfect consonances on two bass notes in a row, with the upper part moving.
            if (list[k].second && iv.IsPerfectConsonance() && list[k].first > 0) {
                // Looks back to the start of the previous bass note, past any upper notes between.
                // With G4 and C5 over C3, then A4 over D3, the neighbouring sonorities are an
                // octave and a fifth, but the fifths G4 over C3 and A4 over D3 are caught here.
                const int pbIndex = list[k].first - 1;
                const int pui = upperAtBass[pbIndex];
                if (pui >= 0 && pui <= i) {
                    const CSpelledPitch pu = pui == i ? U : up[pui].pitch;
                    const CSpelledPitch pb = (*bass)[pbIndex].pitch;
                    const CInterval before = IntervalBetween(pb, pu);
                    if (before.IsPerfectConsonance() && before.Simple() == iv.Simple() &&
                        !(pu == U) && !(pb == B))
                        return false;
                }
            }
        }
        return true;
    }
};

}  // namespace

CLevelKeys TwoPartLevelKeys(int level) {
    const auto& plan = kTwoPartLevels[level - 1];
    return {plan.major, plan.minor, plan.maxAccidentals};
}

// On failure error is set and out is left untouched. The random draws happen in a fixed order, so
// adding or moving one changes what later draws produce from the same random state.
bool GenerateTwoPartSource(const CGenerateSettings& settings, CGenerateRandom& random,
                           CGeneratedSource& out, std::string& error) {
    const TwoPartLevel& level = kTwoPartLevels[settings.level - 1];
    const int measures = settings.measures > 0 ? settings.measures : 8;
    int signature = KeySignature::None, mode = KeyMode::Major;
    ChooseKey(settings, TwoPartLevelKeys(settings.level), random, signature, mode);
    const CScaleKey key = CScaleKey::FromSignature(signature, mode);

    // The meter and the two rhythms.
    CMeterPlan meter;
    std::vector<CRhythmEvent> bassRhythm, upperRhythm;
    switch (level.bass) {
        case BassMotion::Halves:
            // The chance is drawn only for free species; the other levels with this bass stay in
            // 4/4 without using up a random number.
            meter = level.species == Species::Free && random.Chance(40) ? CMeterPlan::Simple(3)
                                                                        : CMeterPlan::Simple(4);
            if (meter.beats == 3)
                bassRhythm = EvenVoice(meter, measures, "2.", 1440, "2.");
            else
                bassRhythm = EvenVoice(meter, measures, "2", 960, "1");
            break;
        case BassMotion::Quarters:
            meter = CMeterPlan::Simple(3);
            bassRhythm = EvenVoice(meter, measures, "4", 480, "2.");
            break;
        case BassMotion::Mixed: {
            meter = CMeterPlan::Simple(random.Chance(50) ? 4 : 3);
            CRhythmRequest r;
            r.meter = meter;
            r.measures = measures;
            r.features = Basic;
            r.finalBeats = meter.beats;
            // Accepts only a rhythm that contains both a quarter and a half, the mixture this bass
            // is meant to show.
            r.shows = [](const std::vector<CRhythmEvent>& events) {
                return HasNoteValue(events, "4") && HasNoteValue(events, "2");
            };
            BuildRhythm(r, random, bassRhythm);
            break;
        }
        case BassMotion::Compound:
            meter = CMeterPlan::Compound(random.Chance(60) ? 6 : 12);
            bassRhythm = EvenVoice(meter, measures, "4.", 720, WholeMeasureValue(meter));
            break;
    }
    if (level.species == Species::First) {
        // With equal rhythms every upper note starts together with its bass note, so the vertical
        // check admits no dissonance at all.
        upperRhythm = bassRhythm;
    } else if (level.species == Species::Second) {
        upperRhythm = EvenVoice(meter, measures, "4", 480, WholeMeasureValue(meter));
    } else {
        CRhythmRequest r;
        r.meter = meter;
        r.measures = measures;
        r.features = Basic | Eighths | Dotted;
        r.teach = Eighths;
        r.finalBeats = meter.beats;
        BuildRhythm(r, random, upperRhythm);
    }
    const std::vector<Event> bassEvents = Absolute(bassRhythm, meter);
    const std::vector<Event> upperEvents = Absolute(upperRhythm, meter);

    std::vector<Sonorities> sons(upperEvents.size());
    for (size_t i = 0; i < upperEvents.size(); ++i) {
        const int start = upperEvents[i].start, end = start + upperEvents[i].ticks;
        for (size_t b = 0; b < bassEvents.size(); ++b) {
            const int bs = bassEvents[b].start, be = bs + bassEvents[b].ticks;
            // Notes are half-open spans, so a bass note starting exactly when the upper note ends
            // does not count. An upper quarter from 480 to 960 over halves has the bass note at 0
            // beneath it, not together, and the one at 960 is left to the next quarter.
            if (bs <= start && start < be) {
                sons[i].bassAtStart = static_cast<int>(b);
                sons[i].together = bs == start;
            } else if (bs > start && bs < end) {
                sons[i].bassDuring.push_back(static_cast<int>(b));
            }
        }
    }

    // Where the voices lie: soprano and bass on two staffs, or soprano and alto on one.
    Layout layout;
    layout.oneStaff = random.Chance(35);
    if (layout.oneStaff) {
        // On one staff the lower voice spans A3 to C5 and the upper D4 to A5. The ranges overlap,
        // so only the vertical check keeps the voices from crossing.
        layout.bassLow = 26;
        layout.bassHigh = 35;
        layout.upperLow = 30;
        layout.upperHigh = 40;
        layout.maxSpacing = 16;
    }
    std::vector<Place> places;
    std::vector<int> placeWeights;
    CollectPlaces(key, layout, places, placeWeights);
    if (places.empty() && layout.oneStaff) {
        // Some keys do not fit two voices on one staff: then they take two.
        layout = Layout{};
        // Both lists are still empty here, so they stay parallel. Resetting the layout also clears
        // oneStaff, which makes the header below describe two staffs.
        CollectPlaces(key, layout, places, placeWeights);
    }
    if (places.empty()) {
        error = "The two voices do not fit on the staffs in this key.";
        return false;
    }

    std::vector<CVoiceSlot> bassSlots, upperSlots;
    for (const Event& e : bassEvents) {
        CVoiceSlot s;
        s.measure = e.rhythm.measure;
        s.onset = e.rhythm.onset;
        s.ticks = e.ticks;
        // In the last two measures the search makes the leading tone rise to the tonic in major
        // keys too.
        s.cadence = s.measure >= measures - 2;
        bassSlots.push_back(s);
    }
    for (const Event& e : upperEvents) {
        CVoiceSlot s;
        s.measure = e.rhythm.measure;
        s.onset = e.rhythm.onset;
        s.ticks = e.ticks;
        s.cadence = s.measure >= measures - 2;
        upperSlots.push_back(s);
    }
    std::vector<CVoiceChoice> bass, upper;
    std::vector<int> dissonant(upperEvents.size(), 0);
    bool found = false;
    // The bass is searched without regard to the upper part, so some basses admit no upper line.
    // Each attempt draws a fresh place and bass instead of searching longer over the same one.
    for (int attempt = 0; attempt < 80 && !found; ++attempt) {
        const Place& p = places[random.Weighted(placeWeights)];
        CScaleKey placed = key;
        placed.tonicStep = p.tonicStep;
        CVoiceRules bassRules;
        bassRules.zoneKeys = {placed};
        bassRules.lowDegree = p.bassLow;
        bassRules.highDegree = p.bassLow + 7;
        // Leaps reach a fifth, and the octave is allowed separately by the next flag, so sixths
        // stay excluded.
        bassRules.maxLeap = 4;
        bassRules.octaves = true;
        bassRules.beatTicks = meter.beatTicks;
        bassRules.startDegrees = {0};
        // The approach degrees below are counted from this final: 1 is the supertonic, -1 the
        // leading tone and -3 the dominant beneath.
        bassRules.finalDegrees = {0};
        // In a minor key, two notes against one cannot close over the supertonic (the upper
        // part has no consonant way to its leading tone there): the bass rises to the tonic
        // from the leading tone or the dominant.
        if (mode == KeyMode::Minor && level.species != Species::First)
            bassRules.approach = {-1, -3};
        else
            bassRules.approach = {1, -1, -3};
        bassRules.budget = 20000;
        bassRules.repeatWeight = level.bass == BassMotion::Mixed ? 1 : 0;
        if (!SearchVoice(bassSlots, bassRules, random, bass)) continue;

        CVoiceRules upperRules;
        upperRules.zoneKeys = {placed};
        upperRules.lowDegree = p.upperFinal + p.upperLow;
        upperRules.highDegree = upperRules.lowDegree + 9;
        upperRules.maxLeap = level.upperLeap;
        upperRules.octaves = level.upperLeap >= 5;
        upperRules.beatTicks = meter.beatTicks;
        // Start degrees match in any octave, while a final degree must match exactly. Over a bass
        // starting on the tonic, 0 and 4 give the perfect consonance the vertical check demands.
        upperRules.startDegrees = {0, 4};
        upperRules.finalDegrees = {p.upperFinal};
        // Counts candidates tried. It is lower than the bass budget, so an unsuitable bass is
        // given up early.
        upperRules.budget = 4000;
        upperRules.repeatWeight = level.species == Species::Free ? 1 : 0;
        VerticalRules vertical;
        vertical.sons = &sons;
        vertical.bass = &bass;
        vertical.upperEvents = &upperEvents;
        vertical.dissonant = &dissonant;
        vertical.species = level.species;
        vertical.beatTicks = meter.beatTicks;
        vertical.maxSpacing = layout.maxSpacing;
        // -1 marks a bass note with no upper note assigned, which the check skips.
        vertical.upperAtBass.assign(bassEvents.size(), -1);
        for (size_t i = 0; i < sons.size(); ++i) {
            if (sons[i].together) vertical.upperAtBass[sons[i].bassAtStart] = static_cast<int>(i);
            for (int b : sons[i].bassDuring) vertical.upperAtBass[b] = static_cast<int>(i);
        }
        // The lambda refers to vertical by reference, which is valid because the search runs
        // within the same pass of the loop.
        upperRules.extra = [&vertical](int i, const std::vector<CVoiceChoice>& up) {
            return vertical.Check(i, up);
        };
        found = SearchVoice(upperSlots, upperRules, random, upper);
    }
    if (!found) {
        error = "No two-part setting keeps every rule with these settings; try another seed.";
        return false;
    }

    std::vector<std::string> upperTokens, bassTokens;
    for (size_t i = 0; i < upperRhythm.size(); ++i)
        upperTokens.push_back(RhythmEventToken(upperRhythm[i], upper[i].pitch.Text(), i == 0));
    for (size_t i = 0; i < bassRhythm.size(); ++i)
        bassTokens.push_back(RhythmEventToken(bassRhythm[i], bass[i].pitch.Text(), i == 0));

    CSourceHeader h;
    h.comment = "Generated two-part dictation, level " + std::to_string(settings.level) +
                ", seed " + std::to_string(settings.seed) + ".";
    // Compound meters take one and a half times the level's tempo: 72 becomes 108.
    h.tempo = meter.compound ? level.tempo * 3 / 2 : level.tempo;
    h.meter = meter.Text();
    h.key = KeyStatementText(signature, mode);
    h.options = {"option analysis no", "option rhythm-level " + std::to_string(level.rhythmLevel)};
    // This name labels the lower voice's lines and must match the second name in h.voices.
    const char* lower = layout.oneStaff ? "alto" : "bass";
    if (layout.oneStaff) {
        h.staffs = {"staff 1 clef treble"};
        h.voices = "soprano alto";
        h.text = "Soprano and alto on one staff in " + KeyTitle(signature, mode) + ": " +
                 level.says +
                 ". Layer 1 soprano, layer 2 alto. The first note of each voice is given.";
    } else {
        h.staffs = {"staff 1 clef treble", "staff 2 clef bass"};
        h.voices = "soprano bass";
        h.text = "Two voices in " + KeyTitle(signature, mode) + ": " + level.says +
                 ". The first note of each voice is given.";
    }
    out.source = HeaderText(h) + VoiceLines("soprano", upperRhythm, upperTokens, measures) +
                 VoiceLines(lower, bassRhythm, bassTokens, measures);
    out.keyText = GenerateKeyText(signature, mode);
    return true;
}
