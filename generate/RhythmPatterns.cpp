/*
 * Builds rhythms from whole figures and writes them as voice lines. BuildRhythm fills each measure
 * through FillBeats, which draws figures by weight and hands them to AppendFigure to become
 * events; the last measure keeps room for a long final note. Ties are added once all measures
 * exist, and the result is then tested against what the request must show. Time is counted in
 * ticks, 480 to a quarter, and onsets start again at 0 in each measure. RhythmEventToken and
 * VoiceLines turn the finished events into source text.
 */
#include "generate/RhythmPatterns.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A figure: its notes as the source writes their values ("r" a rest, "3{" ... "}" a triplet),
// the beats it fills, the features it needs, whether it belongs to compound meters, and how
// often it is chosen beside the others.
struct Figure {
    const char* text;
    int beats;
    unsigned needs;
    bool compound;
    int weight;
    bool anywhere;  // may start on any beat although it lasts longer than one
};

using namespace RhythmFeature;

// The beats of a row must agree with the ticks of its text, because FillBeats advances by beats
// while AppendFigure advances by ticks. In simple meters "4. 8" is 720 + 240 = 960 ticks, two
// beats of 480.
constexpr Figure kFigures[] = {
    // Simple meters: one beat is a quarter.
    {"4", 1, Basic, false, 10, false},
    {"2", 2, Basic, false, 6, false},
    {"2.", 3, Basic, false, 3, false},
    {"1", 4, Basic, false, 2, false},
    {"8 8", 1, Eighths, false, 8, false},
    {"4. 8", 2, Dotted, false, 6, false},
    {"r4", 1, Rests, false, 2, false},
    {"r8 8", 1, Rests | Eighths, false, 2, false},
    {"16 16 16 16", 1, Sixteenths, false, 4, false},
    {"8 16 16", 1, Sixteenths, false, 4, false},
    {"16 16 8", 1, Sixteenths, false, 4, false},
    {"8. 16", 1, Sixteenths | Dotted, false, 4, false},
    {"8 4 8", 2, Syncopation, false, 6, true},
    {"16 8 16", 1, Syncopation | Sixteenths, false, 3, false},
    {"4 2 4", 4, Syncopation, false, 3, false},
    {"3{8 8 8}", 1, Triplets, false, 7, false},
    {"3{4 4 4}", 2, Triplets, false, 3, false},
    // Compound meters: one beat is a dotted quarter.
    {"4.", 1, Basic, true, 8, false},
    {"2.", 2, Basic, true, 4, false},
    {"4 8", 1, Basic, true, 8, false},
    {"8 8 8", 1, Eighths, true, 8, false},
    {"8. 16 8", 1, Dotted, true, 5, false},
    {"4 r8", 1, Rests, true, 2, false},
    {"r8 8 8", 1, Rests | Eighths, true, 2, false},
    {"16 16 8 8", 1, Sixteenths, true, 4, false},
    {"8 16 16 8", 1, Sixteenths, true, 3, false},
    {"8 8 16 16", 1, Sixteenths, true, 3, false},
    {"8 4", 1, Syncopation, true, 3, false},
};

// The ticks of a written value ("8.", "2").
int ValueTicks(const std::string& value) {
    // atoi stops at the first character that is not a digit, so "8." reads as 8. Text without a
    // leading number gives 0 ticks.
    const int base = std::atoi(value.c_str());
    if (base <= 0) return 0;
    int ticks = 1920 / base;
    // Each dot adds half of the previous addition: "8." is 240 + 120 = 360 ticks, and "4." is 480
    // + 240 = 720, one compound beat.
    int add = ticks / 2;
    for (char c : value) {
        if (c != '.') continue;
        ticks += add;
        add /= 2;
    }
    return ticks;
}

// The highest feature bit of a figure: what it teaches.
unsigned MainFeature(unsigned needs) {
    // Starts at Ties, the highest feature bit, and moves down to the first bit present. A figure
    // that needs Sixteenths and Dotted therefore counts as Sixteenths, and one that needs only
    // Basic ends at 1.
    unsigned f = 1u << 7;
    while (f > 1 && !(needs & f)) f >>= 1;
    return f;
}

// Appends the events of a figure written from beat `beat` of measure `measure`.
void AppendFigure(const char* text, int measure, int onset, unsigned feature,
                  std::vector<CRhythmEvent>& out) {
    std::string word;
    bool inTuplet = false;
    std::vector<std::string> words;
    // The terminating zero is handled like a space so that the last word is stored before the loop
    // ends.
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == 0) break;
        } else {
            word += *p;
        }
    }
    for (std::string w : words) {
        CRhythmEvent e;
        e.measure = measure;
        e.onset = onset;
        e.feature = feature;
        // The opening mark is stripped from the first word and the closing brace from the last,
        // leaving the bare value: "3{8" becomes "8" with tupletOpen set. The flag inTuplet carries
        // over to the words between them.
        if (w.rfind("3{", 0) == 0) {
            e.tupletOpen = true;
            inTuplet = true;
            w = w.substr(2);
        }
        if (!w.empty() && w.back() == '}') {
            e.tupletClose = true;
            w.pop_back();
        }
        e.inTuplet = inTuplet;
        if (!w.empty() && w[0] == 'r') {
            e.rest = true;
            w = w.substr(1);
        }
        e.value = w;
        e.ticks = ValueTicks(w);
        // Three notes take the time of two: an eighth of 240 ticks becomes 160, and three of them
        // fill one beat of 480.
        if (inTuplet) e.ticks = e.ticks * 2 / 3;
        // Cleared only after the ticks are scaled, since the closing note still belongs to the
        // triplet.
        if (e.tupletClose) inTuplet = false;
        onset += e.ticks;
        out.push_back(e);
    }
}

// The value of a long final note of `beats` beats.
const char* FinalValue(const CMeterPlan& meter, int beats) {
    // Compound beats are dotted quarters, so two beats are "2." and four are "1.", which is 1920 +
    // 960 = 2880 ticks or 4 times 720.
    if (meter.compound) return beats == 4 ? "1." : beats == 2 ? "2." : "4.";
    switch (beats) {
        case 1:
            return "4";
        case 2:
            return "2";
        case 3:
            return "2.";
        default:
            return "1";
    }
}

// Picks how long the last note is when the request leaves it open. In 6/8 its two beats fill the
// bar; in 4/4 it takes the whole bar about a third of the time and half of it otherwise.
int DefaultFinalBeats(const CMeterPlan& meter, CGenerateRandom& random) {
    if (meter.compound) return meter.beats == 4 && random.Chance(30) ? 4 : 2;
    switch (meter.beats) {
        case 2:
            return 2;
        case 3:
            return random.Chance(60) ? 3 : 2;
        default:
            return random.Chance(35) ? 4 : 2;
    }
}

// Fills beats [from, to) of one measure with figures.
bool FillBeats(const CRhythmRequest& request, CGenerateRandom& random, int measure, int from,
               int to, bool firstOfExercise, std::vector<CRhythmEvent>& out) {
    const CMeterPlan& meter = request.meter;
    int beat = from;
    while (beat < to) {
        // A figure that does not fit gets weight 0 instead of being skipped, so that the picked
        // position is also its index in kFigures.
        std::vector<int> weights;
        for (const Figure& f : kFigures) {
            int w = f.weight;
            // Any needed feature missing from the request rules the figure out; having only some
            // of them is not enough.
            if (f.compound != meter.compound || (f.needs & ~request.features) != 0) w = 0;
            if (beat + f.beats > to) w = 0;
            // Longer figures must start where a group of the meter starts, except those marked
            // anywhere: "8 4 8" may begin on beat 1 of 4/4, counted from 0, but a half note may
            // not.
            if (f.beats > 1 && !f.anywhere && !meter.GroupStartsAt(beat, f.beats)) w = 0;
            // The exercise opens on a note the student is given, outside any triplet.
            if (firstOfExercise && beat == from && (f.text[0] == 'r' || f.text[0] == '3')) w = 0;
            // Figures that carry the taught feature are three times as likely: with Eighths
            // taught, "8 8" rises from 8 to 24.
            if (w > 0 && (f.needs & request.teach)) w *= 3;
            weights.push_back(w);
        }
        const int pick = random.Weighted(weights);
        if (pick < 0) return false;
        const Figure& f = kFigures[pick];
        AppendFigure(f.text, measure, beat * meter.beatTicks, MainFeature(f.needs), out);
        beat += f.beats;
    }
    return true;
}

// Ties random pairs of notes whose second note starts on a beat or in a new measure. The first
// event is left out, and rests and triplet notes are never tied.
void AddTies(const CRhythmRequest& request, CGenerateRandom& random,
             std::vector<CRhythmEvent>& events) {
    // Remembers that the previous event was just tied to this one, so that no chain of three tied
    // notes arises.
    bool tiedInto = false;
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        CRhythmEvent& a = events[i];
        const CRhythmEvent& b = events[i + 1];
        const bool acrossBeat = b.measure != a.measure || b.onset % request.meter.beatTicks == 0;
        if (!tiedInto && !a.rest && !b.rest && !a.inTuplet && !b.inTuplet && acrossBeat &&
            random.Chance(18)) {
            a.tie = true;
            // The event now counts as Ties rather than its figure's feature, which lets
            // BuildRhythm see that a taught tie has appeared.
            a.feature = Ties;
            tiedInto = true;
        } else {
            tiedInto = false;
        }
    }
}

}  // namespace

// Beats count from 0. In 4/4 a two-beat figure may start on 0 or 2, in 3/4 on 0 or 1; a figure of
// three beats or of a full bar only on 0.
bool CMeterPlan::GroupStartsAt(int beat, int length) const {
    if (length <= 1) return true;
    if (length >= beats || length == 3) return beat == 0;
    if (beats == 4) return beat % 2 == 0;
    if (beats == 3) return beat <= 1;
    return beat == 0;
}

std::string CMeterPlan::Text() const {
    return std::to_string(upper) + "/" + std::to_string(lower);
}

CMeterPlan CMeterPlan::Simple(int upper) {
    CMeterPlan m;
    m.upper = upper;
    m.lower = 4;
    m.beats = upper;
    m.beatTicks = 480;
    return m;
}

// Three eighths of 240 ticks make one beat of 720, so 6/8 has 2 beats and 1440 ticks. The upper
// number should be a multiple of 3, as the division drops any remainder.
CMeterPlan CMeterPlan::Compound(int upper) {
    CMeterPlan m;
    m.upper = upper;
    m.lower = 8;
    m.compound = true;
    m.beats = upper / 3;
    m.beatTicks = 720;
    return m;
}

bool BuildRhythm(const CRhythmRequest& request, CGenerateRandom& random,
                 std::vector<CRhythmEvent>& events) {
    if (request.measures < 1) return false;
    const CMeterPlan& meter = request.meter;
    // A few tries for a rhythm that shows what the level teaches; the last one is kept.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Each attempt starts from an empty list; otherwise events of a rejected rhythm would stay
        // in front of the new one.
        events.clear();
        bool ok = true;
        for (int m = 0; m < request.measures && ok; ++m) {
            if (m + 1 < request.measures) {
                ok = FillBeats(request, random, m, 0, meter.beats, m == 0, events);
                continue;
            }
            int finalBeats =
                request.finalBeats > 0 ? request.finalBeats : DefaultFinalBeats(meter, random);
            // Keeps the start of the final note from becoming negative when a request asks for
            // more beats than the bar has.
            if (finalBeats > meter.beats) finalBeats = meter.beats;
            // A one-measure exercise still opens with a note before its long last note.
            if (request.measures == 1 && finalBeats == meter.beats) finalBeats = meter.beats - 1;
            // The beats before the final note are filled as usual. When the note takes the whole
            // bar this range is empty, and FillBeats succeeds without adding anything.
            const int from = meter.beats - finalBeats;
            ok = FillBeats(request, random, m, 0, from, m == 0, events);
            if (ok)
                AppendFigure(FinalValue(meter, finalBeats), m, from * meter.beatTicks, Basic,
                             events);
        }
        // A measure that cannot be filled ends the search at once; only a complete rhythm that
        // fails the tests below is tried again.
        if (!ok) return false;
        // Ties come after all measures are filled because a tie may reach over the barline, and
        // before the tests so that they can satisfy them.
        if (request.features & Ties) AddTies(request, random, events);
        if (request.shows && !request.shows(events)) continue;
        if (request.teach == 0) return true;
        for (const CRhythmEvent& e : events)
            if (e.feature & request.teach) return true;
    }
    // Reached when no attempt passed the tests. The last rhythm is still returned with true, so
    // success alone does not promise that the taught feature appears.
    return !events.empty();
}

bool HasNoteValue(const std::vector<CRhythmEvent>& events, const std::string& value) {
    return std::any_of(events.begin(), events.end(),
                       [&value](const CRhythmEvent& e) { return !e.rest && e.value == value; });
}

bool HasRest(const std::vector<CRhythmEvent>& events) {
    return std::any_of(events.begin(), events.end(), [](const CRhythmEvent& e) { return e.rest; });
}

// The marks have a fixed order: triplet opening, pitch or rest, value, tie, given mark, triplet
// closing. A given first note of a triplet reads "3{C4:8!" and a tied quarter "C4:4~".
std::string RhythmEventToken(const CRhythmEvent& e, const std::string& pitch, bool given) {
    std::string t;
    if (e.tupletOpen) t += "3{";
    t += e.rest ? std::string("r") : pitch;
    t += ":" + e.value;
    if (e.tie) t += "~";
    if (given) t += "!";
    if (e.tupletClose) t += "}";
    return t;
}

std::string VoiceLines(const std::string& voice, const std::vector<CRhythmEvent>& events,
                       const std::vector<std::string>& tokens, int measures) {
    std::string out;
    // The position runs on across measures, so events must be sorted by measure; one out of order
    // would stop the output of all that follow.
    size_t i = 0;
    for (int m = 0; m < measures; ++m) {
        if (m % 4 == 0) out += voice + ":";
        bool any = false;
        for (; i < events.size() && events[i].measure == m; ++i) {
            out += " " + tokens[i];
            any = true;
        }
        // A measure without events still gets a placeholder, which keeps the number of bars equal
        // to the measure count.
        if (!any) out += " _";
        // The last measure closes with "|." wherever it falls; otherwise every fourth one ends the
        // line. Six measures give one line of four and one of two, each starting with the voice
        // name.
        out += m + 1 == measures ? " |.\n" : (m % 4 == 3 ? " |\n" : " |");
    }
    return out;
}
