// The rules of a single melodic line.
#include <algorithm>
#include <cstdlib>

#include "notation/Clef.h"
#include "rules/CheckRules.h"

namespace {

std::string Move(const CCheckNote& a, const CCheckNote& b) {
    return a.pitch.Name() + "\u2192" + b.pitch.Name();
}

// Diatonic steps above middle C of the bottom line of a clef's staff.
int BottomLine(int clef) {
    switch (clef) {
        case Clef::Soprano:
            return 0;  // C4 on the bottom line
        case Clef::MezzoSoprano:
            return -2;  // A3
        case Clef::Alto:
            return -4;  // F3
        case Clef::Tenor:
            return -6;  // D3
        case Clef::BaritoneC:
        case Clef::BaritoneF:
            return -8;  // B2
        case Clef::Bass:
            return -10;  // G2
        default:
            return 2;  // treble: E4
    }
}

// The ledger lines a note needs on a staff of a clef.
int LedgerLines(int clef, int step) {
    const int bottom = BottomLine(clef);
    const int top = bottom + 8;
    if (step < bottom) return (bottom - step) / 2;
    if (step > top) return (step - top) / 2;
    return 0;
}

// The key a melody ends in: its own, or the dominant or relative key it has modulated to,
// recognised by the final note being that key's tonic and its leading tone sounding in the
// last two measures.
CCheckKey FinalKey(const CCheckScore& score, const std::vector<const CCheckNote*>& notes,
                   const CCheckKey& home) {
    const int lastPc = notes.back()->pitch.PitchClass();
    if (lastPc == home.tonic) return home;
    CCheckKey dominant = home;
    dominant.tonic = (home.tonic + 7) % 12;
    dominant.tonicLetter = (home.tonicLetter + 4) % 7;
    CCheckKey relative = home;
    relative.minor = !home.minor;
    relative.tonic = (home.tonic + (home.minor ? 3 : 9)) % 12;
    relative.tonicLetter = (home.tonicLetter + (home.minor ? 2 : 5)) % 7;
    const int lastMeasure = notes.back()->measure;
    for (const CCheckKey& key : {dominant, relative}) {
        if (lastPc != key.tonic) continue;
        const int leading = key.minor ? key.LeadingTone() : (key.tonic + 11) % 12;
        for (const CCheckNote* n : notes)
            if (n->measure >= lastMeasure - 1 && n->pitch.PitchClass() == leading) return key;
    }
    return home;
}

}  // namespace

void CheckMelodicIntervals(const CCheckScore& score, const CCheckVoice& voice, CFaultList& faults,
                           bool inflection) {
    const auto notes = voice.Attacks();
    for (size_t i = 0; i + 1 < notes.size(); ++i) {
        const CCheckNote& a = *notes[i];
        const CCheckNote& b = *notes[i + 1];
        if (CCheckVoice::RestBetween(a, b)) continue;  // a new phrase: no melodic interval
        const CCheckInterval step = CCheckInterval::Between(a.pitch, b.pitch);
        const char q = step.Quality();
        if (q != 'A' && q != 'd') continue;
        if (inflection && q == 'A' && step.generic == 0) continue;  // F F#: an inflection
        const CCheckNote* next = i + 2 < notes.size() && !CCheckVoice::RestBetween(b, *notes[i + 2])
                                     ? notes[i + 2]
                                     : nullptr;
        const CCheckInterval after =
            next ? CCheckInterval::Between(b.pitch, next->pitch) : CCheckInterval{};
        if (q == 'A' && step.generic == 0 && next && after.IsStep() &&
            (after.semitones > 0) == (step.semitones > 0))
            continue;  // a chromatic passing note: F F# G
        if (q == 'd' && next && after.IsStep() && (after.generic > 0) != (step.generic > 0))
            continue;  // a diminished leap that turns back inside it by step
        faults.push_back(MakeFault(score, "melodic-interval", b.measure, b.time, voice.name,
                                   step.Name() + " (" + Move(a, b) + ")"));
    }
}

void CheckMelody(const CCheckScore& score, const CCheckVoice& voice, CFaultList& faults) {
    const auto notes = voice.Attacks();
    if (notes.empty()) return;

    // Range: a tenth at most, and no more than two ledger lines.
    const CCheckNote* low = notes[0];
    const CCheckNote* high = notes[0];
    for (const CCheckNote* n : notes) {
        if (n->pitch.midi < low->pitch.midi) low = n;
        if (n->pitch.midi > high->pitch.midi) high = n;
    }
    const CCheckInterval span = CCheckInterval::Between(low->pitch, high->pitch);
    if (span.generic > 9 || span.semitones > 16) {
        const CCheckNote* later = low->start > high->start ? low : high;
        faults.push_back(MakeFault(score, "melody-range", later->measure, later->time, voice.name,
                                   "the range " + low->pitch.Name() + "\u2013" +
                                       high->pitch.Name() + " is wider than a tenth"));
    }
    for (const CCheckNote* n : notes) {
        const int ledgers = LedgerLines(voice.clef, n->pitch.step);
        if (ledgers > 2)
            faults.push_back(
                MakeFault(score, "ledger-lines", n->measure, n->time, voice.name,
                          n->pitch.Name() + " needs " + std::to_string(ledgers) + " ledger lines"));
    }

    // A leap larger than a fourth turns back by step.
    // Across a rest a new phrase begins: the notes either side do not make a leap.
    for (size_t i = 0; i + 1 < notes.size(); ++i) {
        if (CCheckVoice::RestBetween(*notes[i], *notes[i + 1])) continue;
        const CCheckInterval leap = CCheckInterval::Between(notes[i]->pitch, notes[i + 1]->pitch);
        if (std::abs(leap.generic) <= 3) continue;
        size_t j = i + 2;
        while (j < notes.size() && notes[j]->pitch == notes[i + 1]->pitch) ++j;
        if (j >= notes.size() || CCheckVoice::RestBetween(*notes[j - 1], *notes[j])) continue;
        const CCheckInterval after = CCheckInterval::Between(notes[i + 1]->pitch, notes[j]->pitch);
        if (!after.IsStep() || (after.generic > 0) == (leap.generic > 0))
            faults.push_back(MakeFault(
                score, "leap-recovery", notes[i + 1]->measure, notes[i + 1]->time, voice.name,
                "the leap of a " + leap.Name() + " (" + Move(*notes[i], *notes[i + 1]) +
                    ") is not followed by a step the other way"));
    }
    CheckMelodicIntervals(score, voice, faults);

    // Beginning and end.
    const CCheckKey home = CCheckKey::FromSignature(score.keySignature, score.keyMode);
    const int first = notes.front()->pitch.PitchClass();
    const int third = (home.tonic + (home.minor ? 3 : 4)) % 12;
    if (first != home.tonic && first != third && first != (home.tonic + 7) % 12)
        faults.push_back(MakeFault(score, "melody-begin", notes.front()->measure,
                                   notes.front()->time, voice.name,
                                   "begins on " + notes.front()->pitch.Name() +
                                       ", not on the tonic, third or fifth of " + home.Name()));
    const CCheckKey key = FinalKey(score, notes, home);
    const CCheckNote& last = *notes.back();
    if (last.pitch.PitchClass() != key.tonic) {
        faults.push_back(
            MakeFault(score, "melody-end", last.measure, last.time, voice.name,
                      "ends on " + last.pitch.Name() + ", not on the tonic of " + key.Name()));
    } else {
        size_t j = notes.size() - 1;
        while (j > 0 && notes[j - 1]->pitch == last.pitch) --j;
        if (j > 0 && !CCheckInterval::Between(notes[j - 1]->pitch, last.pitch).IsStep())
            faults.push_back(MakeFault(score, "melody-end", last.measure, last.time, voice.name,
                                       "the final tonic is approached by a leap (" +
                                           Move(*notes[j - 1], last) + "), not by step"));
    }
    // The leading tone among the last notes goes up to the tonic.
    for (size_t i = notes.size() >= 3 ? notes.size() - 3 : 0; i + 1 < notes.size(); ++i) {
        const CCheckNote& n = *notes[i];
        if (n.pitch.PitchClass() != key.LeadingTone()) continue;
        const CCheckNote& next = *notes[i + 1];
        if (next.pitch.midi != n.pitch.midi + 1)
            faults.push_back(MakeFault(score, "leading-tone", n.measure, n.time, voice.name,
                                       "the leading tone " + n.pitch.Name() +
                                           " at the cadence does not rise to the tonic (" +
                                           Move(n, next) + ")"));
    }
}
