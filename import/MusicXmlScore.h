// The notes and marks of a MusicXML score as read, measure by measure over all parts,
// before they are laid into the model's staffs and layers. Times and lengths are in
// 1/5040 tick (a quarter note is 480 x 5040), so tuplets of 3, 5 and 7 stay exact.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "source/ExerciseSource.h"

inline constexpr long long kUnitsPerTick = 5040;

// One <note> of a measure.
struct XmlNote {
    SourcePos at;
    int order = 0;  // document order within the measure
    int part = 0;
    int staff = 0;  // staff of the score, from 0
    std::string voice;
    bool chord = false;  // a further note of the chord before it
    bool rest = false;
    bool measureRest = false;  // a whole-measure rest
    bool hidden = false;       // an invisible rest (or note without a value): a gap of its voice
    int pos = 0;               // staff position (diatonic steps below middle C)
    int alter = 0;             // spelled alteration -2 to 2
    std::string text;          // spelled pitch, for messages
    long long start = 0;       // from the start of the measure
    long long length = 0;      // as <duration> gives it
    int value = -1;            // value code of <type>; 0 longer than a breve; -1 none given
    int dots = 0;
    int actual = 0, normal = 0;  // time modification
    bool tieStart = false;
    bool fermata = false;  // a fermata stands on it
    bool given = false;    // coloured in the notation program: a note the exercise gives
};

// A mark of a measure: tempo, text, rehearsal text or analysis symbol.
struct XmlMark {
    enum Kind { Tempo, Text, Rehearsal, Symbol };
    SourcePos at;
    Kind kind = Text;
    long long time = 0;
    int tempo = 0;     // quarter notes per minute
    std::string text;  // UTF-8
};

// A lyric syllable, which may turn out to be an analysis symbol.
struct XmlLyric {
    SourcePos at;
    int measure = 0;
    long long time = 0;
    std::string text;    // UTF-8
    bool single = true;  // not a syllable of a longer word
};

// A clef of one staff at a time of a measure.
struct XmlClef {
    SourcePos at;
    int staff = 0;
    long long time = 0;
    int code = 0;
};

// One measure across all parts.
struct XmlMeasure {
    SourcePos at;
    std::string number;  // as written
    std::string text;    // the number shown, when the score gives it apart (<measure text>)
    // The number a reader of the printed score knows it by ("12"); empty for a measure the
    // score does not count (the rest of a measure divided at a repeat, numbered "X1").
    std::string printed;
    std::string label;  // for messages: "measure 12", "the measure after measure 12"
    bool implicit = false;
    std::optional<SourceMeter> meter;  // a time signature given here
    SourcePos meterAt;
    std::map<int, SourceKey> keys;  // by staff: a key signature given here
    std::map<int, int> modeless;    // by staff: the fifths of a key given here without <mode>
    std::vector<XmlClef> clefs;
    std::vector<XmlNote> notes;
    std::vector<XmlMark> marks;
    bool startRepeat = false;
    int endBarline = -1;  // Barline:: code at the end, -1 none written
    SourcePos barlineAt;
    // A barline that may divide a written measure, at the start or at the end ("a repeat
    // sign", "a double bar", "an invisible barline", ...); empty for a plain one.
    std::string dividerBefore, dividerAfter;
};

// The whole score as read.
struct XmlScore {
    std::vector<XmlMeasure> measures;
    int staffCount = 0;
    std::vector<int> firstStaffOfPart;
    // Lyric lines by (part, lyric number or name).
    std::map<std::pair<int, std::string>, std::vector<XmlLyric>> lyrics;
};
