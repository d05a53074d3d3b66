// CExerciseSource: an exercise or answer source read from its text, before any
// score is built; CSourceParser reads the text into it.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A place in a source file (line and column from 1).
struct SourcePos {
    int line = 0;
    int column = 0;
};

// One error found in a source: where, and what was expected.
struct SourceError {
    std::string file;
    SourcePos at;
    std::string message;
    // "file:line:column: message".
    std::string Text() const;
};

// One written note or rest of a chord.
struct SourceNote {
    SourcePos at;
    std::string text;  // as written, for messages
    bool rest = false;
    int pos = 0;       // staff position (diatonic steps below middle C)
    int acc = 0;       // spelled accidental: -2 double flat ... +2 double sharp
    bool tie = false;  // a tie starts here
    bool locked = false;
};

// A chord (one or more notes, or a rest) and its rhythm.
struct SourceChord {
    SourcePos at;
    std::vector<SourceNote> notes;
    int value = 4;  // value code 1..9 (rests add 10 when built)
    int dots = 0;
    int tuplet = 0;  // 0 or 2..7
    int time = 0;    // ticks from the start of the measure
    int duration = 0;
    long long exact = 0;  // duration in 1/5040 ticks, without truncation
};

// One measure of one voice (layer).
struct SourceMeasure {
    SourcePos at;
    std::vector<SourceChord> chords;
    bool emptyMark = false;  // written as "_": deliberately empty
};

// The notes of one layer of one staff, measure by measure.
struct SourceVoice {
    SourcePos at;
    std::string name;
    int staff = 0;  // from 0
    int layer = 0;  // 0 or 1
    std::vector<SourceMeasure> measures;
};

// A harmony symbol of the analysis line.
struct SourceSymbol {
    SourcePos at;
    std::string text;
    int measure = 0;
    int time = 0;
};

// Parsed fields given by hand for the symbol at a measure and time.
struct SourceHarmonyFields {
    SourcePos at;
    int measure = 0;
    int time = 0;
    std::array<int, 10> chord{};   // nKey, nRoot, nRootAcc, nApplied, nAppliedAcc of both chords
    std::array<int, 6> figures{};  // row 0 then row 1
};

// A meter as written.
struct SourceMeter {
    SourcePos at;
    int type = 0;
    int upper = 4;
    int lower = 4;
    std::vector<int> beats;  // ticks
    std::string grouping;
};

// A key as written.
struct SourceKey {
    SourcePos at;
    int code = 0;
    int mode = 0;
};

// A staff declaration.
struct SourceStaff {
    SourcePos at;
    bool declared = false;
    int clef = 0;
    std::optional<SourceKey> key;
    std::array<int, 5> lines{1, 1, 1, 1, 1};
    std::optional<int> top;
    std::optional<int> height;
};

// A statement about one measure ("measure 3 @960 tempo 96").
struct SourceMeasureItem {
    enum Kind { Meter, Key, Clef, Barline, Tempo, Text, Midi, Width };
    SourcePos at;
    Kind kind = Meter;
    int measure = 0;  // from 0
    int time = 0;
    bool timeGiven = false;
    int staff = -1;  // -1: every staff
    SourceMeter meter;
    SourceKey key;
    int value = 0;      // clef, barline, width, tempo
    int noteValue = 4;  // tempo
    std::string text;   // text block (program code page)
    int encl = 0;
    bool autoSize = true;
    bool autoLoc = true;
    std::array<int, 4> rect{};  // left, top, right, bottom
    std::array<int, 2> loc{};
    std::array<int, 4> midi{};
};

// A barline written in a voice line, for the measure it belongs to.
struct SourceBarline {
    SourcePos at;
    int measure = 0;
    bool start = false;  // start repeat of this measure
    int end = -1;        // code at the end (1, 2, 3, 6), -1 none
};

class CExerciseSource {
  public:
    std::string m_strFile;  // as named in messages
    std::string m_strDir;   // folder of the file, for relative paths

    // Exercise parts.
    std::optional<int> m_nDefaultTempo;
    std::optional<SourceMeter> m_Meter;
    std::optional<SourceKey> m_Key;
    std::optional<int> m_nWidth;
    std::map<int, SourceStaff> m_Staffs;                 // by index from 0
    std::map<int, std::pair<SourcePos, int>> m_Options;  // option index -> value
    std::vector<SourceMeasureItem> m_Items;
    std::vector<SourceBarline> m_Barlines;
    std::vector<SourceHarmonyFields> m_Fields;

    // Both kinds.
    std::vector<SourceVoice> m_Voices;
    std::vector<SourceSymbol> m_Symbols;
    int m_nAnalysisMeasures = 0;
    SourcePos m_AnalysisAt;

    // Answer parts.
    bool m_bAnswer = false;
    SourcePos m_AnswerAt;
    std::string m_strExercise;                     // as written
    std::optional<std::string> m_strExercisePath;  // stored path, when given
    SourcePos m_FirstExercisePart;                 // first statement only an exercise may hold
    bool m_bHasExerciseParts = false;

    // The voice for a staff and layer, or null.
    SourceVoice* FindVoice(int staff, int layer);
};

// Reads the text of a source into a CExerciseSource, collecting errors.
class CSourceParser {
  public:
    CSourceParser(CExerciseSource& source, std::vector<SourceError>& errors);
    // Parses the whole text.
    void Parse(const std::string& text);

    // Value code and dots of a duration text ("4", "8.", "0" breve), or false.
    static bool ParseDuration(const std::string& text, int& value, int& dots);
    // Clef code of a clef name or number, or -1.
    static int ClefCode(const std::string& name);
    // The source's name of a barline code ("start-repeat"); codes outside the list are
    // written as the nearest one.
    static const char* BarlineName(int code);
    // Barline code of a barline name or number, or -1.
    static int BarlineCode(const std::string& name);
    // Option index (0..28) of an option name, or -1.
    static int OptionIndex(const std::string& name);
    // The value of an option written as text (number, yes/no, voice name), checked
    // against the option's range; false with the problem.
    static bool ParseOptionValue(int index, const std::string& text, int& value,
                                 std::string& problem);
    // A chord's duration in 1/5040 tick, so tuplets of 3, 5 and 7 sum without loss.
    static long long ExactDuration(int value, int tuplet, int dots);

  private:
    // The readers of voice lines and measure statements are parts of this parser, split out
    // for size; they report through it and use its word parsers.
    friend class CVoiceLineReader;
    friend class CMeasureStatementParser;

    struct Token {
        std::string text;
        SourcePos at;
        bool quoted = false;
        std::string suffix;  // what follows a closing quote directly (":4")
    };
    // Where a voice (or the analysis) stands between its lines: lines add to the same
    // measures, so a measure may run over several lines and a duration sticks across them.
    struct VoiceState {
        int measure = 0;
        bool open = false;  // the current measure has content
        int value = 0;      // sticky duration (0: none yet)
        int dots = 0;
    };
    // A statement keyword and its reader. Answer parts (answer, exercise-path) are the only
    // statements an answer may hold; every other one marks the source as an exercise.
    struct StatementKind {
        const char* keyword;
        void (CSourceParser::*parse)(const std::vector<Token>& t);
        bool exercisePart;
    };
    static const StatementKind kStatements[];

    void Error(SourcePos at, const std::string& message);
    std::vector<Token> Tokenize(const std::string& line, int lineNo, int startColumn);
    // One line: a voice line, an analysis line, or a statement, told apart by its head.
    void Line(std::string line, int lineNo);
    void Statement(const std::vector<Token>& tokens);
    // The statement has at least n tokens, or an error showing its form.
    bool Need(const std::vector<Token>& t, size_t n, const char* form);
    void VoiceLine(const std::string& line, int lineNo, int column, int staff, int layer,
                   const std::string& name, SourcePos headAt);
    void AnalysisLine(const std::vector<Token>& tokens);
    // One reader per statement keyword.
    void ParseAnswer(const std::vector<Token>& t);
    void ParseExercisePath(const std::vector<Token>& t);
    void ParseDefaultTempo(const std::vector<Token>& t);
    void ParseMeterStatement(const std::vector<Token>& t);
    void ParseKeyStatement(const std::vector<Token>& t);
    void ParseStaff(const std::vector<Token>& t);
    void ParseWidth(const std::vector<Token>& t);
    void ParseOption(const std::vector<Token>& t);
    void ParseVoices(const std::vector<Token>& t);
    void ParseSolo(const std::vector<Token>& t);
    void ParseMeasure(const std::vector<Token>& t);
    void ParseHarmonyFields(const std::vector<Token>& t);
    // Word parsers shared by several statements.
    bool ParseMeter(const std::vector<Token>& t, size_t from, SourceMeter& meter);
    bool ParseKey(const std::vector<Token>& t, size_t from, SourceKey& key, size_t* used);
    bool ParseInt(const Token& tok, int& value, const char* what);
    bool ParsePitch(const std::string& text, SourcePos at, SourceNote& note);
    void SetOption(int index, int value, SourcePos at);
    void MarkExercisePart(SourcePos at);
    void CloseMeasure(SourceVoice& voice, VoiceState& state);
    void AddBarline(int measure, SourcePos at, bool start, int end);

    CExerciseSource& m_Source;
    std::vector<SourceError>& m_Errors;
    std::map<int, VoiceState> m_VoiceStates;  // by staff * 2 + layer
    VoiceState m_AnalysisState;
    int m_AnalysisTime = 0;
};
