// CVoiceLineReader: reads the notes of one voice line ("soprano: C4:4 D4 <E4 G4>:2 |")
// into the measures of its voice.
#pragma once
#include <string>

#include "source/ExerciseSource.h"

// What a voice line holds, element by element (spaces between elements are optional
// where the grammar cannot mistake them):
//   note      C4, F#3, Bbb5, Cx4 or r (rest), then optionally :DURATION, ~ (tie), ! (given)
//   chord     <C4 E4~ G4!>:DURATION~!  the suffix after '>' applies to every note
//   tuplet    3{C4:8 D4 E4}            2 to 7, not nested, closed on the same line
//   empty     _                        a whole measure this voice leaves empty
//   barline   | || |. |: :| :|:        closes the measure; the kind is kept for the score
// A duration sticks: a note without one takes the duration of the voice's previous note,
// across lines. A measure stays open across lines until a barline closes it.
class CVoiceLineReader {
  public:
    CVoiceLineReader(CSourceParser& parser, SourceVoice& voice, CSourceParser::VoiceState& state,
                     const std::string& line, int lineNo);
    // Reads the line from `column` (from 1) to its end.
    void Read(int column);

  private:
    SourcePos At(size_t k) const { return SourcePos{m_nLine, static_cast<int>(k) + 1}; }
    // The measure notes go to: the open one, or a new one starting at `at`.
    SourceMeasure& OpenMeasure(SourcePos at);
    // A barline: closes the measure and records repeat and end barlines.
    void ReadBarline(SourcePos at);
    // '_': the whole measure is deliberately empty.
    void ReadEmptyMark(SourcePos at);
    // "N{": starts a tuplet.
    void ReadTupletStart(SourcePos at);
    // "<...>SUFFIX": a chord of notes.
    void ReadChord(SourcePos at);
    // A single note or rest with its suffix.
    void ReadNote(SourcePos at);
    // Reads ":DUR", "~" and "!" after a note or chord; false with an error.
    bool ReadSuffix(const std::string& s, size_t from, SourcePos at, int& value, int& dots,
                    bool& tie, bool& lock, bool allowDuration);
    // Adds a chord at the end of the open measure; value 0 takes the sticky duration.
    void AddChord(SourceChord chord, int value, int dots, SourcePos at);

    CSourceParser& m_Parser;
    SourceVoice& m_Voice;
    CSourceParser::VoiceState& m_State;  // carries over to the voice's next line
    const std::string& m_Line;
    const int m_nLine;
    size_t m_Pos = 0;   // next character to read
    int m_nTuplet = 0;  // the open tuplet's number, 0 none
    SourcePos m_TupletAt;
};
