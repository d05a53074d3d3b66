// The core's dialogs on Qt.
#include "gui/QtDialogs.h"

#include "gui/AnalysisDialog.h"
#include "gui/ChooserDialog.h"
#include "gui/IdentifyKeyDialog.h"
#include "gui/MoveNotesDialog.h"
#include "gui/MultipleUndoDialog.h"
#include "gui/PlayRangeDialog.h"
#include "gui/ReportNameDialog.h"
#include "gui/SetTempoDialog.h"

// Answers the core's questions by running one modal Qt dialog per call, and returns the choice, or
// nullopt when the student does not accept. The dialogs live on the stack, so their values are
// read after exec returns and before the method ends; no answer is kept between calls. SetParent
// and the function members are set beforehand by the owner. The parent is held in a QPointer,
// which turns null if that widget is destroyed, and the dialogs then open without a parent.
std::optional<CMoveAmount> CQtDialogs::MoveNotes() {
    CMoveNotesDlg dlg(m_pParent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Amount();
}

std::optional<std::string> CQtDialogs::AnalysisText(const std::string& initial) {
    // The score shows what was written so far (continuous analysis asks again and again).
    if (m_Refresh) m_Refresh();
    // An unset m_AnalysisPlace gives an empty place text, so the hook is optional.
    CAnalysisDlg dlg(QString::fromStdString(initial),
                     m_AnalysisPlace ? m_AnalysisPlace() : QString(), m_pParent);
    // Placing needs a window to measure against, and comes before exec so that the dialog first
    // appears in its final position.
    if (m_pParent)
        dlg.PlaceOver(*m_pParent->window(), m_AnalysisArea ? m_AnalysisArea() : CAnalysisArea{});
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Text().toStdString();
}

std::optional<int> CQtDialogs::SetTempo(int tempo) {
    CSetTempoDlg dlg(tempo, m_pParent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Tempo();
}

// Passes an empty reach, so both forms share one dialog.
std::optional<int> CQtDialogs::MultipleUndo(bool redo, const std::vector<std::string>& actions) {
    return MultipleUndo(redo, actions, {});
}

std::optional<int> CQtDialogs::MultipleUndo(bool redo, const std::vector<std::string>& actions,
                                            const std::string& reach) {
    CMultipleUndoDlg dlg(redo, actions, reach, m_pParent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Count();
}

std::optional<CKeyChoice> CQtDialogs::IdentifyKey(int keyIndex) {
    CIdentifyKeyDlg dlg(keyIndex, m_pParent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return CKeyChoice{dlg.KeyIndex()};
}

std::optional<CPlayRange> CQtDialogs::PlayRange(int lowest, int highest, int start, int end) {
    CPlayRangeDlg dlg(lowest, highest, start, end, m_pParent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return CPlayRange{dlg.Start(), dlg.End()};
}

std::optional<size_t> CQtDialogs::ChooseStateFile(const std::vector<std::string>& names) {
    CChooserDlg dlg("Choose Exercise State File",
                    "The following exercise state files have been found. Select one, then click "
                    "OK:",
                    names, m_pParent);
    // Accepting with nothing chosen counts as cancelling. The test must precede the cast, since -1
    // as a size_t would become a huge index.
    if (dlg.exec() != QDialog::Accepted || dlg.Chosen() < 0) return std::nullopt;
    return static_cast<size_t>(dlg.Chosen());
}

std::optional<std::string> CQtDialogs::ProgressReportName(const std::string& proposed) {
    CReportNameDlg dlg(QString::fromStdString(proposed), m_pParent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Name().toStdString();
}

std::optional<size_t> CQtDialogs::ChooseProgressReport(const std::vector<std::string>& names) {
    CChooserDlg dlg("Choose Progress Report",
                    "The following progress reports have been found. Select one, then click OK:",
                    names, m_pParent);
    // A negative choice is turned into nullopt here too, before the cast.
    if (dlg.exec() != QDialog::Accepted || dlg.Chosen() < 0) return std::nullopt;
    return static_cast<size_t>(dlg.Chosen());
}
