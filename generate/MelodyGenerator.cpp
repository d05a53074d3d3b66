/*
 * Composes a melodic dictation in stages and writes it as source text. The level's row in
 * kMelodyLevels sets the limits; the key and meter are drawn first, then the rhythm, then the
 * place of the range on the staff, and last SearchVoice finds a pitch for each rhythmic event. All
 * stages draw from the same CGenerateRandom, so changing the order or number of draws changes what
 * a seed produces. Events, slots, chosen pitches and tokens stay parallel by index. Any stage that
 * fails sets the error text and returns false before the output is touched.
 */
#include "generate/MelodyGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "generate/RhythmPatterns.h"
#include "generate/VoiceSearch.h"
#include "notation/Clef.h"
#include "notation/Key.h"
#include "notation/PitchMath.h"

namespace {

using namespace RhythmFeature;

enum class Teach {
    Nothing,
    Steps,
    TriadLeap,
    WideLeap,
    Octave,
    LeadingTone,
    Chromatic,
    Modulation
};

// One row of the level table. Degrees count from 0 at the tonic, so the range -3 with span 7 runs
// from the fifth degree below the tonic to the fifth degree above it. Leaps are degree
// differences: 1 is a step, 5 a sixth.
struct MelodyLevel {
    int maxAccidentals;
    bool major;
    bool minor;
    unsigned rhythm;
    bool compound;             // 6/8 may be chosen
    int lowMin, lowMax, span;  // the range: lowest degree from lowMin to lowMax, span degrees up
    int maxLeap;
    bool triadLeapsOnly;
    bool octaves;
    bool chromatic;
    bool modulate;
    int tempo;
    int rhythmLevel;
    Teach teach;
    const char* says;
};

// Rows are indexed by level minus one, and the initializers are positional, so a new field in
// MelodyLevel must be added at the same position in each row.
constexpr MelodyLevel kMelodyLevels[8] = {
    {1, true, false, Basic, false, 0, 0, 4, 1, false, false, false, false, 80, 0, Teach::Nothing,
     "steps on the first five degrees"},
    {2, true, false, Basic | Eighths, false, -3, 0, 7, 1, false, false, false, false, 80, 0,
     Teach::Steps, "steps through the scale"},
    {3, true, false, Basic | Eighths, false, -4, 0, 9, 5, true, false, false, false, 80, 1,
     Teach::TriadLeap, "leaps in the tonic and dominant triads"},
    {4, true, false, Basic | Eighths | Dotted, true, -4, 0, 9, 5, false, false, false, false, 76, 1,
     Teach::WideLeap, "leaps up to a sixth"},
    {5, true, false, Basic | Eighths | Dotted, true, -4, 0, 9, 5, false, true, false, false, 76, 1,
     Teach::Octave, "leaps up to the octave"},
    {4, false, true, Basic | Eighths | Dotted, true, -4, 0, 9, 5, false, true, false, false, 72, 1,
     Teach::LeadingTone, "listen for the raised leading tone"},
    {4, true, true, Basic | Eighths | Dotted, true, -4, 0, 9, 5, false, true, true, false, 72, 1,
     Teach::Chromatic, "chromatic neighbour and passing notes"},
    {4, true, true, Basic | Eighths | Dotted, true, -4, 0, 9, 5, false, true, false, true, 72, 1,
     Teach::Modulation, "it modulates and returns home"},
};

// Whether the finished voice shows what its level teaches.
bool ShowsTeaching(Teach teach, const CVoiceRules& rules, const std::vector<CVoiceChoice>& v) {
    // Largest distance between neighbouring notes, in degrees, whichever way the melody moves.
    int widest = 0;
    bool chromatic = false, leading = false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) widest = std::max(widest, std::abs(v[i].degree - v[i - 1].degree));
        chromatic = chromatic || v[i].chroma != 0;
        // Degree 6 is the seventh of the scale, counted from 0. A nonzero chroma marks an altered
        // note, which does not count as the leading tone.
        leading = leading || (Mod(v[i].degree, 7) == 6 && v[i].chroma == 0);
    }
    switch (teach) {
        case Teach::Steps:
            // Beyond the first five degrees: the sixth or the seventh.
            return std::any_of(v.begin(), v.end(),
                               [](const CVoiceChoice& c) { return Mod(c.degree, 7) >= 5; });
        // A difference of two degrees is a third, the smallest interval that is not a step.
        case Teach::TriadLeap:
            return widest >= 2;
        case Teach::WideLeap:
            return widest >= 3;
        case Teach::Octave:
            // Seven degrees make an octave exactly; a voice whose widest move is a sixth does not
            // pass.
            return widest == 7;
        case Teach::LeadingTone:
            // The unaltered seventh degree is the raised leading tone only when the home key uses
            // the harmonic minor scale, hence the check on zone 0.
            return leading && rules.zoneKeys[0].scale == EScale::HarmonicMinor;
        case Teach::Chromatic:
            return chromatic;
        // Levels that teach nothing special, and the modulating level, accept every voice here;
        // the modulation comes from the key zones instead.
        default:
            return true;
    }
}

// A key whose tonic sits in a definite octave, with the lowest degree of the range relative to
// that tonic.
struct Placement {
    CScaleKey key;
    int low = 0;
};

// Places the tonic and the range on the staff: inside two ledger lines, near the middle.
bool PlaceOnStaff(const MelodyLevel& level, int clef, const CScaleKey& key, CGenerateRandom& random,
                  Placement& out) {
    int lowStep = 0, highStep = 0;
    StaffStepLimits(clef, lowStep, highStep);
    const int middle = StaffMiddleStep(clef);
    std::vector<Placement> options;
    std::vector<int> weights;
    // Tries the tonic in six octaves and, within each, every lowest degree the level allows. A
    // staff step and a scale degree advance together, so seven steps shift the tonic by an octave.
    for (int octave = -3; octave <= 2; ++octave) {
        CScaleKey k = key;
        k.tonicStep += 7 * octave;
        for (int low = level.lowMin; low <= level.lowMax; ++low) {
            const int bottom = k.tonicStep + low, top = bottom + level.span;
            if (bottom < lowStep || top > highStep) continue;
            const int centre = (bottom + top) / 2;
            options.push_back({k, low});
            // Ranges centred near the middle line are favoured: a distance of 0 weighs 12, of 3
            // weighs 6, and from 6 on the weight stays at 1 so that a range that fits is still
            // possible.
            weights.push_back(std::max(1, 12 - 2 * std::abs(centre - middle)));
        }
    }
    // The pick indexes options, which grows in step with weights. A negative pick means there was
    // nothing to choose, so out is left alone.
    const int pick = random.Weighted(weights);
    if (pick < 0) return false;
    out = options[pick];
    return true;
}

}  // namespace

CLevelKeys MelodyLevelKeys(int level) {
    // Levels count from 1 and the index is not checked, so the caller must pass 1 to 8.
    const auto& plan = kMelodyLevels[level - 1];
    return {plan.major, plan.minor, plan.maxAccidentals};
}

bool GenerateMelodySource(const CGenerateSettings& settings, CGenerateRandom& random,
                          CGeneratedSource& out, std::string& error) {
    const MelodyLevel& level = kMelodyLevels[settings.level - 1];
    const int measures = settings.measures > 0 ? settings.measures : 8;
    // Each half of a modulating melody needs at least two measures, one of them free to stay in
    // the home key before the move.
    if (level.modulate && measures < 4) {
        error = "A modulating melody needs at least 4 measures.";
        return false;
    }
    const int clef = settings.clef >= 0 ? settings.clef : Clef::Treble;
    int signature = KeySignature::None, mode = KeyMode::Major;
    ChooseKey(settings, MelodyLevelKeys(settings.level), random, signature, mode);
    const CScaleKey home = CScaleKey::FromSignature(signature, mode);
    const bool compound = level.compound && random.Chance(30);
    CMeterPlan meter =
        compound ? CMeterPlan::Compound(6) : CMeterPlan::Simple(random.Chance(55) ? 4 : 3);

    // The rhythm: in two phrases when the melody modulates, each ending on a long note.
    CRhythmRequest request;
    request.meter = meter;
    request.features = level.rhythm;
    std::vector<CRhythmEvent> events;
    // With an odd count the second phrase is the longer one: 9 measures split into 4 and 5.
    const int firstHalf = level.modulate ? measures / 2 : measures;
    request.measures = firstHalf;
    if (!BuildRhythm(request, random, events)) {
        error = "No rhythm fits these settings.";
        return false;
    }
    if (level.modulate) {
        std::vector<CRhythmEvent> second;
        request.measures = measures - firstHalf;
        if (!BuildRhythm(request, random, second)) {
            error = "No rhythm fits these settings.";
            return false;
        }
        for (CRhythmEvent& e : second) {
            // BuildRhythm numbers measures from 0 on each call, so the second phrase is shifted to
            // follow the first.
            e.measure += firstHalf;
            events.push_back(e);
        }
    }

    Placement place;
    if (!PlaceOnStaff(level, clef, home, random, place)) {
        error = "The range of this level does not fit on the staff in this key and clef.";
        return false;
    }
    CVoiceRules rules;
    rules.zoneKeys = {place.key};
    rules.zoneTonic = {0};
    const bool relative = mode == KeyMode::Minor;
    if (level.modulate) {
        // A major key moves to its dominant, a minor key to its relative major.
        const int degree = relative ? 2 : 4;
        // The degree counts from 0, so 4 is the fifth above the tonic and 2 the third. Both
        // targets are major keys. zoneKeys and zoneTonic must grow together, since a slot's zone
        // number refers to both.
        rules.zoneKeys.push_back(place.key.OnDegree(degree, EScale::Major));
        rules.zoneTonic.push_back(degree);
    }
    rules.lowDegree = place.low;
    rules.highDegree = place.low + level.span;
    rules.maxLeap = level.maxLeap;
    rules.octaves = level.octaves;
    rules.triadLeapsOnly = level.triadLeapsOnly;
    rules.dominantTriadLeaps = level.triadLeapsOnly;
    rules.chromatic = level.chromatic;
    rules.beatTicks = meter.beatTicks;
    rules.repeatWeight = settings.level == 1 ? 2 : 1;
    // The melody may close on the tonic in whichever octaves the range holds. A range from 0 to 9
    // allows 0 and 7; one from -4 to 5 allows only 0.
    rules.finalDegrees.clear();
    for (int f : {-7, 0, 7})
        if (f >= rules.lowDegree && f <= rules.highDegree) rules.finalDegrees.push_back(f);
    const Teach teach = level.teach;
    // The lambda holds a reference to rules and is stored in rules itself, so it is valid only
    // while this local object lives. It reads the key zones set above.
    rules.complete = [teach, &rules](const std::vector<CVoiceChoice>& v) {
        return ShowsTeaching(teach, rules, v);
    };

    std::vector<CVoiceSlot> slots;
    // The new key covers up to two measures at the end of the first half, never measure 0. With 8
    // measures that is measures 2 and 3, counted from 0; with 4 measures it is measure 1 alone.
    const int zoneFrom = std::max(1, firstHalf - 2);
    for (size_t i = 0; i < events.size(); ++i) {
        CVoiceSlot s;
        s.measure = events[i].measure;
        s.onset = events[i].onset;
        s.ticks = events[i].ticks;
        // The last two measures are marked as the closing cadence.
        s.cadence = s.measure >= measures - 2;
        if (level.modulate && s.measure >= zoneFrom && s.measure < firstHalf) s.zone = 1;
        const bool lastOfFirst =
            i + 1 < events.size() && events[i + 1].measure >= firstHalf && s.measure < firstHalf;
        // Marks the single event just before the second phrase starts, where the melody cadences
        // in the new key.
        s.zoneCadence = level.modulate && lastOfFirst;
        slots.push_back(s);
    }
    std::vector<CVoiceChoice> voice;
    if (!SearchVoice(slots, rules, random, voice)) {
        error =
            "No melody keeps every rule with these settings; try another seed or more measures.";
        return false;
    }
    std::vector<std::string> tokens;
    // There is one slot per event, so voice[i] is the pitch of events[i]. The first note is marked
    // as given, as the text block tells the student.
    for (size_t i = 0; i < events.size(); ++i)
        tokens.push_back(RhythmEventToken(events[i], voice[i].pitch.Text(), i == 0));

    const std::string keyText = GenerateKeyText(signature, mode);
    CSourceHeader h;
    h.comment = "Generated melodic dictation, level " + std::to_string(settings.level) + ", seed " +
                std::to_string(settings.seed) + ".";
    // The header counts quarters per minute while a compound beat is a dotted quarter, so the
    // level's tempo is scaled by 3/2: 76 beats a minute are written as 114.
    h.tempo = compound ? level.tempo * 3 / 2 : level.tempo;
    h.meter = meter.Text();
    h.key = KeyStatementText(signature, mode);
    h.staffs = {std::string("staff 1 clef ") + ClefWord(clef)};
    h.options = {"option analysis no", "option rhythm-level " + std::to_string(level.rhythmLevel)};
    if (clef == Clef::Bass) h.after.push_back("solo bass soprano");
    h.voices = "soprano";
    h.text = "Melody in " + KeyTitle(signature, mode) + ", " + ClefWord(clef) +
             " clef: " + level.says + ". The first note is given.";
    out.source = HeaderText(h) + VoiceLines("soprano", events, tokens, measures);
    out.keyText = keyText;
    return true;
}
