// The one door through which a score becomes an exercise: a request (the score, the analysis
// to lay on it, how to read it, the evaluation options to set) goes in; an outcome (imported,
// warned, refused or unreadable, with the exercise's bytes, the source they were compiled
// from and the messages) comes out. The window's importer, `lorvane import`, the folder
// import and the library builder all call it, so a score imports alike wherever it is taken.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "import/Excerpt.h"
#include "import/MusicXmlImporter.h"
#include "source/ExerciseSource.h"

struct CImportRequest {
    std::string score;           // the MusicXML file (plain or compressed)
    std::string analysis;        // a RomanText analysis to lay on it; empty: the score's own
    ImportOptions reading;       // the mode of keys without one, written or sounding pitch
    std::map<int, int> options;  // evaluation options (EvalOption::) set over the score's
    // An excerpt: the measures A to B and the lines the student writes; none: the whole score.
    std::optional<ExcerptRequest> excerpt = std::nullopt;
};

enum class EImportOutcome {
    Imported,   // the exercise, without a warning
    Warned,     // the exercise, with what was left out or changed
    Refused,    // not an exercise: errors say why; nothing is to be written
    Unreadable  // not a score that can be read at all (or not enough memory to read it)
};

// Where a refused import stopped: its errors are shown as that stage writes them.
enum class EImportStage { Reading, Analysis, Excerpt, Compiling };

struct CImportOutcome {
    EImportOutcome kind = EImportOutcome::Refused;
    EImportStage stage = EImportStage::Reading;  // of a refusal
    std::vector<uint8_t> bytes;                  // the exercise file, when imported or warned
    CExerciseSource source;                      // the source it was compiled from
    std::vector<SourceError> warnings;           // of the reading and of the analysis
    std::vector<SourceError> errors;             // why it was refused or is unreadable
    size_t measures = 0;                         // of the exercise, when imported
    size_t symbols = 0;                          // its analysis symbols
    std::vector<ImportedMeasure> printed;        // each measure's printed number, when made

    bool Made() const { return kind == EImportOutcome::Imported || kind == EImportOutcome::Warned; }
    // As `lorvane import --check` ends: 0 made, 1 refused, 2 unreadable. An import that
    // writes ends with 2 too when its analysis file cannot be read (stage Analysis), as for
    // any input it cannot read.
    int ExitCode() const;
};

CImportOutcome ImportScore(const CImportRequest& request);

// A message naming its place: "file:line:column: message" when it has a line, else the
// message with its file in front (unless it names the file already).
std::string ImportMessageText(const SourceError& error);
// An error of the outcome as `lorvane import` and the window show it: the reader's and the
// analysis's messages as ImportMessageText writes them, the others with their place.
std::string ImportErrorText(const CImportOutcome& outcome, const SourceError& error);
