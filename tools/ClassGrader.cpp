// CClassGrader: a class's saved states, each evaluated as the program evaluates an answer.
#include "tools/ClassGrader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "evaluate/ErrorMark.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"
#include "tools/TerminalText.h"

namespace fs = std::filesystem;

namespace {
// The position in this array is the display order, and the value is the index into errors and
// evaluated. Grade, Line and Csv all loop over it, so a kind missing here would be neither copied
// from the evaluator nor shown.
const int kKinds[5] = {ErrorPitch, ErrorRhythm, ErrorRoot, ErrorInversion, ErrorKey};
const char* const kKindNames[5] = {"pitch", "rhythm", "root", "inversion", "key"};

std::string Percent(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The last part of a path written on any system ("C:\Class\Ex1.lvq" gives "Ex1.lvq").
std::string LastPart(const std::string& path) {
    // Both separators are searched for by hand because std::filesystem on a POSIX system takes a
    // backslash for an ordinary character and would leave a Windows path in one piece.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The names of a path written on any system, without empty names and ".".
std::vector<std::string> Components(const std::string& path) {
    // "C:\Class\Ex1.lvq" gives "C:", "Class" and "Ex1.lvq". A ".." is kept as a name, and an empty
    // path gives an empty list.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t cut = path.find_first_of("/\\", start);
        std::string part = path.substr(start, cut == std::string::npos ? cut : cut - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        // The test comes after the push, so the text behind the last separator is kept as well.
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return parts;
}

// How many last names two paths have in common.
size_t CommonTail(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Counted from the end and stopped at the first difference: unit1/Ex1.lvq against
    // C:/Class/unit1/Ex1.lvq gives 2. The comparison is case-sensitive.
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

// The student a path under the class folder belongs to: the first folder below the class
// folder, or the state's own name for a state lying in the class folder itself.
std::string StudentOf(const fs::path& root, const fs::path& path, bool folder) {
    // Under the root "class", class/bob/week1/a.lvz has three names below the root and belongs to
    // "bob", while class/anna.lvz has one and belongs to "anna". An unreadable folder class/bob
    // also has just one name, which is why the folder flag is needed to take it whole instead of
    // as a stem.
    const fs::path rel = path.lexically_relative(root);
    if (folder || std::distance(rel.begin(), rel.end()) > 1) return rel.begin()->string();
    return path.stem().string();
}

// Collects the states under dir, and the folders that cannot be read.
void Walk(const fs::path& root, const fs::path& dir, int depth, std::vector<FoundState>& found) {
    // Errors go into error codes instead of exceptions, so one unreadable folder ends only its own
    // loop and the walk goes on with its siblings. States found before the error stay in the list.
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entryEc;
        // The status is that of the entry itself, not of a link's target, so a linked folder is
        // not entered and links cannot lead the walk in a circle. A link to a regular ".lvz" file
        // is still taken, since is_regular_file below follows it.
        const fs::file_status st = it->symlink_status(entryEc);
        if (fs::is_directory(st)) {
            // Deeper folders than a class has are not searched.
            if (depth < 16) Walk(root, it->path(), depth + 1, found);
            continue;
        }
        if (it->path().extension() == ".lvz" && it->is_regular_file(entryEc))
            found.push_back({it->path().string(), StudentOf(root, it->path(), false), {}});
    }
    // An unreadable folder becomes an entry of its own, with the reason in its third field, so
    // that it can be reported. The root is left out here because FindStates reports a failure to
    // open it through its return value.
    if (ec && dir != root)
        found.push_back({dir.string(), StudentOf(root, dir, true), ec.message()});
}
}  // namespace

// Quoting depends on the text after the quote mark was added: -5 becomes "'-5", a,b becomes "a,b",
// and plain or empty text is returned as it is.
std::string CsvCell(const std::string& s) {
    // A leading quote mark makes a spreadsheet show the rest as text.
    const bool formula = !s.empty() && std::string("=+-@\t\r").find(s[0]) != std::string::npos;
    const std::string text = formula ? "'" + s : s;
    if (!formula && text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// Nothing is read here. The folder is indexed at the first search for an exercise, and cacheBytes
// bounds the total size of the exercise files kept in memory.
CClassGrader::CClassGrader(std::string exercisesDir, size_t cacheBytes)
    : m_strExercisesDir(std::move(exercisesDir)), m_nCacheLimit(cacheBytes) {}

// Returns false only when the class folder itself cannot be opened, with the reason in why unless
// that is null. Unreadable folders further down do not fail the call; they stand in found among
// the states, and UnreadFolder turns such an entry into a result.
bool CClassGrader::FindStates(const std::string& answersDir, std::vector<FoundState>& found,
                              std::string* why) {
    found.clear();
    const fs::path root(answersDir);
    std::error_code ec;
    fs::directory_iterator probe(root, ec);
    if (ec) {
        if (why) *why = ec.message();
        return false;
    }
    Walk(root, root, 0, found);
    // Directory iteration has no defined order, so sorting is what makes the listing the same from
    // run to run.
    std::sort(found.begin(), found.end());
    return true;
}

// The result stays ungraded, so Line prints it with its message, and unreadFolder lets Summary
// count it as a folder instead of an answer.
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
    // Set before the walk, so an empty or unreadable folder is not searched again for each answer.
    // Exercises added later are not seen by this grader.
    m_bIndexed = true;
    std::error_code ec;
    const fs::path root(m_strExercisesDir);
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->path().extension() != ".lvq") continue;
        IndexedExercise e;
        // The path is kept in two forms: its names below the exercises folder, for comparison with
        // the path in a state, and the full normalized path, which opens the file and serves as
        // its key in the cache.
        e.relative = Components(it->path().lexically_relative(root).string());
        e.path = fs::absolute(it->path(), fileEc).lexically_normal().string();
        m_ByName.insert({it->path().filename().string(), std::move(e)});
    }
}

std::vector<std::string> CClassGrader::ExercisePaths() {
    IndexExercises();
    std::vector<std::string> paths;
    // The paths come out in order of file name, because that is the key of the index.
    for (const auto& [name, e] : m_ByName) paths.push_back(e.path);
    return paths;
}

// Tries three matches from the surest to the weakest and returns an empty string when all fail.
// The warning is set only by the last of them, and Summary relies on this when it counts the
// answers with a warning as matched by file name only.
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
    if (best) return best->path;

    // Next comes the named path itself, if it is a file on this machine. It gets the same full,
    // normalized form as the indexed paths, so that one file has one key in the cache.
    std::error_code ec;
    if (!named.empty() && fs::is_regular_file(named, ec))
        return fs::absolute(named, ec).lexically_normal().string();

    // Only the file name matches: of those, the one whose folders match best, with a warning.
    size_t bestTail = 0;
    // Every candidate here shares at least the file name. On equal tails the one indexed first
    // stays.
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

// Returns the bytes from the cache or from the disk, or null with error set. The pointer leads
// either into the cache, where a later call may evict the entry, or to the caller's scratch, so it
// must be used before the next call and while scratch lives.
const std::vector<uint8_t>* CClassGrader::ExerciseBytes(const std::string& path,
                                                        std::vector<uint8_t>& scratch,
                                                        std::string& error) {
    for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it)
        if (it->first == path) {
            // The list is kept with the latest used entry in front. splice moves the node without
            // copying the bytes, and eviction can then simply take from the back.
            m_Cache.splice(m_Cache.begin(), m_Cache, it);
            return &m_Cache.front().second;
        }
    if (!ReadWholeFile(path, scratch, &error)) return nullptr;
    // A file larger than the whole limit is not cached; it would push out all the others and still
    // not fit.
    if (scratch.size() > m_nCacheLimit) return &scratch;
    // The exercises used longest ago make room.
    while (!m_Cache.empty() && m_nCachedBytes + scratch.size() > m_nCacheLimit) {
        // m_nCachedBytes has to remain the sum of the sizes in the list, so it is lowered before
        // the entry is gone. In the same way the new size is added before scratch is moved from.
        m_nCachedBytes -= m_Cache.back().second.size();
        m_Cache.pop_back();
    }
    m_nCachedBytes += scratch.size();
    m_Cache.emplace_front(path, std::move(scratch));
    return &m_Cache.front().second;
}

std::time_t CClassGrader::StateDate(const std::string& statePath) {
    // The stamp is the last 15 characters of the stem, after a space. "Title 031504 101523AM"
    // gives March 15, 2004, 10:15:23. A stem that fails the pattern or a range check falls through
    // to the file's modification time.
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
            // tm_year counts from 1900, so the two digits 04 become 104, which is 2004.
            tm.tm_year = y + 100;
            tm.tm_mon = mo - 1;
            tm.tm_mday = d;
            // The remainder turns hour 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
            tm.tm_hour = h % 12 + (ap[0] == 'P' ? 12 : 0);
            tm.tm_min = mi;
            tm.tm_sec = s;
            // A negative value lets mktime work out whether daylight saving time applied on that
            // date.
            tm.tm_isdst = -1;
            return std::mktime(&tm);
        }
    }
    std::error_code ec;
    const auto written = fs::last_write_time(statePath, ec);
    // 0 means that no date is known, and Csv then leaves the cell empty.
    if (ec) return 0;
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

// Each failure returns early with graded still false and the reason in message. Student, file and
// date are filled in first, so an ungraded answer can still be listed with them.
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
    // The name shown comes from the path in the state, not from the file found below, so it stays
    // the same whichever match FindExercise makes.
    a.exercise = fs::path(LastPart(named)).stem().string();
    a.exercisePath = FindExercise(named, a.warning);
    if (a.exercisePath.empty()) {
        a.message = "the exercise " + named + " is neither there nor under " + m_strExercisesDir;
        return a;
    }
    // Declared out here because bytes may point into it until the exercise has been read.
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>* bytes = ExerciseBytes(a.exercisePath, scratch, error);
    if (!bytes) {
        a.message = error;
        return a;
    }
    CMusicDoc exercise;
    // One evaluator is handed to the reader and then run, and its switches afterwards tell which
    // kinds were evaluated.
    CEvaluator ev;
    if (!ReadExerciseBytes(*bytes, exercise, ev, &error, &detail)) {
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
    // Root and inversion share the analysis switch, while keys need the analysis and their own
    // switch.
    a.evaluated[ErrorRoot] = a.evaluated[ErrorInversion] = ev.m_bAnalysis != 0;
    a.evaluated[ErrorKey] = ev.m_bAnalysis != 0 && ev.m_bCheckKeys != 0;
    // The set removes duplicates and sorts, so three errors in one measure count once and Summary
    // adds at most one per answer to that measure.
    std::set<int> measures;
    for (const CErrorMark& mark : ev.m_Errors) measures.insert(mark.Locate().nMeasure);
    a.measures.assign(measures.begin(), measures.end());
    return a;
}

std::string CClassGrader::Line(const GradedAnswer& a) {
    const std::string student = EscapeForTerminal(a.student);
    if (!a.graded)
        return student + ": " + EscapeForTerminal(a.file) +
               ": not graded: " + EscapeForTerminal(a.message);
    const std::string exercise = EscapeForTerminal(a.exercise);
    std::string s = student + ": " + exercise + ": " + Percent(a.percent) + "% (";
    for (int k = 0; k < 5; ++k) {
        if (k) s += ", ";
        // The dash keeps a kind left out of the evaluation apart from one evaluated with 0 errors.
        s += std::string(kKindNames[k]) + " " +
             (a.evaluated[kKinds[k]] ? std::to_string(a.errors[kKinds[k]]) : std::string("-"));
    }
    s += ")";
    if (!a.warning.empty())
        s += "\n" + student + ": " + exercise + ": warning: " + EscapeForTerminal(a.warning);
    return s;
}

// One pass gathers the scores, the count of graded answers per exercise and the count of faulty
// answers per measure. Ungraded answers add nothing to these, so the mean, the median and each
// "of" number rest on graded answers alone.
std::string CClassGrader::Summary(const std::vector<GradedAnswer>& answers) {
    std::vector<double> scores;
    std::map<std::pair<std::string, int>, int>
        hard;  // (exercise, measure) -> answers with errors there
    std::map<std::string, int> perExercise;
    size_t folders = 0, byNameOnly = 0;
    for (const GradedAnswer& a : answers) {
        if (a.unreadFolder) ++folders;
        if (!a.graded) continue;
        scores.push_back(a.percent);
        if (!a.warning.empty()) ++byNameOnly;
        ++perExercise[a.exercise];
        for (int m : a.measures) ++hard[{a.exercise, m}];
    }
    // Of 10 results with 1 unread folder and 7 scores, 9 are answers and 2 of them are not graded.
    const size_t count = answers.size() - folders;
    const size_t unread = count - scores.size();
    std::string s = std::to_string(count) + (count == 1 ? " answer, " : " answers, ") +
                    std::to_string(scores.size()) + " graded, " + std::to_string(unread) +
                    " not graded";
    if (byNameOnly)
        s += ", " + std::to_string(byNameOnly) + " against an exercise matched by file name only";
    if (folders)
        s += ", " + std::to_string(folders) + (folders == 1 ? " folder" : " folders") + " not read";
    if (!scores.empty()) {
        double sum = 0;
        for (double v : scores) sum += v;
        std::sort(scores.begin(), scores.end());
        const size_t n = scores.size();
        // The median needs the sorted scores: 60, 80, 90 gives 80, and 60, 80, 90, 100 gives (80 +
        // 90) / 2 = 85. The enclosing test keeps n above 0 for this and for the mean.
        const double median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
        s += "; mean " + Percent(sum / static_cast<double>(n)) + "%, median " + Percent(median) +
             "%";
    }
    s += "\n";
    std::vector<std::pair<std::pair<std::string, int>, int>> ranked(hard.begin(), hard.end());
    // The map delivers its entries by exercise and then measure, and the stable sort keeps that
    // order among equal counts, so ties are listed the same way each time.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (ranked.empty()) return s + "hardest measures: none (no errors)\n";
    s += "hardest measures:";
    for (size_t i = 0; i < ranked.size() && i < 5; ++i) {
        const auto& [where, count] = ranked[i];
        // Measures are stored from 0, hence the 1 added for the reader.
        s += std::string(i ? "," : "") + " " + EscapeForTerminal(where.first) + " measure " +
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
        std::string row = CsvCell(a.student) + "," + CsvCell(a.exercise) + ",";
        if (a.graded) {
            row += Percent(a.percent);
            // A kind that was not evaluated leaves its cell empty here, where Line shows a dash,
            // so the number columns hold only numbers.
            for (int k = 0; k < 5; ++k)
                row += "," + (a.evaluated[kKinds[k]] ? std::to_string(a.errors[kKinds[k]])
                                                     : std::string());
            row += "," + std::to_string(a.total);
        } else {
            // An ungraded row still needs its seven cells from percentage to total, and six commas
            // bound them.
            row += ",,,,,,";
        }
        char date[32] = "";
        if (a.date) {
            std::tm tm{};
            localtime_r(&a.date, &tm);
            std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &tm);
        }
        // The last column serves both cases: the warning of a graded answer, or the reason why
        // there is no grade.
        const std::string& note = a.graded ? a.warning : a.message;
        row += std::string(",") + date + "," + CsvCell(a.file) + "," + CsvCell(note);
        s += row + "\n";
    }
    return s;
}
