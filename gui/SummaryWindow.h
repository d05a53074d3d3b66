// CEvaluationSummary: the modeless "Evaluation Summary" window: total errors, the
// percentage and the errors of each kind (greyed and empty for kinds not evaluated), a
// line for every staff written in the other layer, and a legend of the error marks.
#pragma once
#include <QDialog>

class CSummaryValues;
class QLabel;

class CEvaluationSummary : public QDialog {
  public:
    CEvaluationSummary(const CSummaryValues& values, QWidget* parent = nullptr);
    // The text of a value field by its control number (1039 total ... 1049 percentage).
    QString FieldText(int fieldId) const;
    // True when the label and field of a control number are enabled.
    bool FieldEnabled(int fieldId) const;
    // The lines that name staffs written in the other layer, in order.
    QStringList LayerLines() const;
    // The lines under the percentage: the notes the student had to write, and a grade made
    // with reduced options.
    QStringList NotesLines() const;
    // The legend's lines, one per kind of mark.
    QStringList LegendLines() const;

  private:
    QLabel* Field(int fieldId) const;
};
