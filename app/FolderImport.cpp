#include "app/FolderImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "app/ExerciseLibrary.h"
#include "notation/FileIO.h"
#include "notation/StagedFolder.h"

namespace fs = std::filesystem;

namespace {
// How deep a folder import looks into subfolders (a corpus: composer / work / piece).
constexpr int kMaxDepth = 8;
// The most entries (files and folders) a folder import looks at: a corpus of a few thousand
// scores stays far below it; what lies beyond is passed over, and said.
constexpr size_t kMaxEntries = 100000;

bool IsScoreName(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".musicxml" || ext == ".xml" || ext == ".mxl";
}

// Why a file that is there cannot be read as a file ("it is a pipe ..."); empty for a regular
// file, or when nothing is there.
std::string NotAFileReason(const fs::path& p, bool& present) {
    struct stat st {};
    present = ::lstat(p.c_str(), &st) == 0;
    if (!present) return {};
    if (::stat(p.c_str(), &st) != 0)
        return errno == ENOENT
                   ? "it is a link that points nowhere"
                   : std::string("it cannot be examined (") + std::strerror(errno) + ")";
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "it is a device, a pipe or a socket, not a file";
    return {};
}

// The analysis beside a score: SCORE.rntxt, or analysis.txt when the score is alone there. One
// that is there but is no file is passed over with the reason (the score goes without it).
std::string AnalysisBeside(const fs::path& score, int scoresInFolder,
                           std::vector<CPassedOver>& passed) {
    fs::path own = score;
    own.replace_extension(".rntxt");
    std::vector<fs::path> candidates = {own};
    if (scoresInFolder == 1) candidates.push_back(score.parent_path() / "analysis.txt");
    for (const fs::path& c : candidates) {
        bool present = false;
        const std::string why = NotAFileReason(c, present);
        if (!present) continue;
        if (why.empty()) return c.string();
        passed.push_back({c.string(), why + "; " + score.filename().string() +
                                          " is imported without an analysis"});
        return {};
    }
    return {};
}

// The scores of a folder and its subfolders, in name order, and what was passed over. Links
// to folders are not followed and each folder is read once, so a link back up cannot make the
// walk go round; it goes at most kMaxDepth folders deep and looks at most at kMaxEntries.
class CScoreWalk {
  public:
    std::vector<fs::path> scores;
    std::vector<CPassedOver> passed;

    void Walk(const fs::path& dir, int depth) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && !m_Seen.insert({st.st_dev, st.st_ino}).second) return;
        std::error_code ec;
        std::vector<fs::path> entries;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            passed.push_back({dir.string(), "the folder could not be read (" + ec.message() + ")"});
            return;
        }
        for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            if (++m_nEntries > kMaxEntries) {
                if (!m_bStopped)
                    passed.push_back({dir.string(), "the import looks at no more than " +
                                                        std::to_string(kMaxEntries) +
                                                        " files and folders; the rest is not "
                                                        "imported"});
                m_bStopped = true;
                return;
            }
            entries.push_back(it->path());
        }
        if (ec)
            passed.push_back(
                {dir.string(), "the folder could not be read to its end (" + ec.message() + ")"});
        std::sort(entries.begin(), entries.end());
        for (const fs::path& p : entries) Entry(p, depth);
    }

  private:
    void Entry(const fs::path& p, int depth) {
        struct stat link {};
        if (::lstat(p.c_str(), &link) != 0) return;  // gone meanwhile
        const bool isLink = S_ISLNK(link.st_mode);
        struct stat st = link;
        const bool resolved = !isLink || ::stat(p.c_str(), &st) == 0;
        if (resolved && S_ISDIR(st.st_mode)) {
            // An exercise set already made from this folder is not read again.
            if (p.extension() == kExerciseExtension) return;
            if (isLink) {
                passed.push_back({p.string(),
                                  "it is a link to a folder; links to folders are "
                                  "not followed"});
            } else if (depth >= kMaxDepth) {
                passed.push_back({p.string(), "it lies more than " + std::to_string(kMaxDepth) +
                                                  " folders deep; deeper folders are not "
                                                  "looked into"});
            } else {
                Walk(p, depth + 1);
            }
            return;
        }
        if (!IsScoreName(p)) return;
        bool present = false;
        const std::string why = NotAFileReason(p, present);
        if (why.empty())
            scores.push_back(p);
        else
            passed.push_back({p.string(), why});
    }

    std::set<std::pair<dev_t, ino_t>> m_Seen;
    size_t m_nEntries = 0;
    bool m_bStopped = false;
};

// The exercise's name in the set: the score's path below the folder, " - " between parts.
std::string ExerciseName(const fs::path& dir, const fs::path& score) {
    fs::path rel = score.lexically_relative(dir);
    rel.replace_extension();
    std::string name;
    for (const fs::path& part : rel) name += (name.empty() ? "" : " - ") + part.string();
    return name;
}

// The name as a key that two names a file system may take for the same file share.
std::string NameKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// A name of the set that no other exercise has: NAME, else "NAME (2)", "NAME (3)", ...
std::string UniqueName(const std::string& name, std::set<std::string>& used) {
    std::string unique = name;
    for (int n = 2; !used.insert(NameKey(unique)).second; ++n)
        unique = name + " (" + std::to_string(n) + ")";
    return unique;
}

// Why an existing folder cannot be replaced by the set: it holds something that is no
// exercise. Empty when it holds exercises only.
std::string NotASetReason(const std::string& target) {
    std::error_code ec;
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsTemporaryFileName(name)) continue;
        std::error_code kindEc;
        if (ClassifyLibraryEntry(name, it->is_directory(kindEc)) != ELibraryEntry::kExercise ||
            !it->is_regular_file(kindEc))
            return "it holds " + name + ", which is not an exercise";
    }
    if (ec) return "it could not be read (" + ec.message() + ")";
    return {};
}

// Why the target may not be replaced by the set; empty when nothing is there or when the
// request names an existing set that holds exercises only.
std::string TargetInTheWayReason(const CFolderImportRequest& request, const std::string& target) {
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() == fs::file_type::not_found) return {};
    if (request.target.empty()) return "it is there already; name it with -o to replace it";
    if (!fs::is_directory(fs::symlink_status(target, ec))) return "it is not an exercise set";
    return NotASetReason(target);
}
}  // namespace

CFolderImportResult ImportFolder(const CFolderImportRequest& request,
                                 const CFolderImportListener& listener) {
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
    if (!request.check) {
        result.reason = TargetInTheWayReason(request, result.target);
        if (!result.reason.empty()) {
            result.problem = EFolderImportProblem::TargetInTheWay;
            return result;
        }
    }
    CScoreWalk walk;
    walk.Walk(folder, 0);
    result.passedOver = walk.passed.size();
    if (listener.passedOver)
        for (const CPassedOver& p : walk.passed) listener.passedOver(p);
    if (walk.scores.empty()) {
        result.problem = EFolderImportProblem::NoScores;
        return result;
    }
    // The set is written beside the old one and takes its place at the end.
    CStagedFolder set;
    if (!request.check && !set.Begin(result.target, false)) {
        result.problem = EFolderImportProblem::CannotMakeSet;
        result.reason = set.Reason();
        return result;
    }
    result.scores = walk.scores.size();
    std::map<fs::path, int> perFolder;
    for (const fs::path& s : walk.scores) ++perFolder[s.parent_path()];
    std::set<std::string> used;
    for (size_t i = 0; i < walk.scores.size(); ++i) {
        const fs::path& score = walk.scores[i];
        CFolderScore one;
        one.index = i;
        one.count = walk.scores.size();
        one.name = ExerciseName(folder, score);
        one.written = one.name;
        if (listener.starting) listener.starting(one);
        one.analysis = AnalysisBeside(score, perFolder[score.parent_path()], one.passedBeside);
        result.passedOver += one.passedBeside.size();
        one.outcome = ImportScore({score.string(), one.analysis, request.reading, request.options});
        // Two scores whose names meet both keep their exercise: the later one is numbered.
        if (one.outcome.Made()) one.written = UniqueName(one.name, used);
        if (!request.check && one.outcome.Made() &&
            !set.Write(one.written + kExerciseExtension, one.outcome.bytes)) {
            // A name the file system does not take fails this exercise alone; any other
            // failure (a full disk) fails the set, and the old one stays as it was.
            if (!set.NameProblem()) {
                result.problem = EFolderImportProblem::CannotWriteSet;
                result.reason = set.Reason();
                return result;
            }
            one.outcome.kind = EImportOutcome::Refused;
            one.outcome.errors.assign(
                1, SourceError{{},
                               {},
                               one.written + kExerciseExtension + " could not be written (" +
                                   set.Reason() + ")"});
        }
        switch (one.outcome.kind) {
            case EImportOutcome::Imported:
                ++result.imported;
                break;
            case EImportOutcome::Warned:
                ++result.warned;
                CImportWarnings::Count(one.outcome.warnings, one.outcome.source.m_strFile,
                                       result.warnings);
                break;
            default:
                ++result.refused;
                break;
        }
        if (listener.finished) listener.finished(one);
    }
    if (!request.check && result.Made() > 0 && !set.Commit()) {
        result.problem = EFolderImportProblem::CannotPlaceSet;
        result.reason = set.Reason();
    }
    return result;
}
