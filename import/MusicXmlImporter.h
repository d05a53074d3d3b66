// CMusicXmlImporter: an exercise source built from a partwise MusicXML score (".musicxml",
// ".xml" or compressed ".mxl"), ready for the exercise compiler, with what was left out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ExerciseSource.h"

// What an import produced.
struct ImportResult {
    bool ok = false;
    bool unreadable = false;            // the file is not readable MusicXML at all
    std::vector<SourceError> errors;    // why the score is refused
    std::vector<SourceError> warnings;  // what was left out or changed, with its measure
    CExerciseSource source;             // the exercise, when ok
};

class CMusicXmlImporter {
  public:
    // The largest score file read.
    static constexpr uint64_t kMaxFileSize = 64ull << 20;
    // The most measures and staffs an imported score may have.
    static constexpr int kMaxMeasures = 10000;
    static constexpr int kMaxStaffs = 32;

    // Reads and imports a file; `file` names it in every message.
    static ImportResult ImportFile(const std::string& path);
    // Imports the bytes of a file (plain or compressed MusicXML).
    static ImportResult ImportBytes(const std::vector<uint8_t>& bytes, const std::string& file);
    // Imports the text of a MusicXML document.
    static ImportResult ImportXml(const std::string& xml, const std::string& file);
};
