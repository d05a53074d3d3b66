// Tooltips of error marks.
#include "evaluate/MarkDescription.h"

#include "evaluate/ErrorMark.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

namespace {

// Semitones of the natural notes above C.
constexpr int kNaturalSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr char kLetters[] = "CDEFGAB";

// Rounds towards minus infinity where plain division would round towards zero, for a positive b.
// FloorDiv(-1, 7) is -((1 + 6) / 7) = -1, so the step just below middle C falls in the octave
// below it.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The score that holds a note or harmony symbol, or null.
const CMusicDoc* ScoreOf(const CNoteObject* object) {
    // Climbs the owner links from the object itself until one of them turns out to be a score.
    for (const CNoteObject* o = object; o; o = o->m_pOwner)
        if (const auto* score = dynamic_cast<const CMusicDoc*>(o)) return score;
    return nullptr;
}

// The exercise's first note or rest starting at a place, or null.
const CNote* ExerciseNoteAt(const CMusicDoc& exercise, const ERRORLOCATION& at) {
    // The place is taken from a mark outside the exercise, so it may name a measure, staff or
    // layer the exercise does not have. Each index is checked before it is used.
    if (at.nMeasure < 0 || at.nMeasure >= exercise.GetMeasureCount()) return nullptr;
    const CMeasure* m = exercise.GetMeasure(at.nMeasure);
    if (at.nStaff < 0 || at.nStaff >= m->GetSize()) return nullptr;
    const auto& layers = m->GetStaff(at.nStaff)->Layers();
    if (at.nLayer < 0 || at.nLayer >= static_cast<int>(layers.size())) return nullptr;
    for (POSITION p = layers[at.nLayer]->GetHeadPosition(); p; p = p->pNext) {
        const auto* n = static_cast<const CNote*>(p->pObject);
        // Only an exact start time matches; a note still sounding from earlier does not count. In
        // a chord the first note stored is the one returned.
        if (n->m_nAbsTime == at.nTime) return n;
    }
    return nullptr;
}

std::string NoteWithPitch(const CNote& n) {
    std::string text = ValueName(n);
    if (!n.IsRest()) text += " (" + PitchName(n) + ")";
    return text;
}

}  // namespace

std::string MarkKindTitle(int kind) {
    switch (kind) {
        case ErrorPitch:
            return "Pitch";
        case ErrorRhythm:
            return "Rhythm";
        case ErrorRoot:
            return "Root";
        case ErrorInversion:
            return "Inversion";
        case ErrorKey:
            return "Key";
        default:
            return "";
    }
}

// Spells from the staff position and takes the accidental from the distance to the MIDI value.
// Position 1 with MIDI 58: steps -1, letter 6 (B), octave 3, natural 59, difference -1, so "B♭3".
std::string PitchName(const CNote& note) {
    // Positions count diatonic steps from middle C, growing downwards.
    const int steps = -static_cast<int>(note.m_nPos);
    const int letter = ((steps % 7) + 7) % 7;
    const int octave = 4 + FloorDiv(steps, 7);
    // MIDI puts middle C at 60, hence the octave plus one: 12 * (4 + 1) + 0.
    const int natural = 12 * (octave + 1) + kNaturalSemitones[letter];
    std::string name(1, kLetters[letter]);
    switch (note.m_nMidiVal - natural) {
        case -2:
            name += "♭♭";
            break;
        case -1:
            name += "♭";
            break;
        case 0:
            break;
        case 1:
            name += "♯";
            break;
        case 2:
            name += "♯♯";
            break;
        default:
            // More than two semitones from the natural note has no spelling here, so the bare
            // number is shown.
            return "MIDI note " + std::to_string(note.m_nMidiVal);
    }
    return name + std::to_string(octave);
}

std::string ValueName(const CNote& note) {
    static const char* const kValues[] = {"breve", "whole", "half", "quarter", "eighth",
                                          "16th",  "32nd",  "64th", "128th"};
    // Rest codes are shifted back so that notes and rests share one table, whose first entry
    // belongs to code 1.
    const int code = note.IsRest() ? note.m_nValue - NoteValue::RestOffset : note.m_nValue;
    if (code < 1 || code > 9) return "a note of unknown value";
    std::string text;
    if (note.m_nDot == 1) text += "dotted ";
    if (note.m_nDot == 2) text += "double-dotted ";
    if (note.m_nDot >= 3) text += "triple-dotted ";
    text += kValues[code - 1];
    text += note.IsRest() ? " rest" : " note";
    if (note.m_nTuplet >= 2) text += " in a group of " + std::to_string(note.m_nTuplet);
    // Of the possible first words only "eighth" begins with an e; "dotted eighth" takes "a".
    return (text[0] == 'e' ? "an " : "a ") + text;
}

std::string DescribeMark(const CErrorMark& mark, const CMusicDoc& exercise) {
    const std::string title = MarkKindTitle(mark.m_nKind);
    if (title.empty() || !mark.m_pObject) return title;
    const bool fromExercise = ScoreOf(mark.m_pObject) == &exercise;
    if (mark.IsNoteMark()) {
        const auto* marked = dynamic_cast<const CNote*>(mark.m_pObject);
        // An object from the exercise is itself what should be described. For an object of the
        // student's, the exercise is searched at the same place.
        const CNote* there = fromExercise ? marked : ExerciseNoteAt(exercise, mark.Locate());
        if (!there) return title + ": the exercise has no note or rest starting here.";
        // A pitch mark names the pitch alone, but a rest has none and is named by its value. Other
        // note marks give both.
        if (mark.m_nKind == ErrorPitch)
            return title + ": the exercise has " +
                   (there->IsRest() ? ValueName(*there) : PitchName(*there)) + " here.";
        return title + ": the exercise has " + NoteWithPitch(*there) + " here.";
    }
    const auto* symbol = dynamic_cast<const CHarmony*>(mark.m_pObject);
    if (!symbol) return title;
    if (!fromExercise) return title + ": the exercise has no symbol here.";
    return title + ": the exercise has " + symbol->m_strSymbol + " here.";
}
