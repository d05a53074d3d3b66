// CVoiceLineReader: the notes, chords, tuplets and barlines of one voice line.
#include "source/VoiceLineReader.h"

#include <cctype>

#include "notation/Barline.h"
#include "notation/Note.h"
#include "source/SourceWords.h"

namespace {
// Turns the text of one voice line into measures of timed chords. Read looks at one character to
// pick a reader, and that reader moves m_Pos past its element even when it reports an error, so
// the loop goes on and can find later errors. Notes and chords both end in AddChord, which fills
// in the duration and start time. The open measure and the sticky duration live in the caller's
// VoiceState and outlast the line, while the open tuplet is a member here and ends with it.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c));
}
}  // namespace

// The line, voice and state are kept as references, so all three must outlive the reader.
CVoiceLineReader::CVoiceLineReader(CSourceParser& parser, SourceVoice& voice,
                                   CSourceParser::VoiceState& state, const std::string& line,
                                   int lineNo)
    : m_Parser(parser), m_Voice(voice), m_State(state), m_Line(line), m_nLine(lineNo) {}

// The column counts from 1 and m_Pos from 0, so a column below 1 would wrap to a huge position and
// read nothing.
void CVoiceLineReader::Read(int column) {
    m_Pos = static_cast<size_t>(column - 1);
    const size_t n = m_Line.size();
    // The first character of an element decides its kind; each reader moves past it.
    while (m_Pos < n) {
        const char c = m_Line[m_Pos];
        if (IsSpace(c)) {
            ++m_Pos;
            continue;
        }
        const SourcePos at = At(m_Pos);
        // A ':' starts a barline only with '|' right behind it. The ':' of a duration never gets
        // here, because ReadNote and ReadChord take it with their suffix.
        if (c == '|' || (c == ':' && m_Pos + 1 < n && m_Line[m_Pos + 1] == '|')) {
            ReadBarline(at);
        } else if (c == '_') {
            ReadEmptyMark(at);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ReadTupletStart(at);
        } else if (c == '{') {
            // Only the brace is skipped. The notes after it are read as plain ones, and the '}'
            // that follows is then reported too, since no tuplet is open.
            m_Parser.Error(at, "a tuplet needs its number in front of '{', like 3{C4:8 D4 E4}");
            ++m_Pos;
        } else if (c == '}') {
            ++m_Pos;
            if (!m_nTuplet) m_Parser.Error(at, "'}' closes no tuplet");
            m_nTuplet = 0;
        } else if (c == '<') {
            ReadChord(at);
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            ReadNote(at);
        } else {
            m_Parser.Error(at, std::string("unexpected '") + c +
                                   "'; expected a note, a rest, a chord <...>, a tuplet N{...}, "
                                   "'_' or a barline");
            ++m_Pos;
        }
    }
    // A tuplet cannot run on to the next line: its notes must be seen together.
    if (m_nTuplet) m_Parser.Error(m_TupletAt, "the tuplet is not closed with '}' on this line");
}

// The returned reference points into m_Voice.measures and holds only until the next measure is
// added there. A new measure is marked open at once, so later elements join it until a barline
// closes it.
SourceMeasure& CVoiceLineReader::OpenMeasure(SourcePos at) {
    if (!m_State.open) {
        SourceMeasure m;
        m.at = at;
        m_Voice.measures.push_back(m);
        m_State.open = true;
    }
    return m_Voice.measures.back();
}

void CVoiceLineReader::ReadBarline(SourcePos at) {
    const size_t n = m_Line.size();
    std::string bar;
    // Takes the longest run of bar characters, so ":|:" is one barline while ": |:" or "| |:" with
    // a space are read as separate elements.
    while (m_Pos < n && (m_Line[m_Pos] == '|' || m_Line[m_Pos] == ':' || m_Line[m_Pos] == '.'))
        bar += m_Line[m_Pos++];
    // The run is already behind m_Pos, so an unknown barline is skipped as a whole and the measure
    // stays open.
    if (!CSourceWords::IsBarText(bar)) {
        m_Parser.Error(at, "unknown barline '" + bar + "'; expected |, ||, |., |:, :| or :|:");
        return;
    }
    // Clearing the number here keeps Read from reporting the same tuplet again at the end of the
    // line.
    if (m_nTuplet) {
        m_Parser.Error(m_TupletAt, "the tuplet is not closed with '}' before the barline");
        m_nTuplet = 0;
    }
    // With no measure open (a barline right after another) nothing closes, and an end mark
    // goes to the measure closed last.
    if (m_State.open) m_Parser.CloseMeasure(m_Voice, m_State);
    // Both indexes are taken after the close. With two measures stored, closed is 1 and next is 2,
    // the index OpenMeasure will give the next measure. With none stored, closed is -1.
    const int closed = static_cast<int>(m_Voice.measures.size()) - 1;  // last closed
    const int next = static_cast<int>(m_Voice.measures.size());
    // The end of the measure just closed; a start repeat belongs to the next measure.
    const int end = bar == "||"                     ? Barline::Double
                    : bar == "|."                   ? Barline::Final
                    : (bar == ":|" || bar == ":|:") ? Barline::EndRepeat
                                                    : -1;
    // -1 means there is no end mark to record, as for a plain '|' or for '|:'.
    if (end > 0) {
        if (closed < 0)
            m_Parser.Error(at, "the barline '" + bar + "' needs a measure before it");
        else
            m_Parser.AddBarline(closed, at, false, end);
    }
    // ":|:" takes both branches: an end repeat on the closed measure and a start repeat on the one
    // to come.
    if (bar == "|:" || bar == ":|:") m_Parser.AddBarline(next, at, true, -1);
}

void CVoiceLineReader::ReadEmptyMark(SourcePos at) {
    ++m_Pos;
    // A second '_' before the barline is refused here as well, because the first one opened the
    // measure.
    if (m_State.open) {
        m_Parser.Error(at,
                       "'_' marks a whole measure of this voice as empty; it cannot share the "
                       "measure with notes");
        return;
    }
    SourceMeasure& m = OpenMeasure(at);
    // The measure stays open after the mark, and AddChord checks this flag to refuse notes until
    // the barline.
    m.emptyMark = true;
}

void CVoiceLineReader::ReadTupletStart(SourcePos at) {
    const size_t n = m_Line.size();
    size_t k = m_Pos;
    while (k < n && std::isdigit(static_cast<unsigned char>(m_Line[k]))) ++k;
    if (k >= n || m_Line[k] != '{') {
        m_Parser.Error(at,
                       "a number here starts a tuplet and is followed by '{', like 3{C4:8 D4 E4}");
        m_Pos = k;
        return;
    }
    int num = CSourceWords::ToInt(m_Line.substr(m_Pos, k - m_Pos).c_str());
    // Moves past '{' before the checks, so a refused tuplet still has its notes read. After a
    // nested one, the first '}' closes the outer tuplet and the second is reported.
    m_Pos = k + 1;
    if (m_nTuplet) {
        m_Parser.Error(at, "tuplets cannot be nested");
        return;
    }
    if (num < 2 || num > 7) {
        m_Parser.Error(at, "a tuplet number is 2 to 7");
        return;
    }
    m_nTuplet = num;
    m_TupletAt = at;
    OpenMeasure(at);  // a measure that starts with a tuplet starts here
}

void CVoiceLineReader::ReadChord(SourcePos at) {
    const size_t n = m_Line.size();
    ++m_Pos;
    SourceChord chord;
    chord.at = at;
    bool closed = false;
    // The notes inside "<...>": each may carry its own tie and '!', not a duration.
    while (m_Pos < n) {
        while (m_Pos < n && IsSpace(m_Line[m_Pos])) ++m_Pos;
        // Checked after the spaces are skipped, so "<C4 E4 >" closes as "<C4 E4>" does.
        if (m_Pos < n && m_Line[m_Pos] == '>') {
            ++m_Pos;
            closed = true;
            break;
        }
        size_t k = m_Pos;
        while (k < n && !IsSpace(m_Line[k]) && m_Line[k] != '>') ++k;
        std::string tok = m_Line.substr(m_Pos, k - m_Pos);
        const SourcePos noteAt = At(m_Pos);
        m_Pos = k;
        // Splits the pitch from its suffix: "E4~!" gives the pitch "E4" and p = 2. Without a
        // suffix p is npos and substr takes the whole token.
        size_t p = tok.find_first_of(":~!");
        SourceNote note;
        // A note that fails is left out and the loop goes on, so m_Pos still gets past '>' and the
        // other notes are read.
        if (!m_Parser.ParsePitch(tok.substr(0, p), noteAt, note)) continue;
        if (note.rest) {
            m_Parser.Error(noteAt, "a chord holds notes only; a rest stands alone");
            continue;
        }
        // Placeholders that ReadSuffix needs but never fills here: with allowDuration false, a ':'
        // inside the chord is an error.
        int dv = 0, dd = 0;
        if (p != std::string::npos &&
            !ReadSuffix(tok, p, noteAt, dv, dd, note.tie, note.locked, false))
            continue;
        chord.notes.push_back(note);
    }
    if (!closed) {
        m_Parser.Error(at, "the chord is not closed with '>' on this line");
        return;
    }
    // The chord's suffix, directly after '>': its duration, and a tie or '!' for every note.
    size_t k = m_Pos;
    while (k < n && !IsSpace(m_Line[k]) && m_Line[k] != '|' && m_Line[k] != '}') ++k;
    std::string suf = m_Line.substr(m_Pos, k - m_Pos);
    m_Pos = k;
    int value = 0, dots = 0;
    bool tieAll = false, lockAll = false;
    if (!ReadSuffix(suf, 0, at, value, dots, tieAll, lockAll, true)) return;
    // Also reached when every note inside was refused, since none of those was added.
    if (chord.notes.empty()) {
        m_Parser.Error(at, "an empty chord '<>'");
        return;
    }
    // Marks are combined, not replaced: in "<C4~ E4>!" both notes become locked but only C4 is
    // tied.
    for (SourceNote& nn : chord.notes) {
        nn.tie = nn.tie || tieAll;
        nn.locked = nn.locked || lockAll;
    }
    AddChord(chord, value, dots, at);
}

void CVoiceLineReader::ReadNote(SourcePos at) {
    const size_t n = m_Line.size();
    size_t k = m_Pos;
    // The token stops at '|' but not at ':', so an end repeat needs a space in front: "C4:4:|"
    // would give the token "C4:4:".
    while (k < n && !IsSpace(m_Line[k]) && m_Line[k] != '|' && m_Line[k] != '}' &&
           m_Line[k] != '{' && m_Line[k] != '<')
        ++k;
    std::string tok = m_Line.substr(m_Pos, k - m_Pos);
    m_Pos = k;
    size_t p = tok.find_first_of(":~!");
    SourceNote note;
    if (!m_Parser.ParsePitch(tok.substr(0, p), at, note)) return;
    int value = 0, dots = 0;
    if (p != std::string::npos && !ReadSuffix(tok, p, at, value, dots, note.tie, note.locked, true))
        return;
    // Only the tie is refused; a rest may carry '!'.
    if (note.rest && note.tie) {
        m_Parser.Error(at, "a rest cannot be tied");
        return;
    }
    SourceChord chord;
    chord.at = at;
    chord.notes.push_back(note);
    AddChord(chord, value, dots, at);
}

// Marks may come in any order and repeat, but a second ':' is an error. Without a duration, value
// stays at the caller's 0, which AddChord reads as "use the sticky one". On false the outputs may
// be partly set, so callers drop the note or chord.
bool CVoiceLineReader::ReadSuffix(const std::string& s, size_t from, SourcePos at, int& value,
                                  int& dots, bool& tie, bool& lock, bool allowDuration) {
    size_t k = from;
    bool haveDur = false;
    while (k < s.size()) {
        if (s[k] == '~') {
            tie = true;
            ++k;
        } else if (s[k] == '!') {
            lock = true;
            ++k;
        } else if (s[k] == ':' && allowDuration && !haveDur) {
            // The duration runs to the next mark: in ":8.~" e stops at 3 and d is "8.".
            size_t e = k + 1;
            while (e < s.size() && s[e] != '~' && s[e] != '!') ++e;
            const std::string d = s.substr(k + 1, e - k - 1);
            if (!CSourceParser::ParseDuration(d, value, dots)) {
                m_Parser.Error(at,
                               "expected a duration after ':' (1, 2, 4, 8, 16, 32, 64, 128 or 0 "
                               "for a breve, with up to three dots), found '" +
                                   d + "'");
                return false;
            }
            haveDur = true;
            k = e;
        } else {
            m_Parser.Error(at,
                           "unexpected '" + s.substr(k) + "' after the note" +
                               (allowDuration ? "; expected :DURATION, ~ (tie) or ! (given)" : ""));
            return false;
        }
    }
    return true;
}

void CVoiceLineReader::AddChord(SourceChord chord, int value, int dots, SourcePos at) {
    if (value == 0) {
        if (m_State.value == 0) {
            m_Parser.Error(
                at, "the first note of voice " + m_Voice.name + " needs a duration, like C4:4");
            return;
        }
        // The dots stick with the value: in "C4:4. D4" both are dotted quarters, while "D4:4"
        // would drop the dot.
        value = m_State.value;
        dots = m_State.dots;
    }
    m_State.value = value;
    m_State.dots = dots;
    chord.value = value;
    chord.dots = dots;
    // The tuplet is not part of the sticky duration: in "3{C4:8 D4 E4} F4" the F4 is a plain
    // eighth.
    chord.tuplet = m_nTuplet;
    chord.duration = CNote::Duration(value, m_nTuplet, dots);
    chord.exact = CSourceParser::ExactDuration(value, m_nTuplet, dots);
    SourceMeasure& m = OpenMeasure(at);
    if (m.emptyMark) {
        m_Parser.Error(at, "this measure was marked empty with '_'; notes cannot follow in it");
        return;
    }
    // Chords follow each other without gaps: a chord starts where the previous one ends.
    int time = 0;
    // With 480 ticks to a quarter, "C4:4 D4 E4:2" starts its notes at 0, 480 and 960.
    if (!m.chords.empty()) time = m.chords.back().time + m.chords.back().duration;
    chord.time = time;
    m.chords.push_back(chord);
}
