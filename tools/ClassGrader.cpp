// CClassGrader: a class's saved states, each evaluated as the program evaluates an answer.
#include "ClassGrader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "ErrorMark.h"
#include "Evaluator.h"
#include "ExerciseFile.h"
#include "FileIO.h"
#include "MusicDoc.h"

namespace fs = std::filesystem;

namespace {
const int kKinds[5] = {ErrorPitch, ErrorRhythm, ErrorRoot, ErrorInversion, ErrorKey};
const char* const kKindNames[5] = {"pitch", "rhythm", "root", "inversion", "key"};

std::string Percent(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The last part of a path written on any system ("C:\Class\Ex1.lvq" gives "Ex1.lvq").
std::string LastPart(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}
}  // namespace

CClassGrader::CClassGrader(std::string exercisesDir) : m_strExercisesDir(std::move(exercisesDir)) {}

std::vector<std::pair<std::string, std::string>> CClassGrader::FindStates(
    const std::string& answersDir) {
    std::vector<std::pair<std::string, std::string>> states;
    std::error_code ec;
    const fs::path root(answersDir);
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        if (it.depth() > 16) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->path().extension() != ".lvz") continue;
        const fs::path rel = it->path().lexically_relative(root);
        const std::string student = std::distance(rel.begin(), rel.end()) > 1
                                        ? rel.begin()->string()
                                        : it->path().stem().string();
        states.push_back({student, it->path().string()});
    }
    std::sort(states.begin(), states.end());
    for (auto& s : states) std::swap(s.first, s.second);
    return states;
}

std::string CClassGrader::FindExercise(const std::string& named) {
    std::error_code ec;
    if (!named.empty() && fs::is_regular_file(named, ec))
        return fs::absolute(named, ec).lexically_normal().string();
    if (!m_bIndexed) {
        m_bIndexed = true;
        for (fs::recursive_directory_iterator
                 it(m_strExercisesDir, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            if (it->is_regular_file(fileEc) && it->path().extension() == ".lvq")
                m_ByName.insert({it->path().filename().string(),
                                 fs::absolute(it->path(), fileEc).lexically_normal().string()});
        }
    }
    // The file of the same name; among several, the one whose folders match the named path best.
    const std::string name = LastPart(named);
    std::string best;
    int bestScore = -1;
    auto [from, to] = m_ByName.equal_range(name);
    for (auto it = from; it != to; ++it) {
        std::string a = named, b = it->second;
        std::replace(a.begin(), a.end(), '\\', '/');
        int score = 0;
        while (!a.empty() && !b.empty() && a.back() == b.back()) {
            a.pop_back();
            b.pop_back();
            ++score;
        }
        if (score > bestScore) {
            bestScore = score;
            best = it->second;
        }
    }
    return best;
}

std::time_t CClassGrader::StateDate(const std::string& statePath) {
    const std::string stem = fs::path(statePath).stem().string();
    // "... MMDDYY HHMMSSAM": the program's own name for a state file.
    if (stem.size() >= 16) {
        const std::string tail = stem.substr(stem.size() - 15);
        int mo, d, y, h, mi, s;
        char ap[3] = {0, 0, 0};
        if (stem[stem.size() - 16] == ' ' &&
            std::sscanf(tail.c_str(), "%2d%2d%2d %2d%2d%2d%2c", &mo, &d, &y, &h, &mi, &s, ap) ==
                7 &&
            (ap[1] == 'M') && (ap[0] == 'A' || ap[0] == 'P') && mo >= 1 && mo <= 12 && d >= 1 &&
            d <= 31 && h >= 1 && h <= 12 && mi < 60 && s < 60) {
            std::tm tm{};
            tm.tm_year = y + 100;
            tm.tm_mon = mo - 1;
            tm.tm_mday = d;
            tm.tm_hour = h % 12 + (ap[0] == 'P' ? 12 : 0);
            tm.tm_min = mi;
            tm.tm_sec = s;
            tm.tm_isdst = -1;
            return std::mktime(&tm);
        }
    }
    std::error_code ec;
    const auto written = fs::last_write_time(statePath, ec);
    if (ec) return 0;
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

GradedAnswer CClassGrader::Grade(const std::string& statePath, const std::string& student) {
    GradedAnswer a;
    a.student = student;
    a.file = statePath;
    a.date = StateDate(statePath);
    CMusicDoc answer;
    std::string named, error, detail;
    if (!ReadStateFile(statePath, named, answer, &error, &detail)) {
        a.message = error + (detail.empty() ? "" : " (" + detail + ")");
        return a;
    }
    a.exercise = fs::path(LastPart(named)).stem().string();
    a.exercisePath = FindExercise(named);
    if (a.exercisePath.empty()) {
        a.message = "the exercise " + named + " is neither there nor under " + m_strExercisesDir;
        return a;
    }
    auto cached = m_Exercises.find(a.exercisePath);
    if (cached == m_Exercises.end()) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(a.exercisePath, bytes, &error)) {
            a.message = error;
            return a;
        }
        cached = m_Exercises.emplace(a.exercisePath, std::move(bytes)).first;
    }
    CMusicDoc exercise;
    CEvaluator ev;
    if (!ReadExerciseBytes(cached->second, exercise, ev, &error, &detail)) {
        a.message = a.exercisePath + ": " + error + (detail.empty() ? "" : " (" + detail + ")");
        return a;
    }
    exercise.RecalcLayoutAll();
    answer.RecalcLayoutAll();
    ev.Evaluate(&exercise, &answer);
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

std::string CClassGrader::Line(const GradedAnswer& a) {
    if (!a.graded) return a.student + ": " + a.file + ": not graded: " + a.message;
    std::string s = a.student + ": " + a.exercise + ": " + Percent(a.percent) + "% (";
    for (int k = 0; k < 5; ++k) {
        if (k) s += ", ";
        s += std::string(kKindNames[k]) + " " +
             (a.evaluated[kKinds[k]] ? std::to_string(a.errors[kKinds[k]]) : std::string("-"));
    }
    return s + ")";
}

std::string CClassGrader::Summary(const std::vector<GradedAnswer>& answers) {
    std::vector<double> scores;
    std::map<std::pair<std::string, int>, int>
        hard;  // (exercise, measure) -> answers with errors there
    std::map<std::string, int> perExercise;
    for (const GradedAnswer& a : answers) {
        if (!a.graded) continue;
        scores.push_back(a.percent);
        ++perExercise[a.exercise];
        for (int m : a.measures) ++hard[{a.exercise, m}];
    }
    const size_t unread = answers.size() - scores.size();
    std::string s =
        std::to_string(answers.size()) + (answers.size() == 1 ? " answer, " : " answers, ") +
        std::to_string(scores.size()) + " graded, " + std::to_string(unread) + " not graded";
    if (!scores.empty()) {
        double sum = 0;
        for (double v : scores) sum += v;
        std::sort(scores.begin(), scores.end());
        const size_t n = scores.size();
        const double median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
        s += "; mean " + Percent(sum / static_cast<double>(n)) + "%, median " + Percent(median) +
             "%";
    }
    s += "\n";
    std::vector<std::pair<std::pair<std::string, int>, int>> ranked(hard.begin(), hard.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (ranked.empty()) return s + "hardest measures: none (no errors)\n";
    s += "hardest measures:";
    for (size_t i = 0; i < ranked.size() && i < 5; ++i) {
        const auto& [where, count] = ranked[i];
        s += std::string(i ? "," : "") + " " + where.first + " measure " +
             std::to_string(where.second + 1) + " (" + std::to_string(count) + " of " +
             std::to_string(perExercise[where.first]) + ")";
    }
    return s + "\n";
}

std::string CClassGrader::Csv(const std::vector<GradedAnswer>& answers) {
    std::string s =
        "student,exercise,percentage,pitch,rhythm,root,inversion,key,total "
        "errors,date,file,message\n";
    for (const GradedAnswer& a : answers) {
        std::string row = CsvField(a.student) + "," + CsvField(a.exercise) + ",";
        if (a.graded) {
            row += Percent(a.percent);
            for (int k = 0; k < 5; ++k)
                row += "," + (a.evaluated[kKinds[k]] ? std::to_string(a.errors[kKinds[k]])
                                                     : std::string());
            row += "," + std::to_string(a.total);
        } else {
            row += ",,,,,,";
        }
        char date[32] = "";
        if (a.date) {
            std::tm tm{};
            localtime_r(&a.date, &tm);
            std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &tm);
        }
        row += std::string(",") + date + "," + CsvField(a.file) + "," + CsvField(a.message);
        s += row + "\n";
    }
    return s;
}
