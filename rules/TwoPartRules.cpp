// Two voices against each other: consonance, the approach to perfect consonances, parallels,
// and the first and last intervals.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "rules/CheckRules.h"

namespace {

// 0 for a unison or octave, 5 for a fifth (compound or not) that is perfect; -1 otherwise.
int PerfectKind(const CCheckNote& upper, const CCheckNote& lower) {
    const CCheckInterval i = CCheckInterval::Between(lower.pitch, upper.pitch);
    if (i.Quality() != 'P') return -1;
    const int simple = std::abs(i.generic) % 7;
    if (simple == 0) return 0;
    if (simple == 4) return 5;
    return -1;
}

bool IsConsonant(const CCheckNote& upper, const CCheckNote& lower) {
    const CCheckInterval i = CCheckInterval::Between(lower.pitch, upper.pitch);
    const int simple = std::abs(i.generic) % 7;
    const char q = i.Quality();
    if (simple == 0 || simple == 4) return q == 'P';
    if (simple == 2 || simple == 5) return q == 'M' || q == 'm';
    return false;
}

// The sonorities at which both voices sound.
std::vector<const CSonority*> Shared(const CCheckScore& score, int a, int b) {
    std::vector<const CSonority*> out;
    for (const CSonority& s : score.sonorities)
        if (s.notes[a] && s.notes[b]) out.push_back(&s);
    return out;
}

}  // namespace

void CheckParallels(const CCheckScore& score, int upper, int lower, CFaultList& faults) {
    const auto shared = Shared(score, upper, lower);
    const std::string voices = VoicePair(score.voices[upper], score.voices[lower]);
    for (size_t k = 1; k < shared.size(); ++k) {
        const CCheckNote& u0 = *shared[k - 1]->notes[upper];
        const CCheckNote& l0 = *shared[k - 1]->notes[lower];
        const CCheckNote& u1 = *shared[k]->notes[upper];
        const CCheckNote& l1 = *shared[k]->notes[lower];
        if (u0.pitch.midi == u1.pitch.midi || l0.pitch.midi == l1.pitch.midi) continue;
        const int before = PerfectKind(u0, l0);
        const int after = PerfectKind(u1, l1);
        if (before < 0 || before != after) continue;
        const bool contrary = (u1.pitch.midi > u0.pitch.midi) != (l1.pitch.midi > l0.pitch.midi);
        std::string what = after == 5 ? "parallel fifths" : "parallel octaves";
        if (contrary) what += " by contrary motion";
        faults.push_back(
            MakeFault(score, after == 5 ? "parallel-fifths" : "parallel-octaves",
                      shared[k]->measure, shared[k]->time, voices,
                      what + " (" + NotePair(u0, l0) + " \u2192 " + NotePair(u1, l1) + ")"));
    }
}

void CheckTwoPart(const CCheckScore& score, int upper, int lower, CFaultList& faults) {
    // The upper voice is the one that sounds higher on average.
    auto mean = [&](int v) {
        long long sum = 0, count = 0;
        for (const CCheckNote* n : score.voices[v].Attacks()) {
            sum += n->pitch.midi;
            ++count;
        }
        return count ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
    };
    if (mean(lower) > mean(upper)) std::swap(upper, lower);
    const CCheckVoice& u = score.voices[upper];
    const CCheckVoice& l = score.voices[lower];
    const std::string voices = VoicePair(u, l);
    CheckMelodicIntervals(score, u, faults);
    CheckMelodicIntervals(score, l, faults);

    // First species: note against note, the voices attacking together throughout without a
    // rest. A duet that breathes together on a rest is free writing.
    std::set<long long> upperAttacks, lowerAttacks;
    bool rests = false;
    for (const CCheckVoice* voice : {&u, &l}) {
        const auto attacks = voice->Attacks();
        for (size_t i = 0; i < attacks.size(); ++i) {
            (voice == &u ? upperAttacks : lowerAttacks).insert(attacks[i]->start);
            if (i + 1 < attacks.size())
                rests = rests || CCheckVoice::RestBetween(*attacks[i], *attacks[i + 1]);
        }
    }
    const bool firstSpecies = upperAttacks == lowerAttacks && !rests;

    const auto shared = Shared(score, upper, lower);
    for (size_t k = 0; k < shared.size(); ++k) {
        const CSonority& s = *shared[k];
        const CCheckNote& un = *s.notes[upper];
        const CCheckNote& ln = *s.notes[lower];
        // Consonance: every interval of first species; in freer rhythm, where both voices
        // attack together on a beat.
        const bool together = un.start == s.start && ln.start == s.start;
        const bool onBeat =
            score.BeatOf(s.measure, s.time) != score.BeatOf(s.measure, s.time - 1) || s.time == 0;
        if ((firstSpecies || (together && onBeat)) && !IsConsonant(un, ln))
            faults.push_back(MakeFault(score, "dissonance", s.measure, s.time, voices,
                                       "dissonant " +
                                           CCheckInterval::Between(ln.pitch, un.pitch).Name() +
                                           " (" + NotePair(un, ln) + ")"));
        if (k == 0) continue;
        // A perfect consonance is reached by contrary or oblique motion; in freer writing
        // similar motion into one is a fault only with a leap in the upper voice.
        const CCheckNote& u0 = *shared[k - 1]->notes[upper];
        const CCheckNote& l0 = *shared[k - 1]->notes[lower];
        const int du = un.pitch.midi - u0.pitch.midi;
        const int dl = ln.pitch.midi - l0.pitch.midi;
        const int kind = PerfectKind(un, ln);
        const bool upperLeaps = std::abs(CCheckInterval::Between(u0.pitch, un.pitch).generic) > 1;
        if (kind >= 0 && du != 0 && dl != 0 && (du > 0) == (dl > 0) &&
            PerfectKind(u0, l0) != kind && (firstSpecies || upperLeaps))
            faults.push_back(MakeFault(score, "perfect-approach", s.measure, s.time, voices,
                                       std::string(kind == 5 ? "fifth" : "octave") +
                                           " approached by similar motion (" + NotePair(u0, l0) +
                                           " \u2192 " + NotePair(un, ln) + ")"));
    }
    CheckParallels(score, upper, lower, faults);
    // Note against note begins and ends on a perfect consonance; freer two-part writing may
    // begin and end on any consonance of the tonic chord.
    if (firstSpecies && !shared.empty()) {
        const CSonority& first = *shared.front();
        const CSonority& last = *shared.back();
        if (PerfectKind(*first.notes[upper], *first.notes[lower]) < 0)
            faults.push_back(MakeFault(
                score, "perfect-begin", first.measure, first.time, voices,
                "begins on a " +
                    CCheckInterval::Between(first.notes[lower]->pitch, first.notes[upper]->pitch)
                        .Name() +
                    " (" + NotePair(*first.notes[upper], *first.notes[lower]) +
                    "), not a perfect consonance"));
        if (PerfectKind(*last.notes[upper], *last.notes[lower]) < 0)
            faults.push_back(MakeFault(
                score, "perfect-end", last.measure, last.time, voices,
                "ends on a " +
                    CCheckInterval::Between(last.notes[lower]->pitch, last.notes[upper]->pitch)
                        .Name() +
                    " (" + NotePair(*last.notes[upper], *last.notes[lower]) +
                    "), not a perfect consonance"));
    }
}
