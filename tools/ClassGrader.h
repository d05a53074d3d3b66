// CClassGrader: evaluates the saved states of a class against their exercises, and the
// lines, summary and spreadsheet table of the results.
#pragma once
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One answer of the class, graded or not.
struct GradedAnswer {
    std::string student;
    std::string file;          // the state file
    std::string exercise;      // the exercise's name (its file name without ".lvq")
    std::string exercisePath;  // the exercise file evaluated against, full path
    bool graded = false;
    std::string message;  // why it was not graded
    double percent = 0;
    int errors[6] = {0, 0, 0, 0, 0, 0};                              // by error kind
    bool evaluated[6] = {false, false, false, false, false, false};  // kinds the options evaluate
    int total = 0;
    std::string optionsText;
    std::time_t date = 0;       // when the state was saved
    std::vector<int> measures;  // measures (from 0) with at least one error
};

class CClassGrader {
  public:
    explicit CClassGrader(std::string exercisesDir);

    // The state files (".lvz") under a folder, each with its student: the name of the
    // student's folder directly under `answersDir`, or for a state directly in it, the
    // state's name. Sorted by student, then path.
    static std::vector<std::pair<std::string, std::string>> FindStates(
        const std::string& answersDir);
    // Grades one state: reads it, finds its exercise (the path it names, or the file of the
    // same name under the exercises folder) and evaluates it.
    GradedAnswer Grade(const std::string& statePath, const std::string& student);

    // "alice: Melody 3: 87.50% (pitch 2, rhythm 1, root -, inversion -, key -)".
    static std::string Line(const GradedAnswer& a);
    // Count, mean, median and the hardest measures.
    static std::string Summary(const std::vector<GradedAnswer>& answers);
    // The table for a spreadsheet: a header, then one row per answer.
    static std::string Csv(const std::vector<GradedAnswer>& answers);
    // When a state was saved: from its name as the program makes it ("Title 031504 101523AM"),
    // else the file's modification time.
    static std::time_t StateDate(const std::string& statePath);

  private:
    // The exercise file for the path a state names; empty when none is found.
    std::string FindExercise(const std::string& named);

    std::string m_strExercisesDir;
    bool m_bIndexed = false;
    std::multimap<std::string, std::string> m_ByName;         // file name -> paths under the folder
    std::map<std::string, std::vector<uint8_t>> m_Exercises;  // read exercise files by path
};
