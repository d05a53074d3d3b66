// lorvane import over a folder of scores, and --check: what an import would give, per score,
// printed one line a score.
#pragma once
#include <map>
#include <string>

#include "import/MusicXmlImporter.h"

// Imports every score of a folder and its subfolders into an exercise set (see
// app/FolderImport.h) and prints one line per score and a summary; with `check` nothing is
// written. 0 when at least one score was (or would be) imported.
int RunImportFolder(const std::string& dir, const std::string& out, const ImportOptions& reading,
                    const std::map<int, int>& options, bool check);

// What importing one score would give: imported, warned or refused, and why; nothing is
// written. 0 when it would be imported, 1 when refused, 2 when it cannot be read.
int RunImportCheck(const std::string& score, const std::string& analysis,
                   const ImportOptions& reading, const std::map<int, int>& options);
