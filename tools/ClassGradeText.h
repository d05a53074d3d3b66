// How `lorvane grade` shows a class's results: a line an answer and a summary on the
// terminal, and the table for a spreadsheet.
#pragma once
#include <string>
#include <vector>

#include "app/ClassGrader.h"
#include "app/ClassStatistics.h"

// "alice: Melody 3: 87.50% (pitch 2, rhythm 1, root -, inversion -, key -)", followed by a
// line with the warning when there is one; control characters in names are escaped.
std::string GradedAnswerLine(const GradedAnswer& a);
// Count, mean, median and the hardest measures.
std::string ClassSummaryText(const CClassStatistics& st);
// The table for a spreadsheet: a header, then one row per answer.
std::string ClassCsv(const std::vector<GradedAnswer>& answers);

// A cell of the spreadsheet table: quoted when it holds a comma, a quote or a line end, and
// written as text when it begins with "=", "+", "-", "@" (or a tab or carriage return), which
// a spreadsheet would otherwise take for a formula.
std::string CsvCell(const std::string& text);
