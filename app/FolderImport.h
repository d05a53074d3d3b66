// Importing a folder of scores as an exercise set: every MusicXML score in the folder and its
// subfolders, each with the analysis beside it (SCORE.rntxt, or analysis.txt when the score
// is alone in its folder), through the import door, written into a folder named NAME.lvq
// under the score's path below the folder; or, as a check, nothing written.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "import/ScoreImport.h"

struct CFolderImportRequest {
    std::string folder;          // the scores' folder
    std::string target;          // the exercise set; empty: the folder's name + ".lvq" beside it
    ImportOptions reading;       // as every score is read
    std::map<int, int> options;  // evaluation options set on every exercise
    bool check = false;          // say what would be imported; write nothing
};

// One score of the folder.
struct CFolderScore {
    size_t index = 0;        // from 0
    size_t count = 0;        // the scores found
    std::string name;        // its path below the folder without extension, " - " between parts
    std::string analysis;    // the analysis laid on it; empty: its own
    CImportOutcome outcome;  // a file that cannot be written is refused with the reason
};

enum class EFolderImportProblem {
    None,
    TargetNotASet,  // the target's name does not end in ".lvq"
    NoScores,       // no MusicXML score in the folder
    CannotMakeSet   // the exercise set cannot be made
};

struct CFolderImportResult {
    EFolderImportProblem problem = EFolderImportProblem::None;
    std::string target;  // the exercise set
    size_t scores = 0;
    int imported = 0, warned = 0, refused = 0;
    // As `lorvane import` ends: 0 when at least one score was (or would be) imported.
    int ExitCode() const {
        return problem == EFolderImportProblem::None && imported + warned > 0 ? 0 : 1;
    }
};

// Imports the folder; `starting` hears of each score before it is imported (outcome still
// empty), `finished` after it was imported and written. Scores go in name order.
CFolderImportResult ImportFolder(const CFolderImportRequest& request,
                                 const std::function<void(const CFolderScore&)>& starting,
                                 const std::function<void(const CFolderScore&)>& finished);
