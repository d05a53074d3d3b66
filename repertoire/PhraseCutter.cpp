// Cutting a score into phrases at its strongest closes.
#include "repertoire/PhraseCutter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
// Strengths of the closes; the cutter prefers the strongest within reach.
constexpr int kLongNote = 1;
constexpr int kRest = 2;
constexpr int kHalfCadence = 2;
constexpr int kCadence = 3;
constexpr int kSectionEnd = 4;

// The numeral of a symbol without its key, figures or applied part: "V" of "G:V65", "vi".
std::string Numeral(const std::string& text) {
    std::string chord = text;
    const size_t colon = chord.rfind(':');
    if (colon != std::string::npos) chord = chord.substr(colon + 1);
    std::string n;
    for (char c : chord) {
        if (c == '/') return n + "/";  // an applied chord is no goal of a cadence
        if (c == 'I' || c == 'V' || c == 'i' || c == 'v')
            n += c;
        else if (!n.empty())
            break;
    }
    return n;
}

bool Inverted(const std::string& text) {
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) && c != '7') return true;
    return false;
}

// The top line of the first staff: the layer that comes first.
const SourceVoice* Melody(const CExerciseSource& src) {
    const SourceVoice* best = nullptr;
    for (const SourceVoice& v : src.m_Voices)
        if (v.staff == 0 && (!best || v.layer < best->layer)) best = &v;
    return best;
}
}  // namespace

std::vector<int> CPhraseCutter::Boundaries(const ImportResult& score,
                                           std::vector<std::string>* why) {
    const CExerciseSource& src = score.source;
    const int count = static_cast<int>(score.measures.size());
    std::vector<int> strength(static_cast<size_t>(count), 0);
    std::vector<std::string> reason(static_cast<size_t>(count));
    auto mark = [&](int m, int s, const char* what) {
        if (m < 0 || m >= count || strength[m] < 0 || s <= strength[m]) return;
        strength[m] = s;
        reason[m] = what;
    };
    // Section ends: double and final bars, repeats.
    for (const SourceMeasureItem& it : src.m_Items)
        if (it.kind == SourceMeasureItem::Barline) {
            if (it.value == 2 || it.value == 3 || it.value == 6 || it.value == 7)
                mark(it.measure, kSectionEnd, "double bar");
            if (it.value == 5 || it.value == 7) mark(it.measure - 1, kSectionEnd, "repeat");
        }
    mark(count - 1, kSectionEnd, "end of the piece");
    // The melody: a rest at the end of a measure or the start of the next, a long last note.
    if (const SourceVoice* melody = Melody(src)) {
        for (int m = 0; m < count && m < static_cast<int>(melody->measures.size()); ++m) {
            const auto& chords = melody->measures[m].chords;
            if (chords.empty()) continue;
            const SourceChord& last = chords.back();
            const bool rest = !last.notes.empty() && last.notes[0].rest;
            if (rest) mark(m, kRest, "rest");
            if (!rest && last.duration >= 960) mark(m, kLongNote, "long note");
            if (m > 0 && !chords.front().notes.empty() && chords.front().notes[0].rest &&
                chords.front().time == 0)
                mark(m - 1, kRest, "rest");
        }
    }
    // Cadences of the analysis: V or IV to I, V to vi (the goal's measure closes), and a
    // half cadence on V in root position (the last chord of its measure).
    const auto& symbols = src.m_Symbols;
    for (size_t i = 1; i < symbols.size(); ++i) {
        const std::string from = Numeral(symbols[i - 1].text);
        const std::string to = Numeral(symbols[i].text);
        const bool tonic = (to == "I" || to == "i") && !Inverted(symbols[i].text);
        if ((from == "V" && (tonic || to == "vi" || to == "VI")) || (from == "IV" && tonic) ||
            (from == "iv" && tonic))
            mark(symbols[i].measure, kCadence,
                 to == "vi" || to == "VI" ? "deceptive cadence" : "cadence");
    }
    for (size_t i = 0; i < symbols.size(); ++i) {
        const bool lastOfMeasure =
            i + 1 == symbols.size() || symbols[i + 1].measure != symbols[i].measure;
        if (lastOfMeasure && Numeral(symbols[i].text) == "V" && !Inverted(symbols[i].text) &&
            symbols[i].time > 0)
            mark(symbols[i].measure, kHalfCadence, "half cadence");
    }
    // Never inside a tie: no voice may tie out of the measure.
    for (const SourceVoice& v : src.m_Voices)
        for (int m = 0; m < count && m < static_cast<int>(v.measures.size()); ++m) {
            const auto& chords = v.measures[m].chords;
            if (chords.empty()) continue;
            for (const SourceNote& n : chords.back().notes)
                if (n.tie) {
                    strength[m] = -1;
                    reason[m] = "tie";
                }
        }
    if (why) *why = std::move(reason);
    return strength;
}

std::vector<Phrase> CPhraseCutter::Cut(const ImportResult& score) {
    std::vector<std::string> why;
    const std::vector<int> strength = Boundaries(score, &why);
    const int count = static_cast<int>(strength.size());
    std::vector<Phrase> phrases;
    int start = 0;
    while (start < count) {
        // The first real close (a rest, a cadence, a section's end) ends the phrase; without
        // one within reach, the strongest lesser close nearest four measures, or any measure
        // free of ties.
        int best = -1, bestScore = -1000;
        for (int end = start + kMinMeasures - 1; end < count && end < start + kMaxMeasures; ++end) {
            if (strength[end] >= kRest) {
                best = end;
                break;
            }
            if (strength[end] < 0) continue;
            const int score = strength[end] * 10 - std::abs(end - start + 1 - 4);
            if (score > bestScore) {
                bestScore = score;
                best = end;
            }
        }
        if (best < 0) {
            // No close within reach: start again after the next measure free of ties.
            int next = start;
            while (next < count && strength[next] < 0) ++next;
            start = next + 1;
            continue;
        }
        phrases.push_back({start, best, why[best].empty() ? "measure" : why[best]});
        start = best + 1;
    }
    return phrases;
}
