// Placing a RomanText analysis on the measures of an imported score.
#include "import/RomanTextAligner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "evaluate/Evaluator.h"
#include "notation/Note.h"

namespace {
constexpr int kSymbolGrid = 15;            // symbols stand on a 128th-note grid
constexpr long long kExactPerTick = 5040;  // the unit of SourceChord::exact

int MeterTicks(const SourceMeter& m) {
    int sum = 0;
    for (int b : m.beats) sum += b;
    return sum > 0 ? sum : m.upper * kWholeNote / std::max(1, m.lower);
}

// The beat RomanText counts in: the dotted unit of compound meters (6/8, 9/8, 12/8), the
// lower number's unit otherwise.
int BeatTicks(int upper, int lower) {
    const int unit = kWholeNote / std::max(1, lower);
    return upper > 3 && upper % 3 == 0 ? unit * 3 : unit;
}

// One measure as the analysis counts them: one measure of the score, or the two halves of a
// measure split at a repeat or a double bar.
struct WrittenMeasure {
    int first = 0;   // its first measure in the score
    int parts = 1;   // 1, or 2 for a split measure
    int length = 0;  // ticks in the score
    int upper = 4;   // the meter it is written in
    int lower = 4;
    int missing = 0;  // ticks a pickup lacks at its start
};

std::vector<WrittenMeasure> WrittenMeasures(const CExerciseSource& src, std::vector<int>& lengths) {
    int count = 0;
    for (const SourceVoice& v : src.m_Voices)
        count = std::max(count, static_cast<int>(v.measures.size()));
    std::vector<SourceMeter> meters(static_cast<size_t>(count),
                                    src.m_Meter.value_or(SourceMeter{}));
    for (const SourceMeasureItem& it : src.m_Items)
        if (it.kind == SourceMeasureItem::Meter && it.measure >= 0 && it.measure < count)
            for (int m = it.measure; m < count; ++m) meters[static_cast<size_t>(m)] = it.meter;
    // A measure lasts as long as its notes (every voice fills its measures); its meter
    // tells only when no voice has notes there.
    lengths.assign(static_cast<size_t>(count), 0);
    for (const SourceVoice& v : src.m_Voices)
        for (size_t m = 0; m < v.measures.size(); ++m) {
            long long exact = 0;
            for (const SourceChord& c : v.measures[m].chords) exact += c.exact;
            const int ticks = static_cast<int>((exact + kExactPerTick / 2) / kExactPerTick);
            lengths[m] = std::max(lengths[m], ticks);
        }
    for (int m = 0; m < count; ++m)
        if (!lengths[static_cast<size_t>(m)])
            lengths[static_cast<size_t>(m)] = MeterTicks(meters[static_cast<size_t>(m)]);
    auto L = [&](int m) { return m >= 0 && m < count ? lengths[static_cast<size_t>(m)] : 0; };

    std::vector<WrittenMeasure> out;
    int m = 0;
    if (count > 1 && L(0) < L(1)) {
        out.push_back({0, 1, L(0), meters[1].upper, meters[1].lower, L(1) - L(0)});
        m = 1;
    }
    for (; m < count; ++m) {
        // The full measure around it: the one before, or after a split at the start.
        const int ref = m > 0 ? m - 1 : m + 2;
        const int full = L(ref);
        const SourceMeter& meter = meters[static_cast<size_t>(ref >= 0 && ref < count ? ref : m)];
        if (m + 1 < count && L(m) < full && L(m + 1) < full && L(m) + L(m + 1) == full) {
            out.push_back({m, 2, full, meter.upper, meter.lower, 0});
            ++m;
        } else if (L(m) < full) {
            out.push_back({m, 1, L(m), meter.upper, meter.lower, 0});
        } else {
            const SourceMeter& own = meters[static_cast<size_t>(m)];
            out.push_back({m, 1, L(m), own.upper, own.lower, 0});
        }
    }
    return out;
}
}  // namespace

void CRomanTextAligner::Align(const RomanTextAnalysis& analysis, const std::string& file,
                              ImportResult& result) {
    CExerciseSource& src = result.source;
    std::vector<SourceError>& warnings = result.warnings;
    warnings.insert(warnings.end(), analysis.warnings.begin(), analysis.warnings.end());
    std::vector<int> lengths;
    const std::vector<WrittenMeasure> written = WrittenMeasures(src, lengths);
    const bool pickup = !written.empty() && written[0].missing > 0;
    if (!src.m_Symbols.empty())
        warnings.push_back({file,
                            {1, 1},
                            "the score's own " + std::to_string(src.m_Symbols.size()) +
                                " analysis symbols are replaced by this analysis"});

    std::vector<SourceSymbol> symbols;
    std::set<std::pair<int, int>> taken;
    size_t leftOut = 0;  // warnings past the first hundred of the alignment, counted only
    size_t shown = 0;
    auto warn = [&](const RomanTextChord& c, const std::string& what) {
        if (shown++ >= 100) {
            ++leftOut;
            return;
        }
        warnings.push_back({file, c.at,
                            "measure " + std::to_string(c.measure) + ", beat " +
                                c.beatText.substr(1) + ": '" + c.written + "' " + what});
    };
    bool meterWarned = false;
    for (const RomanTextChord& c : analysis.chords) {
        if (!pickup && c.measure == 0) {
            warn(c, "is in a pickup measure, and the score has none; left out");
            continue;
        }
        const size_t index = static_cast<size_t>(pickup ? c.measure : c.measure - 1);
        if (index >= written.size()) {
            warn(c, "lies beyond the score's last measure (" +
                        std::to_string(static_cast<int>(written.size()) - (pickup ? 1 : 0)) +
                        "); left out");
            continue;
        }
        const WrittenMeasure& wm = written[index];
        int upper = wm.upper, lower = wm.lower;
        if (c.hasMeter) {
            if (!meterWarned && c.meter.upper * kWholeNote / c.meter.lower !=
                                    wm.upper * kWholeNote / std::max(1, wm.lower)) {
                warnings.push_back({file, c.at,
                                    "measure " + std::to_string(c.measure) +
                                        ": the analysis counts beats in " +
                                        std::to_string(c.meter.upper) + "/" +
                                        std::to_string(c.meter.lower) + " where the score has " +
                                        std::to_string(wm.upper) + "/" + std::to_string(wm.lower)});
                meterWarned = true;
            }
            upper = c.meter.upper;
            lower = c.meter.lower;
        }
        const long long beat = BeatTicks(upper, lower);
        const long long offset = (c.beatWhole - 1LL) * beat + c.beatNum * beat / c.beatDen;
        long long at = offset - wm.missing;
        if (at < 0 || at >= wm.length) {
            warn(c, at < 0 ? "comes before the pickup's first beat; left out"
                           : "lies beyond the end of its measure; left out");
            continue;
        }
        int measure = wm.first;
        if (wm.parts == 2 && at >= lengths[static_cast<size_t>(wm.first)]) {
            at -= lengths[static_cast<size_t>(wm.first)];
            measure += 1;
        }
        int time = static_cast<int>(at);
        if (time % kSymbolGrid) {
            warn(c, "moves to tick " + std::to_string(time - time % kSymbolGrid) +
                        " (the symbols' grid is a 128th note)");
            time -= time % kSymbolGrid;
        }
        if (!taken.insert({measure, time}).second) {
            warn(c, "stands where another chord of the analysis stands; left out");
            continue;
        }
        SourceSymbol s;
        s.at = c.at;
        s.text = c.symbol;
        s.measure = measure;
        s.time = time;
        symbols.push_back(std::move(s));
    }
    if (leftOut)
        warnings.push_back(
            {file, {1, 1}, "and " + std::to_string(leftOut) + " more chords left out or moved"});
    std::sort(symbols.begin(), symbols.end(), [](const SourceSymbol& a, const SourceSymbol& b) {
        return a.measure != b.measure ? a.measure < b.measure : a.time < b.time;
    });
    src.m_Symbols = std::move(symbols);
    src.m_nAnalysisMeasures = src.m_Symbols.empty() ? 0 : src.m_Symbols.back().measure + 1;
    // Analysis is evaluated when the exercise has symbols.
    if (src.m_Symbols.empty())
        src.m_Options[EvalOption::Analysis] = {{}, 0};
    else
        src.m_Options.erase(1);
    if (src.m_Symbols.empty())
        warnings.push_back({file, {1, 1}, "no chord of the analysis could be placed on the score"});
}

bool CRomanTextAligner::AlignFile(const std::string& path, ImportResult& result,
                                  std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": cannot find this analysis file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > CRomanTextReader::kMaxFileSize) {
        error = path + ": the analysis is larger than " +
                std::to_string(CRomanTextReader::kMaxFileSize >> 20) + " MiB; not read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = path + ": cannot read this analysis file";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = path + ": the analysis is not a text file";
        return false;
    }
    const std::string name = path;
    Align(CRomanTextReader::Read(text, name), name, result);
    return true;
}
