#include "generate/ChoraleVoicing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "notation/PitchMath.h"

namespace {

constexpr int kForbidden = -1;

int Ic(int semitones) {
    return ((semitones % 12) + 12) % 12;
}

// A melodic step no singer should be asked for: an augmented or diminished interval, or
// anything beyond an octave. A chromatic semitone on the same letter (F to F#) is a step.
bool Awkward(const ChoraleNote& from, const ChoraleNote& to) {
    const CInterval interval = IntervalBetween(from.pitch, to.pitch);
    if (interval.number == 0) return interval.semitones > 1;
    return interval.number > 7 || interval.IsAltered();
}

bool ChordHasPc(const ChoraleChord& chord, const CSpelledPc& pc) {
    for (const CSpelledPc& t : chord.tones)
        if (t == pc) return true;
    return false;
}

// Whether a voicing keeps the rules of a single chord: order and spacing of the voices, the
// chord complete, the right tone doubled, the cadence's soprano.
bool ChordAllows(const ChoraleChord& chord, const ChoraleVoicing& v) {
    if (!(v[Soprano].midi > v[Alto].midi && v[Alto].midi > v[Tenor].midi &&
          v[Tenor].midi > v[Bass].midi))
        return false;
    if (v[Soprano].midi - v[Alto].midi > 12 || v[Alto].midi - v[Tenor].midi > 12) return false;
    if (v[Tenor].midi - v[Bass].midi > 24) return false;
    std::array<int, 4> count{};
    for (const ChoraleNote& n : v) ++count[static_cast<size_t>(n.tone)];
    const int tones = static_cast<int>(chord.tones.size());
    if (chord.seventh) {
        const bool complete = count[0] == 1 && count[1] == 1 && count[2] == 1 && count[3] == 1;
        // Outside a cadence a root-position seventh chord may leave out its fifth and double
        // its root.
        const bool rootDoubled = chord.inversion == 0 && !chord.cadenceDominant && count[0] == 2 &&
                                 count[1] == 1 && count[2] == 0 && count[3] == 1;
        if (!complete && !rootDoubled) return false;
    } else {
        int doubled = -1;
        for (int t = 0; t < tones; ++t) {
            if (count[static_cast<size_t>(t)] == 0) return false;
            if (count[static_cast<size_t>(t)] == 2) doubled = t;
        }
        if (doubled < 0 || doubled == chord.leadingTone) return false;
        if (chord.inversion == 0) {
            if (doubled != 0 && !(chord.thirdDoubled && doubled == 1)) return false;
        } else if (chord.inversion == 1) {
            // A major triad in first inversion keeps its third single.
            const int third = Ic(chord.tones[1].Semitone() - chord.tones[0].Semitone());
            if (third == 4 && doubled == 1) return false;
        } else if (doubled != 2) {
            return false;  // the six-four doubles its bass
        }
    }
    if (chord.finalTonic && v[Soprano].tone != 0) return false;
    if (chord.cadenceDominant && v[Soprano].tone != 1 && v[Soprano].tone != 2) return false;
    return true;
}

// The cost of a voicing on its own: the soprano away from the height the melody's line asks
// for there, the other voices away from the middle of their ranges.
int StaticCost(const ChoraleVoicing& v, int sopranoTarget) {
    return 2 * std::abs(v[Soprano].midi - sopranoTarget) + std::abs(v[Alto].midi - 64) / 3 +
           std::abs(v[Tenor].midi - 57) / 3 + std::abs(v[Bass].midi - 50) / 3;
}

// The line the soprano is drawn towards, phrase by phrase: it starts in the middle of the
// range, rises to a high point somewhat past the phrase's middle and falls to its cadence,
// so that the melody has a shape rather than circling one note.
std::vector<int> SopranoLine(const std::vector<ChoraleChord>& chords, CGenerateRandom& random) {
    std::vector<int> line(chords.size(), 70);
    size_t start = 0;
    while (start < chords.size()) {
        size_t end = start;
        while (end + 1 < chords.size() && !chords[end].phraseEnd) ++end;
        const int low = 67 + random.Below(4);
        const int high = std::min(77, low + 5 + random.Below(5));
        // Whole numbers only, so every machine draws the same line: positions in sixteenths
        // of a chord, the high point between half and three quarters of the phrase.
        const int length = 16 * static_cast<int>(end - start);
        const int peak = std::max(1, length * (8 + random.Below(5)) / 16);
        for (size_t i = start; i <= end; ++i) {
            const int x = 16 * static_cast<int>(i - start);
            if (x <= peak) {
                line[i] = low + ((high - low) * x * 2 + peak) / (2 * peak);
            } else {
                const int rest = std::max(16, length - peak);
                line[i] = high - ((high - low + 1) * (x - peak) * 2 + rest) / (2 * rest);
            }
        }
        start = end + 1;
    }
    return line;
}

// The cost of moving from one voicing to the next, or kForbidden when the move breaks a rule.
int MoveCost(const ChoraleChord& a, const ChoraleVoicing& va, const ChoraleChord& b,
             const ChoraleVoicing& vb) {
    std::array<int, 4> d{};
    for (int k = 0; k < 4; ++k) d[static_cast<size_t>(k)] = vb[k].midi - va[k].midi;
    // How far each voice may move at once.
    if (std::abs(d[Soprano]) > 9 || std::abs(d[Alto]) > 7 || std::abs(d[Tenor]) > 7 ||
        std::abs(d[Bass]) > 12)
        return kForbidden;
    // No voice passes the note the voice next to it has just left.
    if (vb[Soprano].midi <= va[Alto].midi || vb[Alto].midi >= va[Soprano].midi ||
        vb[Alto].midi <= va[Tenor].midi || vb[Tenor].midi >= va[Alto].midi ||
        vb[Tenor].midi <= va[Bass].midi || vb[Bass].midi >= va[Tenor].midi)
        return kForbidden;
    for (int k = 0; k < 4; ++k)
        if (Awkward(va[k], vb[k])) return kForbidden;
    // Parallel fifths and octaves (also by contrary motion) between any two voices.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            if (d[static_cast<size_t>(i)] == 0 || d[static_cast<size_t>(j)] == 0) continue;
            const int before = Ic(va[i].midi - va[j].midi);
            const int after = Ic(vb[i].midi - vb[j].midi);
            if (before == after && (after == 0 || after == 7)) return kForbidden;
        }
    // Hidden fifths and octaves into the outer voices with a leap in the soprano.
    const bool similar = (d[Soprano] > 0 && d[Bass] > 0) || (d[Soprano] < 0 && d[Bass] < 0);
    const int outer = Ic(vb[Soprano].midi - vb[Bass].midi);
    if (similar && (outer == 0 || outer == 7) && std::abs(d[Soprano]) > 2) return kForbidden;

    int cost = 0;
    // The leading tone rises to its goal when the next chord holds it: always in an outer
    // voice; an inner voice may fall to complete the next chord, at a price. Before a chord
    // without its goal (V to V7) it waits in an inner voice, so that an outer voice never
    // leaves it unresolved.
    if (a.leadingTone >= 0 && !ChordHasPc(b, a.resolution) &&
        (va[Soprano].tone == a.leadingTone || va[Bass].tone == a.leadingTone))
        return kForbidden;
    if (a.leadingTone >= 0 && ChordHasPc(b, a.resolution)) {
        for (int k = 0; k < 4; ++k) {
            if (va[k].tone != a.leadingTone) continue;
            const bool rises =
                vb[k].pitch.step == va[k].pitch.step + 1 && d[static_cast<size_t>(k)] == 1;
            if (rises) continue;
            if (k == Soprano || k == Bass) return kForbidden;
            cost += 8;
        }
    }
    // A chordal seventh falls by step.
    if (a.seventh)
        for (int k = 0; k < 4; ++k)
            if (va[k].tone == 3 &&
                !(vb[k].pitch.step == va[k].pitch.step - 1 && d[static_cast<size_t>(k)] >= -2 &&
                  d[static_cast<size_t>(k)] <= -1))
                return kForbidden;
    // The cadential six-four: the bass holds, the sixth and fourth fall by step.
    if (a.cadential) {
        if (d[Bass] != 0) return kForbidden;
        for (int k = 0; k < 3; ++k)
            if ((va[k].tone == 0 || va[k].tone == 1) && vb[k].pitch.step != va[k].pitch.step - 1)
                return kForbidden;
    }

    static const int kSopranoCost[13] = {3, 0, 0, 2, 2, 4, 9, 6, 9, 9, 99, 99, 99};
    cost += kSopranoCost[std::abs(d[Soprano])];
    cost += std::abs(d[Alto]) + std::abs(d[Tenor]);
    const int bassLeap = std::abs(d[Bass]);
    cost += bassLeap == 0 ? 1 : (bassLeap <= 2 ? 0 : (bassLeap <= 7 ? 1 : 3));
    if (similar) cost += 2;
    const bool allUp = d[0] > 0 && d[1] > 0 && d[2] > 0 && d[3] > 0;
    const bool allDown = d[0] < 0 && d[1] < 0 && d[2] < 0 && d[3] < 0;
    if (allUp || allDown) cost += 3;
    return cost;
}

// The cost of the soprano's third note after two: a melody that turns back to the note it has
// just left circles; a leap is best followed by a step the other way.
int MelodyCost(const ChoraleNote& a, const ChoraleNote& b, const ChoraleNote& c) {
    const int first = b.midi - a.midi;
    const int second = c.midi - b.midi;
    int cost = 0;
    if (first != 0 && second == -first) cost += 5;
    if (first == 0 && second == 0) cost += 3;
    const bool stepBack = second != 0 && std::abs(second) <= 2 && (second > 0) != (first > 0);
    if (std::abs(first) >= 5 && !stepBack) cost += 4;
    return cost;
}

// Every voicing of a chord that keeps the chord's own rules, within the ranges.
std::vector<ChoraleVoicing> Voicings(const ChoraleChord& chord, const ChoraleRanges& ranges) {
    std::array<std::vector<ChoraleNote>, 4> notes;
    const int tones = static_cast<int>(chord.tones.size());
    for (int voice = 0; voice < 4; ++voice)
        for (int t = 0; t < tones; ++t) {
            if (voice == Bass && t != chord.inversion) continue;
            const CSpelledPc& pc = chord.tones[static_cast<size_t>(t)];
            for (int octave = 0; octave < 9; ++octave) {
                ChoraleNote n;
                n.pitch = {pc.letter + 7 * octave, pc.alter};
                n.midi = n.pitch.Midi();
                n.tone = t;
                if (n.midi >= ranges.low[static_cast<size_t>(voice)] &&
                    n.midi <= ranges.high[static_cast<size_t>(voice)])
                    notes[static_cast<size_t>(voice)].push_back(n);
            }
        }
    std::vector<ChoraleVoicing> out;
    for (const ChoraleNote& b : notes[Bass])
        for (const ChoraleNote& t : notes[Tenor]) {
            if (t.midi <= b.midi) continue;
            for (const ChoraleNote& a : notes[Alto]) {
                if (a.midi <= t.midi || a.midi - t.midi > 12) continue;
                for (const ChoraleNote& s : notes[Soprano]) {
                    const ChoraleVoicing v = {s, a, t, b};
                    if (ChordAllows(chord, v)) out.push_back(v);
                }
            }
        }
    return out;
}

}  // namespace

std::string ChoraleNoteText(const ChoraleNote& note) {
    return note.pitch.Pc().Text() + std::to_string(note.pitch.Octave());
}

bool VoiceChorale(const std::vector<ChoraleChord>& chords, const ChoraleRanges& ranges,
                  CGenerateRandom& random, std::vector<ChoraleVoicing>& voicings,
                  std::string& error) {
    voicings.clear();
    const size_t n = chords.size();
    if (n == 0) {
        error = "the progression has no chords";
        return false;
    }
    std::vector<std::vector<ChoraleVoicing>> options(n);
    std::vector<std::vector<int>> total(n);
    std::vector<std::vector<int>> from(n);
    const std::vector<int> line = SopranoLine(chords, random);
    for (size_t i = 0; i < n; ++i) {
        options[i] = Voicings(chords[i], ranges);
        if (options[i].empty()) {
            error = "no voicing of " + chords[i].symbol + " (chord " + std::to_string(i + 1) +
                    ") fits the voices' ranges";
            return false;
        }
        total[i].assign(options[i].size(), INT_MAX);
        from[i].assign(options[i].size(), -1);
        // A little noise in each voicing's own cost lets the seed choose among voicings
        // that are equally good.
        std::vector<int> own(options[i].size());
        for (size_t w = 0; w < options[i].size(); ++w)
            own[w] = StaticCost(options[i][w], line[i]) + random.Below(6);
        if (i == 0) {
            total[0] = own;
            continue;
        }
        bool any = false;
        for (size_t w = 0; w < options[i].size(); ++w) {
            int best = INT_MAX;
            for (size_t v = 0; v < options[i - 1].size(); ++v) {
                if (total[i - 1][v] == INT_MAX) continue;
                int move = MoveCost(chords[i - 1], options[i - 1][v], chords[i], options[i][w]);
                if (move == kForbidden) continue;
                // The melody over three chords, judged against the best way into the middle one.
                if (i >= 2 && from[i - 1][v] >= 0)
                    move += MelodyCost(options[i - 2][static_cast<size_t>(from[i - 1][v])][Soprano],
                                       options[i - 1][v][Soprano], options[i][w][Soprano]);
                if (total[i - 1][v] + move < best) {
                    best = total[i - 1][v] + move;
                    from[i][w] = static_cast<int>(v);
                }
            }
            if (best == INT_MAX) continue;
            total[i][w] = best + own[w];
            any = true;
        }
        if (!any) {
            error = "no voicing leads from " + chords[i - 1].symbol + " to " + chords[i].symbol +
                    " (chord " + std::to_string(i + 1) + ") without breaking a rule";
            return false;
        }
    }
    int best = -1;
    for (size_t w = 0; w < options[n - 1].size(); ++w)
        if (total[n - 1][w] != INT_MAX &&
            (best < 0 || total[n - 1][w] < total[n - 1][static_cast<size_t>(best)]))
            best = static_cast<int>(w);
    voicings.assign(n, ChoraleVoicing{});
    for (size_t i = n; i-- > 0;) {
        voicings[i] = options[i][static_cast<size_t>(best)];
        best = from[i][static_cast<size_t>(best)];
    }
    return true;
}
