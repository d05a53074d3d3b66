// CEvaluator: options block, options text, and the comparison of a student's
// score with the exercise score.
#include "evaluate/Evaluator.h"

#include "notation/Archive.h"
#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

// Grades a student's score against an exercise score and keeps the marks, counters and percentage
// of the run. The options live in named fields but are also reached by index through OptionSlot,
// which loading, storing and copying use; a second copy, m_nExerciseOptions, is the baseline that
// the reduced-grading label is measured against. Evaluate drives a run: it clears the results,
// counts the gradable items, lets the note and analysis comparisons append marks, and turns both
// totals into a score. The comparisons share state that must be fresh for a run: the rhythm
// positions already marked and the roots remembered from symbol to symbol.
CEvaluator::CEvaluator() {
    SetDefaultOptions();
}

void CEvaluator::SetDefaultOptions() {
    m_bCadential64 = 1;
    m_bAnalysis = 1;
    m_bRootCase = 0;
    m_bCheckKeys = 0;
    m_bPivots = 0;
    m_bPitch = 1;
    m_bIgnoreEnharmonic = 0;
    m_bRhythm = 1;
    static const int32_t kSolo[7] = {1, 0, 0, 0, 0, 0, 1};
    static const int32_t kSoloVoices[7] = {0, 0, 0, 0, 0, 0, 3};
    for (int i = 0; i < 7; ++i) {
        m_bSoloClefs[i] = kSolo[i];
        m_nSoloVoices[i] = kSoloVoices[i];
    }
    m_bAllVoices = 0;
    m_bVoices[0] = 1;
    m_bVoices[1] = 0;
    m_bVoices[2] = 0;
    m_bVoices[3] = 1;
    m_nRhythmLevel = 0;
    m_bOptionsEditable = 1;
    // The baseline is copied last, once each field has its default, so ReducedOptionsLabel finds
    // no difference on a fresh evaluator.
    for (int i = 0; i < kOptionCount; ++i) m_nExerciseOptions[i] = *OptionSlot(i);
}

void CEvaluator::SetExerciseOptions(const int32_t values[kOptionCount]) {
    for (int i = 0; i < kOptionCount; ++i) {
        *OptionSlot(i) = values[i];
        // Writing both copies keeps the baseline equal to the options in force; only a later
        // change to a field can make them differ.
        m_nExerciseOptions[i] = values[i];
    }
}

void CEvaluator::TakeOptionsOf(const CEvaluator& other) {
    for (int i = 0; i < kOptionCount; ++i) {
        *OptionSlot(i) = *other.OptionSlot(i);
        // The baseline is copied separately instead of being taken from the options in force, so a
        // reduction present in the other evaluator still shows in this one's label.
        m_nExerciseOptions[i] = other.m_nExerciseOptions[i];
    }
}

namespace {
// How strictly a rhythm level compares: starting times, lengths, notation. Levels other than
// 0 and 2 compare as level 1 does.
int RhythmStrictness(int level) {
    return level == 0 ? 0 : level == 2 ? 2 : 1;
}

// The last word is joined with "and", the earlier ones with commas: three words give "pitch,
// rhythm and analysis", two give "pitch and rhythm". A single word is returned unchanged and an
// empty list gives an empty text.
std::string JoinWithAnd(const std::vector<const char*>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
        text += words[i];
    }
    return text;
}
}  // namespace

std::string CEvaluator::ReducedOptionsLabel() const {
    // The temporary evaluator gives the baseline array named fields, so x is what the exercise
    // asks and the members of this object are what is in force. The tests below look only for
    // losses; grading more than the exercise asks adds no text.
    CEvaluator x;
    x.SetExerciseOptions(m_nExerciseOptions);
    std::vector<std::string> parts;
    if ((x.m_bPitch && !m_bPitch) || (x.m_bRhythm && !m_bRhythm) ||
        (x.m_bAnalysis && !m_bAnalysis)) {
        // The text names what is still graded, not what was dropped: if an exercise grades all
        // three and rhythm is switched off, the result is "pitch and analysis only".
        std::vector<const char*> kept;
        if (m_bPitch) kept.push_back("pitch");
        if (m_bRhythm) kept.push_back("rhythm");
        if (m_bAnalysis) kept.push_back("analysis");
        parts.push_back(kept.empty() ? "nothing graded" : JoinWithAnd(kept) + " only");
    }
    if (x.m_bPitch && m_bPitch && !x.m_bIgnoreEnharmonic && m_bIgnoreEnharmonic)
        parts.emplace_back("spelling ignored");
    // Strictness is compared instead of the raw level because levels other than 0 and 2 are
    // equivalent. Going from level 2 to 0 gives 0 < 2 and is easier; going from 1 to 7 gives 1 < 1
    // and is not.
    if (x.m_bRhythm && m_bRhythm &&
        RhythmStrictness(m_nRhythmLevel) < RhythmStrictness(x.m_nRhythmLevel))
        parts.emplace_back("easier rhythm");
    // Voices matter only while notes are graded on both sides, and grading all voices can never be
    // fewer. If the exercise grades all voices and that option is now off, the label applies even
    // with the four voice flags set.
    if ((x.m_bPitch || x.m_bRhythm) && (m_bPitch || m_bRhythm) && !m_bAllVoices) {
        bool fewer = x.m_bAllVoices != 0;
        for (int v = 0; v < 4 && !fewer; ++v) fewer = x.m_bVoices[v] && !m_bVoices[v];
        if (fewer) parts.emplace_back("fewer voices");
    }
    // The six-four option is tested the opposite way round from the others: switching it on is
    // what makes grading easier, since it lets a matching pair of symbols skip the root and
    // inversion checks.
    if (x.m_bAnalysis && m_bAnalysis &&
        ((x.m_bCheckKeys && !m_bCheckKeys) || (x.m_bPivots && !m_bPivots) ||
         (x.m_bRootCase && !m_bRootCase) || (!x.m_bCadential64 && m_bCadential64)))
        parts.emplace_back("easier analysis");
    std::string label;
    for (const std::string& part : parts) label += (label.empty() ? "" : ", ") + part;
    return label;
}

int32_t* CEvaluator::OptionSlot(int i) {
    // The const overload holds the only index mapping, so the two cannot drift apart. Casting
    // const away is valid because this overload runs on a non-const object.
    return const_cast<int32_t*>(static_cast<const CEvaluator*>(this)->OptionSlot(i));
}

const int32_t* CEvaluator::OptionSlot(int i) const {
    if (i < 0 || i >= kOptionCount) return nullptr;
    using namespace EvalOption;
    // The array must list the fields in the order of the EvalOption indexes, because Serialize
    // uses these positions as the file order; swapping two entries would change the meaning of
    // stored blocks.
    if (i < SoloClefs) {
        const int32_t* flags[SoloClefs] = {&m_bCadential64,      &m_bAnalysis, &m_bRootCase,
                                           &m_bCheckKeys,        &m_bPivots,   &m_bPitch,
                                           &m_bIgnoreEnharmonic, &m_bRhythm};
        return flags[i];
    }
    // The remaining tests rely on the index ranges ascending without gaps, each one taking what
    // the earlier ones left. Index 17, for example, passes the first three and becomes
    // m_bVoices[17 - 16], the alto flag.
    if (i < AllVoices) return &m_bSoloClefs[i - SoloClefs];
    if (i == AllVoices) return &m_bAllVoices;
    if (i < RhythmLevel) return &m_bVoices[i - Voices];
    if (i == RhythmLevel) return &m_nRhythmLevel;
    if (i < OptionsEditable) return &m_nSoloVoices[i - SoloVoices];
    return &m_bOptionsEditable;
}

const char* CEvaluator::OptionName(int i) {
    // The names must stay in the same order as OptionSlot, since nothing but the shared index ties
    // a name to its field.
    static const char* const kNames[kOptionCount] = {
        "m_bCadential64",    "m_bAnalysis",      "m_bRootCase",         "m_bCheckKeys",
        "m_bPivots",         "m_bPitch",         "m_bIgnoreEnharmonic", "m_bRhythm",
        "m_bSoloClefs[0]",   "m_bSoloClefs[1]",  "m_bSoloClefs[2]",     "m_bSoloClefs[3]",
        "m_bSoloClefs[4]",   "m_bSoloClefs[5]",  "m_bSoloClefs[6]",     "m_bAllVoices",
        "m_bVoices[0]",      "m_bVoices[1]",     "m_bVoices[2]",        "m_bVoices[3]",
        "m_nRhythmLevel",    "m_nSoloVoices[0]", "m_nSoloVoices[1]",    "m_nSoloVoices[2]",
        "m_nSoloVoices[3]",  "m_nSoloVoices[4]", "m_nSoloVoices[5]",    "m_nSoloVoices[6]",
        "m_bOptionsEditable"};
    return i >= 0 && i < kOptionCount ? kNames[i] : "";
}

void CEvaluator::Serialize(CArchive& ar) {
    for (int i = 0; i < kOptionCount; ++i) {
        // Storing writes only the options in force. Loading sets the baseline as well, so whatever
        // was stored counts as the exercise's own options afterwards.
        if (ar.IsStoring())
            ar.WriteInt(*OptionSlot(i));
        else
            m_nExerciseOptions[i] = *OptionSlot(i) = ar.ReadInt();
    }
}

void CEvaluator::BuildOptionsText() {
    m_OptionsText.clear();
    auto append = [this](const char* word) {
        if (!m_OptionsText.empty()) m_OptionsText += ", ";
        m_OptionsText += word;
    };
    if (m_bPitch) append("pitch");
    if (m_bRhythm) append("rhythm");
    if (m_bAnalysis) append("analysis");
    // With all voices on, the single word "all" replaces the voice names and the individual flags
    // are not read.
    if (m_bAllVoices) {
        append("all");
    } else {
        static const char* const kVoices[4] = {"sop", "alt", "ten", "bass"};
        for (int v = 0; v < 4; ++v)
            if (m_bVoices[v]) append(kVoices[v]);
    }
}

// ---------------------------------------------------------------------------
// The run

namespace {
// The cast is unchecked: the position must be non-null and come from a note layer, not from a
// harmony track.
const CNote* NoteAt(POSITION pos) {
    return static_cast<const CNote*>(pos->pObject);
}

// Exercise staff and layer of a voice: Soprano (0, 0), Alto (0, 1), Tenor (1, 0), Bass (1, 1).
int VoiceStaff(int voice) {
    return voice < 2 ? 0 : 1;
}
int VoiceLayer(int voice) {
    return voice == 0 || voice == 2 ? 0 : 1;
}

// A null measure or staff gives a null layer, which CompareLayers treats as a layer with nothing
// written in it.
const CNoteTrack* LayerOf(const CMeasure* measure, int staff, int layer) {
    const CStaff* s = measure ? measure->GetStaff(staff) : nullptr;
    return s ? s->GetLayer(layer) : nullptr;
}
}  // namespace

// The order matters: Reset must precede the comparisons because marks are appended, and
// ComputeScore needs both the item count and the complete mark list. Without an exercise there are
// no items and the score is 0; without a student score the exercise is compared with empty places.
// Layer swaps are looked up after the score and do not affect it.
void CEvaluator::Evaluate(CMusicDoc* exercise, CMusicDoc* student) {
    Reset();
    BuildOptionsText();
    m_ReducedLabel = ReducedOptionsLabel();
    m_pExercise = exercise;
    m_pStudent = student;
    CountItems();
    CompareNotes();
    CompareAnalysis();
    ComputeScore();
    if (exercise && student) m_LayerSwaps = FindLayerSwaps(*exercise, *student);
}

// The item count and score are not cleared here; CountItems and ComputeScore each start by setting
// theirs to 0. The value -1 in the remembered roots means that nothing has been written yet.
void CEvaluator::Reset() {
    m_Errors.clear();
    m_LayerSwaps.clear();
    for (int32_t& n : m_nErrors) n = 0;
    m_RhythmPositions.clear();
    m_nNotesToWrite = m_nNotesRight = m_nNotesGiven = m_nExtraNotes = 0;
    for (auto& side : m_nRememberedRoots)
        for (int& v : side) v = -1;
}

void CEvaluator::AddError(CNoteObject* object, int kind) {
    m_Errors.emplace_back(object, kind);
    // The range test protects the counter array. A mark of an unlisted kind would still be in
    // m_Errors and so still lower the score.
    if (kind >= 0 && kind < kErrorKindCount) ++m_nErrors[kind];
}

bool CEvaluator::MarkRhythmPosition(int measure, int staff, int layer, int time) {
    // insert reports true when the position is new, so the negation gives false on the first call
    // and true on later ones. The call records the position as a side effect and should be made
    // only once an error is established.
    return !m_RhythmPositions.insert(CRhythmPosition{measure, staff, layer, time}).second;
}

void CEvaluator::ComputeScore() {
    m_dScore = 0;
    // Without items the score stays 0 and no division takes place. With 20 items and 3 marks it is
    // 17 / 20, or 85. Marks on extra student notes have no item of their own, so 2 items with 3
    // marks give -50.
    if (m_dItems != 0)
        m_dScore = (m_dItems - static_cast<double>(m_Errors.size())) / m_dItems * 100.0;
}

// ---------------------------------------------------------------------------
// Items

bool CEvaluator::IsTieContinuation(const CNote& note) {
    return Tie::Continues(note.m_nTie);
}

// Take a note, its tie continuation and a rest: level 0 counts only the note, level 2 counts all
// three, and the other levels count the note and the rest. CountItems and CompareLayers both ask
// here, so items and marks follow the same rule.
bool CEvaluator::TakesPartInRhythm(const CNote& note) const {
    if (m_nRhythmLevel == 2) return true;
    if (m_nRhythmLevel == 0) return !note.IsRest() && !IsTieContinuation(note);
    return !IsTieContinuation(note);
}

void CEvaluator::CountItems() {
    m_dItems = 0;
    if (!m_pExercise) return;
    auto countLayer = [this](const CNoteTrack* layer) {
        if (!layer) return;
        for (POSITION p = layer->GetHeadPosition(); p; p = p->pNext) {
            const CNote& note = *NoteAt(p);
            // Rests and tie continuations count as pitch items too, although CompareLayers never
            // marks their pitch; they add items that are right by definition.
            if (m_bPitch) m_dItems += 1;
            if (m_bRhythm && TakesPartInRhythm(note)) m_dItems += 1;
        }
    };
    for (int i = 0; i < m_pExercise->GetMeasureCount(); ++i) {
        const CMeasure* measure = m_pExercise->GetMeasure(i);
        // Each harmony symbol is worth two items, one for its root and one for its inversion. A
        // key error adds a mark without an item of its own.
        if (m_bAnalysis && measure->m_pHarmonyTrack)
            m_dItems += 2.0 * static_cast<double>(measure->m_pHarmonyTrack->GetCount());
        for (int j = 0; j < measure->GetSize(); ++j) {
            const CStaff* staff = measure->GetStaff(j);
            if (m_bAllVoices) {
                for (const CNoteTrack* layer : staff->Layers()) countLayer(layer);
            } else if (j % 2 == 0) {
                if (m_bVoices[0]) countLayer(staff->GetLayer(0));
                if (m_bVoices[1]) countLayer(staff->GetLayer(1));
            } else {
                if (m_bVoices[2]) countLayer(staff->GetLayer(0));
                if (m_bVoices[3]) countLayer(staff->GetLayer(1));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Notes

bool CEvaluator::PitchMatches(const CNoteTrack* layer, const CNote& note, bool strict) const {
    // A rest has no pitch to get wrong, so it passes even when there is no layer to search;
    // CompareLayers leaves its faults to the rhythm comparison.
    if (note.IsRest()) return true;
    if (!layer) return false;
    for (POSITION p = layer->GetHeadPosition(); p; p = p->pNext) {
        const CNote& item = *NoteAt(p);
        // A rest has no pitch: its position and MIDI value are left over from entry.
        if (item.m_nAbsTime != note.m_nAbsTime || item.IsRest()) continue;
        // The search continues past a different pitch at the same time, so a note matches when any
        // member of a chord has its MIDI value, whatever the order.
        if (item.m_nMidiVal != note.m_nMidiVal) continue;
        if (!strict) return true;
        // C sharp and D flat share a MIDI value but differ in position, so they match only when
        // spelling is ignored.
        if (item.m_nPos == note.m_nPos && item.m_nAcc == note.m_nAcc &&
            item.m_nChromStat == note.m_nChromStat)
            return true;
    }
    return false;
}

// Adds up a tie chain within one layer, in 64 bits so that the sum of 32-bit durations cannot
// overflow. With 480 followed by a continuation of 240 the result is 720.
int64_t CEvaluator::TiedLengthAt(POSITION pos) {
    const CNote* note = NoteAt(pos);
    int64_t length = note->m_nDuration;
    int32_t time = note->m_nAbsTime;
    POSITION p = pos->pNext;
    // Items at the same time as the current one, such as other chord members, are skipped first;
    // only the first item at the next later time decides whether the chain goes on. The loop ends
    // at the first item that is not a continuation, or at the end of the layer.
    for (;;) {
        while (p && NoteAt(p)->m_nAbsTime <= time) p = p->pNext;
        if (!p || !IsTieContinuation(*NoteAt(p))) break;
        length += NoteAt(p)->m_nDuration;
        time = NoteAt(p)->m_nAbsTime;
        p = p->pNext;
    }
    return length;
}

int64_t CEvaluator::TiedLength(const CNoteTrack* layer, const CNote& note) {
    // The note is looked up by its address. If the layer is null or does not hold it, its own
    // duration is the answer.
    POSITION pos = layer ? layer->Find(&note) : nullptr;
    return pos ? TiedLengthAt(pos) : note.m_nDuration;
}

bool CEvaluator::RhythmMatches(const CNoteTrack* layer, const CNote& note) const {
    if (!layer) return false;
    POSITION found = nullptr;
    // Only the first item at the time is taken; other chord members at that time are not consulted
    // for the length.
    for (POSITION p = layer->GetHeadPosition(); p && !found; p = p->pNext)
        if (NoteAt(p)->m_nAbsTime == note.m_nAbsTime) found = p;
    if (!found) return false;
    // Sound and silence never match: a note written where the other score rests (or a rest
    // where it sounds) is wrong at every level, whatever its length.
    if (NoteAt(found)->IsRest() != note.IsRest()) return false;
    if (m_nRhythmLevel == 0) return true;
    // Level 2 compares written durations without adding ties, because the continuations take part
    // as items of their own at this level.
    if (m_nRhythmLevel == 2) return NoteAt(found)->m_nDuration == note.m_nDuration;
    // Tied totals make different notations equal: a half note of 960 matches two tied quarters of
    // 480 each here, while at level 2 it does not.
    return TiedLengthAt(found) == TiedLength(note.GetTrack(), note);
}

// Works in two passes. The first judges each exercise item against the student's layer; the second
// looks for student items whose rhythm the exercise does not bear out. Both record rhythm errors
// under the same place, so one time in a layer gets at most one rhythm mark.
void CEvaluator::CompareLayers(const CNoteTrack* exercise, const CNoteTrack* student, int measure,
                               int staff, int layer) {
    const bool strict = m_bIgnoreEnharmonic == 0;
    if (exercise) {
        for (POSITION p = exercise->GetHeadPosition(); p; p = p->pNext) {
            auto* note = static_cast<CNote*>(p->pObject);
            // An option that is off counts as right, so it neither makes a mark nor keeps the note
            // out of m_nNotesRight.
            const bool pitchRight =
                !m_bPitch || IsTieContinuation(*note) || PitchMatches(student, *note, strict);
            const bool rhythmRight =
                !m_bRhythm || !TakesPartInRhythm(*note) || RhythmMatches(student, *note);
            if (!pitchRight) AddError(note, ErrorPitch);
            // The position is recorded only after the rhythm proved wrong, so the order of the two
            // tests must stay. A chord of three notes at a missed time gets one rhythm mark, yet
            // each of the three counts as not right below.
            if (!rhythmRight && !MarkRhythmPosition(measure, staff, layer, note->m_nAbsTime))
                AddError(note, ErrorRhythm);
            // The notes the student had to write, counted by the note heads he writes: a tie's
            // continuation is judged with the note it continues.
            if (note->IsRest() || IsTieContinuation(*note)) continue;
            // Locked notes are compared and can be marked like others; they are only kept apart
            // from the notes the student had to write.
            if (note->m_bLocked) {
                ++m_nNotesGiven;
            } else {
                ++m_nNotesToWrite;
                if (pitchRight && rhythmRight) ++m_nNotesRight;
            }
        }
    }
    // This pass checks rhythm only, since a wrong pitch was already marked on the exercise's note.
    // If the exercise has nothing at time 240 and the student wrote a note there, the mark goes on
    // the student's note.
    if (student && m_bRhythm) {
        for (POSITION p = student->GetHeadPosition(); p; p = p->pNext) {
            auto* note = static_cast<CNote*>(p->pObject);
            if (TakesPartInRhythm(*note) && !RhythmMatches(exercise, *note) &&
                !MarkRhythmPosition(measure, staff, layer, note->m_nAbsTime)) {
                AddError(note, ErrorRhythm);
                // A note with the wrong length at a time where the exercise sounds is an error but
                // not an extra note; one written against a rest or nothing is. A chord of extra
                // notes adds one, as only the first gets past the position test.
                if (!note->IsRest() && !SoundsAt(exercise, note->m_nAbsTime)) ++m_nExtraNotes;
            }
        }
    }
}

bool CEvaluator::SoundsAt(const CNoteTrack* layer, int32_t time) {
    if (!layer) return false;
    for (POSITION p = layer->GetHeadPosition(); p; p = p->pNext)
        if (NoteAt(p)->m_nAbsTime == time && !NoteAt(p)->IsRest()) return true;
    return false;
}

bool CEvaluator::ExerciseStaffHasTwoLayers(int staff) const {
    if (!m_pExercise) return false;
    // Both layers must hold something in the same measure; one layer used here and the other
    // elsewhere does not count.
    for (int i = 0; i < m_pExercise->GetMeasureCount(); ++i)
        if (StaffHasTwoLayers(m_pExercise->GetMeasure(i)->GetStaff(staff))) return true;
    return false;
}

bool CEvaluator::HasStudentNote(const CNoteTrack* layer) {
    if (!layer) return false;
    for (POSITION p = layer->GetHeadPosition(); p; p = p->pNext)
        if (!NoteAt(p)->m_bLocked) return true;
    return false;
}

bool CEvaluator::StaffHasTwoLayers(const CStaff* staff) {
    if (!staff) return false;
    const CNoteTrack* first = staff->GetLayer(0);
    const CNoteTrack* second = staff->GetLayer(1);
    return first && second && !first->IsEmpty() && !second->IsEmpty();
}

int CEvaluator::SoloClefRow(int clef) {
    // The rows follow the clef codes from treble to the C baritone; the F baritone shares the
    // baritone row and bass comes last.
    if (clef >= Clef::Treble && clef <= Clef::BaritoneC) return clef;
    if (clef == Clef::BaritoneF) return SoloClefRow(Clef::BaritoneC);
    if (clef == Clef::Bass) return SoloClefRow(Clef::BaritoneC) + 1;
    if (clef == Clef::Percussion) return SoloClefRow(Clef::Alto);
    return -1;
}

// Starts from staff -1, the result for a voice not found, and tries two ways in turn: the usual
// staff and layer if the student writes that staff in two layers anywhere, then a staff whose clef
// is assigned to the voice.
void CEvaluator::FindVoice(int voice, int& staff, int& layer) const {
    staff = -1;
    layer = 0;
    if (!m_pStudent) return;
    const int s = VoiceStaff(voice);
    const int l = VoiceLayer(voice);
    // A staff written in two layers holds the voice in its usual place.
    const int count = m_pStudent->GetMeasureCount();
    for (int i = 0; i < count; ++i) {
        const CMeasure* measure = m_pStudent->GetMeasure(i);
        if (measure->GetSize() <= s) return;
        if (StaffHasTwoLayers(measure->GetStaff(s))) {
            staff = s;
            layer = l;
            return;
        }
    }
    // Otherwise a solo staff whose clef is assigned to the voice.
    const CMeasure* first = nullptr;
    // Clefs are read from the first measure that has staffs, so a later clef change does not move
    // the voice.
    for (int i = 0; i < count && !first; ++i)
        if (m_pStudent->GetMeasure(i)->GetSize() > 0) first = m_pStudent->GetMeasure(i);
    if (!first) return;
    for (int t = 0; t < first->GetSize(); ++t) {
        const CStaff* candidate = first->GetStaff(t);
        const CClef* clef = candidate->m_ClefTrack.FirstClef();
        if (!clef) continue;
        const int row = SoloClefRow(clef->m_nClef);
        // With the default options the treble row holds voice 0 and the bass row voice 3, so a
        // bass-clef staff answers for the bass. The loop does not stop at a hit; of several
        // matching staffs the last is used.
        if (row < 0 || m_nSoloVoices[row] != voice) continue;
        staff = t;
        // The layer with notes the student entered is preferred, so a layer holding only given
        // notes is not mistaken for his answer.
        if (HasStudentNote(candidate->GetLayer(0)))
            layer = 0;
        else if (HasStudentNote(candidate->GetLayer(1)))
            layer = 1;
    }
}

void CEvaluator::CompareNotes() {
    if (!m_bPitch && !m_bRhythm) return;
    if (!m_pExercise) return;
    auto studentMeasure = [this](int i) {
        return m_pStudent ? m_pStudent->GetMeasure(i) : nullptr;
    };
    if (m_bAllVoices) {
        for (int i = 0; i < m_pExercise->GetMeasureCount(); ++i) {
            const CMeasure* measure = m_pExercise->GetMeasure(i);
            const CMeasure* answer = studentMeasure(i);
            for (int j = 0; j < measure->GetSize(); ++j) {
                const CStaff* staff = measure->GetStaff(j);
                for (size_t k = 0; k < staff->Layers().size(); ++k) {
                    const int layer = static_cast<int>(k);
                    // With all voices graded, layers are paired by staff and layer index and
                    // FindVoice is not used.
                    CompareLayers(staff->Layers()[k], LayerOf(answer, j, layer), i, j, layer);
                }
            }
        }
        return;
    }
    for (int voice = 0; voice < 4; ++voice) {
        if (!m_bVoices[voice]) continue;
        const int staff = VoiceStaff(voice);
        const int layer = VoiceLayer(voice);
        // Where the exercise writes two voices on one staff, each voice is its own layer, and
        // an empty layer is a voice left unwritten, whatever the other layer holds. A voice
        // alone on its staff may stand in either layer or on a staff its clef names; one that
        // is nowhere is compared with its own empty place, so that every note counts.
        int studentStaff = staff, studentLayer = layer;
        if (!ExerciseStaffHasTwoLayers(staff)) {
            FindVoice(voice, studentStaff, studentLayer);
            if (studentStaff < 0) {
                studentStaff = staff;
                studentLayer = layer;
            }
        }
        for (int i = 0; i < m_pExercise->GetMeasureCount(); ++i) {
            const CMeasure* measure = m_pExercise->GetMeasure(i);
            if (measure->GetSize() == 0) break;
            // Marks are filed under the exercise's staff and layer even when the student's voice
            // was found elsewhere, so both passes of CompareLayers refer to the same place.
            CompareLayers(LayerOf(measure, staff, layer),
                          LayerOf(studentMeasure(i), studentStaff, studentLayer), i, staff, layer);
        }
    }
}

// ---------------------------------------------------------------------------
// Analysis

namespace {
bool SameTriple(const int8_t a[3], const int8_t b[3]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
bool IsTriple(const int8_t f[3], int a, int b, int c) {
    return f[0] == a && f[1] == b && f[2] == c;
}
}  // namespace

// Triples in the same group are different ways of writing one inversion: {6, 5, -1} and {6, 5, 3}
// both give group 5, and a symbol without figures falls into group 0 with {5, 3, -1}.
int CEvaluator::FigureGroup(const int8_t figures[3]) {
    // -1 marks an absent digit; an empty row ends a group.
    static const int8_t kGroups[7][6][3] = {
        {{-1, -1, -1}, {8, 5, 3}, {5, 3, -1}, {5, -1, -1}, {3, -1, -1}, {8, -1, -1}},
        {{6, 3, -1}, {6, -1, -1}, {8, 6, 3}},
        {{4, 2, -1}, {2, -1, -1}, {6, 4, 2}},
        {{4, 3, -1}, {6, 4, 3}},
        {{7, -1, -1}, {7, 5, 3}, {7, 5, -1}, {7, 3, -1}},
        {{6, 5, -1}, {6, 5, 3}},
        {{6, 4, -1}, {8, 6, 4}},
    };
    for (int g = 0; g < 7; ++g)
        for (const auto& member : kGroups[g]) {
            // Rows left out of a group's initializer are filled with zeros, so a first digit of 0
            // means the group has no more members. The first group uses all six rows and ends with
            // the loop.
            if (member[0] == 0) break;
            if (SameTriple(member, figures)) return g;
        }
    return -1;
}

bool CEvaluator::FiguresMatch(const int8_t a[3], const int8_t b[3]) {
    if (SameTriple(a, b)) return true;
    const int group = FigureGroup(a);
    // The test for a valid group is needed because two different triples outside the table both
    // give -1 and would otherwise match.
    return group >= 0 && group == FigureGroup(b);
}

bool CEvaluator::KeyMatches(const CHarmony& exercise, const CHarmony& student) const {
    return exercise.m_Chord[0].nKey == student.m_Chord[0].nKey ||
           exercise.m_Chord[1].nKey == student.m_Chord[1].nKey;
}

bool CEvaluator::RootMatches(const CHarmony& exercise, const CHarmony& student) {
    int own[2][4];
    const CHarmony* symbols[2] = {&exercise, &student};
    for (int side = 0; side < 2; ++side) {
        const CHarmony& h = *symbols[side];
        own[side][0] = h.m_Chord[0].nRoot;
        own[side][1] = h.m_Chord[0].nApplied;
        own[side][2] = h.m_Chord[1].nRoot;
        own[side][3] = h.m_Chord[1].nApplied;
        // Unless case counts, values above 32 are folded onto the lower ones: 37 becomes 5, so V
        // and v compare equal. An absent value of -1 is not touched.
        if (!m_bRootCase)
            for (int& v : own[side])
                if (v > 32) v -= 32;
    }
    int value[2][4];
    // A value the symbol leaves out is taken from the same side's memory. If both sides wrote 5
    // earlier and now only the student repeats it, the exercise's -1 reads as 5 and the roots
    // match.
    for (int side = 0; side < 2; ++side)
        for (int p = 0; p < 4; ++p)
            value[side][p] = own[side][p] == -1 ? m_nRememberedRoots[side][p] : own[side][p];
    const bool first = value[0][0] == value[1][0] && value[0][1] == value[1][1];
    const bool second = value[0][2] == value[1][2] && value[0][3] == value[1][3];
    bool match;
    if (m_bPivots)
        match = first && second;
    else
        // The second chord counts only when the student actually named one.
        match = first || (second && own[1][2] != -1);
    // The memory is updated after the comparison and whether or not it matched, so a wrong root of
    // the student carries over to his next symbol without a numeral. Absent values leave the
    // memory as it is, so symbols must be passed in score order.
    for (int side = 0; side < 2; ++side)
        for (int p = 0; p < 4; ++p)
            if (own[side][p] != -1) m_nRememberedRoots[side][p] = own[side][p];
    return match;
}

bool CEvaluator::InversionMatches(const CHarmony& exercise, const CHarmony& student) const {
    const bool first = FiguresMatch(exercise.m_nFigures[0], student.m_nFigures[0]);
    // Without a second chord from the student only the first figures decide. Otherwise two empty
    // second triples would be equal and let a wrong first inversion pass.
    if (student.m_Chord[1].nRoot == -1) return first;
    const bool second = FiguresMatch(exercise.m_nFigures[1], student.m_nFigures[1]);
    return m_bPivots ? first && second : first || second;
}

bool CEvaluator::IsCadential64(const CHarmony& x) {
    const auto* track = dynamic_cast<const CHarmonyTrack*>(x.m_pOwner);
    POSITION pos = track ? track->Find(&x) : nullptr;
    // The resolution must be in the same track, and each measure has its own, so the last symbol
    // of a measure never qualifies.
    if (!pos || !pos->pNext) return false;
    const auto& n = *static_cast<const CHarmony*>(pos->pNext->pObject);
    auto tonicOrDominant = [](int r) { return r == 1 || r == 33 || r == 5 || r == 37; };
    auto dominant = [](int r) { return r == 5 || r == 37; };
    auto sixFour = [](const int8_t f[3]) { return IsTriple(f, 8, 6, 4) || IsTriple(f, 6, 4, -1); };
    auto resolution = [](const int8_t f[3]) {
        return IsTriple(f, 7, 5, 3) || IsTriple(f, 5, 3, -1) || IsTriple(f, 7, -1, -1) ||
               IsTriple(f, -1, -1, -1);
    };
    if (!tonicOrDominant(x.m_Chord[0].nRoot) && !tonicOrDominant(x.m_Chord[1].nRoot)) return false;
    if (!sixFour(x.m_nFigures[0]) && !sixFour(x.m_nFigures[1])) return false;
    // The next symbol resolves if it names the dominant, or if it names no root while this symbol
    // already stands on the dominant in the same chord slot, as when 6 4 moves to 5 3 over one V.
    const bool resolves = dominant(n.m_Chord[0].nRoot) || dominant(n.m_Chord[1].nRoot) ||
                          (n.m_Chord[0].nRoot == -1 && dominant(x.m_Chord[0].nRoot)) ||
                          (n.m_Chord[1].nRoot == -1 && dominant(x.m_Chord[1].nRoot));
    if (!resolves) return false;
    if (!resolution(n.m_nFigures[0]) && !resolution(n.m_nFigures[1])) return false;
    // A following symbol without a numeral is read as the dominant. When case counts, that
    // dominant is the major V a six-four resolves to, not a lower-case v.
    const int dominantRoot = m_bRootCase ? 37 : 5;
    // The caller skips RootMatches for an accepted pair, so the memory is set here for both sides;
    // a next symbol without a numeral is then compared as the dominant. The value is 5 when case
    // is ignored because RootMatches folds 37 to 5.
    for (auto& side : m_nRememberedRoots) {
        side[0] = dominantRoot;
        side[2] = dominantRoot;
    }
    return true;
}

void CEvaluator::CompareAnalysis() {
    if (!m_bAnalysis || !m_pExercise) return;
    // The memory is cleared once for the whole run, not per measure, so a root written in one
    // measure still fills a blank in the next.
    for (auto& side : m_nRememberedRoots)
        for (int& v : side) v = -1;
    for (int i = 0; i < m_pExercise->GetMeasureCount(); ++i) {
        const CHarmonyTrack* track = m_pExercise->GetMeasure(i)->m_pHarmonyTrack.get();
        if (!track) continue;
        const CMeasure* answer = m_pStudent ? m_pStudent->GetMeasure(i) : nullptr;
        const CHarmonyTrack* answerTrack = answer ? answer->m_pHarmonyTrack.get() : nullptr;
        for (POSITION p = track->GetHeadPosition(); p; p = p->pNext) {
            auto* symbol = static_cast<CHarmony*>(p->pObject);
            const CHarmony* given = nullptr;
            for (POSITION q = answerTrack ? answerTrack->GetHeadPosition() : nullptr; q && !given;
                 q = q->pNext)
                if (static_cast<const CHarmony*>(q->pObject)->m_nAbsTime == symbol->m_nAbsTime)
                    given = static_cast<const CHarmony*>(q->pObject);
            // A symbol with no counterpart at its time loses both of its items. It gets no key
            // mark, and the remembered roots stay unchanged because RootMatches is not reached.
            if (!given) {
                AddError(symbol, ErrorRoot);
                AddError(symbol, ErrorInversion);
                continue;
            }
            if (m_bCheckKeys && !KeyMatches(*symbol, *given)) AddError(symbol, ErrorKey);
            if (m_bCadential64 && IsCadential64(*symbol) && IsCadential64(*given)) continue;
            if (!RootMatches(*symbol, *given)) AddError(symbol, ErrorRoot);
            if (!InversionMatches(*symbol, *given)) AddError(symbol, ErrorInversion);
        }
    }
}
