// Harmony symbols against the notes under them.
#include <algorithm>
#include <set>

#include "notation/PitchMath.h"
#include "rules/CheckRules.h"

namespace {

// Why a set of tones does not match the notes; empty when it does.
std::string Compare(const std::vector<int>& tones, int bass, bool seventh,
                    const std::vector<const CCheckNote*>& notes, bool strict) {
    // The order of the tests decides which reason is given: a foreign tone first, then silence,
    // and for strict matching the bass, root, third and seventh.
    std::set<int> present;
    const CCheckNote* lowest = nullptr;
    for (const CCheckNote* n : notes) {
        if (!n) continue;
        present.insert(n->pitch.PitchClass());
        if (!lowest || n->pitch.midi < lowest->pitch.midi) lowest = n;
        // Pitch classes are compared, so spelling does not matter: F sharp and G flat are the same
        // tone here.
        if (std::find(tones.begin(), tones.end(), n->pitch.PitchClass()) == tones.end())
            return n->pitch.Name() + " is not in the chord";
    }
    if (!lowest) return "no notes sound under it";
    // A loose match asks only that something sounds and that nothing is foreign, which suits
    // textures too thin to hold a whole chord.
    if (!strict) return {};
    if (lowest->pitch.PitchClass() != bass)
        return std::string("the bass is ") + lowest->pitch.Name() + ", not " + PitchClassName(bass);
    if (!present.count(tones[0])) return std::string("no root (") + PitchClassName(tones[0]) + ")";
    if (!present.count(tones[1])) return std::string("no third (") + PitchClassName(tones[1]) + ")";
    // A missing fifth is never a reason, even in strict matching.
    if (seventh && tones.size() > 3 && !present.count(tones[3]))
        return std::string("no seventh (") + PitchClassName(tones[3]) + ")";
    return {};
}

}  // namespace

std::vector<CPlacedSymbol> ReadSymbols(const CCheckScore& score) {
    std::vector<CPlacedSymbol> out;
    // The key is carried from symbol to symbol, so after a modulation the later ones are read in
    // the new key. They have to be read in order from the start.
    CCheckKey key = CCheckKey::FromSignature(score.keySignature, score.keyMode);
    for (const CCheckSymbol& symbol : score.symbols) {
        CPlacedSymbol placed;
        // Points into score.symbols, so the result must not outlive the score.
        placed.symbol = &symbol;
        placed.keyBefore = key;
        placed.read = ReadHarmonySymbol(symbol.text, key);
        key = placed.read.keyAfter;
        out.push_back(placed);
    }
    return out;
}

// Gives one entry per voice, in voice order, with null for a silent one. A note covers its start
// but not its end: one lasting from 0 to 480 sounds at 479, not at 480.
std::vector<const CCheckNote*> SoundingAt(const CCheckScore& score, long long time) {
    std::vector<const CCheckNote*> out;
    for (const CCheckVoice& voice : score.voices) {
        const CCheckNote* found = nullptr;
        for (const CCheckNote& n : voice.notes)
            if (!n.rest && n.start <= time && time < n.end) found = &n;
        out.push_back(found);
    }
    return out;
}

std::string ChordMismatch(const CNamedChord& chord, const std::vector<const CCheckNote*>& notes,
                          bool strict) {
    const std::string why = Compare(chord.tones, chord.Bass(), chord.seventh, notes, strict);
    if (why.empty() || chord.alternativeTones.empty()) return why;
    // The cadential six-four written over the dominant: the tonic triad over the fifth.
    if (Compare(chord.alternativeTones, chord.alternativeBass, false, notes, strict).empty())
        return {};
    // When both readings fail, the reason given is the one for the chord as first read.
    return why;
}
