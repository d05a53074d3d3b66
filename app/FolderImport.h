// Importing a folder of scores as an exercise set: every MusicXML score in the folder and its
// subfolders, each with the analysis beside it (SCORE.rntxt, or analysis.txt when the score
// is alone in its folder), through the import door, written into a folder named NAME.lvq
// under the score's path below the folder; or, as a check, nothing written.
//
// The walk follows no links to folders and reads each folder once, so a link back up cannot
// make it go round; it goes at most 8 folders deep and looks at no more than 100,000 files
// and folders. What it passes over (a folder it cannot read or that lies too deep, a score or
// an analysis that is no file) is said with the reason. Two scores whose names meet in the
// set ("a/b" and "a - b", "x.xml" and "x.musicxml") both keep their exercise, the later one
// numbered ("a - b (2)"). The set is written beside the target and takes its place whole at
// the end (or not at all); an existing set is replaced only when the request names it and it
// holds exercises only.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "import/ImportWarnings.h"
#include "import/ScoreImport.h"

struct CFolderImportRequest {
    std::string folder;          // the scores' folder
    std::string target;          // the exercise set; empty: the folder's name + ".lvq" beside it
    ImportOptions reading;       // as every score is read
    std::map<int, int> options;  // evaluation options set on every exercise
    bool check = false;          // say what would be imported; write nothing
};

// What the import passes over, and why ("it is a link to a folder; ...").
struct CPassedOver {
    std::string path;
    std::string reason;
};

// One score of the folder.
struct CFolderScore {
    size_t index = 0;      // from 0
    size_t count = 0;      // the scores found
    std::string name;      // its path below the folder without extension, " - " between parts
    std::string written;   // its name in the set: the name, numbered when it meets another's
    std::string analysis;  // the analysis laid on it; empty: its own
    // An analysis beside it that is there but is no file (the score goes without it).
    std::vector<CPassedOver> passedBeside;
    CImportOutcome outcome;  // an exercise that cannot be written is refused with the reason
};

enum class EFolderImportProblem {
    None,
    TargetNotASet,   // the target's name does not end in ".lvq"
    TargetInTheWay,  // something is there that is not replaced (reason says why)
    NoScores,        // no MusicXML score in the folder
    CannotMakeSet,   // the exercise set cannot be begun beside the target
    CannotWriteSet,  // a file of the set could not be written (the disk is full, ...)
    CannotPlaceSet   // the written set could not take the target's place
};

struct CFolderImportResult {
    EFolderImportProblem problem = EFolderImportProblem::None;
    std::string target;  // the exercise set
    std::string reason;  // of the problem, e.g. "No space left on device"
    size_t scores = 0;
    int imported = 0, warned = 0, refused = 0;
    size_t passedOver = 0;  // by the walk and beside the scores
    // The warnings of the exercises made, by kind (CImportWarnings::Summary).
    CImportWarnings::Counts warnings{};

    int Made() const { return imported + warned; }
    // As `lorvane import` ends: 0 when at least one score was (or would be) imported.
    int ExitCode() const { return problem == EFolderImportProblem::None && Made() > 0 ? 0 : 1; }
};

// Who hears of the import as it goes; any of them may be empty.
struct CFolderImportListener {
    std::function<void(const CPassedOver&)> passedOver;  // the walk's, before the first score
    std::function<void(const CFolderScore&)> starting;   // before a score (outcome still empty)
    std::function<void(const CFolderScore&)> finished;   // after it was imported and written
};

// Imports the folder; scores go in name order. Nothing is written with `check`, or when the
// result has a problem, or when no score was imported.
CFolderImportResult ImportFolder(const CFolderImportRequest& request,
                                 const CFolderImportListener& listener);
