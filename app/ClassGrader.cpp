// CClassGrader: a class's saved states, each evaluated as the program evaluates an answer.
#include "app/ClassGrader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>

#include "app/AnswerGrading.h"
#include "app/ExerciseLibrary.h"
#include "app/StateFileStamp.h"
#include "evaluate/ErrorMark.h"
#include "evaluate/Evaluator.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"

namespace fs = std::filesystem;

namespace {
// These values are subscripts of the six-place arrays in GradedAnswer, so each must lie between 0
// and 5.
const int kKinds[5] = {ErrorPitch, ErrorRhythm, ErrorRoot, ErrorInversion, ErrorKey};

// A file of the library of this kind.
bool IsFileOfKind(const fs::directory_entry& entry, ELibraryEntry kind) {
    // The name is tested first, which spares a disk query for other files. The error_code form
    // makes an entry that cannot be queried count as no match instead of throwing.
    std::error_code ec;
    return ClassifyLibraryEntry(entry.path().filename().string(), false) == kind &&
           entry.is_regular_file(ec);
}

// The last part of a path written on any system ("C:\Class\Ex1.lvq" gives "Ex1.lvq").
std::string LastPart(const std::string& path) {
    // Both separators are sought by hand, because fs::path treats a backslash as an ordinary
    // character outside Windows.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The names of a path written on any system, without empty names and ".".
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t cut = path.find_first_of("/\\", start);
        std::string part = path.substr(start, cut == std::string::npos ? cut : cut - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return parts;
}

// How many last names two paths have in common.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// How many last names two paths have in common.
size_t CommonTail(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

// The student a path under the class folder belongs to: the first folder below the class
// folder, or the state's own name for a state lying in the class folder itself.
std::string StudentOf(const fs::path& root, const fs::path& path, bool folder) {
    const fs::path rel = path.lexically_relative(root);
    // "Ann/week1/a.lvz" belongs to "Ann", and "Ann.lvz" in the class folder also to "Ann". A
    // folder directly below the root has one part too, but must keep its full name: stem() would
    // shorten "Group.A" to "Group".
    if (folder || std::distance(rel.begin(), rel.end()) > 1) return rel.begin()->string();
    return path.stem().string();
}

// Collects the states under dir, and the folders that cannot be read.
void Walk(const fs::path& root, const fs::path& dir, int depth, std::vector<FoundState>& found) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entryEc;
        // Does not follow links, so a linked folder is not entered and cannot lead the search
        // round in a circle. A link to a state file still counts, since IsFileOfKind follows it.
        const fs::file_status st = it->symlink_status(entryEc);
        if (fs::is_directory(st)) {
            // Deeper folders than a class has are not searched.
            if (depth < 16) Walk(root, it->path(), depth + 1, found);
            continue;
        }
        if (IsFileOfKind(*it, ELibraryEntry::kState))
            found.push_back({it->path().string(), StudentOf(root, it->path(), false), {}});
    }
    // Covers a failure to open the folder and one in the middle of it; states found before the
    // failure stay in the list. The root gets no entry, as FindStates tests opening it before the
    // walk.
    if (ec && dir != root)
        found.push_back({dir.string(), StudentOf(root, dir, true), ec.message()});
}
}  // namespace

std::map<std::string, std::vector<std::unique_ptr<CProgressNode>>> ReportRecordsByStudent(
    const std::vector<GradedAnswer>& answers) {
    std::map<std::string, std::vector<std::unique_ptr<CProgressNode>>> byStudent;
    // A student without a graded answer gets no entry in the map at all. The caller owns the
    // records.
    for (const GradedAnswer& a : answers)
        if (a.graded)
            byStudent[a.student].push_back(
                std::make_unique<CProgressNode>(a.exercisePath, a.percent, a.date, a.optionsText));
    return byStudent;
}

CClassGrader::CClassGrader(std::string exercisesDir, size_t cacheBytes)
    : m_strExercisesDir(std::move(exercisesDir)), m_nCacheLimit(cacheBytes) {
    fs::path folder = fs::path(m_strExercisesDir).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();
    m_strExercisesFolderName = folder.filename().string();
}

bool CClassGrader::FindStates(const std::string& answersDir, std::vector<FoundState>& found,
                              std::string* why) {
    found.clear();
    const fs::path root(answersDir);
    std::error_code ec;
    // Opened only to learn whether the folder can be read, so that this failure is returned and
    // not listed as a student's folder.
    fs::directory_iterator probe(root, ec);
    if (ec) {
        if (why) *why = ec.message();
        return false;
    }
    Walk(root, root, 0, found);
    // Directory iteration has no defined order; sorting makes the result repeatable and keeps each
    // student's states together.
    std::sort(found.begin(), found.end());
    return true;
}

GradedAnswer CClassGrader::UnreadFolder(const FoundState& folder) {
    GradedAnswer a;
    a.student = folder.student;
    a.file = folder.path;
    a.unreadFolder = true;
    a.message = "the folder could not be read (" + folder.unreadable + ")";
    return a;
}

void CClassGrader::IndexExercises() {
    if (m_bIndexed) return;
    // Set before the scan, so a missing or unreadable folder is not scanned again for every
    // answer. Exercises added later are not seen by this grader.
    m_bIndexed = true;
    std::error_code ec;
    const fs::path root(m_strExercisesDir);
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        if (!IsFileOfKind(*it, ELibraryEntry::kExercise)) continue;
        std::error_code fileEc;
        IndexedExercise e;
        e.relative = Components(it->path().lexically_relative(root).string());
        e.path = fs::absolute(it->path(), fileEc).lexically_normal().string();
        // A multimap, because exercises in different folders may share a file name; FindExercise
        // chooses among them by their folders.
        m_ByName.insert({it->path().filename().string(), std::move(e)});
    }
}

std::vector<std::string> CClassGrader::ExercisePaths() {
    IndexExercises();
    std::vector<std::string> paths;
    for (const auto& [name, e] : m_ByName) paths.push_back(e.path);
    return paths;
}

std::string CClassGrader::FindExercise(const std::string& named, std::string& warning) {
    IndexExercises();
    const std::vector<std::string> parts = Components(named);
    const std::string name = parts.empty() ? std::string() : parts.back();
    auto [from, to] = m_ByName.equal_range(name);

    // The exercise whose whole path below the exercises folder ends the named path: the
    // same exercise, wherever the class folder lay on the machine it was done on.
    const IndexedExercise* best = nullptr;
    for (auto it = from; it != to; ++it) {
        const IndexedExercise& e = it->second;
        if (CommonTail(e.relative, parts) == e.relative.size() &&
            (!best || e.relative.size() > best->relative.size()))
            best = &e;
    }
    // In a flat exercises folder the match rests on the file name alone, unless the state
    // names the exercise in a folder of the exercises folder's own name (a state naming
    // "C:/Class/Exercises/Melody.lvq" graded from "exercises"): said, since another exercise of
    // that name may be meant.
    if (best && best->relative.size() == 1 && parts.size() > 1 &&
        !SameNameIgnoringCase(parts[parts.size() - 2], m_strExercisesFolderName))
        warning = "graded against " + best->path +
                  ", whose file name is all it shares with the exercise the state names, " + named;
    if (best) return best->path;

    std::error_code ec;
    if (!named.empty() && fs::is_regular_file(named, ec))
        return fs::absolute(named, ec).lexically_normal().string();

    // Only the file name matches: of those, the one whose folders match best, with a warning.
    size_t bestTail = 0;
    for (auto it = from; it != to; ++it) {
        const size_t tail = CommonTail(it->second.relative, parts);
        if (!best || tail > bestTail) {
            best = &it->second;
            bestTail = tail;
        }
    }
    if (!best) return std::string();
    warning = "graded against " + best->path +
              ", whose file name is all it shares with the exercise the state names, " + named;
    return best->path;
}

// The result points into the cache or into scratch. It is valid until a later call drops the
// entry, and scratch must live as long as the pointer is used.
const std::vector<uint8_t>* CClassGrader::ExerciseBytes(const std::string& path,
                                                        std::vector<uint8_t>& scratch,
                                                        std::string& error) {
    for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it)
        if (it->first == path) {
            // Moves the entry to the front without copying its bytes; the order of the list is
            // what decides which exercise is dropped.
            m_Cache.splice(m_Cache.begin(), m_Cache, it);
            return &m_Cache.front().second;
        }
    if (!ReadWholeFile(path, scratch, &error)) return nullptr;
    // Returned before anything is dropped, so one oversized file does not empty the cache.
    if (scratch.size() > m_nCacheLimit) return &scratch;
    // The exercises used longest ago make room.
    while (!m_Cache.empty() && m_nCachedBytes + scratch.size() > m_nCacheLimit) {
        m_nCachedBytes -= m_Cache.back().second.size();
        m_Cache.pop_back();
    }
    // Counted before the move below, after which scratch no longer holds the bytes.
    m_nCachedBytes += scratch.size();
    m_Cache.emplace_front(path, std::move(scratch));
    return &m_Cache.front().second;
}

std::time_t CClassGrader::StateDate(const std::string& statePath) {
    // The program's own name for a state says when it was saved; else the file's time.
    if (const std::optional<std::time_t> stamped =
            StampedStateTime(fs::path(statePath).stem().string()))
        return *stamped;
    std::error_code ec;
    const auto written = fs::last_write_time(statePath, ec);
    // A date of 0 stands for a time that could not be found out.
    if (ec) return 0;
    // The file clock may count from another epoch than the system clock, so the time is converted
    // first.
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

GradedAnswer CClassGrader::Grade(const std::string& statePath, const std::string& student) {
    GradedAnswer a;
    a.student = student;
    a.file = statePath;
    a.date = StateDate(statePath);
    CMusicDoc answer;
    std::string named;
    CUnreadable why;
    if (!ReadStateToGrade(statePath, named, answer, why)) {
        a.message = why.error + (why.detail.empty() ? "" : " (" + why.detail + ")");
        return a;
    }
    std::vector<std::string> warnings;
    if (!why.warning.empty()) warnings.push_back(why.warning);
    a.exercise = fs::path(LastPart(named)).stem().string();
    std::string matched;
    a.exercisePath = FindExercise(named, matched);
    if (!matched.empty()) warnings.push_back(matched);
    if (a.exercisePath.empty()) {
        a.message = "the exercise " + named + " is neither there nor under " + m_strExercisesDir;
        return a;
    }
    std::vector<uint8_t> scratch;
    std::string error;
    const std::vector<uint8_t>* bytes = ExerciseBytes(a.exercisePath, scratch, error);
    if (!bytes) {
        a.message = error;
        return a;
    }
    CMusicDoc exercise;
    CEvaluator ev;
    if (!ReadExerciseToGrade(a.exercisePath, bytes, exercise, ev, why)) {
        a.message =
            a.exercisePath + ": " + why.error + (why.detail.empty() ? "" : " (" + why.detail + ")");
        return a;
    }
    // What is doubtful about an exercise file is said at its first answer only.
    if (!why.warning.empty() && m_Warned.insert(a.exercisePath).second)
        warnings.push_back(why.warning);
    if (!StateFitsExercise(exercise, answer, statePath, why)) {
        a.message = why.error + (why.detail.empty() ? "" : " (" + why.detail + ")");
        return a;
    }
    if (const std::string misfit = GivenNotesMisfit(exercise, answer); !misfit.empty())
        warnings.push_back("the state does not fit " + a.exercisePath + ": " + misfit);
    for (const std::string& w : warnings) a.warning += (a.warning.empty() ? "" : "; ") + w;
    EvaluateAnswer(exercise, answer, ev);
    a.graded = true;
    a.percent = ev.m_dScore;
    a.total = ev.TotalErrors();
    a.optionsText = ev.m_OptionsText;
    for (int k = 0; k < 5; ++k) a.errors[kKinds[k]] = ev.m_nErrors[kKinds[k]];
    a.evaluated[ErrorPitch] = ev.m_bPitch != 0;
    a.evaluated[ErrorRhythm] = ev.m_bRhythm != 0;
    a.evaluated[ErrorRoot] = a.evaluated[ErrorInversion] = ev.m_bAnalysis != 0;
    a.evaluated[ErrorKey] = ev.m_bAnalysis != 0 && ev.m_bCheckKeys != 0;
    std::set<int> measures;
    for (const CErrorMark& mark : ev.m_Errors) measures.insert(mark.Locate().nMeasure);
    a.measures.assign(measures.begin(), measures.end());
    return a;
}
