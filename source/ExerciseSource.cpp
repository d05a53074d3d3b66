// CSourceParser: reads the lines of an exercise or answer source.
//
// A source is read line by line; '%' starts a comment outside quotes. A line is one of:
//   a voice line      soprano: / alto: / tenor: / bass: / STAFF.LAYER:  then notes
//                     (CVoiceLineReader); a voice may take several lines
//   an analysis line  analysis: or harmony:  then symbols with sticky durations
//   a statement       KEYWORD ARGUMENTS...  one reader per keyword (kStatements); "measure"
//                     has its own reader (CMeasureStatementParser)
// The parser checks each line by itself (and a few repeats, such as a second first meter);
// whether the voices, staffs and items fit together is checked when the score is built,
// where all of the source is known.
#include "source/ExerciseSource.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "evaluate/Evaluator.h"
#include "notation/Archive.h"
#include "notation/Barline.h"
#include "notation/Clef.h"
#include "notation/Key.h"
#include "notation/Note.h"
#include "source/MeasureStatementParser.h"
#include "source/SourceWords.h"
#include "source/VoiceLineReader.h"

// Gives a note length in 1/5040 of a tick, so that tuplets can be added up without rounding. Value
// codes start at 1 for 3840 ticks and halve at each step: code 4 is a quarter, 3840 >> 3 = 480
// ticks. The value must be at least 1, and dots must be 0 to 3 because it indexes the tables
// unchecked.
long long CSourceParser::ExactDuration(int value, int tuplet, int dots) {
    static const int kNum[8] = {1, 1, 3, 2, 3, 4, 2, 8};
    static const int kDen[8] = {1, 1, 2, 3, 4, 5, 3, 7};
    static const int kDotNum[4] = {1, 3, 7, 23};
    static const int kDotDen[4] = {1, 2, 4, 12};
    // A rest code is the note code plus a fixed offset, so a rest lasts as long as its note.
    const int v = NoteValue::IsRest(value) ? value - NoteValue::RestOffset : value;
    long long e = (3840LL >> (v - 1)) * 5040;
    // Dividing first loses nothing, because 5040 is a multiple of each divisor in kDen. A triplet
    // quarter is 480 * 5040 / 3 * 2 = 1612800, which is 320 ticks. A tuplet number outside 2 to 7
    // leaves the length as it is.
    if (tuplet >= 2 && tuplet <= 7) e = e / kDen[tuplet] * kNum[tuplet];
    return e * kDotNum[dots] / kDotDen[dots];
}

std::string SourceError::Text() const {
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message;
}

// The result points at the stored voice itself, so changes made through it change the source. Null
// means that no line has named this staff and layer yet.
SourceVoice* CExerciseSource::FindVoice(int staff, int layer) {
    for (SourceVoice& v : m_Voices)
        if (v.staff == staff && v.layer == layer) return &v;
    return nullptr;
}

CSourceParser::CSourceParser(CExerciseSource& source, std::vector<SourceError>& errors)
    : m_Source(source), m_Errors(errors) {}

// Errors are collected and not thrown, so parsing goes on and one run can report several. The
// caller decides by whether the list is empty.
void CSourceParser::Error(SourcePos at, const std::string& message) {
    m_Errors.push_back({m_Source.m_strFile, at, message});
}

// Splits the text at its first dot: "4.." gives num "4" and dotText "..", hence code 4 with 2
// dots. On failure value and dots keep what they held. The codes are those ExactDuration shifts
// by, one higher for each halving.
bool CSourceParser::ParseDuration(const std::string& text, int& value, int& dots) {
    size_t end = text.find('.');
    const std::string num = text.substr(0, end);
    const std::string dotText = end == std::string::npos ? "" : text.substr(end);
    // At most three dots pass, which keeps the count inside the dot tables of ExactDuration.
    // Anything but dots after the first dot, as in "4.a", is refused.
    if (dotText.size() > 3 || dotText.find_first_not_of('.') != std::string::npos) return false;
    static const std::pair<const char*, int> kValues[] = {
        {"0", 1}, {"breve", 1}, {"1", 2},  {"2", 3},  {"4", 4},
        {"8", 5}, {"16", 6},    {"32", 7}, {"64", 8}, {"128", 9}};
    for (const auto& [name, code] : kValues)
        if (num == name) {
            value = code;
            dots = static_cast<int>(dotText.size());
            return true;
        }
    return false;
}

// The position of a name in the table is its code, so the order of kNames must not change. Case is
// ignored, a few short forms are known, and a number from 0 to 8 is taken as the code itself.
// Unknown names give -1.
int CSourceParser::ClefCode(const std::string& name) {
    static const char* const kNames[Clef::Count] = {"treble",     "soprano", "mezzo-soprano",
                                                    "alto",       "tenor",   "baritone-c",
                                                    "baritone-f", "bass",    "percussion"};
    const std::string n = CSourceWords::Lower(name);
    for (int i = 0; i < 9; ++i)
        if (n == kNames[i]) return i;
    if (n == "mezzo") return 2;
    if (n == "g") return 0;
    if (n == "f") return 7;
    if (CSourceWords::IsInt(n)) {
        int v = CSourceWords::ToInt(n.c_str());
        if (v >= 0 && v <= 8) return v;
    }
    return -1;
}

const char* CSourceParser::BarlineName(int code) {
    static const char* const kNames[Barline::Count] = {
        "none", "single", "double", "final", "repeat", "start-repeat", "end-repeat", "both-repeat"};
    // Clamping keeps the lookup inside the table for a code that is out of range, so the result is
    // never null.
    return kNames[std::clamp(code, Barline::None, Barline::BothRepeat)];
}

// Searches through BarlineName, so names and codes come from one table and stay in step. A number
// is accepted if it is a valid code, and anything else gives -1.
int CSourceParser::BarlineCode(const std::string& name) {
    const std::string n = CSourceWords::Lower(name);
    for (int i = 0; i < Barline::Count; ++i)
        if (n == BarlineName(i)) return i;
    if (CSourceWords::IsInt(n)) {
        int v = CSourceWords::ToInt(n.c_str());
        if (Barline::IsValid(v)) return v;
    }
    return -1;
}

// Both the wanted name and the evaluator's names are reduced to one form before they are compared.
// "m_bCheckKeys", "check-keys" and "CheckKeys" all become "checkkeys". Brackets are kept, so an
// indexed option needs its index.
int CSourceParser::OptionIndex(const std::string& name) {
    auto normal = [](const std::string& s) {
        std::string n;
        std::string t = s;
        // The prefix test is case-sensitive and therefore runs before lowering. The size test
        // makes sure that something remains after the cut.
        if (t.size() > 3 && t[0] == 'm' && t[1] == '_' && (t[2] == 'b' || t[2] == 'n'))
            t = t.substr(3);
        for (char c : t)
            if (c != '-' && c != '_')
                n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return n;
    };
    const std::string want = normal(name);
    // A short form for the OptionsEditable entry, checked before the table is searched.
    if (want == "editable") return EvalOption::OptionsEditable;
    for (int i = 0; i < CEvaluator::kOptionCount; ++i)
        if (normal(CEvaluator::OptionName(i)) == want) return i;
    return -1;
}

// Takes the full line and a 1-based start column instead of a cut-off rest, so the positions in
// the tokens are true columns of the source line. Columns count bytes, and a tab counts as one. A
// start past the end gives no tokens.
std::vector<CSourceParser::Token> CSourceParser::Tokenize(const std::string& line, int lineNo,
                                                          int startColumn) {
    std::vector<Token> tokens;
    size_t i = static_cast<size_t>(startColumn - 1);
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token tok;
        tok.at = {lineNo, static_cast<int>(i) + 1};
        if (c == '"') {
            tok.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash makes the next character part of the text: \n and \t become a
                // newline and a tab, and any other character stands for itself, so \" puts a quote
                // in the text.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    tok.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    tok.text += d;
                }
            }
            // The token is still added with the text up to the end of the line, so the rest of the
            // statement can be checked as well.
            if (!closed) Error(tok.at, "the text in quotes is not closed on this line");
            // A quoted symbol may carry its duration right after the closing quote.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                tok.suffix += line[i++];
        } else {
            // Quotes count only at the start of a token. Here they are ordinary characters, so
            // ab"c d" splits into two tokens at the space.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                tok.text += line[i++];
        }
        tokens.push_back(tok);
    }
    return tokens;
}

// Feeds the text to Line one line at a time, then closes what the last line left open. All state
// between lines sits in m_VoiceStates, m_AnalysisState and m_AnalysisTime, so a parser object
// serves one source.
void CSourceParser::Parse(const std::string& text) {
    int lineNo = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string line =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        ++lineNo;
        // Lines may end in CR LF. Line looks only for spaces and tabs when it finds the head, so a
        // CR left here would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Line(std::move(line), lineNo);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Close what is still open at the end of the file: a last measure needs no barline.
    for (SourceVoice& v : m_Source.m_Voices) {
        // With layer 0 or 1, staff * 2 + layer is a different number for each voice: 1.1 is 0, 1.2
        // is 1, 2.1 is 2. VoiceLine must use the same formula.
        VoiceState& st = m_VoiceStates[v.staff * 2 + v.layer];
        if (st.open) CloseMeasure(v, st);
    }
    if (m_AnalysisState.open) {
        m_AnalysisState.open = false;
        // The counter is the index of the current measure while one is open. Once the last is
        // closed it equals the number of measures, which is what is stored below.
        ++m_AnalysisState.measure;
    }
    m_Source.m_nAnalysisMeasures = m_AnalysisState.measure;
}

// Cuts the comment, looks at the first word and sends the line to a voice, the analysis or a
// statement. The line keeps its leading part throughout, so columns in errors stay right.
void CSourceParser::Line(std::string line, int lineNo) {
    // Cut the comment: '%' outside quotes.
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // A quote after a backslash does not open or close quoted text, so a '%' that follows an
        // escaped quote inside quotes is still kept.
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) inQuotes = !inQuotes;
        if (line[i] == '%' && !inQuotes) {
            line.resize(i);
            break;
        }
    }
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return;
    size_t headEnd = line.find_first_of(" \t", first);
    std::string head =
        line.substr(first, headEnd == std::string::npos ? std::string::npos : headEnd - first);
    const SourcePos headAt{lineNo, static_cast<int>(first) + 1};
    // A head with a colon names a line of notes: a voice by its name (soprano, alto, tenor,
    // bass) or as STAFF.LAYER, or the analysis. "soprano: notes" may also be written
    // "soprano:notes". Anything else is a statement.
    size_t colon = head.find(':');
    std::string name = colon == std::string::npos ? "" : head.substr(0, colon);
    // A staff of 0 or more means a voice line, -1 means the head names no voice, and -2 means a
    // bad voice name that has been reported.
    int staff = -1, layer = -1;
    if (colon != std::string::npos) {
        int v = CSourceWords::VoiceIndex(name);
        if (v >= 0) {
            // The four names fill two staffs with two layers each: tenor has index 2 and becomes
            // staff 1, layer 0, the same voice as "2.1:".
            staff = v / 2;
            layer = v % 2;
        } else if (name.size() >= 3 && name.find('.') != std::string::npos) {
            std::string s = name.substr(0, name.find('.'));
            std::string l = name.substr(name.find('.') + 1);
            if (CSourceWords::IsInt(s) && CSourceWords::IsInt(l)) {
                // Staffs and layers are written from 1 and stored from 0, so "0.1" becomes staff
                // -1 and is refused below.
                staff = CSourceWords::ToInt(s.c_str()) - 1;
                layer = CSourceWords::ToInt(l.c_str()) - 1;
                if (staff < 0 || staff > 31 || layer < 0 || layer > 1) {
                    Error(headAt,
                          "a voice is named STAFF.LAYER with staffs from 1 and layer 1 or 2");
                    staff = -2;
                }
            }
        }
    }
    // One step goes past the colon and one turns the index into a column. For "soprano: C4" that
    // is 0 + 7 + 2 = 9, the column right after the colon. The value has a meaning only if there is
    // a colon, and the statement branch does not use it.
    const int restColumn = static_cast<int>(first + colon + 2);
    if (staff >= 0) {
        VoiceLine(line, lineNo, restColumn, staff, layer, CSourceWords::Lower(name), headAt);
    } else if (staff == -2) {
        // already reported
    } else if (colon != std::string::npos && (CSourceWords::Lower(name) == "analysis" ||
                                              CSourceWords::Lower(name) == "harmony")) {
        // The position follows the analysis lines until a symbol has been stored, and later lines
        // then leave it alone.
        if (m_Source.m_Symbols.empty() && m_Source.m_nAnalysisMeasures == 0)
            m_Source.m_AnalysisAt = headAt;
        AnalysisLine(Tokenize(line, lineNo, restColumn));
    } else {
        // Reading starts at the head itself, so token 0 is the keyword that Statement looks up.
        Statement(Tokenize(line, lineNo, static_cast<int>(first) + 1));
    }
}

// The text in what is placed in the message "expected ..., found ...". On failure value is
// untouched, and limits on the number are left to the caller.
bool CSourceParser::ParseInt(const Token& tok, int& value, const char* what) {
    if (!CSourceWords::IsInt(tok.text)) {
        Error(tok.at, std::string("expected ") + what + ", found '" + tok.text + "'");
        return false;
    }
    value = CSourceWords::ToInt(tok.text.c_str());
    return true;
}

// Keeps the position of the first such statement only. It just takes note and reports nothing,
// because an answer statement may still follow on a later line.
void CSourceParser::MarkExercisePart(SourcePos at) {
    if (!m_Source.m_bHasExerciseParts) m_Source.m_FirstExercisePart = at;
    m_Source.m_bHasExerciseParts = true;
}

// Each row holds the keyword, its reader and whether the statement belongs to an exercise.
// Keywords must be lower case here, since Statement lowers the word before comparing. The list in
// the message for unknown statements is written by hand and has to be extended along with this
// table.
const CSourceParser::StatementKind CSourceParser::kStatements[] = {
    {"answer", &CSourceParser::ParseAnswer, false},
    {"exercise-path", &CSourceParser::ParseExercisePath, false},
    {"default-tempo", &CSourceParser::ParseDefaultTempo, true},
    {"meter", &CSourceParser::ParseMeterStatement, true},
    {"key", &CSourceParser::ParseKeyStatement, true},
    {"staff", &CSourceParser::ParseStaff, true},
    {"width", &CSourceParser::ParseWidth, true},
    {"option", &CSourceParser::ParseOption, true},
    {"voices", &CSourceParser::ParseVoices, true},
    {"solo", &CSourceParser::ParseSolo, true},
    {"measure", &CSourceParser::ParseMeasure, true},
    {"harmony-fields", &CSourceParser::ParseHarmonyFields, true},
};

void CSourceParser::Statement(const std::vector<Token>& t) {
    if (t.empty()) return;
    // Only analysis symbols take a suffix after a closing quote (a duration).
    for (const Token& tok : t)
        if (!tok.suffix.empty()) {
            Error(tok.at, "unexpected '" + tok.suffix + "' right after the closing quote");
            return;
        }
    const std::string kw = CSourceWords::Lower(t[0].text);
    for (const StatementKind& kind : kStatements)
        if (kw == kind.keyword) {
            // The mark is set before the reader runs, so a statement with errors in it counts too.
            if (kind.exercisePart) MarkExercisePart(t[0].at);
            (this->*kind.parse)(t);
            return;
        }
    MarkExercisePart(t[0].at);
    Error(t[0].at, "unknown statement '" + t[0].text +
                       "'; expected a voice line (soprano:, alto:, tenor:, bass:, 1.1: ...), "
                       "analysis:, or one of default-tempo, meter, key, staff, width, option, "
                       "voices, solo, measure, harmony-fields, answer, exercise-path");
}

// Here n counts the keyword as well, so 2 asks for one argument. Only missing words are found, so
// a reader that minds extra ones must check for them itself. The list must not be empty, because
// the message uses t[0].
bool CSourceParser::Need(const std::vector<Token>& t, size_t n, const char* form) {
    if (t.size() >= n) return true;
    Error(t[0].at, std::string("'") + t[0].text + "' expects: " + form);
    return false;
}

void CSourceParser::ParseAnswer(const std::vector<Token>& t) {
    if (!Need(t, 2, "answer \"EXERCISE\" (its source or .lvq file)")) return;
    // A second answer statement is reported and then replaces the first. The error stops the
    // compile before either is used.
    if (m_Source.m_bAnswer) Error(t[0].at, "the answer already names its exercise");
    m_Source.m_bAnswer = true;
    m_Source.m_AnswerAt = t[0].at;
    m_Source.m_strExercise = t[1].text;
    if (t.size() > 2) Error(t[2].at, "unexpected '" + t[2].text + "' after the exercise name");
}

void CSourceParser::ParseExercisePath(const std::vector<Token>& t) {
    if (!Need(t, 2, "exercise-path \"PATH\"")) return;
    m_Source.m_strExercisePath = t[1].text;
}

void CSourceParser::ParseDefaultTempo(const std::vector<Token>& t) {
    int v = 0;
    // The order of the tests matters: Need has to succeed before t[1] may be read.
    if (!Need(t, 2, "default-tempo QUARTERS-PER-MINUTE") || !ParseInt(t[1], v, "a tempo")) return;
    if (v < 1 || v > 1000)
        Error(t[1].at, "the default tempo is 1 to 1000 quarter notes per minute");
    else
        m_Source.m_nDefaultTempo = v;
}

void CSourceParser::ParseMeterStatement(const std::vector<Token>& t) {
    // The first meter; later changes are measure statements.
    SourceMeter m;
    m.at = t[0].at;
    if (Need(t, 2, "meter UPPER/LOWER [simple|compound] [GROUPS like 2+2+3] [beats TICKS...]") &&
        ParseMeter(t, 1, m)) {
        if (m_Source.m_Meter)
            Error(t[0].at,
                  "the first meter is already given; use 'measure N meter ...' for a change");
        m_Source.m_Meter = m;
    }
}

void CSourceParser::ParseKeyStatement(const std::vector<Token>& t) {
    // The key of every staff that does not give its own.
    SourceKey k;
    size_t used = 0;
    if (Need(t, 2, "key NAME [major|minor]") && ParseKey(t, 1, k, &used)) {
        k.at = t[0].at;
        // ParseKey took one or two words, so 1 + used is the first word left over. In "key C major
        // x" used is 2 and t[3] is reported.
        if (1 + used < t.size())
            Error(t[1 + used].at, "unexpected '" + t[1 + used].text + "' after the key");
        m_Source.m_Key = k;
    }
}

void CSourceParser::ParseWidth(const std::vector<Token>& t) {
    // The width of every measure that gives none.
    int v = 0;
    if (!Need(t, 2, "width UNITS") || !ParseInt(t[1], v, "a width")) return;
    if (v < 40 || v > 5000)
        Error(t[1].at, "a measure width is 40 to 5000 units");
    else
        m_Source.m_nWidth = v;
}

// Reads the meter from t[from] to the end of the line. Whatever way the beats are given, they end
// up as tick lengths in m.beats and must add up to the full measure. On false, m may be partly
// filled and must not be used.
bool CSourceParser::ParseMeter(const std::vector<Token>& t, size_t from, SourceMeter& m) {
    const Token& frac = t[from];
    size_t slash = frac.text.find('/');
    if (slash == std::string::npos || !CSourceWords::IsInt(frac.text.substr(0, slash)) ||
        !CSourceWords::IsInt(frac.text.substr(slash + 1))) {
        Error(frac.at, "expected a time signature like 3/4, found '" + frac.text + "'");
        return false;
    }
    m.upper = CSourceWords::ToInt(frac.text.substr(0, slash).c_str());
    m.lower = CSourceWords::ToInt(frac.text.substr(slash + 1).c_str());
    const int lowers[] = {1, 2, 4, 8, 16, 32, 64, 128};
    if (std::find(std::begin(lowers), std::end(lowers), m.lower) == std::end(lowers)) {
        Error(frac.at, "the lower number of a meter is 1, 2, 4, 8, 16, 32, 64 or 128");
        return false;
    }
    if (m.upper < 1 || m.upper > 15) {
        Error(frac.at, "the upper number of a meter is 1 to 15");
        return false;
    }
    // A whole note is 1920 ticks, and each allowed lower number divides it without remainder, down
    // to 15 ticks for 128. For 7/8 the unit is 240 and the length 1680.
    const int unit = 1920 / m.lower;
    const int length = m.upper * unit;
    // The type is 0 for simple, 1 for compound and 2 for irregular, with -1 until a word or a
    // grouping settles it.
    int type = -1;
    bool explicitBeats = false;
    for (size_t i = from + 1; i < t.size(); ++i) {
        const std::string w = CSourceWords::Lower(t[i].text);
        if (w == "simple") {
            type = 0;
        } else if (w == "compound") {
            type = 1;
        } else if (w == "irregular") {
            type = 2;
        } else if (w == "beats") {
            explicitBeats = true;
            m.beats.clear();
            for (++i; i < t.size() && CSourceWords::IsInt(t[i].text); ++i)
                m.beats.push_back(CSourceWords::ToInt(t[i].text.c_str()));
            // The inner loop stops one past the last number, and the outer loop will step on
            // again. Stepping back keeps the next word from being skipped, and with no numbers at
            // all it puts the error on 'beats' itself.
            --i;
            if (m.beats.empty()) {
                Error(t[i].at, "'beats' is followed by the beat lengths in ticks (quarter = 480)");
                return false;
            }
        } else if (!t[i].text.empty() && std::isdigit(static_cast<unsigned char>(t[i].text[0]))) {
            // A grouping such as 2+2+3, counted in units of the lower number.
            m.grouping = t[i].text;
            m.beats.clear();
            std::string g = t[i].text;
            size_t p = 0;
            // The test includes p == g.size(), so the empty part after a trailing '+' is examined
            // as well.
            while (p <= g.size()) {
                size_t plus = g.find('+', p);
                std::string part =
                    g.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
                if (!CSourceWords::IsInt(part) || CSourceWords::ToInt(part.c_str()) < 1) {
                    Error(t[i].at,
                          "a grouping is written as group sizes joined by '+', like 2+2+3");
                    return false;
                }
                // In 7/8 the grouping 2+2+3 becomes beats of 480, 480 and 720 ticks, together the
                // 1680 that the measure needs.
                m.beats.push_back(CSourceWords::ToInt(part.c_str()) * unit);
                if (plus == std::string::npos) break;
                p = plus + 1;
            }
            explicitBeats = true;
            // A grouping alone makes the meter irregular, but a type word before or after it on
            // the line decides instead.
            if (type < 0) type = 2;
        } else {
            Error(t[i].at, "unexpected '" + t[i].text +
                               "' in the meter; expected simple, compound, irregular, a grouping "
                               "like 2+2+3 or beats TICKS...");
            return false;
        }
    }
    // Without a type, upper numbers 6, 9, 12 and 15 are compound and the rest simple. 3 is
    // divisible by 3 too but counts as simple, so 3/4 has three beats.
    if (type < 0) type = (m.upper % 3 == 0 && m.upper > 3) ? 1 : 0;
    if (!explicitBeats) {
        if (type == 1) {
            if (m.upper % 3 != 0) {
                Error(frac.at,
                      "a compound meter needs an upper number divisible by 3; give its beats");
                return false;
            }
            // Each compound beat is three units: 6/8 gives two beats of 720 ticks.
            m.beats.assign(m.upper / 3, 3 * unit);
        } else if (type == 0) {
            m.beats.assign(m.upper, unit);
        } else {
            Error(frac.at, "an irregular meter needs its grouping, like 7/8 2+2+3");
            return false;
        }
    }
    m.type = type;
    int sum = 0;
    for (int b : m.beats) {
        // Checked one by one, because a zero among the beats would not show in the sum.
        if (b <= 0) {
            Error(frac.at, "beat lengths must be positive");
            return false;
        }
        sum += b;
    }
    // Beats made from the type alone number at most 15, so only beats written out by hand can
    // reach this limit.
    if (static_cast<int>(m.beats.size()) > 20) {
        Error(frac.at, "a meter has at most 20 beats");
        return false;
    }
    // The one check that covers groupings and tick lists alike: 4/4 with beats 960 960 passes at
    // 1920, while 960 480 stops at 1440.
    if (sum != length) {
        Error(frac.at, "the beats of " + frac.text + " add up to " + std::to_string(sum) +
                           " ticks; the meter needs " + std::to_string(length));
        return false;
    }
    return true;
}

bool CSourceParser::ParseKey(const std::vector<Token>& t, size_t from, SourceKey& k, size_t* used) {
    const Token& tok = t[from];
    std::string name = tok.text;
    *used = 1;
    int mode = -1;
    // Only "major" or "minor" is taken as a second word. Any other is left alone, as it may be the
    // next item of a staff statement.
    if (from + 1 < t.size()) {
        const std::string w = CSourceWords::Lower(t[from + 1].text);
        if (w == "major" || w == "minor") {
            mode = w == "minor" ? 1 : 0;
            *used = 2;
        }
    }
    // Codes: 0..7 (flats), 10..17 (sharps); or "3b" / "2#".
    if (CSourceWords::IsInt(name)) {
        int v = CSourceWords::ToInt(name.c_str());
        if (!((v >= 0 && v <= 7) || (v >= 10 && v <= 17))) {
            Error(tok.at, "a key code is 0 to 7 (flats) or 10 to 17 (sharps)");
            return false;
        }
        k.code = v;
        // A code says nothing about the mode, so major is assumed unless a mode word follows.
        k.mode = mode < 0 ? 0 : mode;
        return true;
    }
    // The leading digit keeps these apart from names: "2b" is two flats, while "bb" is looked up
    // as a key.
    if (name.size() == 2 && std::isdigit(static_cast<unsigned char>(name[0])) &&
        (name[1] == 'b' || name[1] == '#')) {
        int n = name[0] - '0';
        if (n > 7) {
            Error(tok.at, "a key signature has at most 7 accidentals");
            return false;
        }
        k.code = name[1] == 'b' ? KeySignature::Flats(n) : KeySignature::Sharps(n);
        k.mode = mode < 0 ? 0 : mode;
        return true;
    }
    const bool upper = !name.empty() && std::isupper(static_cast<unsigned char>(name[0]));
    // Without a mode word the case of the letter decides: "A" is A major and "a" is A minor. A
    // word overrides it, so "a major" is A major.
    if (mode < 0) mode = upper ? 0 : 1;
    static const std::pair<const char*, int> kMajor[] = {
        {"c", 0}, {"g", 11}, {"d", 12}, {"a", 13}, {"e", 14}, {"b", 15}, {"f#", 16}, {"c#", 17},
        {"f", 1}, {"bb", 2}, {"eb", 3}, {"ab", 4}, {"db", 5}, {"gb", 6}, {"cb", 7}};
    // A minor key has the code of its relative major: c minor is 3 like Eb major, and f# minor is
    // 13 like A major.
    static const std::pair<const char*, int> kMinor[] = {
        {"a", 0}, {"e", 11}, {"b", 12}, {"f#", 13}, {"c#", 14}, {"g#", 15}, {"d#", 16}, {"a#", 17},
        {"d", 1}, {"g", 2},  {"c", 3},  {"f", 4},   {"bb", 5},  {"eb", 6},  {"ab", 7}};
    const std::string n = CSourceWords::Lower(name);
    // Both tables must keep the same number of entries. With different sizes the choice between
    // them would give a pointer, and the loop would not compile.
    for (const auto& [kn, code] : mode == KeyMode::Major ? kMajor : kMinor)
        if (n == kn) {
            k.code = code;
            k.mode = mode;
            return true;
        }
    Error(tok.at,
          "unknown key '" + name + (mode == KeyMode::Major ? " major" : " minor") +
              "'; expected a key with at most 7 sharps or flats (C, G, D, ..., F, Bb, Eb, ...), "
              "a code (0-7, 10-17) or a signature like 3b or 2#");
    return false;
}

// Reads the staff's items in whatever order they come. The first bad item ends the statement, so
// the missing clef is reported only when everything else could be read.
void CSourceParser::ParseStaff(const std::vector<Token>& t) {
    int n = 0;
    if (t.size() < 2 || !ParseInt(t[1], n, "a staff number")) {
        if (t.size() < 2)
            Error(t[0].at,
                  "'staff' expects: staff N clef NAME [key ...] [lines 11111] [top N] [height N]");
        return;
    }
    if (n < 1 || n > 32) {
        Error(t[1].at, "staffs are numbered from 1 (at most 32)");
        return;
    }
    // Staffs are written from 1 and stored from 0. A repeated number is reported and then written
    // over the same entry.
    SourceStaff& s = m_Source.m_Staffs[n - 1];
    if (s.declared) Error(t[0].at, "staff " + std::to_string(n) + " is declared twice");
    s.declared = true;
    s.at = t[0].at;
    bool haveClef = false;
    for (size_t i = 2; i < t.size(); ++i) {
        const std::string w = CSourceWords::Lower(t[i].text);
        // Takes the word after the current one and moves i onto it, so the loop goes on behind the
        // argument. If the line ends first, it reports what is needed and returns null.
        auto arg = [&](const char* what) -> const Token* {
            if (i + 1 < t.size()) return &t[++i];
            Error(t[i].at, std::string("'") + t[i].text + "' needs " + what);
            return nullptr;
        };
        if (w == "clef") {
            const Token* a = arg("a clef name");
            if (!a) return;
            int c = ClefCode(a->text);
            if (c < 0) {
                Error(a->at, "unknown clef '" + a->text +
                                 "'; expected treble, soprano, mezzo-soprano, alto, tenor, "
                                 "baritone-c, baritone-f, bass or percussion");
                return;
            }
            s.clef = c;
            haveClef = true;
        } else if (w == "key") {
            if (i + 1 >= t.size()) {
                Error(t[i].at, "'key' needs a key");
                return;
            }
            SourceKey k;
            size_t used = 0;
            if (!ParseKey(t, i + 1, k, &used)) return;
            k.at = t[i].at;
            s.key = k;
            i += used;
        } else if (w == "lines") {
            const Token* a = arg("five digits 0 or 1, top line first");
            if (!a) return;
            if (a->text.size() != 5 || a->text.find_first_not_of("01") != std::string::npos) {
                Error(a->at, "lines are five digits 0 or 1, top line first, like 00100");
                return;
            }
            // The first digit goes to index 0, so index 0 is the top line.
            for (int j = 0; j < 5; ++j) s.lines[j] = a->text[j] - '0';
        } else if (w == "top" || w == "height") {
            const Token* a = arg("a number of units");
            int v = 0;
            if (!a || !ParseInt(*a, v, "a number of units")) return;
            (w == "top" ? s.top : s.height) = v;
        } else {
            Error(t[i].at,
                  "unexpected '" + t[i].text + "'; a staff takes clef, key, lines, top and height");
            return;
        }
    }
    if (!haveClef)
        Error(t[0].at, "staff " + std::to_string(n) + " needs its clef (staff " +
                           std::to_string(n) + " clef treble, ...)");
}

// Options are kept by index, so a later statement replaces the value and position of an earlier
// one, even if it sets the option by another keyword.
void CSourceParser::SetOption(int index, int value, SourcePos at) {
    m_Source.m_Options[index] = {at, value};
}

// Turns the word into a number first and then checks that number against the kind of option. On
// false, problem holds the message without a position, which the caller adds.
bool CSourceParser::ParseOptionValue(int index, const std::string& text, int& value,
                                     std::string& problem) {
    const std::string v = CSourceWords::Lower(text);
    if (v == "yes" || v == "on" || v == "true") {
        value = 1;
    } else if (v == "no" || v == "off" || v == "false") {
        value = 0;
    } else if (CSourceWords::VoiceIndex(v) >= 0) {
        value = CSourceWords::VoiceIndex(v);
    } else if (CSourceWords::IsInt(v)) {
        value = CSourceWords::ToInt(v.c_str());
    } else {
        problem = "expected a value (a number, yes/no or a voice name), found '" + text + "'";
        return false;
    }
    // There are three kinds: a solo voice takes 0 to 3, the rhythm level 0 to 2, and every other
    // option is a flag that takes 0 or 1.
    const bool voiceValued = EvalOption::IsSoloVoice(index);
    const bool level = index == EvalOption::RhythmLevel;
    if (voiceValued && (value < 0 || value > 3)) {
        problem = "a solo voice is soprano, alto, tenor or bass (0 to 3)";
        return false;
    }
    if (level && (value < 0 || value > 2)) {
        problem = "the rhythm level is 0, 1 or 2";
        return false;
    }
    if (!voiceValued && !level && value != 0 && value != 1) {
        problem = std::string(CEvaluator::OptionName(index)) + " is a flag: yes or no";
        return false;
    }
    // Voice names become 0 to 3, so "soprano" and "alto" would pass as 0 and 1 in the flag test
    // above. This test looks at the word itself and refuses them.
    if (!voiceValued && CSourceWords::VoiceIndex(v) >= 0) {
        problem = std::string(CEvaluator::OptionName(index)) + " does not take a voice name";
        return false;
    }
    return true;
}

void CSourceParser::ParseOption(const std::vector<Token>& t) {
    if (t.size() != 3) {
        Error(t[0].at, "'option' expects: option NAME VALUE");
        return;
    }
    int index = OptionIndex(t[1].text);
    if (index < 0) {
        Error(t[1].at, "unknown option '" + t[1].text +
                           "'; expected one of Cadential64, Analysis, RootCase, CheckKeys, Pivots, "
                           "Pitch, IgnoreEnharmonic, Rhythm, SoloClefs[0..6], AllVoices, "
                           "Voices[0..3], RhythmLevel, SoloVoices[0..6], OptionsEditable");
        return;
    }
    int value = 0;
    std::string problem;
    if (!ParseOptionValue(index, t[2].text, value, problem)) {
        Error(t[2].at, problem);
        return;
    }
    SetOption(index, value, t[0].at);
}

// Writes the choice of voices into options 15 to 19, where 15 stands for all and 16 + v for a
// single voice. Every name is checked before the first option is set, so a misspelt voice changes
// nothing.
void CSourceParser::ParseVoices(const std::vector<Token>& t) {
    if (t.size() < 2) {
        Error(t[0].at,
              "'voices' expects: voices all, or voices followed by soprano, alto, tenor, bass");
        return;
    }
    if (t.size() == 2 && CSourceWords::Lower(t[1].text) == "all") {
        // Entries 16 to 19 are left as they were.
        SetOption(15, 1, t[0].at);
        return;
    }
    int flags[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < t.size(); ++i) {
        int v = CSourceWords::VoiceIndex(t[i].text);
        if (v < 0) {
            Error(t[i].at,
                  "unknown voice '" + t[i].text + "'; expected soprano, alto, tenor or bass");
            return;
        }
        flags[v] = 1;
    }
    SetOption(15, 0, t[0].at);
    // All four flags are written, so voices not named are switched off whatever the defaults say.
    // "voices soprano bass" sets 16 and 19 to 1, and 17 and 18 to 0.
    for (int v = 0; v < 4; ++v) SetOption(16 + v, flags[v], t[0].at);
}

// A row has two options, a flag at 8 + row and a voice at 21 + row. "solo alto tenor" is row 3
// with voice 2, so option 11 becomes 1 and option 24 becomes 2.
void CSourceParser::ParseSolo(const std::vector<Token>& t) {
    // These rows are not the clef codes: there is a single baritone and no percussion, so bass is
    // row 6 here but code 7 in ClefCode. That function cannot stand in for this table.
    static const char* const kRows[7] = {"treble", "soprano",  "mezzo-soprano", "alto",
                                         "tenor",  "baritone", "bass"};
    if (t.size() != 3) {
        Error(t[0].at, "'solo' expects: solo CLEF VOICE, or solo CLEF off");
        return;
    }
    int row = -1;
    for (int r = 0; r < 7; ++r)
        if (CSourceWords::Lower(t[1].text) == kRows[r]) row = r;
    if (row < 0) {
        Error(t[1].at,
              "unknown solo clef row '" + t[1].text +
                  "'; expected treble, soprano, mezzo-soprano, alto, tenor, baritone or bass");
        return;
    }
    const std::string v = CSourceWords::Lower(t[2].text);
    if (v == "off" || v == "no") {
        // Only the flag is cleared, and a voice set for this row by an earlier line stays stored.
        SetOption(8 + row, 0, t[0].at);
        return;
    }
    int voice = CSourceWords::VoiceIndex(v);
    if (voice < 0) {
        Error(t[2].at, "expected soprano, alto, tenor, bass or off, found '" + t[2].text + "'");
        return;
    }
    SetOption(8 + row, 1, t[0].at);
    SetOption(21 + row, voice, t[0].at);
}

void CSourceParser::ParseMeasure(const std::vector<Token>& t) {
    CMeasureStatementParser(*this, t).Parse();
}

void CSourceParser::ParseHarmonyFields(const std::vector<Token>& t) {
    // harmony-fields M @T  K R RA A AA  K R RA A AA  F F F  F F F
    if (t.size() != 3 + 16) {
        Error(t[0].at,
              "'harmony-fields' expects: harmony-fields MEASURE @TICKS, then ten chord "
              "fields (key, root, root alteration, applied, applied alteration of both "
              "chords) and six figures (row 0, then row 1)");
        return;
    }
    SourceHarmonyFields f;
    f.at = t[0].at;
    if (!ParseInt(t[1], f.measure, "a measure number")) return;
    // Measures are written from 1 and stored from 0.
    f.measure -= 1;
    if (t[2].text.empty() || t[2].text[0] != '@') {
        Error(t[2].at, "expected the symbol's time as @TICKS");
        return;
    }
    // The number behind '@' is wrapped in a token of its own so that ParseInt can read it. It
    // keeps the position of the whole word, so an error points at the '@'.
    if (!ParseInt(Token{t[2].text.substr(1), t[2].at, false, {}}, f.time, "a time in ticks"))
        return;
    for (int k = 0; k < 16; ++k) {
        int v = 0;
        if (!ParseInt(t[3 + k], v, "a field value")) return;
        // The limits are those of a signed byte.
        if (v < -128 || v > 127) {
            Error(t[3 + k].at, "a harmony field is -128 to 127");
            return;
        }
        // The first ten values are the two chords, five each, and the last six the two rows of
        // three figures. Value 10 goes to figures[0] and value 15 to figures[5].
        if (k < 10)
            f.chord[k] = v;
        else
            f.figures[k - 10] = v;
    }
    // Reached only when every value was good, so a partly filled entry never gets into the source.
    m_Source.m_Fields.push_back(f);
}

// Turns a spelling into a staff position and an accidental. The text and position are stored
// before anything is checked. A rest returns early and leaves pos and acc alone.
bool CSourceParser::ParsePitch(const std::string& text, SourcePos at, SourceNote& note) {
    note.text = text;
    note.at = at;
    if (text == "r" || text == "R") {
        note.rest = true;
        return true;
    }
    static const int kStep[7] = {5, 6, 0, 1, 2, 3, 4};  // A..G -> steps above C
    // Small letters are notes too, so "bb4" is B flat in octave 4: the first b is the letter, the
    // second the accidental. An empty text fails the range test below and is reported.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') {
        Error(at, "expected a note (C4, F#3, Bb5 ...) or a rest (r), found '" + text + "'");
        return false;
    }
    size_t i = 1;
    std::string acc;
    // Takes every accidental sign in a row, so that a mixture such as "#b" can be reported as one
    // bad spelling and not as a bad octave.
    while (i < text.size() &&
           (text[i] == '#' || text[i] == 'b' || text[i] == 'x' || text[i] == 'n'))
        acc += text[i++];
    if (acc.empty() || acc == "n")
        note.acc = 0;
    else if (acc == "#")
        note.acc = 1;
    else if (acc == "##" || acc == "x")
        note.acc = 2;
    else if (acc == "b")
        note.acc = -1;
    else if (acc == "bb")
        note.acc = -2;
    else {
        Error(at, "impossible spelling '" + text.substr(0, i) +
                      "': a note takes one accidental from bb, b, n, #, ## (or x)");
        return false;
    }
    std::string octave = text.substr(i);
    if (!CSourceWords::IsInt(octave)) {
        Error(at, "expected an octave number after '" + text.substr(0, i) +
                      "' (middle C is C4), found '" + text + "'");
        return false;
    }
    const int oct = CSourceWords::ToInt(octave.c_str());
    if (oct < -1 || oct > 9) {
        Error(at, "the octave of '" + text + "' is out of range (-1 to 9)");
        return false;
    }
    // Octave numbers change at C, which is why A and B are steps 5 and 6 of their octave. F5 is 1
    // * 7 + 3 = 10 steps above middle C, and B3 is -7 + 6 = -1.
    const int stepsAboveMiddleC = (oct - 4) * 7 + kStep[letter - 'A'];
    // Positions grow downward, so higher notes have smaller numbers: F5 is -10, middle C is 0 and
    // B3 is 1.
    note.pos = -stepsAboveMiddleC;
    // The octave limits alone are not enough, since the top octave runs past the last MIDI note:
    // G9 is 127, so G#9 is refused here.
    const int midi = CNote::NaturalPitch(note.pos) + note.acc;
    if (midi < 0 || midi > 127) {
        Error(at, "'" + text + "' lies outside the MIDI range 0 to 127");
        return false;
    }
    return true;
}

// After the last measure is closed, their number is the index of the next one, which is where the
// voice goes on.
void CSourceParser::CloseMeasure(SourceVoice& voice, VoiceState& state) {
    state.open = false;
    state.measure = static_cast<int>(voice.measures.size());
}

// Barlines of all voices go into one list with their measure and position. They are only recorded
// here, and whether the voices agree is settled when the score is built.
void CSourceParser::AddBarline(int measure, SourcePos at, bool start, int end) {
    SourceBarline b;
    b.at = at;
    b.measure = measure;
    b.start = start;
    b.end = end;
    m_Source.m_Barlines.push_back(b);
}

void CSourceParser::VoiceLine(const std::string& line, int lineNo, int column, int staff, int layer,
                              const std::string& name, SourcePos headAt) {
    // The first line of a voice creates it; later lines add to its measures.
    SourceVoice* voice = m_Source.FindVoice(staff, layer);
    if (!voice) {
        SourceVoice v;
        v.at = headAt;
        v.name = name;
        v.staff = staff;
        v.layer = layer;
        m_Source.m_Voices.push_back(v);
        // The pointer is taken from the list after the voice is added, because v is only a local
        // copy and notes stored there would be lost.
        voice = &m_Source.m_Voices.back();
    }
    // The state belongs to the voice and not to the line, so a line without a closing barline is
    // continued by the voice's next line, even with other lines in between.
    CVoiceLineReader(*this, *voice, m_VoiceStates[staff * 2 + layer], line, lineNo).Read(column);
}

void CSourceParser::AnalysisLine(const std::vector<Token>& tokens) {
    VoiceState& st = m_AnalysisState;
    for (const Token& tok : tokens) {
        std::string symbol = tok.text;
        std::string durText;
        bool haveDur = false;
        if (tok.quoted) {
            if (!tok.suffix.empty()) {
                if (tok.suffix[0] != ':') {
                    Error(tok.at, "after a quoted symbol only :DURATION may follow");
                    continue;
                }
                // Quoted text is never split at its colons, so "a:4" in quotes is all symbol, and
                // a duration can come only after the closing quote.
                durText = tok.suffix.substr(1);
                haveDur = true;
            }
        } else {
            if (CSourceWords::IsBarText(symbol)) {
                // A bar counts only if a measure is open. A bar at the start of a line or two bars
                // in a row therefore add no empty measure, which has to be written as '_'.
                if (st.open) {
                    st.open = false;
                    ++st.measure;
                }
                continue;
            }
            if (symbol == "_") {
                if (st.open) {
                    Error(tok.at,
                          "'_' marks a whole measure of the analysis as empty; it cannot "
                          "share the measure with symbols");
                    continue;
                }
                // Opening the measure without a symbol is enough, as the next bar or the end of
                // the file then counts it.
                st.open = true;
                m_AnalysisTime = 0;
                continue;
            }
            // SYMBOL:DURATION; a symbol may itself hold colons (C:viPG:ii:2).
            size_t colon = symbol.rfind(':');
            // The last colon splits the word only if a duration follows it. "C:viPG:ii:2" becomes
            // "C:viPG:ii" with a half, while "C:ii" stays whole and takes the duration of the
            // symbol before it.
            if (colon != std::string::npos) {
                int v = 0, d = 0;
                if (ParseDuration(symbol.substr(colon + 1), v, d)) {
                    durText = symbol.substr(colon + 1);
                    symbol = symbol.substr(0, colon);
                    haveDur = true;
                }
            }
        }
        int value = 0, dots = 0;
        // A word without quotes has passed this test already, so only the suffix of a quoted
        // symbol can fail here.
        if (haveDur && !ParseDuration(durText, value, dots)) {
            Error(tok.at, "expected a duration after ':', found '" + durText + "'");
            continue;
        }
        if (!haveDur) {
            // Value codes start at 1, so 0 means that no duration has been given so far.
            if (st.value == 0) {
                Error(tok.at, "the first analysis symbol needs a duration, like I:4");
                continue;
            }
            value = st.value;
            dots = st.dots;
        }
        st.value = value;
        st.dots = dots;
        // The time is reset when a measure opens and not at the bar, so every way of opening one
        // has to set it to 0.
        if (!st.open) {
            st.open = true;
            m_AnalysisTime = 0;
        }
        if (symbol.empty()) {
            Error(tok.at, "an empty analysis symbol");
            continue;
        }
        // "_:4" holds a place without a symbol.
        if (tok.quoted || symbol != "_") {
            // In quotes, "_" is a symbol like any other. Without them it stores nothing, and only
            // the time moves on.
            SourceSymbol s;
            s.at = tok.at;
            s.text = Utf8ToAnsi(symbol);
            s.measure = st.measure;
            s.time = m_AnalysisTime;
            m_Source.m_Symbols.push_back(s);
        }
        // Runs for placeholders as well, so "_:4 V:4" puts V at 480. The 0 is the tuplet number,
        // as analysis durations have none.
        m_AnalysisTime += CNote::Duration(value, 0, dots);
    }
}
