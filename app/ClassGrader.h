// CClassGrader: grading a class: the saved states found under the class folder, each matched
// to its exercise and graded as the program grades an answer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "progress/ProgressNode.h"

// One answer of the class, graded or not; or a folder of the class that could not be read.
struct GradedAnswer {
    std::string student;
    std::string file;          // the state file (or the folder that could not be read)
    std::string exercise;      // the exercise's name (its file name without ".lvq")
    std::string exercisePath;  // the exercise file evaluated against, full path
    bool graded = false;
    bool unreadFolder = false;  // a student's folder that could not be read
    std::string message;        // why it was not graded
    std::string warning;        // a doubt about a graded answer (the exercise matched by name only)
    double percent = 0;
    int errors[6] = {0, 0, 0, 0, 0, 0};                              // by error kind
    bool evaluated[6] = {false, false, false, false, false, false};  // kinds the options evaluate
    int total = 0;
    std::string optionsText;
    std::time_t date = 0;       // when the state was saved
    std::vector<int> measures;  // measures (from 0) with at least one error
};

// The records of the graded answers for the students' progress reports, by student: each
// with the exercise graded against, the percentage, the date the state was saved and the
// options evaluated, in the order of the answers.
std::map<std::string, std::vector<std::unique_ptr<CProgressNode>>> ReportRecordsByStudent(
    const std::vector<GradedAnswer>& answers);

// A state file found in the class folder, or a folder that could not be read.
struct FoundState {
    std::string path;        // the state file, or the folder
    std::string student;     // the student it belongs to
    std::string unreadable;  // why the folder could not be read; empty for a state file

    bool operator<(const FoundState& o) const {
        return student != o.student ? student < o.student : path < o.path;
    }
};

class CClassGrader {
  public:
    // The most bytes of exercise files kept between answers; an exercise is read again when
    // it is needed after it has been dropped.
    static constexpr size_t kDefaultCacheBytes = size_t{32} << 20;

    explicit CClassGrader(std::string exercisesDir, size_t cacheBytes = kDefaultCacheBytes);

    // The state files (".lvz") under a folder, each with its student: the name of the
    // student's folder directly under `answersDir`, or for a state directly in it, the
    // state's name; and every folder beneath that could not be read, with the reason.
    // Sorted by student, then path. False (with the reason) when `answersDir` itself cannot
    // be read.
    static bool FindStates(const std::string& answersDir, std::vector<FoundState>& found,
                           std::string* why);
    // Grades one state: reads it, finds its exercise (see FindExercise) and evaluates it.
    GradedAnswer Grade(const std::string& statePath, const std::string& student);
    // The line of a folder that could not be read, counted in the summary.
    static GradedAnswer UnreadFolder(const FoundState& folder);

    // When a state was saved: from its name as the program makes it ("Title 031504 101523AM"),
    // else the file's modification time.
    static std::time_t StateDate(const std::string& statePath);

    // Every exercise below the exercises folder (a file the library counts as one: see
    // ClassifyLibraryEntry), as the grading finds them.
    std::vector<std::string> ExercisePaths();

    // The bytes of exercise files held now (never more than the cache's limit).
    size_t CachedBytes() const { return m_nCachedBytes; }

  private:
    // One exercise under the exercises folder.
    struct IndexedExercise {
        std::vector<std::string> relative;  // its path below the folder, name by name
        std::string path;                   // its full path
    };
    // The exercise file for the path a state names: the exercise under the exercises folder
    // whose path below it ends the named path (the longest such); else the named file when it
    // exists here; else an exercise of the same file name, with a warning (also when the match
    // rests on the file name alone: a flat exercises folder). Empty when none.
    std::string FindExercise(const std::string& named, std::string& warning);
    void IndexExercises();
    // The bytes of an exercise file: kept from an earlier answer, or read now (into scratch
    // when the file is too large to keep); null with the message when it cannot be read.
    const std::vector<uint8_t>* ExerciseBytes(const std::string& path,
                                              std::vector<uint8_t>& scratch, std::string& error);

    std::string m_strExercisesDir;
    std::string m_strExercisesFolderName;  // the exercises folder's own name
    size_t m_nCacheLimit;
    bool m_bIndexed = false;
    std::multimap<std::string, IndexedExercise> m_ByName;  // file name -> exercises of that name
    // Exercise files read lately, the last used first, at most m_nCacheLimit bytes together.
    std::list<std::pair<std::string, std::vector<uint8_t>>> m_Cache;
    size_t m_nCachedBytes = 0;
    // Exercise files whose warning (bytes after their end) was given already.
    std::set<std::string> m_Warned;
};
