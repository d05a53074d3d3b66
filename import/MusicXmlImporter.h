// CMusicXmlImporter: an exercise source built from a partwise MusicXML score (".musicxml",
// ".xml" or compressed ".mxl"), ready for the exercise compiler, with what was left out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source/ExerciseSource.h"

// How a score is read where the teacher may choose.
struct ImportOptions {
    // The mode of key signatures written without <mode>: -1 inferred from the music,
    // 0 major, 1 minor.
    int mode = -1;
    // Transposing instruments as written instead of as they sound.
    bool writtenPitch = false;
};

// A measure of an imported score as a reader of the printed score knows it.
struct ImportedMeasure {
    // The printed number ("12"); empty for a measure the score does not count.
    std::string number;
    std::string label;  // for messages: "measure 12", "the measure after measure 12"
    // What the measure is when it is shorter than its meter, as the importer read it.
    enum class Part {
        Whole,       // as long as its meter
        Pickup,      // the score's first measure, short: its beats count from its end
        Upbeat,      // a short measure opening a section: its beats count from its end
        FirstHalf,   // a measure divided at a section's boundary: its first part ...
        SecondHalf,  // ... and the rest
        Short,       // any other short measure: its beats count from its start
    } part = Part::Whole;
};

// What an import produced.
struct ImportResult {
    bool ok = false;
    bool unreadable = false;                // the file is not readable MusicXML at all
    std::vector<SourceError> errors;        // why the score is refused
    std::vector<SourceError> warnings;      // what was left out or changed, with its measure
    CExerciseSource source;                 // the exercise, when ok
    std::vector<ImportedMeasure> measures;  // the score's measures, when ok
};

class CMusicXmlImporter {
  public:
    // The largest score file read.
    static constexpr uint64_t kMaxFileSize = 64ull << 20;
    // The most measures and staffs an imported score may have.
    static constexpr int kMaxMeasures = 10000;
    static constexpr int kMaxStaffs = 32;

    // What a score may cost to read, in proportion to its size: a score of notes as notation
    // programs write it needs two to four bytes of the parser's for each of its own, and
    // one note for every 100 to 400 bytes; a file of nothing but markup needs sixteen.
    // Beyond a floor that every small score has, and never more than the most in all:
    // the parser's memory for each byte of text,
    static constexpr uint64_t kParseBytesPerByte = 4;
    static constexpr uint64_t kParseFloor = 4ull << 20;
    static constexpr uint64_t kMaxParseMemory = 192ull << 20;
    // and the notes (each costs some hundred bytes while it is laid out and compiled).
    static constexpr uint64_t kBytesPerNote = 64;
    static constexpr uint64_t kNoteFloor = 5000;
    static constexpr uint64_t kMaxNotes = 400000;
    // What the parser takes for one element, about (for messages).
    static constexpr uint64_t kBytesPerElement = 64;
    // The memory the parser may take for a text of this size.
    static size_t ParseBudget(size_t textSize);
    // The most notes read from a text of this size.
    static size_t NoteBudget(size_t textSize);

    // Reads and imports a file; `file` names it in every message.
    static ImportResult ImportFile(const std::string& path, const ImportOptions& options = {});
    // Imports the bytes of a file (plain or compressed MusicXML).
    static ImportResult ImportBytes(const std::vector<uint8_t>& bytes, const std::string& file,
                                    const ImportOptions& options = {});
    // Imports the text of a MusicXML document.
    static ImportResult ImportXml(const std::string& xml, const std::string& file,
                                  const ImportOptions& options = {});

  private:
    // Imports a text it owns: it is parsed where it stands and let go once read.
    static ImportResult ImportText(std::string&& xml, const std::string& file,
                                   const ImportOptions& options);
};
