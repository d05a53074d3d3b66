// The rules a four-part chorale keeps, checked on a score as the files hold it, with no help
// from the generator: the voices are read from the staffs and layers, each chord's pitches
// from its harmony symbol in the key the analysis has reached. Every fault found is one line
// naming the measure, the beat and the voices.
#pragma once
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "notation/Harmony.h"
#include "notation/Key.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

namespace chorale_rules {

constexpr const char* kVoiceName[4] = {"soprano", "alto", "tenor", "bass"};
constexpr int kLow[4] = {60, 55, 48, 40};
constexpr int kHigh[4] = {79, 74, 67, 60};

// One chord of the score: where it stands, its four notes (soprano first) and its symbol.
struct Slice {
    int measure = 0;
    int time = 0;
    std::array<int, 4> midi{};
    const CHarmony* symbol = nullptr;
};

inline int Pc(int semitones) {
    return ((semitones % 12) + 12) % 12;
}

// Lines of faults, one a line, for failure messages.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

inline std::string Where(const Slice& s) {
    return "measure " + std::to_string(s.measure + 1) + " beat " + std::to_string(s.time / 480 + 1);
}

// The tonic's pitch class of a key signature code and mode.
inline int TonicOfSignature(int signature, bool minor) {
    int fifths = 0;
    if (KeySignature::IsFlat(signature)) fifths = -signature;
    if (KeySignature::IsSharp(signature)) fifths = signature - KeySignature::SharpOffset;
    return Pc(7 * fifths - (minor ? 3 : 0));
}

struct Key {
    int tonic = 0;
    bool minor = false;
};

// The key a harmony symbol's key code names (codes above 32 are major).
inline Key KeyOfCode(int code) {
    const bool major = code >= 32;
    return {TonicOfSignature(major ? code - 32 : code, !major), !major};
}

// The chord a numeral names in a key: its pitch classes (root, third, fifth, seventh) and the
// one the figures put in the bass.
struct Chord {
    std::vector<int> pcs;
    int bass = 0;
    bool seventh = false;
    bool dominant = false;  // V or V7 of the key (not applied)
    int degree = 0;         // 0 tonic ... 6
    bool rootPosition = false;
};

inline bool NamedChord(const Key& key, const HARMONYCHORD& c, const int8_t figures[3],
                       const std::string& numeralText, Chord& out) {
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 11};  // harmonic minor
    if (c.nRoot < 0) return false;
    const bool upper = c.nRoot > 32;
    const int degree = (upper ? c.nRoot - 32 : c.nRoot) - 1;
    const int* scale = key.minor ? kMinor : kMajor;
    int root = 0;
    if (c.nApplied >= 0) {
        const int target = (c.nApplied > 32 ? c.nApplied - 32 : c.nApplied) - 1;
        // Natural minor for the targets; only the root matters here.
        static const int kNatural[7] = {0, 2, 3, 5, 7, 8, 10};
        root = Pc(key.tonic + (key.minor ? kNatural : kMajor)[target] + 7);
    } else {
        // A minor key's chords take the harmonic minor's raised seventh.
        root = Pc(key.tonic + scale[degree]);
    }
    const bool diminished = numeralText.find('o') != std::string::npos;
    std::string fig;
    for (int i = 0; i < 3; ++i)
        if (figures[i] > 0) fig += static_cast<char>('0' + figures[i]);
    out = Chord{};
    out.seventh = fig == "7" || fig == "65" || fig == "43" || fig == "42";
    out.pcs = {root, Pc(root + (upper ? 4 : 3)), Pc(root + (diminished ? 6 : 7))};
    if (out.seventh) out.pcs.push_back(Pc(root + (upper ? 10 : (diminished ? 9 : 10))));
    int bassTone = 0;
    if (fig == "6" || fig == "65") bassTone = 1;
    if (fig == "64" || fig == "43") bassTone = 2;
    if (fig == "42") bassTone = 3;
    if (bassTone >= static_cast<int>(out.pcs.size())) return false;
    out.bass = out.pcs[static_cast<size_t>(bassTone)];
    out.dominant = c.nApplied < 0 && degree == 4 && upper && fig != "64";
    out.degree = c.nApplied >= 0 ? -1 : degree;
    out.rootPosition = bassTone == 0;
    return true;
}

// The four voices, chord by chord. Faults of the texture itself (a voice missing, voices
// out of step) are added to `faults`.
inline std::vector<Slice> ReadSlices(const CMusicDoc& score, std::vector<std::string>& faults) {
    std::vector<Slice> slices;
    for (int m = 0; m < score.GetMeasureCount(); ++m) {
        const CMeasure* measure = score.GetMeasure(m);
        if (measure->GetSize() != 2) {
            faults.push_back("measure " + std::to_string(m + 1) + " has not two staffs");
            return slices;
        }
        std::array<std::vector<CNote*>, 4> voices;
        for (int v = 0; v < 4; ++v)
            voices[static_cast<size_t>(v)] =
                measure->GetStaff(v / 2)->GetLayer(v % 2)->ElementsAs<CNote>();
        const size_t count = voices[0].size();
        for (int v = 0; v < 4; ++v) {
            const auto& notes = voices[static_cast<size_t>(v)];
            int end = 0;
            for (const CNote* n : notes) {
                if (n->m_nAbsTime != end)
                    faults.push_back("measure " + std::to_string(m + 1) + ": " + kVoiceName[v] +
                                     " has a gap or overlap");
                end = n->m_nAbsTime + n->m_nDuration;
            }
            if (end != measure->Length())
                faults.push_back("measure " + std::to_string(m + 1) + ": " + kVoiceName[v] +
                                 " holds " + std::to_string(end) + " ticks of " +
                                 std::to_string(measure->Length()));
            if (notes.size() != count) {
                faults.push_back("measure " + std::to_string(m + 1) + ": voices out of step");
                return slices;
            }
        }
        auto symbols = measure->m_pHarmonyTrack->ElementsAs<CHarmony>();
        for (size_t i = 0; i < count; ++i) {
            Slice s;
            s.measure = m;
            s.time = voices[0][i]->m_nAbsTime;
            for (int v = 0; v < 4; ++v) {
                const CNote* n = voices[static_cast<size_t>(v)][i];
                if (n->m_nAbsTime != s.time || n->IsRest())
                    faults.push_back(Where(s) + ": " + kVoiceName[v] + " is not in the chord");
                s.midi[static_cast<size_t>(v)] = n->m_nMidiVal;
            }
            for (const CHarmony* h : symbols)
                if (h->m_nAbsTime == s.time) s.symbol = h;
            if (!s.symbol) faults.push_back(Where(s) + ": the chord has no harmony symbol");
            slices.push_back(s);
        }
    }
    return slices;
}

// Every fault of the chorale's voice leading and analysis.
inline std::vector<std::string> ChoraleFaults(const CMusicDoc& score) {
    std::vector<std::string> faults;
    const std::vector<Slice> slices = ReadSlices(score, faults);
    if (!faults.empty() || slices.empty()) {
        if (slices.empty()) faults.push_back("no chords");
        return faults;
    }
    const CKey& signature = score.GetMeasure(0)->GetStaff(0)->m_Key;
    Key key{TonicOfSignature(signature.m_nKey, signature.m_nMode == KeyMode::Minor),
            signature.m_nMode == KeyMode::Minor};
    std::vector<Chord> chords;
    std::vector<Key> keys;
    for (const Slice& s : slices) {
        const CHarmony& h = *s.symbol;
        if (h.m_Chord[0].nKey >= 0) key = KeyOfCode(h.m_Chord[0].nKey);
        const std::string first = h.m_strSymbol.substr(0, h.m_strSymbol.find('P'));
        const std::string numeral =
            first.substr(first.find(':') == std::string::npos ? 0 : first.find(':') + 1);
        Chord chord;
        if (!NamedChord(key, h.m_Chord[0], h.m_nFigures[0], numeral.substr(0, numeral.find('/')),
                        chord)) {
            faults.push_back(Where(s) + ": " + h.m_strSymbol + " names no chord");
            chord.pcs = {-1};
        }
        keys.push_back(key);
        // After a pivot the analysis goes on in the pivot's second key.
        if (h.m_Chord[1].nKey >= 0) key = KeyOfCode(h.m_Chord[1].nKey);
        // Exactly the numeral's chord: every note one of its tones, every tone sounding.
        std::vector<int> present;
        for (int v = 0; v < 4; ++v) {
            const int pc = Pc(s.midi[static_cast<size_t>(v)]);
            bool member = false;
            for (int t : chord.pcs) member = member || t == pc;
            if (!member)
                faults.push_back(Where(s) + ": " + kVoiceName[v] + " sings a note outside " +
                                 h.m_strSymbol);
            present.push_back(pc);
        }
        for (size_t t = 0; t < chord.pcs.size(); ++t) {
            // A root-position seventh chord may leave out its fifth.
            if (chord.seventh && chord.rootPosition && t == 2) continue;
            if (std::find(present.begin(), present.end(), chord.pcs[t]) == present.end())
                faults.push_back(Where(s) + ": " + h.m_strSymbol + " lacks a tone");
        }
        if (Pc(s.midi[3]) != chord.bass)
            faults.push_back(Where(s) + ": the bass does not match the figures of " +
                             h.m_strSymbol);
        chords.push_back(chord);
    }
    for (size_t i = 0; i < slices.size(); ++i) {
        const Slice& s = slices[i];
        for (int v = 0; v < 4; ++v) {
            const int p = s.midi[static_cast<size_t>(v)];
            if (p < kLow[v] || p > kHigh[v])
                faults.push_back(Where(s) + ": " + kVoiceName[v] + " out of range");
            if (v > 0 && p > s.midi[static_cast<size_t>(v - 1)])
                faults.push_back(Where(s) + ": " + kVoiceName[v] + " crosses " + kVoiceName[v - 1]);
        }
        if (s.midi[0] - s.midi[1] > 12 || s.midi[1] - s.midi[2] > 12)
            faults.push_back(Where(s) + ": more than an octave between upper voices");
        // A root-position triad doubles its root; after V, vi may double its third instead.
        const Chord& c = chords[i];
        if (!c.seventh && c.rootPosition && c.pcs.size() == 3) {
            int roots = 0;
            for (int p : s.midi) roots += Pc(p) == c.pcs[0];
            const bool deceptive = c.degree == 5 && i > 0 && chords[i - 1].dominant;
            if (roots < 2 && !deceptive)
                faults.push_back(Where(s) + ": root not doubled in " +
                                 slices[i].symbol->m_strSymbol);
        }
        if (i == 0) continue;
        const Slice& a = slices[i - 1];
        for (int x = 0; x < 4; ++x)
            for (int y = x + 1; y < 4; ++y) {
                const int ax = a.midi[static_cast<size_t>(x)], ay = a.midi[static_cast<size_t>(y)];
                const int bx = s.midi[static_cast<size_t>(x)], by = s.midi[static_cast<size_t>(y)];
                if (ax == bx || ay == by) continue;
                const int before = Pc(ax - ay), after = Pc(bx - by);
                if (before == after && (after == 0 || after == 7))
                    faults.push_back(Where(s) + ": parallel " +
                                     (after == 0 ? "octaves" : "fifths") + " between " +
                                     kVoiceName[x] + " and " + kVoiceName[y]);
            }
        const int ds = s.midi[0] - a.midi[0], db = s.midi[3] - a.midi[3];
        const int outer = Pc(s.midi[0] - s.midi[3]);
        if (((ds > 0 && db > 0) || (ds < 0 && db < 0)) && (outer == 0 || outer == 7) &&
            std::abs(ds) > 2)
            faults.push_back(Where(s) + ": hidden " + (outer == 0 ? "octaves" : "fifths") +
                             " with a leap in the soprano");
        // Tendency tones of the chord before.
        const Chord& prev = chords[i - 1];
        const Key& prevKey = keys[i - 1];
        const int tonic = prevKey.tonic;
        const bool nextHasTonic = std::find(c.pcs.begin(), c.pcs.end(), tonic) != c.pcs.end();
        // The leading tone in an outer voice rises to the tonic; before a chord without the
        // tonic (V to V7) it may not stand in an outer voice at all, where it would be left.
        if (prev.dominant)
            for (int v : {0, 3})
                if (Pc(a.midi[static_cast<size_t>(v)]) == Pc(tonic - 1) &&
                    (!nextHasTonic ||
                     s.midi[static_cast<size_t>(v)] != a.midi[static_cast<size_t>(v)] + 1))
                    faults.push_back(Where(s) + ": the leading tone in the " + kVoiceName[v] +
                                     " does not rise to the tonic");
        if (prev.seventh)
            for (int v = 0; v < 4; ++v) {
                const int d = s.midi[static_cast<size_t>(v)] - a.midi[static_cast<size_t>(v)];
                if (Pc(a.midi[static_cast<size_t>(v)]) == prev.pcs[3] && (d < -2 || d > -1))
                    faults.push_back(Where(s) + ": the seventh in the " + kVoiceName[v] +
                                     " does not fall by step");
            }
    }
    // The chorale ends with a perfect authentic cadence: V (or V7) in root position, then I,
    // with the soprano on the tonic.
    const size_t n = slices.size();
    if (n < 2 || !chords[n - 2].dominant || !chords[n - 2].rootPosition ||
        chords[n - 1].degree != 0 || !chords[n - 1].rootPosition ||
        Pc(slices[n - 1].midi[0]) != keys[n - 1].tonic)
        faults.push_back("the chorale does not end with a perfect authentic cadence");
    return faults;
}

}  // namespace chorale_rules
