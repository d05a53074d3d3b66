// CSourceWriter: an exercise source as text, in the statements and voice lines that
// CSourceParser reads.
#include "source/SourceWriter.h"

#include <algorithm>
#include <map>

#include "evaluate/Evaluator.h"
#include "notation/Clef.h"
#include "notation/CodePage.h"
#include "notation/Note.h"
#include "notation/TextBlock.h"

namespace {
// Used for both voice lines and analysis lines, so the two wrap at the same measures.
constexpr int kMeasuresPerLine = 4;

// Escapes the characters that would end or break a quoted string. A carriage return is dropped, so
// a Windows line end becomes a single \n escape. The bytes of multi-byte UTF-8 characters match
// none of the tests and pass through unchanged.
std::string Quote(const std::string& utf8) {
    std::string s = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\r') {
            continue;
        } else {
            s += c;
        }
    }
    return s + "\"";
}

// An analysis symbol may stand unquoted when the line reader cannot take it apart.
bool NeedsQuotes(const std::string& utf8) {
    // An empty symbol would vanish from the line, a lone "_" would read as a hold, and a leading
    // ':' would look like the start of a duration.
    if (utf8.empty() || utf8 == "_" || utf8[0] == ':') return true;
    // The bytes are taken as unsigned, otherwise those from 0x80 up could be negative and be
    // caught as control characters instead.
    for (unsigned char c : utf8)
        if (c <= ' ' || c >= 0x80 || c == '"' || c == '%' || c == '|' || c == '\\') return true;
    return false;
}

// Turns the 0-based measure into the written number and leaves out a time of 0: measure 2 at 480
// gives "measure 3 @480".
std::string At(int measure, int time) {
    std::string s = "measure " + std::to_string(measure + 1);
    if (time > 0) s += " @" + std::to_string(time);
    return s;
}

std::string OptionValue(int index, int value) {
    if (EvalOption::IsSoloVoice(index)) {
        static const char* const kVoices[4] = {"soprano", "alto", "tenor", "bass"};
        if (value >= 0 && value <= 3) return kVoices[value];
    }
    // The rhythm level is a number even at 0 and 1, so it must not turn into yes or no. A solo
    // voice value outside 0 to 3 also comes down here.
    if (index != EvalOption::RhythmLevel && (value == 0 || value == 1)) return value ? "yes" : "no";
    return std::to_string(value);
}

// One voice's measure: its chords, tuplets as groups, durations written when they change.
void WriteMeasure(std::string& out, const SourceMeasure& m, int& value, int& dots) {
    // An empty measure still needs a mark to hold its place between the bars. The running value
    // and dots stay as they were.
    if (m.chords.empty()) {
        out += "_";
        return;
    }
    int tuplet = 0;
    bool first = true;
    for (const SourceChord& c : m.chords) {
        // A change of tuplet number closes the open group and starts the next. A quarter, three
        // triplet eighths and a quarter come out as "C4:4 3{D4:8 E4 F4} G4:4".
        if (c.tuplet != tuplet) {
            if (tuplet) out += "}";
            if (!first) out += " ";
            if (c.tuplet) out += std::to_string(c.tuplet) + "{";
            tuplet = c.tuplet;
        } else if (!first) {
            out += " ";
        }
        first = false;
        const bool chord = c.notes.size() > 1;
        if (chord) out += "<";
        for (size_t i = 0; i < c.notes.size(); ++i) {
            const SourceNote& n = c.notes[i];
            if (i) out += " ";
            out += n.rest ? "r" : CSourceWriter::PitchText(n.pos, n.acc);
            // A single note carries its duration before the tie and lock marks, as in "C4:4~!". In
            // a chord it comes after the closing bracket, as in "<C4 E4~>:4", since the members
            // share it.
            if (!chord && (c.value != value || c.dots != dots))
                out += ":" + CSourceWriter::DurationText(c.value, c.dots);
            if (n.tie) out += "~";
            if (n.locked) out += "!";
        }
        if (chord) {
            out += ">";
            if (c.value != value || c.dots != dots)
                out += ":" + CSourceWriter::DurationText(c.value, c.dots);
        }
        // Passed back by reference, so the next measure of the voice leaves out a duration that
        // has not changed.
        value = c.value;
        dots = c.dots;
    }
    // A group still open is closed here, so none runs across a barline.
    if (tuplet) out += "}";
}

// The analysis of one measure: each symbol lasts until the next; gaps are held by "_".
void WriteAnalysisMeasure(std::string& out, const std::vector<const SourceSymbol*>& symbols) {
    if (symbols.empty()) {
        out += "_";
        return;
    }
    bool first = true;
    auto hold = [&](const std::string& text, int ticks) {
        // One length may need several written durations. Only the first part carries the text and
        // the rest are holds: 600 ticks become a quarter and a sixteenth, "V:4 _:16".
        std::vector<std::pair<int, int>> parts = CSourceWriter::SplitTicks(ticks);
        // SplitTicks gives nothing for a length that is not a multiple of 15; a plain quarter is
        // then written so that the symbol still appears.
        if (parts.empty()) parts.push_back({4, 0});
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!first) out += " ";
            first = false;
            out += (i == 0 ? text : "_") + ":" +
                   CSourceWriter::DurationText(parts[i].first, parts[i].second);
        }
    };
    // When the first symbol comes after the start of the measure, a hold fills the gap and keeps
    // the symbol at its time.
    if (symbols.front()->time > 0) hold("_", symbols.front()->time);
    for (size_t i = 0; i < symbols.size(); ++i) {
        const std::string utf8 = AnsiToUtf8(symbols[i]->text);
        const std::string text = NeedsQuotes(utf8) ? Quote(utf8) : utf8;
        // The last symbol has no successor to end it and is given a quarter, 480 ticks. Two
        // symbols at the same time would give a length of 0, which is raised to 15 below. The list
        // must already be sorted by time.
        const int next = i + 1 < symbols.size() ? symbols[i + 1]->time : symbols[i]->time + 480;
        hold(text, std::max(15, next - symbols[i]->time));
    }
}
}  // namespace

std::string CSourceWriter::PitchText(int pos, int acc) {
    const int steps = -pos;  // diatonic steps above middle C
    // Division in C++ rounds towards zero, so negative steps need their own formula to round down.
    // One step below middle C gives -((1 + 6) / 7) = -1, octave 3, and the letter index below
    // wraps to 6, so the result is B3.
    const int octave = 4 + (steps >= 0 ? steps / 7 : -((-steps + 6) / 7));
    const int letter = ((steps % 7) + 7) % 7;
    static const char kLetters[] = "CDEFGAB";
    static const char* const kAcc[5] = {"bb", "b", "", "#", "x"};
    std::string s(1, kLetters[letter]);
    // Accidentals beyond a double flat or double sharp are held at those limits, which keeps the
    // index inside the table.
    s += kAcc[std::clamp(acc, -2, 2) + 2];
    return s + std::to_string(octave);
}

std::string CSourceWriter::DurationText(int value, int dots) {
    // A rest is written with the same number as the note of its length. Values start at 1, the
    // double whole note written "0"; above that the number doubles at each step, so 2 gives "1", 4
    // gives "4" and 5 gives "8".
    const int v = NoteValue::IsRest(value) ? value - NoteValue::RestOffset : value;
    std::string s = v == 1 ? "0" : std::to_string(1 << (v - 2));
    return s + std::string(static_cast<size_t>(std::clamp(dots, 0, 3)), '.');
}

std::string CSourceWriter::MeterText(const SourceMeter& m) {
    std::string s = std::to_string(m.upper) + "/" + std::to_string(m.lower);
    // A grouping string takes precedence over the beat list. Type 2 adds no word, while 1 and 0
    // are named.
    if (!m.grouping.empty())
        return s + " " + m.grouping + (m.type == 2 ? "" : m.type == 1 ? " compound" : " simple");
    // A whole note is 1920 ticks, so an eighth is 240; the lower number must not be 0.
    const int unit = 1920 / m.lower;
    // The plain form is enough when type and beats equal these defaults. 6/8 defaults to compound
    // with two beats of 720, while 3/8 stays simple with three of 240. Anything else lists its
    // beats, as in "7/8 beats 480 480 720 irregular".
    const int type = (m.upper % 3 == 0 && m.upper > 3) ? 1 : 0;
    std::vector<int> beats =
        type == 1 ? std::vector<int>(m.upper / 3, 3 * unit) : std::vector<int>(m.upper, unit);
    if (m.type == type && m.beats == beats) return s;
    s += " beats";
    for (int b : m.beats) s += " " + std::to_string(b);
    static const char* const kTypes[3] = {" simple", " compound", " irregular"};
    return s + kTypes[std::clamp(m.type, 0, 2)];
}

std::string CSourceWriter::KeyText(const SourceKey& key) {
    // The index is the key code: 0 has no accidentals, 1 to 7 add flats and 11 to 17 add sharps.
    // The empty places in between name no key, so such a code is written as a number.
    static const char* const kMajor[18] = {"C", "F", "Bb", "Eb", "Ab", "Db", "Gb", "Cb", "",
                                           "",  "",  "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
    static const char* const kMinor[18] = {"a", "d", "g", "c", "f",  "bb", "eb", "ab", "",
                                           "",  "",  "e", "b", "f#", "c#", "g#", "d#", "a#"};
    const char* name = key.code >= 0 && key.code < 18 ? (key.mode ? kMinor : kMajor)[key.code] : "";
    if (!*name) return std::to_string(key.code) + (key.mode ? " minor" : " major");
    return std::string(name) + (key.mode ? " minor" : " major");
}

const char* CSourceWriter::ClefName(int clef) {
    // The order has to follow the clef codes, because the code is the index. A code out of range
    // gets the first or last name.
    static const char* const kNames[Clef::Count] = {"treble",     "soprano", "mezzo-soprano",
                                                    "alto",       "tenor",   "baritone-c",
                                                    "baritone-f", "bass",    "percussion"};
    return kNames[std::clamp(clef, Clef::Treble, Clef::Percussion)];
}

// Splits a length greedily into pairs of note value and dots, longest first. Returns an empty list
// when the length is zero, negative or not a multiple of 15, so callers must be ready for that.
std::vector<std::pair<int, int>> CSourceWriter::SplitTicks(int ticks) {
    std::vector<std::pair<int, int>> parts;
    if (ticks <= 0 || ticks % 15 != 0) return parts;
    while (ticks > 0) {
        // The longest written duration (value with up to three dots) that fits.
        int best = 0, bestValue = 0, bestDots = 0;
        for (int v = 1; v <= 9; ++v)
            for (int d = 0; d <= 3; ++d) {
                const int len = CNote::Duration(v, 0, d);
                // The remainder must stay a multiple of 15, or the next round could find nothing
                // that fits. This rules out short values with many dots.
                if (len <= ticks && len > best && (ticks - len) % 15 == 0) {
                    best = len;
                    bestValue = v;
                    bestDots = d;
                }
            }
        if (!best) return {};
        parts.push_back({bestValue, bestDots});
        ticks -= best;
    }
    return parts;
}

void CSourceWriter::WriteNotes(const CExerciseSource& src, std::string& out) {
    for (const SourceVoice& v : src.m_Voices) {
        out += "\n";
        const std::string head =
            std::to_string(v.staff + 1) + "." + std::to_string(v.layer + 1) + ": ";
        // Starting from 0 forces the first chord of the voice to write its duration. The pair is
        // then kept across measures and lines, and reset only for the next voice.
        int value = 0, dots = 0;
        for (size_t m = 0; m < v.measures.size(); m += kMeasuresPerLine) {
            out += head;
            for (size_t k = m; k < std::min(v.measures.size(), m + kMeasuresPerLine); ++k) {
                WriteMeasure(out, v.measures[k], value, dots);
                out += " | ";
            }
            // Drops the space after the last bar, so the line ends in "|".
            out.pop_back();
            out += "\n";
        }
    }

    if (!src.m_Symbols.empty()) {
        // The map holds pointers into src.m_Symbols, which avoids copying the symbols and lets
        // each measure be sorted while the source stays const.
        std::map<int, std::vector<const SourceSymbol*>> byMeasure;
        int last = 0;
        for (const SourceSymbol& s : src.m_Symbols) {
            byMeasure[s.measure].push_back(&s);
            last = std::max(last, s.measure);
        }
        for (auto& [m, list] : byMeasure)
            std::stable_sort(
                list.begin(), list.end(),
                [](const SourceSymbol* a, const SourceSymbol* b) { return a->time < b->time; });
        out += "\n";
        // last is an index and is included: with 5, the lines hold measures 0 to 3 and 4 to 5. A
        // measure without symbols gets an empty list and is written as "_".
        for (int m = 0; m <= last; m += kMeasuresPerLine) {
            out += "analysis: ";
            for (int k = m; k <= std::min(last, m + kMeasuresPerLine - 1); ++k) {
                auto it = byMeasure.find(k);
                WriteAnalysisMeasure(
                    out, it == byMeasure.end() ? std::vector<const SourceSymbol*>{} : it->second);
                out += " | ";
            }
            out.pop_back();
            out += "\n";
        }
    }
}

// Writes only the exercise name and the notes; tempo, meter, key, staffs, options and measure
// items are left out.
std::string CSourceWriter::WriteAnswer(const CExerciseSource& src, const std::string& exercise) {
    std::string out = "answer " + Quote(exercise) + "\n";
    WriteNotes(src, out);
    return out;
}

std::string CSourceWriter::Write(const CExerciseSource& src, const std::string& comment) {
    std::string out;
    size_t start = 0;
    // Each line of the comment gets its own "%", otherwise the text after a line break would be
    // read as a statement. "a\nb" gives two comment lines, and a trailing line break gives one
    // more, empty after its "% ".
    while (!comment.empty() && start <= comment.size()) {
        size_t end = comment.find('\n', start);
        out += "% " +
               comment.substr(start, end == std::string::npos ? std::string::npos : end - start) +
               "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A setting is written only if it is present, so one that was not set stays unset when the
    // text is read back.
    if (src.m_nDefaultTempo) out += "default-tempo " + std::to_string(*src.m_nDefaultTempo) + "\n";
    if (src.m_Meter) out += "meter " + MeterText(*src.m_Meter) + "\n";
    if (src.m_Key) out += "key " + KeyText(*src.m_Key) + "\n";
    if (src.m_nWidth) out += "width " + std::to_string(*src.m_nWidth) + "\n";
    for (const auto& [index, st] : src.m_Staffs) {
        out += "staff " + std::to_string(index + 1) + " clef " + ClefName(st.clef);
        if (st.key) out += " key " + KeyText(*st.key);
        // The lines are written only when at least one of the five is off, as a row of digits: {0,
        // 0, 1, 0, 0} gives "00100".
        if (st.lines != std::array<int, 5>{1, 1, 1, 1, 1}) {
            out += " lines ";
            for (int l : st.lines) out += l ? '1' : '0';
        }
        if (st.top) out += " top " + std::to_string(*st.top);
        if (st.height) out += " height " + std::to_string(*st.height);
        out += "\n";
    }
    for (const auto& [index, value] : src.m_Options)
        out += std::string("option ") + CEvaluator::OptionName(index) + " " +
               OptionValue(index, value.second) + "\n";

    std::vector<const SourceMeasureItem*> items;
    for (const SourceMeasureItem& it : src.m_Items) items.push_back(&it);
    // Sorts by measure alone. Items of the same measure keep their source order, whatever their
    // times, and sorting pointers leaves the const source untouched.
    std::stable_sort(items.begin(), items.end(),
                     [](const SourceMeasureItem* a, const SourceMeasureItem* b) {
                         return a->measure < b->measure;
                     });
    for (const SourceMeasureItem* item : items) {
        const SourceMeasureItem& it = *item;
        std::string line = At(it.measure, it.timeGiven || it.time > 0 ? it.time : 0);
        if (it.staff >= 0) line += " staff " + std::to_string(it.staff + 1);
        switch (it.kind) {
            case SourceMeasureItem::Meter:
                line += " meter " + MeterText(it.meter);
                break;
            case SourceMeasureItem::Key:
                line += " key " + KeyText(it.key);
                break;
            case SourceMeasureItem::Clef:
                line += std::string(" clef ") + ClefName(it.value);
                break;
            case SourceMeasureItem::Barline: {
                line += std::string(" barline ") + CSourceParser::BarlineName(it.value);
                break;
            }
            case SourceMeasureItem::Width:
                line += " width " + std::to_string(it.value);
                break;
            case SourceMeasureItem::Tempo:
                line += " tempo " + std::to_string(it.value);
                // Value 4 is the quarter, which the reader assumes when no value is given.
                if (it.noteValue != 4) line += " value " + DurationText(it.noteValue, 0);
                break;
            case SourceMeasureItem::Text: {
                static const char* const kEncl[TextBox::Count] = {"", " box", " shadow", " shaded"};
                // Undoes the code page conversion made by ParseText, since the written source is
                // UTF-8.
                line += " text " + Quote(AnsiToUtf8(it.text)) +
                        kEncl[std::clamp(it.encl, TextBox::None, TextBox::Shaded)];
                // The size is written as the difference between opposite edges of the rectangle,
                // so a box with edges 10 and 110 is 100 wide. A size or place left automatic is
                // not written.
                if (!it.autoSize)
                    line += " size " + std::to_string(it.rect[2] - it.rect[0]) + " " +
                            std::to_string(it.rect[3] - it.rect[1]);
                if (!it.autoLoc)
                    line += " at " + std::to_string(it.loc[0]) + " " + std::to_string(it.loc[1]);
                break;
            }
            case SourceMeasureItem::Midi:
                // The controller is written as a number even if it was read by name. The channel
                // comes back from the low four bits of the status byte: 0xB9 gives 9 + 1 = 10.
                line += " midi " + std::to_string(it.midi[1]) + " " + std::to_string(it.midi[2]) +
                        " channel " + std::to_string((it.midi[0] & 0x0F) + 1);
                break;
        }
        out += line + "\n";
    }

    WriteNotes(src, out);
    return out;
}
