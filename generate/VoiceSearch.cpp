#include "generate/VoiceSearch.h"

#include <algorithm>
#include <cstdlib>

#include "notation/PitchMath.h"

namespace {

CVoiceChoice MakeChoice(const CVoiceRules& rules, int zone, int degree, int chroma) {
    CVoiceChoice c;
    c.degree = degree;
    c.chroma = chroma;
    c.pitch = rules.zoneKeys[zone].Degree(degree - rules.zoneTonic[zone], chroma);
    return c;
}

// The degree within its zone's key: 0 its tonic, 6 its leading tone.
int ZoneDegree(const CVoiceRules& rules, int zone, int degree) {
    return Mod(degree - rules.zoneTonic[zone], 7);
}

bool LeapNoteAllowed(const CVoiceRules& rules, int zone, int degree) {
    if (InZoneTriad(rules, zone, degree, 0)) return true;
    return rules.dominantTriadLeaps && InZoneTriad(rules, zone, degree, 4);
}

// Whether a note `from` degrees away from the last note may come right before it.
bool Approaches(const CVoiceRules& rules, int from) {
    if (rules.approach.empty()) return from == 1 || from == -1;
    for (int a : rules.approach)
        if (a == from) return true;
    return false;
}

// Whether c may follow the notes before it (index i, with out[0..i-1] chosen).
bool Allowed(const std::vector<CVoiceSlot>& slots, const CVoiceRules& rules, int i,
             const CVoiceChoice& c, const std::vector<CVoiceChoice>& out) {
    const int n = static_cast<int>(slots.size());
    const CVoiceSlot& slot = slots[i];
    if (c.degree < rules.lowDegree || c.degree > rules.highDegree) return false;
    if (i == 0) {
        if (c.chroma != 0) return false;
        const int d = ZoneDegree(rules, slot.zone, c.degree);
        bool ok = false;
        for (int s : rules.startDegrees) ok = ok || d == s;
        return ok;
    }
    const CVoiceChoice& b = out[i - 1];
    const int move = c.degree - b.degree;
    const int number = std::abs(move);
    const CInterval iv = IntervalBetween(b.pitch, c.pitch);
    // A chromatic note moves on by a semitone in its own direction.
    if (b.chroma != 0) {
        if (c.chroma != 0 || move != Sign(b.chroma) || iv.semitones != 1) return false;
        if (Sign(c.pitch.Midi() - b.pitch.Midi()) != Sign(b.chroma)) return false;
    }
    if (c.chroma != 0) {
        if (!rules.chromatic || i + 2 >= n || b.chroma != 0) return false;
        if (slot.onset == 0 || slot.ticks > rules.beatTicks) return false;
        if (iv.semitones != 1) return false;
        // It must have a diatonic note a semitone further on to go to.
        const CVoiceChoice next =
            MakeChoice(rules, slots[i + 1].zone, c.degree + Sign(c.chroma), 0);
        if (next.pitch.Midi() - c.pitch.Midi() != Sign(c.chroma)) return false;
        if (next.degree < rules.lowDegree || next.degree > rules.highDegree) return false;
    }
    // No augmented or diminished interval, but for the augmented unison of a chromatic
    // passing note, which the chromatic levels teach.
    if (iv.IsAltered() && !(number == 0 && (c.chroma != 0 || b.chroma != 0) && rules.chromatic))
        return false;
    if (number == 0 && iv.semitones == 0) {
        // A note repeats at most once.
        if (i >= 2 && out[i - 2].pitch == b.pitch) return false;
    }
    if (number == 6 || number > 7) return false;
    if (number == 7 && !rules.octaves) return false;
    if (number >= 2 && number < 7 && number > rules.maxLeap) return false;
    if (number >= 2 && rules.triadLeapsOnly &&
        !(LeapNoteAllowed(rules, slot.zone, b.degree) &&
          LeapNoteAllowed(rules, slot.zone, c.degree) &&
          (InZoneTriad(rules, slot.zone, b.degree, 0) ==
           InZoneTriad(rules, slot.zone, c.degree, 0))))
        return false;
    if (number >= 2 && (b.chroma != 0 || c.chroma != 0)) return false;
    // The leading tone rises to the tonic: always in a minor key or a key reached by
    // modulation, and in the closing measures of every key.
    const int bZone = slots[i - 1].zone;
    const bool strictLeading =
        slots[i - 1].cadence || bZone != 0 || rules.zoneKeys[bZone].scale != EScale::Major;
    if (b.chroma == 0 && ZoneDegree(rules, bZone, b.degree) == 6 && strictLeading && move != 1)
        return false;
    if (i >= 2) {
        const CVoiceChoice& a = out[i - 2];
        const int before = b.degree - a.degree;
        // A leap larger than a fourth turns back by step.
        if (std::abs(before) >= 4 && !(move == -Sign(before) && number == 1)) return false;
        // Two leaps the same way only outline the tonic triad.
        if (std::abs(before) >= 2 && number >= 2 && Sign(before) == Sign(move)) {
            if (std::abs(before) + number > 7 || !InZoneTriad(rules, slot.zone, a.degree, 0) ||
                !InZoneTriad(rules, slot.zone, b.degree, 0) ||
                !InZoneTriad(rules, slot.zone, c.degree, 0))
                return false;
        }
        // Not more than five steps running the same way.
        if (number >= 1 && i >= 5) {
            int run = 0;
            for (int k = i; k >= 1 && run < 6; --k) {
                const int m = (k == i ? c.degree : out[k].degree) - out[k - 1].degree;
                if (Sign(m) != Sign(move) || m == 0) break;
                ++run;
            }
            if (run >= 6) return false;
        }
    }
    if (slot.zoneCadence) {
        if (ZoneDegree(rules, slot.zone, c.degree) != 0 || c.chroma != 0) return false;
        if (move != 1 || b.chroma != 0) return false;
    }
    if (i == n - 1) {
        bool ok = false;
        for (int f : rules.finalDegrees) ok = ok || (c.degree == f && c.chroma == 0);
        if (!ok || !Approaches(rules, b.degree - c.degree)) return false;
    } else {
        // The last note must stay within reach.
        const int reach = rules.octaves ? 7 : (rules.maxLeap > 1 ? rules.maxLeap : 1);
        int best = 1000;
        for (int f : rules.finalDegrees) best = std::min(best, std::abs(c.degree - f));
        if (best > (n - 1 - i) * reach) return false;
        if (i == n - 2) {
            bool near = false;
            for (int f : rules.finalDegrees) near = near || Approaches(rules, c.degree - f);
            if (!near) return false;
        }
    }
    return true;
}

int MoveWeight(const CVoiceRules& rules, const CVoiceChoice* prev, const CVoiceChoice& c) {
    if (!prev) return 4;
    const int number = std::abs(c.degree - prev->degree);
    if (c.chroma != 0) return 10;
    switch (number) {
        case 0:
            return rules.repeatWeight;
        case 1:
            return 14;
        case 2:
            return 6;
        case 3:
            return 3;
        case 4:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

bool InZoneTriad(const CVoiceRules& rules, int zone, int degree, int root) {
    const int d = Mod(degree - rules.zoneTonic[zone] - root, 7);
    return d == 0 || d == 2 || d == 4;
}

bool SearchVoice(const std::vector<CVoiceSlot>& slots, const CVoiceRules& rules,
                 CGenerateRandom& random, std::vector<CVoiceChoice>& out) {
    const int n = static_cast<int>(slots.size());
    if (n < 2 || rules.zoneKeys.empty()) return false;
    out.assign(n, CVoiceChoice{});
    // The candidates of each level of the search, in the order they are tried.
    std::vector<std::vector<CVoiceChoice>> candidates(n);
    std::vector<size_t> next(n, 0);
    int budget = rules.budget;
    auto fill = [&](int i) {
        std::vector<CVoiceChoice> all;
        std::vector<int> weights;
        const int chromaMax = rules.chromatic && i > 0 ? 1 : 0;
        for (int d = rules.lowDegree; d <= rules.highDegree; ++d)
            for (int ch = -chromaMax; ch <= chromaMax; ++ch) {
                const CVoiceChoice c = MakeChoice(rules, slots[i].zone, d, ch);
                if (!Allowed(slots, rules, i, c, out)) continue;
                all.push_back(c);
                weights.push_back(MoveWeight(rules, i > 0 ? &out[i - 1] : nullptr, c));
            }
        candidates[i].clear();
        for (int k : random.WeightedOrder(weights)) candidates[i].push_back(all[k]);
        next[i] = 0;
    };
    int i = 0;
    fill(0);
    while (i >= 0) {
        if (next[i] >= candidates[i].size()) {
            --i;
            continue;
        }
        if (--budget < 0) return false;
        out[i] = candidates[i][next[i]++];
        if (rules.extra && !rules.extra(i, out)) continue;
        if (i == n - 1) {
            if (!rules.complete || rules.complete(out)) return true;
            continue;
        }
        ++i;
        fill(i);
    }
    return false;
}
