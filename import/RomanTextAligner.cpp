// Placing a RomanText analysis on the measures of an imported score.
#include "import/RomanTextAligner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

#include "evaluate/Evaluator.h"
#include "import/ImportWarnings.h"
#include "notation/Note.h"

namespace {
// Turns the measure and beat of each analysis chord into a score measure and a tick, and replaces
// the score's symbols with the result. AlignFile checks and loads the file, CRomanTextReader
// parses it, and Align does the placing. Align relies on WrittenMeasures, which groups the score's
// measures the way an analyst numbers them and also reports their lengths. Chords that cannot be
// placed become warnings, not failures. The voices, meter and meter changes must already be in the
// source, since the measure lengths come from them.
constexpr int kSymbolGrid = 15;            // symbols stand on a 128th-note grid
constexpr long long kExactPerTick = 5040;  // the unit of SourceChord::exact

int MeterTicks(const SourceMeter& m) {
    int sum = 0;
    for (int b : m.beats) sum += b;
    // The fraction serves when the meter lists no beats; the lower number is held to at least 1 to
    // avoid dividing by zero.
    return sum > 0 ? sum : m.upper * kWholeNote / std::max(1, m.lower);
}

// The beat RomanText counts in, as the format's readers divide a measure: a compound
// meter (a multiple of three eighths or shorter notes: 3/8, 6/8, 9/16, 12/8; and 6/4, 9/4,
// 12/4, ...) counts dotted beats of three units, so 3/8 has one beat; 3/4, 3/2 and every
// other meter count the lower number's unit.
int BeatTicks(int upper, int lower, RomanTextMeter::Count count = RomanTextMeter::Count::Usual) {
    const int unit = kWholeNote / std::max(1, lower);
    if (count == RomanTextMeter::Count::Units || upper % 3 != 0) return unit;
    return count == RomanTextMeter::Count::Dotted || upper > 3 || lower >= 8 ? unit * 3 : unit;
}

// One measure as the analysis counts them: one measure of the score, or the two halves of a
// measure split at a repeat or a double bar.
struct WrittenMeasure {
    int first = 0;   // its first measure in the score
    int parts = 1;   // 1, or 2 for a split measure
    int length = 0;  // ticks in the score
    int upper = 4;   // the meter it is written in
    int lower = 4;
    int missing = 0;  // ticks a pickup or an upbeat lacks at its start
};

std::vector<WrittenMeasure> WrittenMeasures(const CExerciseSource& src,
                                            const std::vector<ImportedMeasure>& info,
                                            std::vector<int>& lengths) {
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
    auto part = [&](int m) {
        return m >= 0 && m < static_cast<int>(info.size()) ? info[static_cast<size_t>(m)].part
                                                           : ImportedMeasure::Part::Whole;
    };

    std::vector<WrittenMeasure> out;
    int m = 0;
    if (count > 1 && L(0) < L(1)) {
        out.push_back({0, 1, L(0), meters[1].upper, meters[1].lower, L(1) - L(0)});
        m = 1;
    }
    for (; m < count; ++m) {
        // An upbeat opening a section counts its beats back from the section's meter.
        if (part(m) == ImportedMeasure::Part::Upbeat && m + 1 < count) {
            const SourceMeter& next = meters[static_cast<size_t>(m + 1)];
            const int full = MeterTicks(next);
            out.push_back({m, 1, L(m), next.upper, next.lower, std::max(0, full - L(m))});
            continue;
        }
        // The full measure around it: the one before, or after a split at the start.
        const int ref = m > 0 ? m - 1 : m + 2;
        const int full = L(ref);
        const SourceMeter& meter = meters[static_cast<size_t>(ref >= 0 && ref < count ? ref : m)];
        if (m + 1 < count && L(m) < full && L(m + 1) < full && L(m) + L(m + 1) == full &&
            part(m) != ImportedMeasure::Part::Short) {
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

// Where a chord falls in a written measure, in ticks times its beat's denominator (exact);
// negative before a pickup's first beat.
long long ChordTicks(const RomanTextChord& c, const WrittenMeasure& wm) {
    const int upper = c.hasMeter ? c.meter.upper : wm.upper;
    const int lower = c.hasMeter ? c.meter.lower : wm.lower;
    const long long beat =
        BeatTicks(upper, lower, c.hasMeter ? c.meter.count : RomanTextMeter::Count::Usual);
    const long long den = c.beatDen;
    // A pickup or an upbeat whose own meter the analysis names counts from its start.
    const bool ownMeter =
        c.hasMeter && c.meter.upper * kWholeNote / std::max(1, c.meter.lower) == wm.length;
    const long long missing = ownMeter ? 0 : wm.missing;
    return ((c.beatWhole - 1LL) * den + c.beatNum) * beat - missing * den;
}

// "measures 19 to 36" or "measure 19".
std::string MeasureRange(int first, int last) {
    return first == last ? "measure " + std::to_string(first)
                         : "measures " + std::to_string(first) + " to " + std::to_string(last);
}
}  // namespace

void CRomanTextAligner::Align(const RomanTextAnalysis& analysis, const std::string& file,
                              ImportResult& result) {
    CExerciseSource& src = result.source;
    std::vector<SourceError>& warnings = result.warnings;
    const size_t firstOwn = warnings.size();
    warnings.insert(warnings.end(), analysis.warnings.begin(), analysis.warnings.end());
    std::vector<int> lengths;
    const std::vector<WrittenMeasure> written = WrittenMeasures(src, result.measures, lengths);
    const bool pickup = !written.empty() && written[0].missing > 0;
    if (!src.m_Symbols.empty())
        warnings.push_back({file,
                            {1, 1},
                            "the score's own " + std::to_string(src.m_Symbols.size()) +
                                " analysis symbols are replaced by this analysis"});

    // The analysis's measure n is written measure n + shift: RomanText numbers a pickup 0
    // and the first full measure 1. An analysis that numbers its first measure 0 where the
    // score has no pickup, or the score's pickup 1 (as the score itself may), is read so.
    bool hasZero = false;
    int highest = 0;
    for (const RomanTextChord& c : analysis.chords) {
        hasZero = hasZero || c.measure == 0;
        highest = std::max(highest, c.measure);
    }
    const int count = static_cast<int>(written.size());
    int shift = pickup ? 0 : -1;
    auto label = [&](int index) {
        if (index < 0 || index >= count) return std::string();
        const size_t m = static_cast<size_t>(written[static_cast<size_t>(index)].first);
        return m < result.measures.size() ? result.measures[m].label
                                          : "measure " + std::to_string(m + 1);
    };
    if (!pickup && hasZero && !analysis.chords.empty()) {
        shift = 0;
        warnings.push_back({file, analysis.chords.front().at,
                            "the analysis numbers its first measure 0, as a pickup, where the "
                            "score's first measure is a whole one; its measure 0 is read as " +
                                label(0) + ", and every measure after it one on"});
    } else if (pickup && !hasZero && !analysis.chords.empty() &&
               ((!result.measures.empty() && result.measures[0].number == "1") ||
                highest == count) &&
               std::all_of(analysis.chords.begin(), analysis.chords.end(),
                           [&](const RomanTextChord& c) {
                               // Its measure 1 must fit the pickup, beats counted back from
                               // the pickup's bar line as RomanText counts a pickup's.
                               return c.measure != 1 || ChordTicks(c, written[0]) >= 0;
                           })) {
        shift = -1;
        warnings.push_back({file, analysis.chords.front().at,
                            "the analysis numbers the score's pickup 1 (RomanText numbers a "
                            "pickup 0); its measure 1 is read as the pickup, and every "
                            "measure after it one back"});
    }

    // The reader's messages name the analysis's measures; where the score numbers one
    // differently, its own number joins ("measure 2 (measure 3 of the score), beat 1").
    auto scoreName = [&](int measure) {
        const std::string own = "measure " + std::to_string(measure);
        const std::string score = label(measure + shift);
        return score.empty() || score == own ? std::string() : " (" + score + " of the score)";
    };
    for (size_t i = firstOwn; i < firstOwn + analysis.warnings.size(); ++i) {
        std::string& text = warnings[i].message;
        size_t digits = 8;
        while (digits < text.size() && digits < 14 &&
               std::isdigit(static_cast<unsigned char>(text[digits])))
            ++digits;
        if (text.rfind("measure ", 0) != 0 || digits == 8 ||
            (digits < text.size() && text[digits] != ',' && text[digits] != ':'))
            continue;
        text.insert(digits, scoreName(std::stoi(text.substr(8, digits - 8))));
    }

    std::vector<SourceSymbol> symbols;
    std::set<std::pair<int, int>> taken;
    size_t leftOut = 0;  // warnings past the first hundred of the alignment, counted only
    size_t shown = 0;
    // "measure 5, beat 2: ", with the score's own number when it differs.
    auto where = [&](const RomanTextChord& c) {
        return "measure " + std::to_string(c.measure) + scoreName(c.measure) + ", beat " +
               c.beatText.substr(1) + ": ";
    };
    auto warn = [&](const RomanTextChord& c, const std::string& what) {
        if (shown++ >= 100) {
            ++leftOut;
            return;
        }
        warnings.push_back({file, c.at, where(c) + "'" + c.written + "' " + what});
    };
    // The key each placed symbol stands in: a chord left out takes no key change with it,
    // for the next chord placed names the key it stands in when the one before does not.
    std::string placedKey;
    auto keyNote = [](const RomanTextChord& c) {
        return c.ownKey || c.keyAfter != c.keyIn
                   ? "; its key " + c.keyAfter + " holds for the next chord placed"
                   : std::string();
    };
    // Chords beyond the score's last measure: one warning for all of them.
    int beyond = 0, beyondFirst = 0, beyondLast = 0;
    SourcePos beyondAt;
    bool meterWarned = false;
    for (const RomanTextChord& c : analysis.chords) {
        const long long index = static_cast<long long>(c.measure) + shift;
        if (index < 0) {
            warn(c, "comes before the score's first measure; left out" + keyNote(c));
            continue;
        }
        if (index >= count) {
            if (beyond++ == 0) {
                beyondFirst = beyondLast = c.measure;
                beyondAt = c.at;
            }
            beyondFirst = std::min(beyondFirst, c.measure);
            beyondLast = std::max(beyondLast, c.measure);
            continue;
        }
        const WrittenMeasure& wm = written[static_cast<size_t>(index)];
        if (c.hasMeter) {
            // The analysis's meter may be the score's, the full meter of a short measure, or
            // the short measure's own; any other is said once.
            const int named = c.meter.upper * kWholeNote / std::max(1, c.meter.lower);
            if (!meterWarned && named != wm.upper * kWholeNote / std::max(1, wm.lower) &&
                named != wm.length + wm.missing && named != wm.length) {
                warnings.push_back({file, c.at,
                                    where(c) + "the analysis counts beats in " +
                                        std::to_string(c.meter.upper) + "/" +
                                        std::to_string(c.meter.lower) + " where the score has " +
                                        std::to_string(wm.upper) + "/" + std::to_string(wm.lower)});
                meterWarned = true;
            }
        }
        // The place in ticks, exactly: `exact` / `den` (beats in the analysis's meter).
        const long long den = c.beatDen;
        const long long exact = ChordTicks(c, wm);
        if (exact < 0 || exact >= wm.length * den) {
            warn(c, (exact < 0 ? "comes before the pickup's first beat; left out"
                               : "lies beyond the end of its measure; left out") +
                        keyNote(c));
            continue;
        }
        // Symbols stand on a grid of 128th notes: the nearest step inside the measure.
        const long long step = kSymbolGrid * den;
        long long at = (exact + step / 2) / step * kSymbolGrid;
        if (at >= wm.length) at = (wm.length - 1) / kSymbolGrid * kSymbolGrid;
        if (exact % step)
            warn(c, "falls at tick " + std::to_string((exact + den / 2) / den) +
                        " of its measure, between the symbols' steps (a 128th note, 15 "
                        "ticks); it stands at the nearest, tick " +
                        std::to_string(at));
        int measure = wm.first;
        if (wm.parts == 2 && at >= lengths[static_cast<size_t>(wm.first)]) {
            at -= lengths[static_cast<size_t>(wm.first)];
            measure += 1;
        }
        const int time = static_cast<int>(at);
        if (!taken.insert({measure, time}).second) {
            warn(c, "stands where another chord of the analysis stands; left out" + keyNote(c));
            continue;
        }
        SourceSymbol s;
        s.at = c.at;
        s.text = c.symbol;
        if (!c.ownKey && !c.keyIn.empty() && c.keyIn != placedKey) s.text = c.keyIn + s.text;
        placedKey = c.keyAfter;
        s.measure = measure;
        s.time = time;
        symbols.push_back(std::move(s));
    }
    if (beyond)
        warnings.push_back(
            {file, beyondAt,
             "the analysis's " + MeasureRange(beyondFirst, beyondLast) +
                 (beyondFirst == beyondLast ? " lies" : " lie") +
                 " beyond the score's last measure (" + label(count - 1) + "); " +
                 (beyond == 1 ? "its chord is" : std::to_string(beyond) + " chords are") +
                 " left out"});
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
    // The analysis's warnings first: they say where the answer key differs from the file.
    CImportWarnings::Order(result);
}

bool CRomanTextAligner::AlignFile(const std::string& path, ImportResult& result,
                                  std::string& error) {
    // Examined before it is opened, so a pipe or a device is named and never waited on; read
    // to its end with the system's reason when that fails (an input/output error), and at
    // most one byte beyond the reader's limit.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + (errno == ENOENT ? ": cannot find this analysis file"
                                        : ": cannot read this analysis file (" +
                                              std::string(std::strerror(errno)) + ")");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": cannot read this analysis file (" +
                (S_ISDIR(st.st_mode) ? "it is a folder" : "it is a device, a pipe or a socket") +
                ", not a file)";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = path + ": cannot read this analysis file (" + std::strerror(errno) + ")";
        return false;
    }
    std::string text;
    char buf[65536];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > CRomanTextReader::kMaxFileSize) break;
    }
    ::close(fd);
    if (err) {
        error = path + ": cannot read this analysis file (" + std::strerror(err) + ")";
        return false;
    }
    if (text.size() > CRomanTextReader::kMaxFileSize) {
        error = path + ": the analysis is larger than " +
                std::to_string(CRomanTextReader::kMaxFileSize >> 20) + " MiB; not read";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = path + ": the analysis is not a text file";
        return false;
    }
    Align(CRomanTextReader::Read(text, path), path, result);
    return true;
}
