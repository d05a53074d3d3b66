#include "app/FolderImport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "app/ExerciseLibrary.h"
#include "notation/FileIO.h"

namespace fs = std::filesystem;

namespace {
// How deep a folder import looks into subfolders (a corpus: composer / work / piece).
constexpr int kMaxDepth = 8;

bool IsScoreName(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".musicxml" || ext == ".xml" || ext == ".mxl";
}

// The analysis beside a score: SCORE.rntxt, or analysis.txt when the score is alone there.
std::string AnalysisBeside(const fs::path& score, int scoresInFolder) {
    std::error_code ec;
    fs::path own = score;
    own.replace_extension(".rntxt");
    if (fs::is_regular_file(own, ec)) return own.string();
    const fs::path shared = score.parent_path() / "analysis.txt";
    if (scoresInFolder == 1 && fs::is_regular_file(shared, ec)) return shared.string();
    return {};
}

// The scores of a folder and its subfolders, in name order.
void CollectScores(const fs::path& dir, int depth, std::vector<fs::path>& scores) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& p : entries) {
        if (fs::is_directory(p, ec)) {
            // An exercise set already made from this folder is not read again.
            if (depth < kMaxDepth && p.extension() != kExerciseExtension)
                CollectScores(p, depth + 1, scores);
        } else if (IsScoreName(p) && fs::is_regular_file(p, ec)) {
            scores.push_back(p);
        }
    }
}

// The exercise's name in the set: the score's path below the folder, " - " between parts.
std::string ExerciseName(const fs::path& dir, const fs::path& score) {
    fs::path rel = score.lexically_relative(dir);
    rel.replace_extension();
    std::string name;
    for (const fs::path& part : rel) name += (name.empty() ? "" : " - ") + part.string();
    return name;
}
}  // namespace

CFolderImportResult ImportFolder(const CFolderImportRequest& request,
                                 const std::function<void(const CFolderScore&)>& starting,
                                 const std::function<void(const CFolderScore&)>& finished) {
    CFolderImportResult result;
    fs::path folder = fs::path(request.folder).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();
    result.target =
        !request.target.empty()
            ? request.target
            : (folder.parent_path() / (folder.filename().string() + kExerciseExtension)).string();
    if (!request.check && fs::path(result.target).extension() != kExerciseExtension) {
        result.problem = EFolderImportProblem::TargetNotASet;
        return result;
    }
    std::vector<fs::path> scores;
    CollectScores(folder, 0, scores);
    if (scores.empty()) {
        result.problem = EFolderImportProblem::NoScores;
        return result;
    }
    std::error_code ec;
    if (!request.check) {
        fs::create_directories(result.target, ec);
        if (ec || !fs::is_directory(result.target, ec)) {
            result.problem = EFolderImportProblem::CannotMakeSet;
            return result;
        }
    }
    result.scores = scores.size();
    std::map<fs::path, int> perFolder;
    for (const fs::path& s : scores) ++perFolder[s.parent_path()];
    for (size_t i = 0; i < scores.size(); ++i) {
        const fs::path& score = scores[i];
        CFolderScore one;
        one.index = i;
        one.count = scores.size();
        one.name = ExerciseName(folder, score);
        if (starting) starting(one);
        one.analysis = AnalysisBeside(score, perFolder[score.parent_path()]);
        one.outcome = ImportScore({score.string(), one.analysis, request.reading, request.options});
        if (!request.check && one.outcome.Made()) {
            const std::string path =
                (fs::path(result.target) / (one.name + kExerciseExtension)).string();
            std::string error;
            if (!WriteFileAtomic(path, one.outcome.bytes, &error)) {
                one.outcome.kind = EImportOutcome::Refused;
                one.outcome.errors.assign(1, SourceError{path, {}, path + ": " + error});
            }
        }
        switch (one.outcome.kind) {
            case EImportOutcome::Imported:
                ++result.imported;
                break;
            case EImportOutcome::Warned:
                ++result.warned;
                break;
            default:
                ++result.refused;
                break;
        }
        if (finished) finished(one);
    }
    return result;
}
