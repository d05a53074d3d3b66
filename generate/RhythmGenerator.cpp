/*
 * Produces a rhythmic dictation for one level: a row of kRhythmLevels becomes a CRhythmRequest,
 * BuildRhythm turns that into events, and the events are written as tokens under a header. The
 * level decides which figures are allowed, which one is stressed and which meters may be drawn.
 * The output is filled only after a rhythm has been found; on failure just the error text is set.
 */
#include "generate/RhythmGenerator.h"

#include <vector>

#include "generate/RhythmPatterns.h"

namespace {

using namespace RhythmFeature;

// What each level adds, the meters it uses, its tempo and how strictly rhythm is graded.
struct RhythmLevel {
    // The features are all the figures the level may use, while teach names the one it stresses; 0
    // stresses none.
    unsigned features;
    unsigned teach;
    bool compound;
    int tempo;
    int rhythmLevel;  // the evaluation option: 0 onsets, 1 durations too, 2 identical notation
    const char* says;
};

// Each mask builds on the one before, so a level keeps what earlier levels introduced. The eighth
// returns to the sixth's set because no compound figure uses triplets.
constexpr unsigned kL1 = Basic;
constexpr unsigned kL2 = kL1 | Eighths;
constexpr unsigned kL3 = kL2 | Dotted;
constexpr unsigned kL4 = kL3 | Rests | Sixteenths;
constexpr unsigned kL5 = kL4 | Ties;
constexpr unsigned kL6 = kL5 | Syncopation;
constexpr unsigned kL7 = kL6 | Triplets;
constexpr unsigned kL8 = kL6;

// Indexed by level minus one. A taught feature must also be in the level's mask, or no figure
// carrying it could be chosen.
constexpr RhythmLevel kRhythmLevels[8] = {
    {kL1, 0, false, 80, 0, "quarters and halves"},
    {kL2, Eighths, false, 80, 0, "quarters, halves and eighths"},
    {kL3, Dotted, false, 84, 1, "dotted values"},
    {kL4, Sixteenths, false, 72, 1, "sixteenths and rests"},
    {kL5, Ties, false, 76, 2, "ties across the beat and the barline; notate them as ties"},
    {kL6, Syncopation, false, 76, 2, "syncopation; show the beat in the notation"},
    {kL7, Triplets, false, 72, 2, "triplets; write every triplet as a triplet"},
    {kL8, 0, true, 96, 2, "compound meter, beats of a dotted quarter"},
};

}  // namespace

bool GenerateRhythmSource(const CGenerateSettings& settings, CGenerateRandom& random,
                          CGeneratedSource& out, std::string& error) {
    // The level is used as an index without a check, so it must lie between 1 and 8.
    const RhythmLevel& level = kRhythmLevels[settings.level - 1];
    CRhythmRequest request;
    request.measures = settings.measures > 0 ? settings.measures : 8;
    request.features = level.features;
    request.teach = level.teach;
    // The sixteenths level promises rests as well.
    if (level.teach == Sixteenths)
        request.shows = [](const std::vector<CRhythmEvent>& events) { return HasRest(events); };
    if (level.compound) {
        // These are numerators; the beats are a third of them, so 6, 9 and 12 give two, three and
        // four beats.
        static const int kUpper[3] = {6, 9, 12};
        request.meter = CMeterPlan::Compound(kUpper[random.Below(3)]);
    } else {
        static const int kUpper[3] = {2, 3, 4};
        // Syncopation across the middle of the bar needs a bar with a middle.
        request.meter = CMeterPlan::Simple(level.teach == Syncopation ? (random.Chance(70) ? 4 : 2)
                                                                      : kUpper[random.Below(3)]);
    }
    std::vector<CRhythmEvent> events;
    if (!BuildRhythm(request, random, events)) {
        error = "No rhythm fits these settings.";
        return false;
    }
    std::vector<std::string> tokens;
    // A single fixed pitch serves all notes, as the header turns the grading of pitch off. Rests
    // ignore it.
    for (size_t i = 0; i < events.size(); ++i)
        tokens.push_back(RhythmEventToken(events[i], "C4", i == 0));

    CSourceHeader h;
    h.comment = "Generated rhythmic dictation, level " + std::to_string(settings.level) +
                ", seed " + std::to_string(settings.seed) + ".";
    h.tempo = level.tempo;
    h.meter = request.meter.Text();
    h.staffs = {"staff 1 clef percussion lines 00100"};
    h.options = {"option pitch no", "option analysis no",
                 "option rhythm-level " + std::to_string(level.rhythmLevel)};
    h.voices = "soprano";
    h.text = "Rhythm in " + request.meter.Text() + ": " + level.says + ". The first note is given.";
    // The measure count must be the one given to BuildRhythm, since it decides how many bars are
    // written and where the final barline falls.
    out.source = HeaderText(h) + VoiceLines("soprano", events, tokens, request.measures);
    // A rhythm has no key, so any text left in the caller's object is removed.
    out.keyText.clear();
    return true;
}
