// CMeasureStatementParser: reads one "measure" statement, which gives one measure (or one
// staff of it, or one time in it) a meter, key, clef, barline, tempo, text, MIDI event or width.
#pragma once
#include <string>
#include <vector>

#include "source/ExerciseSource.h"

// The statement is
//   measure N [@TICKS] [staff S] WHAT ARGUMENTS...
// The head (number, time, staff) is read first; WHAT then decides which of them it accepts:
//   meter   UPPER/LOWER ...            whole measure: no staff, no time
//   key     NAME [major|minor]         every staff, or one; no time
//   clef    NAME                       one staff; at a time, a change inside the measure
//   barline none|single|...|7          whole measure: no staff, no time
//   width   UNITS                      whole measure: no staff, no time
//   tempo   BPM [value DURATION]       no staff; at a time
//   text    "TEXT" [box|shadow|shaded|plain] [size W H] [at X Y]   no staff; at a time
//   midi    CONTROLLER VALUE [channel N]                           no staff; at a time
// Every check reports one error and drops the statement, so a wrong item never half-applies.
class CMeasureStatementParser {
  public:
    CMeasureStatementParser(CSourceParser& parser, const std::vector<CSourceParser::Token>& t);
    // Reads the statement and adds its item to the source, or reports why not.
    void Parse();

  private:
    using Token = CSourceParser::Token;
    // Measure number, optional @time and staff; false with an error.
    bool ParseHead();
    // One reader per WHAT; each fills m_Item from m_Next on and says whether it is good.
    bool ParseMeter();
    bool ParseKey();
    bool ParseClef();
    bool ParseBarline();
    bool ParseWidth();
    bool ParseTempo();
    bool ParseText();
    bool ParseMidi();
    // At least `need` more tokens, or an error showing the form.
    bool Rest(size_t need, const char* form);
    // The item was given no staff / no time, or an error.
    bool NoStaff();
    bool NoTime();
    // Nothing follows the item, or an error on what does.
    bool Done();

    CSourceParser& m_Parser;
    const std::vector<Token>& m_T;
    size_t m_Next = 0;              // next token to read
    const Token* m_What = nullptr;  // the WHAT token
    SourceMeasureItem m_Item;
};
