// The terminal lines and the spreadsheet table of a graded class.
#include "tools/ClassGradeText.h"

#include <cstdio>
#include <ctime>

#include "evaluate/ErrorMark.h"
#include "tools/TerminalText.h"

namespace {
// These two arrays run in parallel and fix the order in which the kinds are shown. kKinds[k] is
// the index into an answer's errors and evaluated arrays, so each name must keep the place of its
// kind, and the order must agree with the header row written by ClassCsv.
const int kKinds[5] = {ErrorPitch, ErrorRhythm, ErrorRoot, ErrorInversion, ErrorKey};
const char* const kKindNames[5] = {"pitch", "rhythm", "root", "inversion", "key"};

std::string Percent(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
}  // namespace

// A cell that needs no quoting, an empty one included, comes back unchanged. Inside a quoted cell
// each quote is doubled, so say "hi" becomes "say ""hi""".
std::string CsvCell(const std::string& s) {
    // A leading quote mark makes a spreadsheet show the rest as text.
    const bool formula = !s.empty() && std::string("=+-@\t\r").find(s[0]) != std::string::npos;
    const std::string text = formula ? "'" + s : s;
    // A cell that was given the quote mark skips this return and is quoted in any case: =1+1 comes
    // out as "'=1+1".
    if (!formula && text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

std::string GradedAnswerLine(const GradedAnswer& a) {
    const std::string student = EscapeForTerminal(a.student);
    if (!a.graded)
        return student + ": " + EscapeForTerminal(a.file) +
               ": not graded: " + EscapeForTerminal(a.message);
    const std::string exercise = EscapeForTerminal(a.exercise);
    std::string s = student + ": " + exercise + ": " + Percent(a.percent) + "% (";
    for (int k = 0; k < 5; ++k) {
        if (k) s += ", ";
        // A dash says that the kind was not evaluated, while 0 says that it was and no error was
        // found.
        s += std::string(kKindNames[k]) + " " +
             (a.evaluated[kKinds[k]] ? std::to_string(a.errors[kKinds[k]]) : std::string("-"));
    }
    s += ")";
    if (!a.warning.empty())
        s += "\n" + student + ": " + exercise + ": warning: " + EscapeForTerminal(a.warning);
    return s;
}

std::string ClassSummaryText(const CClassStatistics& st) {
    std::string s = std::to_string(st.answers) + (st.answers == 1 ? " answer, " : " answers, ") +
                    std::to_string(st.graded) + " graded, " + std::to_string(st.notGraded) +
                    " not graded";
    if (st.byNameOnly)
        s +=
            ", " + std::to_string(st.byNameOnly) + " against an exercise matched by file name only";
    if (st.unreadFolders)
        s += ", " + std::to_string(st.unreadFolders) +
             (st.unreadFolders == 1 ? " folder" : " folders") + " not read";
    // With no graded answer there is no mean or median to show, so both are left out.
    if (st.graded) s += "; mean " + Percent(st.mean) + "%, median " + Percent(st.median) + "%";
    s += "\n";
    if (st.hardest.empty()) return s + "hardest measures: none (no errors)\n";
    s += "hardest measures:";
    for (size_t i = 0; i < st.hardest.size(); ++i) {
        // Measures are held from 0 and shown from 1: measure 3 with 2 of 5 answers wrong reads
        // "measure 4 (2 of 5)".
        const CHardMeasure& h = st.hardest[i];
        s += std::string(i ? "," : "") + " " + EscapeForTerminal(h.exercise) + " measure " +
             std::to_string(h.measure + 1) + " (" + std::to_string(h.withErrors) + " of " +
             std::to_string(h.answers) + ")";
    }
    return s + "\n";
}

std::string ClassCsv(const std::vector<GradedAnswer>& answers) {
    std::string s =
        "student,exercise,percentage,pitch,rhythm,root,inversion,key,total "
        "errors,date,file,message\n";
    for (const GradedAnswer& a : answers) {
        std::string row = CsvCell(a.student) + "," + CsvCell(a.exercise) + ",";
        if (a.graded) {
            row += Percent(a.percent);
            for (int k = 0; k < 5; ++k)
                row += "," + (a.evaluated[kKinds[k]] ? std::to_string(a.errors[kKinds[k]])
                                                     : std::string());
            row += "," + std::to_string(a.total);
        } else {
            // Six commas make seven empty cells, from the percentage to the total, so the date
            // stays in its column.
            row += ",,,,,,";
        }
        // A date of 0 stands for an unknown one and leaves the cell empty; others are written in
        // local time.
        char date[32] = "";
        if (a.date) {
            std::tm tm{};
            localtime_r(&a.date, &tm);
            std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &tm);
        }
        const std::string& note = a.graded ? a.warning : a.message;
        row += std::string(",") + date + "," + CsvCell(a.file) + "," + CsvCell(note);
        s += row + "\n";
    }
    return s;
}
