// The mark of a grade made with reduced options, as a progress-report record carries it: at the
// end of the record's options text, "rhythm, sop (reduced options: rhythm only)". The text stays
// a plain options text for programs that do not know the mark.
#pragma once
#include <string>

class CEvaluator;

// The options text a record of the evaluator's last run stores: the options text, followed by
// the reduced-options mark when the student graded less than the exercise's options.
std::string RecordOptionsText(const CEvaluator& evaluator);
// The label of a record's options text ("rhythm only"); empty for a grade made with the
// exercise's own options (and for every record written before grades were marked).
std::string ReducedLabelOf(const std::string& optionsText);
// What the summary says of a reduced grade: "Graded with reduced options: rhythm only.".
std::string ReducedGradeText(const std::string& label);
