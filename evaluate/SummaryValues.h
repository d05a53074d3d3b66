// CSummaryValues: what the evaluation summary window shows after an evaluation:
// the text of each value field and which labels and fields are disabled.
#pragma once
#include <string>
#include <vector>

class CEvaluator;

struct CSummaryField {
    int nLabelId = 0;      // the label's control number (0 when the field has none)
    int nFieldId = 0;      // the value field's control number
    bool bEnabled = true;  // label and field enabled
    int nCount = 0;        // the count shown (0 when disabled)
    std::string strText;   // the field's text ("" when disabled)
};

class CSummaryValues {
  public:
    // Fills every field from the results and options of an evaluator.
    explicit CSummaryValues(const CEvaluator& evaluator);

    CSummaryField m_Total;      // 1031 / 1039, "%d", always enabled
    CSummaryField m_Percent;    // 1048 / 1049, "%.2f", always enabled
    CSummaryField m_Pitch;      // 1032 / 1040, enabled with pitch
    CSummaryField m_Rhythm;     // 1033 / 1041, enabled with rhythm
    CSummaryField m_Root;       // 1034 / 1042, enabled with analysis
    CSummaryField m_Inversion;  // 1035 / 1043, enabled with analysis
    CSummaryField m_Key;        // 1036 / 1044, enabled with key checking
    // One line for each staff whose notes the student wrote in the other layer.
    std::vector<std::string> m_LayerLines;
    // The notes the student had to write and how many of them are right, beside the given
    // ones: "12 of 16 notes you had to write are right; 4 were given" (empty when no notes were
    // compared).
    std::string m_WrittenLine;
    // For a grade made with options that grade less than the exercise's: what was left out
    // ("Graded with reduced options: rhythm only."); empty otherwise.
    std::string m_ReducedLine;
    // What the coach says after a practice exercise (filled by the document).
    std::vector<std::string> m_CoachLines;
};

// The line that counts only the notes the student had to write (empty when the evaluation
// compared no notes he had to write).
std::string WrittenNotesText(const CEvaluator& evaluator);
