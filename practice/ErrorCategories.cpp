/*
 * Sorts what an exercise asks for into named categories and counts how often each was met and
 * missed. CategorizeExercise turns notes and chord symbols into items, ItemOfMark ties an
 * evaluator's error mark to one of them, and CountCategories joins the two into totals. The
 * category strings are the keys throughout: IsFocusCategory and FocusPhrase match them letter by
 * letter, and the totals go into the recorded attempts, so a renamed category has to change in all
 * these places and no longer meets its older counts.
 */
#include "practice/ErrorCategories.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "analysis/KeyTables.h"
#include "evaluate/Evaluator.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/PitchMath.h"
#include "notation/Staff.h"

namespace {

// Indexed by interval size, which is the staff steps plus one; entry 0 only fills the place.
const char* const kIntervalNames[] = {"",    "unison", "2nd", "3rd",   "4th",
                                      "5th", "6th",    "7th", "octave"};
const char* const kDegreeNames[] = {"tonic",    "supertonic", "mediant",     "subdominant",
                                    "dominant", "submediant", "leading tone"};
const char* const kChoraleVoices[] = {"soprano", "alto", "tenor", "bass"};

// The interval from one written note to the next, by staff steps: "3rd up", "repeated note".
std::string IntervalCategory(const CNote& from, const CNote& to) {
    // Going from position 4 to position 2 gives 2 steps, size 3, "3rd up". Eight steps give size
    // 9, past the table, so "wide leap up". Accidentals do not count: C to C sharp is a "repeated
    // note".
    const int steps = from.m_nPos - to.m_nPos;  // positions count downward
    const int size = std::abs(steps) + 1;
    if (size == 1) return "repeated note";
    const std::string name = size <= 8 ? kIntervalNames[size] : "wide leap";
    return name + (steps > 0 ? " up" : " down");
}

struct CKeyTonic {
    int letter = 0;  // 0 C to 6 B
    int pitchClass = 0;
    bool minor = false;
};

CKeyTonic TonicOf(const CStaff& staff) {
    CKeyTonic t;
    int accidental = 0;
    CKeyTables::UpdateTonic(CKeyTables::KeyIndex(staff.m_Key.m_nKey, staff.m_Key.m_nMode), t.letter,
                            accidental);
    t.minor = staff.m_Key.m_nMode == KeyMode::Minor;
    // The accidental can push this outside 0 to 11, as C flat gives -1. That is harmless only
    // because DegreeCategory wraps its difference with Mod.
    t.pitchClass = kLetterSemitones[t.letter] + (accidental == CKeyTables::kTonicSharp  ? 1
                                                 : accidental == CKeyTables::kTonicFlat ? -1
                                                                                        : 0);
    return t;
}

// The scale degree of a note in its staff's key, or "chromatic note" for a pitch outside the
// scale (in minor the raised sixth and seventh belong to it).
std::string DegreeCategory(const CNote& note, const CKeyTonic& key) {
    // Positions count downward from a C, so the negated position modulo 7 is the letter. In G
    // major (letter 4) a C gives 0 - 4, wrapped to degree 3, the subdominant; its pitch is 5
    // semitones above the tonic, as the major scale has it there.
    const int degree = Mod(Mod(-note.m_nPos, 7) - key.letter, 7);
    const int semis = Mod(note.m_nMidiVal - key.pitchClass, 12);
    const int natural = key.minor ? kNaturalMinorScale[degree] : kMajorScale[degree];
    // In A minor, G sharp is degree 6 at 11 semitones, one above the natural 10, so it belongs to
    // the scale and is called "leading tone" below; G natural stays at 10 and becomes "subtonic".
    // Both forms of the sixth share "submediant".
    const bool raised = key.minor && (degree == 5 || degree == 6) && semis == natural + 1;
    if (semis != natural && !raised) return "chromatic note";
    if (degree == 6) return semis == 11 ? "leading tone" : "subtonic";
    return kDegreeNames[degree];
}

bool IsBeat(const CMeter& meter, int time) {
    // The beat list ends at the first value that is not positive. The start of the measure counts
    // as a beat even when the list is empty.
    for (int i = 0; i < CMeter::kMaxBeats && meter.m_nBeatValue[i] > 0; ++i)
        if (meter.m_nBeatStart[i] == time) return true;
    return time == 0;
}

// The first beat start after a time in its measure (the measure's length when none).
int NextBeat(const CMeter& meter, int time) {
    for (int i = 0; i < CMeter::kMaxBeats && meter.m_nBeatValue[i] > 0; ++i)
        if (meter.m_nBeatStart[i] > time) return meter.m_nBeatStart[i];
    return meter.MeasureLength();
}

// The rhythm cell a note or rest belongs to, from its value and the notes around it.
std::string RhythmCell(const CMeter& meter, const CNote& note, const CNote* before,
                       const CNoteTrack* layer) {
    // The tests below run from special to general and the first match wins, so their order decides
    // the category. A tied sixteenth is "sixteenths" and not "tie", and a note in a triplet is
    // "triplet" whatever its value.
    const int value = note.IsRest() ? note.m_nValue - NoteValue::RestOffset : note.m_nValue;
    if (note.IsRest())
        return IsBeat(meter, note.m_nAbsTime) ? "rest on the beat" : "rest off the beat";
    if (note.m_nTuplet == 3) return "triplet";
    const bool dottedQuarter = value == NoteValue::Quarter && note.m_nDot == 1;
    // The previous note is looked for only within the measure, so an eighth after a barline is not
    // paired with a dotted quarter before it.
    const bool afterDottedQuarter = before && !before->IsRest() &&
                                    before->m_nValue == NoteValue::Quarter && before->m_nDot == 1 &&
                                    value == NoteValue::Eighth && note.m_nDot == 0;
    const bool offBeat = !IsBeat(meter, note.m_nAbsTime);
    const int64_t length = CEvaluator::TiedLength(layer, note);
    // With quarter beats, a quarter starting halfway through a beat sounds past the next one and
    // is a syncopation, while an eighth there ends exactly on it and is not. The dotted quarter
    // and its eighth are exempt, so that the pair keeps its own category wherever it starts.
    if (offBeat && note.m_nAbsTime + length > NextBeat(meter, note.m_nAbsTime) && !dottedQuarter &&
        !afterDottedQuarter)
        return "syncopation across the beat";
    if (dottedQuarter || afterDottedQuarter) return "dotted quarter and eighth";
    if (value == NoteValue::Eighth && note.m_nDot == 1) return "dotted eighth and sixteenth";
    // Larger values are shorter notes, so anything shorter than a sixteenth lands here too.
    if (value >= NoteValue::Sixteenth) return "sixteenths";
    if (note.m_nTie == Tie::Start || note.m_nTie == Tie::Middle) return "tie";
    if (value == NoteValue::Eighth) return "eighths";
    return "quarters and longer";
}

// The chord of an analysis symbol: its first chord's text without a key ("V65"), or
// "cadential six-four" for a tonic six-four followed by a dominant.
std::string ChordCategory(const std::string& text, const std::string& next) {
    // The key is cut first, then the spaces, then whatever follows a pivot sign: "C: vi = G: ii"
    // becomes "vi=G:ii" and then "vi". Only the first colon counts, so the second key goes with
    // the pivot part.
    auto strip = [](const std::string& t) {
        std::string s = t;
        const size_t colon = s.find(':');
        if (colon != std::string::npos) s = s.substr(colon + 1);
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        const size_t pivot = s.find('=');
        if (pivot != std::string::npos) s = s.substr(0, pivot);
        return s;
    };
    const std::string chord = strip(text), after = strip(next);
    // The last symbol of the piece has an empty successor, so a closing "I64" keeps its own name.
    if (chord == "I64" && !after.empty() && after[0] == 'V') return "cadential six-four";
    return chord;
}

// Rests are notes here and stay in the list; other objects in the layer are skipped. A missing
// layer gives an empty list.
std::vector<const CNote*> LayerNotes(const CNoteTrack* layer) {
    std::vector<const CNote*> notes;
    if (!layer) return notes;
    POSITION pos = nullptr;
    for (CNoteObject* o = layer->GetFirst(pos); o; o = layer->GetNext(pos))
        if (const auto* n = dynamic_cast<const CNote*>(o)) notes.push_back(n);
    return notes;
}

}  // namespace

// The items point into the exercise, so it must outlive them. Their order matters as well:
// ItemOfMark counts on the notes of a voice following each other in time.
std::vector<CCategorizedItem> CategorizeExercise(EExerciseKind kind, const CMusicDoc& exercise) {
    std::vector<CCategorizedItem> items;
    const int measures = exercise.GetMeasureCount();
    int staffs = 0;
    // Measures may differ in their number of staffs, so the largest sets the loop, and a measure
    // without the staff is passed over.
    for (int m = 0; m < measures; ++m) staffs = std::max(staffs, exercise.GetMeasure(m)->GetSize());
    // Notes, voice by voice through the whole score, so that intervals cross barlines.
    for (int s = 0; s < staffs; ++s) {
        for (int l = 0; l < 2; ++l) {
            // Unlike the note before, which may be a rest and is forgotten at each barline, this
            // one skips rests and lasts through the score. Locked notes make no item but are still
            // remembered here, so the interval from a locked note to the next open one is counted.
            const CNote* previous = nullptr;  // the last sounding note of the voice
            for (int m = 0; m < measures; ++m) {
                const CMeasure* measure = exercise.GetMeasure(m);
                const CStaff* staff = measure->GetStaff(s);
                if (!staff) continue;
                const CNoteTrack* layer = staff->GetLayer(l);
                const std::vector<const CNote*> notes = LayerNotes(layer);
                const CNote* before = nullptr;
                for (size_t i = 0; i < notes.size(); ++i) {
                    const CNote& note = *notes[i];
                    // One item per chord: its first note.
                    if (i > 0 && notes[i - 1]->m_nAbsTime == note.m_nAbsTime) continue;
                    const bool continuation = CEvaluator::IsTieContinuation(note);
                    if (!note.m_bLocked && !continuation) {
                        CCategorizedItem item;
                        item.object = &note;
                        item.measure = m;
                        item.staff = s;
                        item.layer = l;
                        item.time = note.m_nAbsTime;
                        // A tied continuation directly after this note in the same measure adds
                        // its duration to this later. One across a barline does not, which suits
                        // ItemOfMark, as it compares times within a single measure.
                        item.length = note.m_nDuration;
                        switch (kind) {
                            case EExerciseKind::Rhythm:
                                // Rhythm is the one kind where a rest makes an item. For the
                                // others a rest leaves the categories empty, and the item is
                                // dropped after the switch.
                                item.categories.push_back(
                                    RhythmCell(measure->m_Meter, note, before, layer));
                                break;
                            case EExerciseKind::Melody:
                            case EExerciseKind::TwoPart:
                                if (note.IsRest()) break;
                                if (kind == EExerciseKind::TwoPart)
                                    item.categories.push_back(s == 0 ? "melody" : "bass");
                                // The first note of a voice has no interval. Later melody notes
                                // carry two categories, such as "3rd up" and "dominant", and a
                                // mistake on one counts against both.
                                if (previous)
                                    item.categories.push_back(IntervalCategory(*previous, note));
                                if (kind == EExerciseKind::Melody)
                                    item.categories.push_back(
                                        DegreeCategory(note, TonicOf(*staff)));
                                break;
                            case EExerciseKind::Chorale:
                                if (!note.IsRest())
                                    item.categories.push_back(
                                        kChoraleVoices[std::min(3, s * 2 + l)]);
                                break;
                        }
                        if (!item.categories.empty()) items.push_back(std::move(item));
                    } else if (continuation) {
                        // A tied continuation belongs to the note it continues.
                        if (!items.empty() && items.back().object == before)
                            items.back().length += note.m_nDuration;
                    }
                    if (!note.IsRest()) previous = &note;
                    before = &note;
                }
            }
        }
    }
    // Analysis symbols.
    std::vector<std::pair<const CHarmony*, int>> symbols;
    // All symbols are gathered before any is named, because a six-four at the end of one measure
    // may resolve in the next.
    for (int m = 0; m < measures; ++m) {
        const CHarmonyTrack* track = exercise.GetMeasure(m)->m_pHarmonyTrack.get();
        if (!track) continue;
        POSITION pos = nullptr;
        for (CNoteObject* o = track->GetFirst(pos); o; o = track->GetNext(pos))
            if (const auto* h = dynamic_cast<const CHarmony*>(o)) symbols.push_back({h, m});
    }
    for (size_t i = 0; i < symbols.size(); ++i) {
        const std::string next = i + 1 < symbols.size() ? symbols[i + 1].first->m_strSymbol : "";
        // The staff is not set for a symbol, since ItemOfMark tells symbol items from notes by a
        // negative staff.
        CCategorizedItem item;
        item.object = symbols[i].first;
        item.measure = symbols[i].second;
        item.time = symbols[i].first->m_nAbsTime;
        const std::string chord = ChordCategory(symbols[i].first->m_strSymbol, next);
        // A symbol with nothing left after its key makes no item.
        if (chord.empty()) continue;
        item.categories.push_back(chord);
        items.push_back(std::move(item));
    }
    return items;
}

// The object the mark points to decides when it is one of the items. Otherwise the mark's place is
// used: note marks need the same measure, staff and layer, symbol marks the same measure and exact
// time. Gives -1 when nothing fits.
int ItemOfMark(const std::vector<CCategorizedItem>& items, const CErrorMark& mark) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].object == mark.m_pObject) return static_cast<int>(i);
    const ERRORLOCATION at = mark.Locate();
    int best = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const CCategorizedItem& item = items[i];
        if (item.measure != at.nMeasure) continue;
        if (mark.IsNoteMark()) {
            if (item.staff != at.nStaff || item.layer != at.nLayer) continue;
            // The exercise item sounding at the mark's time; else the last one before it.
            if (item.time <= at.nTime) {
                best = static_cast<int>(i);
                // With items at time 0 of length 48 and at time 72, a mark at 60 falls in the gap
                // and goes to the first, kept in best. A length of 0 is taken as 1, so that such
                // an item still covers its own start.
                if (at.nTime < item.time + std::max(1, item.length)) return best;
            }
        } else if (item.staff < 0 && item.time == at.nTime) {
            return static_cast<int>(i);
        }
    }
    return best;
}

std::vector<CCategoryCount> CountCategories(EExerciseKind kind, const CMusicDoc& exercise,
                                            const CEvaluator& results) {
    const std::vector<CCategorizedItem> items = CategorizeExercise(kind, exercise);
    // A set, so that several marks on one item make it missed once. Four thirds up with two marks
    // on the same note give 4 seen and 1 missed. Marks that match no item are left out.
    std::set<int> missed;
    for (const CErrorMark& mark : results.m_Errors) {
        const int i = ItemOfMark(items, mark);
        if (i >= 0) missed.insert(i);
    }
    std::map<std::string, CCategoryCount> counts;
    for (size_t i = 0; i < items.size(); ++i) {
        for (const std::string& c : items[i].categories) {
            CCategoryCount& count = counts[c];
            count.category = c;
            ++count.seen;
            if (missed.count(static_cast<int>(i))) ++count.missed;
        }
    }
    std::vector<CCategoryCount> out;
    // The map hands the totals over sorted by category name.
    for (auto& [name, count] : counts) out.push_back(count);
    return out;
}

// Needs no evaluation, so it can be asked of an exercise nobody has answered yet.
int CountCategoryItems(EExerciseKind kind, const CMusicDoc& exercise, const std::string& category) {
    int n = 0;
    for (const CCategorizedItem& item : CategorizeExercise(kind, exercise))
        n += static_cast<int>(std::count(item.categories.begin(), item.categories.end(), category));
    return n;
}

// Voice names say where a note stands and not what is hard about it, so they cannot be a focus,
// nor can a repeated note. Any other text that is not empty passes, chord symbols included.
bool IsFocusCategory(const std::string& category) {
    static const std::set<std::string> kVoices = {"melody", "bass",  "soprano",
                                                  "alto",   "tenor", "repeated note"};
    return !category.empty() && !kVoices.count(category);
}

std::string FocusPhrase(const std::string& category) {
    static const std::map<std::string, std::string> kOrdinals = {
        {"2nd", "seconds"},    {"3rd", "thirds"},          {"4th", "fourths"},
        {"5th", "fifths"},     {"6th", "sixths"},          {"7th", "sevenths"},
        {"octave", "octaves"}, {"wide leap", "wide leaps"}};
    // Splitting at the last space keeps two-word names whole: "wide leap down" becomes "wide leaps
    // down" and "3rd up" becomes "thirds up". "rest on the beat" splits too, but its head is no
    // interval, so it goes on to the phrases below.
    const size_t space = category.rfind(' ');
    if (space != std::string::npos) {
        const std::string head = category.substr(0, space), tail = category.substr(space + 1);
        auto it = kOrdinals.find(head);
        if (it != kOrdinals.end() && (tail == "up" || tail == "down"))
            return it->second + " " + tail;
    }
    static const std::map<std::string, std::string> kPhrases = {
        {"triplet", "triplets"},
        {"tie", "ties"},
        {"eighths", "eighths"},
        {"sixteenths", "sixteenths"},
        {"chromatic note", "chromatic notes"},
        {"quarters and longer", "quarters and longer notes"},
        {"rest on the beat", "rests on the beat"},
        {"rest off the beat", "rests off the beat"},
        {"dotted quarter and eighth", "the dotted quarter and eighth"},
        {"dotted eighth and sixteenth", "the dotted eighth and sixteenth"},
        {"syncopation across the beat", "syncopation across the beat"},
        {"cadential six-four", "the cadential six-four"}};
    auto it = kPhrases.find(category);
    if (it != kPhrases.end()) return it->second;
    // Compared without regard to the key, so "leading tone" becomes "the leading tone". Whatever
    // matches nothing here comes back unchanged, so a new category needs its own phrase above if
    // its bare name does not read well.
    for (const char* degree : kDegreeNames)
        if (category == degree) return "the " + category;
    if (category == "subtonic") return "the subtonic";
    return category;  // a chord: "V65"
}
