/*
 * Turns an exercise into a list of faults, or into a report on each of its harmony symbols. Both
 * entry points build a CCheckScore first, and the checks work on that alone. CheckExercise tests
 * how full the measures are, picks the rules for one, two or four voices by counting those with
 * notes, then compares the symbols with the notes and sorts the faults by place.
 * CheckHarmonySymbols runs the same comparison but returns an entry for every symbol, matching or
 * not.
 */
#include "rules/RuleChecker.h"

#include <algorithm>
#include <set>

#include "notation/Clef.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "rules/CheckRules.h"
#include "rules/CheckScore.h"

namespace {

// True when a line is a rhythm: on a percussion staff, or every note on one pitch.
bool IsRhythmLine(const CCheckVoice& voice) {
    // A line without any notes also counts as a rhythm, since its set of pitches is empty.
    if (voice.clef == Clef::Percussion) return true;
    std::set<int> pitches;
    for (const CCheckNote& n : voice.notes)
        if (!n.rest) pitches.insert(n.pitch.midi);
    return pitches.size() <= 1;
}

bool HasNotes(const CCheckVoice& voice) {
    return std::any_of(voice.notes.begin(), voice.notes.end(),
                       [](const CCheckNote& n) { return !n.rest; });
}

}  // namespace

std::vector<CRuleFault> CheckExercise(const CMusicDoc& exercise) {
    const CCheckScore score(exercise);
    CFaultList faults;
    CheckMeasureFill(score, faults);

    std::vector<int> lines;  // voices that hold notes
    bool chords = false;
    for (size_t v = 0; v < score.voices.size(); ++v) {
        if (!HasNotes(score.voices[v])) continue;
        lines.push_back(static_cast<int>(v));
        chords = chords || score.voices[v].hasChords;
    }
    std::set<int> staffs;
    for (int v : lines) staffs.insert(score.voices[v].staff);

    // Voices with chords get none of the part-writing rules. The chorale also needs exactly four
    // voices in the score, because CheckChorale uses indexes 0 to 3 rather than the list of lines.
    if (!chords && lines.size() == 1) {
        const CCheckVoice& voice = score.voices[lines[0]];
        // A rhythm has no pitch rules, and its last note may be short before a final rest.
        if (!IsRhythmLine(voice)) {
            CheckLastNoteLong(score, voice, faults);
            CheckMelody(score, voice, faults);
        }
    } else if (!chords && lines.size() == 2) {
        CheckTwoPart(score, lines[0], lines[1], faults);
    } else if (!chords && lines.size() == 4 && staffs.size() == 2 && score.voices.size() == 4) {
        CheckChorale(score, faults);
    }
    // Fewer than four single-note lines may leave chord tones out, so only foreign tones and
    // silence are faults there.
    const bool strict = !chords && lines.size() >= 4;
    for (const CPlacedSymbol& placed : ReadSymbols(score)) {
        const auto notes = SoundingAt(score, placed.symbol->start);
        // A pivot has to fit the notes in both of its readings, and each one that fails adds a
        // fault.
        for (int c = 0; c < (placed.read.pivot ? 2 : 1); ++c) {
            if (!placed.read.chords[c].known) continue;
            const std::string why = ChordMismatch(placed.read.chords[c], notes, strict);
            if (!why.empty())
                faults.push_back(MakeFault(
                    score, "harmony-mismatch", placed.symbol->measure, placed.symbol->time, "",
                    placed.symbol->text + " does not match the notes: " + why));
        }
    }
    // The stable sort keeps faults on the same beat in the order the checks found them.
    std::stable_sort(faults.begin(), faults.end(), [](const CRuleFault& a, const CRuleFault& b) {
        return a.measure != b.measure ? a.measure < b.measure : a.beat < b.beat;
    });
    return faults;
}

std::vector<CSymbolCheck> CheckHarmonySymbols(const CMusicDoc& exercise) {
    const CCheckScore score(exercise);
    int lines = 0;
    for (const CCheckVoice& v : score.voices) lines += HasNotes(v) ? 1 : 0;
    std::vector<CSymbolCheck> out;
    for (const CPlacedSymbol& placed : ReadSymbols(score)) {
        CSymbolCheck check;
        check.measure = score.MeasureNumber(placed.symbol->measure);
        check.beat = score.BeatOf(placed.symbol->measure, placed.symbol->time);
        check.symbol = placed.symbol->text;
        auto notes = SoundingAt(score, placed.symbol->start);
        std::vector<const CCheckNote*> sorted;
        for (const CCheckNote* n : notes)
            if (n) sorted.push_back(n);
        // Only this copy is sorted, to list the notes from the bass up. ChordMismatch gets the
        // unsorted list, nulls included.
        std::sort(sorted.begin(), sorted.end(), [](const CCheckNote* a, const CCheckNote* b) {
            return a->pitch.midi < b->pitch.midi;
        });
        for (const CCheckNote* n : sorted)
            check.notes += (check.notes.empty() ? "" : " ") + n->pitch.Name();
        check.read = placed.read.chords[0].known;
        // Starts true for a readable symbol, and any failing reading turns it false. The first
        // reason found is the one kept.
        check.matches = check.read;
        for (int c = 0; c < (placed.read.pivot ? 2 : 1); ++c) {
            const CNamedChord& chord = placed.read.chords[c];
            if (!chord.known) continue;
            const std::string why = ChordMismatch(chord, notes, lines >= 4);
            if (!why.empty()) {
                check.matches = false;
                if (check.reason.empty()) check.reason = why;
            }
        }
        if (check.read) check.chord = placed.read.chords[0].Spelled();
        out.push_back(check);
    }
    return out;
}
