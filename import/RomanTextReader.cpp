// Reading a RomanText analysis line by line.
#include "import/RomanTextReader.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <unordered_map>

#include "import/RomanTextSymbol.h"
#include "notation/CodePage.h"

namespace {
// Parses the text of an analysis into a flat list of chords with measure, beat and meter, plus
// warnings for what was skipped. Read feeds a Reader line by line; Line sorts out measure lines
// and headers, MeasureLine splits a measure into beats, keys and chords, and Chord or Repeat
// appends to the output. The mode of the last key and the time signature carry over from line to
// line, so lines must be read in file order. Bad input costs a chord or a line, not the whole
// analysis. Finish must come last, to report the warnings that were held back.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A text shown in a message: at most 40 characters, so a garbage line stays readable.
// Control characters show as "?".
std::string Shown(const std::string& text) {
    std::string s = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    // The unsigned comparison lets bytes of 0x80 and above through; as negative chars they would
    // pass for control characters.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

// A whole number of at most six digits at the start of `s` (consumed); false otherwise.
bool TakeNumber(std::string& s, int& value) {
    size_t n = 0;
    while (n < s.size() && IsDigit(s[n])) ++n;
    // Six digits keep std::stoi within range. A longer run is refused whole rather than cut, and
    // `s` and `value` are left as they were.
    if (n == 0 || n > 6) return false;
    value = std::stoi(s.substr(0, n));
    s.erase(0, n);
    return true;
}

// A key token: a note letter, an optional accidental, a colon, perhaps the chord after it.
bool IsKeyToken(const std::string& t) {
    if (t.empty() || std::toupper(static_cast<unsigned char>(t[0])) < 'A' ||
        std::toupper(static_cast<unsigned char>(t[0])) > 'G')
        return false;
    // The colon may stand at index 3 at the latest, so "Bb:V7" passes with its colon at 2. The
    // caller splits key from chord there.
    const size_t colon = t.find(':');
    return colon != std::string::npos && colon <= 3;
}

class Reader {
    // Where a measure line stands while its tokens are read.
    struct LineState {
        int measure = 0;
        std::string beatText = "b1";  // the beat as written
        // The beat is whole + num / den, counted from 1.
        int whole = 1, num = 0, den = 1;
        bool beatOk = true;
        bool beatUsed = false;  // a chord already stands at the current beat
        // An index into the output's chords, or -1 when there is none that a second reading could
        // join.
        long lastChord = -1;    // that chord, when it was kept
        std::string key;        // a key written before the next chord, in the syntax
        std::string keyText;    // as the analysis wrote it
        // Set when the pending key could not be read; the next chord is then dropped instead of
        // being read in the wrong key.
        bool keyFailed = false;
    };

  public:
    Reader(const std::string& file, RomanTextAnalysis& out) : m_File(file), m_Out(out) {}

    void Line(const std::string& raw, int lineNo) {
        std::string line = raw;
        while (!line.empty() &&
               (line.back() == '\r' || std::isspace(static_cast<unsigned char>(line.back()))))
            line.pop_back();
        size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
            ++start;
        // Columns in warnings are counted from the first character left after this trim.
        line.erase(0, start);
        if (line.empty()) return;
        // Set only for lines with content, so the closing message of Finish points at the last
        // non-blank line.
        m_Line = lineNo;
        if (line.size() > CRomanTextReader::kMaxLineLength) {
            Warn(1, "line " + std::to_string(lineNo) + " is longer than " +
                        std::to_string(CRomanTextReader::kMaxLineLength) + " characters; left out");
            return;
        }
        // The digit separates measure lines from headers that also begin with a small m.
        if (line[0] == 'm' && line.size() > 1 && IsDigit(line[1])) {
            MeasureLine(line);
            return;
        }
        const size_t colon = line.find(':');
        // A header has only letters and spaces before its first colon; the test for a colon past
        // index 0 rules out an empty name.
        const bool header =
            colon != std::string::npos && colon > 0 &&
            std::all_of(line.begin(), line.begin() + static_cast<long>(colon), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) || c == ' ';
            });
        if (!header) {
            Warn(1, "'" + Shown(line) + "' is not a RomanText line; left out");
            return;
        }
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Column is 1-based and points just after the colon: in "Time Signature: 3/4" the colon is
        // at index 14, so the value starts at column 16.
        if (name == "time signature")
            TimeSignature(line.substr(colon + 1), static_cast<int>(colon) + 2);
        // Other headers (composer, title, analyst, notes...) describe the analysis only.
    }

  private:
    void Warn(int column, const std::string& message) { Warn(SourcePos{m_Line, column}, message); }
    void Warn(SourcePos at, const std::string& message) {
        // A file of garbage gets its first two hundred warnings and a count of the rest.
        if (m_Out.warnings.size() >= kMaxWarnings) {
            ++m_Suppressed;
            return;
        }
        m_Out.warnings.push_back({m_File, at, message});
    }

  public:
    void Finish() {
        CloseRefused();
        if (m_Suppressed)
            m_Out.warnings.push_back(
                {m_File,
                 {m_Line, 1},
                 "and " + std::to_string(m_Suppressed) + " more lines or chords left out"});
    }

  private:
    static constexpr size_t kMaxWarnings = 200;
    size_t m_Suppressed = 0;

    void TimeSignature(std::string value, int column) {
        std::string v;
        for (char c : value)
            if (!std::isspace(static_cast<unsigned char>(c))) v += c;
        std::string rest = v;
        for (char& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "slow 3/8" counts its eighths as beats, "fast 6/8" its dotted quarters; "C" and
        // "Cut" are 4/4 and 2/2.
        RomanTextMeter::Count count = RomanTextMeter::Count::Usual;
        for (const auto& [word, how] : {std::pair{"slow", RomanTextMeter::Count::Units},
                                        std::pair{"fast", RomanTextMeter::Count::Dotted}})
            if (rest.rfind(word, 0) == 0) {
                rest.erase(0, 4);
                count = how;
            }
        if (rest == "c") rest = "4/4";
        if (rest == "cut") rest = "2/2";
        int upper = 0, lower = 0;
        const bool ok = TakeNumber(rest, upper) && !rest.empty() && rest[0] == '/' &&
                        (rest.erase(0, 1), TakeNumber(rest, lower)) && rest.empty() && upper >= 1 &&
                        upper <= 15 && lower >= 1 && lower <= 64 && (lower & (lower - 1)) == 0;
        if (!ok) {
            Warn(column, "the time signature '" + Shown(v) +
                             "' is not one the program has; beats keep the score's meter");
            m_HasMeter = false;
            return;
        }
        m_HasMeter = true;
        m_Meter = {upper, lower, count};
    }

    void MeasureLine(const std::string& line) {
        std::istringstream words(line);
        std::vector<std::pair<std::string, int>> tokens;  // text and column
        std::string w;
        size_t searchFrom = 0;
        while (words >> w) {
            const size_t at = line.find(w, searchFrom);
            searchFrom = at + w.size();
            tokens.push_back({w, static_cast<int>(at) + 1});
        }
        std::string head = tokens[0].first.substr(1);
        int measure = 0;
        if (!TakeNumber(head, measure) || measure > CRomanTextReader::kMaxMeasure) {
            Warn(1, "the measure number of '" + Shown(tokens[0].first) + "' is larger than " +
                        std::to_string(CRomanTextReader::kMaxMeasure) + "; the line is left out");
            return;
        }
        if (head.rfind("var", 0) == 0) {
            Warn(1, "measure " + std::to_string(measure) + ": the alternative analysis '" +
                        Shown(tokens[0].first) + "' is left out (only the main one is read)");
            return;
        }
        if ((!head.empty() && head[0] == '-') || (tokens.size() > 1 && tokens[1].first == "=")) {
            Repeat(measure, head, tokens);
            return;
        }
        if (!head.empty()) {
            Warn(1,
                 "'" + Shown(tokens[0].first) + "' is not a measure number; the line is left out");
            return;
        }
        // The chords of the measure, each at the last beat written before it (beat 1 first).
        LineState st;
        st.measure = measure;
        for (size_t i = 1; i < tokens.size(); ++i) {
            std::string t = tokens[i].first;
            const int col = tokens[i].second;
            if (t.size() > 1 && t[0] == 'b' && IsDigit(t[1])) {
                st.beatText = t;
                st.beatOk = ParseBeat(t.substr(1), st.whole, st.num, st.den);
                if (!st.beatOk)
                    Warn(col, "measure " + std::to_string(measure) + ": the beat '" + Shown(t) +
                                  "' is not a number of beats; its chords are left out");
                st.beatUsed = false;
                st.lastChord = -1;
                continue;
            }
            if (t.find_first_not_of("|:") == std::string::npos)
                continue;  // phrase and repeat marks
            if (IsKeyToken(t)) {
                const size_t colon = t.find(':');
                const std::string key = t.substr(0, colon + 1);
                bool minor = false;
                std::string prefix, problem;
                st.keyText = key;
                st.keyFailed = !CRomanTextSymbol::Key(key, prefix, minor, problem);
                if (st.keyFailed) {
                    // The chords in a key the program cannot name are left out until the
                    // next key: stored in another key they would be wrong.
                    CloseRefused();
                    m_Refused = {true, key, problem, {m_Line, col}, measure, measure, measure, 0};
                    st.key.clear();
                } else {
                    CloseRefused();
                    m_Key = prefix;
                    m_Minor = minor;
                    st.key = prefix;
                }
                t.erase(0, colon + 1);
                if (t.empty()) continue;
            }
            Chord(t, col, st);
        }
    }

    void Chord(const std::string& t, int col, LineState& st) {
        const int measure = st.measure;
        const std::string& beatText = st.beatText;
        long& lastChord = st.lastChord;
        const std::string written = st.keyText.empty() ? t : st.keyText + " " + t;
        const bool hadKey = !st.keyText.empty();
        const std::string key = st.key;  // the key this chord names, in the syntax
        st.key.clear();
        st.keyText.clear();
        st.keyFailed = false;
        if (!st.beatOk) return;
        const bool pivot = st.beatUsed;
        st.beatUsed = true;
        if (pivot && !hadKey) {
            Warn(col, Where(measure, beatText) + "'" + Shown(t) +
                          "' follows another chord without a beat of its own; left out");
            return;
        }
        if (m_Refused.open) {
            // In a key the program cannot name: counted, and said once for the whole stretch.
            ++m_Refused.chords;
            m_Refused.first = std::min(m_Refused.first, measure);
            m_Refused.last = std::max(m_Refused.last, measure);
            if (pivot) lastChord = -1;
            return;
        }
        // The key named here holds from now on, whether or not this chord can be kept: the
        // next chord kept stands in it (the aligner names it there).
        const std::string keyNote =
            key.empty() ? std::string() : "; its key " + key + " holds for the chords after it";
        std::string text, dropped, problem, reading;
        if (!CRomanTextSymbol::Chord(t, m_Minor, text, dropped, problem, &reading)) {
            Warn(col, Where(measure, beatText) + "'" + Shown(written) + "': " + problem +
                          (pivot && lastChord >= 0 ? "; the pivot's second reading is left out"
                                                   : "; left out") +
                          keyNote);
            return;
        }
        if (!reading.empty())
            Warn(col, Where(measure, beatText) + "'" + Shown(written) + "': " + reading);
        if (!dropped.empty())
            Warn(col, Where(measure, beatText) + "'" + Shown(written) + "': the additions " +
                          Shown(dropped) + " have no place in the harmony syntax; " + text +
                          " is kept without them");
        const std::string symbol = Utf8ToAnsi(key + text);
        // A chord, then a key and a chord at the same beat: the first chord is the pivot,
        // read in the old key and then in the new one. When the first reading was left out,
        // the second is the chord at this beat.
        if (pivot && lastChord >= 0) {
            RomanTextChord& first = m_Out.chords[static_cast<size_t>(lastChord)];
            if (first.symbol.find_first_of("Pp") != std::string::npos) {
                Warn(col, Where(measure, beatText) + "'" + Shown(written) +
                              "': a chord has at most two readings; the third is left out" +
                              keyNote);
                return;
            }
            if (first.symbol.size() + 1 + symbol.size() > 255) {
                Warn(col, Where(measure, beatText) +
                              "the pivot's symbol would be longer than 255 characters; its "
                              "second reading is left out" +
                              keyNote);
                return;
            }
            // The lower-case mark, so the view shows the pivot point.
            first.symbol += "p" + symbol;
            first.written += " " + written;
            first.keyAfter = m_Key;
            return;
        }
        if (m_Out.chords.size() >= CRomanTextReader::kMaxChords) {
            if (!m_TooMany)
                Warn(col, "more than " + std::to_string(CRomanTextReader::kMaxChords) +
                              " chords; the rest are left out");
            m_TooMany = true;
            return;
        }
        RomanTextChord c;
        c.at = {m_Line, col};
        c.measure = measure;
        c.beatWhole = st.whole;
        c.beatNum = st.num;
        c.beatDen = st.den;
        c.beatText = beatText;
        c.written = written;
        c.symbol = symbol;
        c.keyIn = m_Key;
        c.keyAfter = m_Key;
        c.ownKey = !key.empty();
        c.hasMeter = m_HasMeter;
        c.meter = m_Meter;
        lastChord = static_cast<long>(m_Out.chords.size());
        Push(std::move(c));
    }

    void Push(RomanTextChord&& c) {
        m_ByMeasure[c.measure].push_back(m_Out.chords.size());
        m_Out.chords.push_back(std::move(c));
    }

    // The end of a stretch in a key the program cannot name: one warning for all of it.
    void CloseRefused() {
        if (!m_Refused.open) return;
        m_Refused.open = false;
        const int n = m_Refused.chords;
        std::string where = m_Refused.first == m_Refused.last
                                ? "measure " + std::to_string(m_Refused.first)
                                : "measures " + std::to_string(m_Refused.first) + " to " +
                                      std::to_string(m_Refused.last);
        Warn(m_Refused.at,
             "measure " + std::to_string(m_Refused.measure) + ": '" + Shown(m_Refused.key) +
                 "': " + m_Refused.problem + "; " +
                 (n == 0 ? std::string("no chord stands in it")
                         : (n == 1 ? "its chord" : "its " + std::to_string(n) + " chords") + " (" +
                               where + ") " + (n == 1 ? "is" : "are") + " left out"));
    }

    // "m5-8 = m1-4" or "m9 = m1": the chords of earlier measures again, moved.
    void Repeat(int first, std::string head, const std::vector<std::pair<std::string, int>>& t) {
        int last = first;
        bool ok = true;
        if (!head.empty()) {
            head.erase(0, 1);
            ok = TakeNumber(head, last) && head.empty();
        }
        int from = 0, fromLast = 0;
        std::string src = t.size() == 3 && t[1].first == "=" ? t[2].first : std::string();
        ok = ok && src.size() > 1 && src[0] == 'm';
        if (ok) {
            src.erase(0, 1);
            ok = TakeNumber(src, from);
            fromLast = from;
            if (ok && !src.empty() && src[0] == '-') {
                src.erase(0, 1);
                ok = TakeNumber(src, fromLast);
            }
            ok = ok && src.empty();
        }
        if (!ok || last < first || fromLast - from != last - first || from > first ||
            last > CRomanTextReader::kMaxMeasure || fromLast > CRomanTextReader::kMaxMeasure) {
            Warn(1, "'" +
                        Shown(t[0].first + (t.size() > 1 ? " " + t[1].first : "") +
                              (t.size() > 2 ? " " + t[2].first : "")) +
                        "' is not a repeat of earlier measures (mA-B = mC-D); left out");
            return;
        }
        // The chords of the source measures in the order they were read (each measure's are
        // found by its number, so a long chain of repeats costs no more than its chords).
        const size_t count = m_Out.chords.size();
        std::vector<size_t> source;
        for (int m = from; m <= fromLast; ++m) {
            auto it = m_ByMeasure.find(m);
            if (it == m_ByMeasure.end()) continue;
            for (size_t i : it->second)
                if (i < count) source.push_back(i);
        }
        std::sort(source.begin(), source.end());
        for (size_t i : source) {
            if (m_Out.chords.size() >= CRomanTextReader::kMaxChords) break;
            const RomanTextChord& c = m_Out.chords[i];
            // A repeated chord stands in the key in force where it is repeated, unless it
            // names its own; a key it names (or a pivot's new key) holds after it.
            if (m_Refused.open) {
                if (!c.ownKey) {
                    ++m_Refused.chords;
                    m_Refused.first = std::min(m_Refused.first, c.measure - from + first);
                    m_Refused.last = std::max(m_Refused.last, c.measure - from + first);
                    continue;
                }
                CloseRefused();
            }
            RomanTextChord copy = c;
            copy.measure = c.measure - from + first;
            copy.at = {m_Line, 1};
            copy.hasMeter = m_HasMeter;
            copy.meter = m_Meter;
            if (!c.ownKey) copy.keyIn = m_Key;
            if (c.ownKey || c.keyAfter != c.keyIn) {
                copy.keyAfter = c.keyAfter;
            } else {
                copy.keyAfter = m_Key;
            }
            m_Key = copy.keyAfter;
            m_Minor = !m_Key.empty() && std::islower(static_cast<unsigned char>(m_Key[0]));
            Push(std::move(copy));
        }
    }

    // "2", "2.5", "1.33": a whole beat and a fraction of a beat (thirds where the decimals
    // stand for them, as analysts write triplets).
    static bool ParseBeat(std::string s, int& whole, int& num, int& den) {
        if (!TakeNumber(s, whole) || whole < 1) return false;
        num = 0;
        den = 1;
        if (s.empty()) return true;
        // Allows one to four decimals after the point, which keeps `scale` at 10000 or less.
        if (s[0] != '.' || s.size() < 2 || s.size() > 5) return false;
        const std::string digits = s.substr(1);
        if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
        int scale = 1;
        for (size_t i = 0; i < digits.size(); ++i) scale *= 10;
        const int value = std::stoi(digits);
        // Thirds and sixths written as decimals (".33", ".67", ".66", ".167").
        for (int d : {3, 6}) {
            for (int n = 1; n < d; ++n) {
                const double diff = static_cast<double>(value) / scale - static_cast<double>(n) / d;
                // Accepts a fraction within 0.011 when two or more digits are written and the
                // decimals cannot express it exactly. ".33" becomes 1/3 and ".167" becomes 1/6,
                // but ".50" stays 50/100, because 3 x 100 divides by 6. Thirds are tried before
                // sixths, so ".67" gives 2/3, not 4/6.
                if (digits.size() >= 2 && diff > -0.011 && diff < 0.011 && (n * scale) % d) {
                    num = n;
                    den = d;
                    return true;
                }
            }
        }
        // An exact decimal keeps its digits unreduced: ".25" is 25/100.
        num = value;
        den = scale;
        return true;
    }

    std::string Where(int measure, const std::string& beat) const {
        return "measure " + std::to_string(measure) + ", beat " + beat.substr(1) + ": ";
    }

    const std::string& m_File;
    RomanTextAnalysis& m_Out;
    int m_Line = 0;
    bool m_Minor = false;  // the mode of the key in force
    std::string m_Key;     // the key in force, in the syntax ("e:"); empty before any
    // A stretch of chords in a key the program cannot name, while it lasts.
    struct Refused {
        bool open = false;
        std::string key, problem;
        SourcePos at;
        int measure = 0;          // where the key is named
        int first = 0, last = 0;  // the measures of its chords
        int chords = 0;
    } m_Refused;
    std::unordered_map<int, std::vector<size_t>> m_ByMeasure;  // chords by measure number
    bool m_HasMeter = false;
    RomanTextMeter m_Meter;
    bool m_TooMany = false;
};
}  // namespace

RomanTextAnalysis CRomanTextReader::Read(const std::string& text, const std::string& file) {
    // Declared before the reader, which writes straight into it.
    RomanTextAnalysis out;
    Reader reader(file, out);
    if (text.find('\0') != std::string::npos) {
        out.warnings.push_back({file, {1, 1}, "the analysis is not a text file; nothing read"});
        return out;
    }
    size_t start = 0;
    int lineNo = 1;
    // The bound includes the end of the text, so a last line without a newline is read too;
    // `start` then becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The number rises for blank lines as well, which keeps it equal to the line in the file.
        reader.Line(text.substr(start, end - start), lineNo++);
        start = end + 1;
    }
    reader.Finish();
    return out;
}
