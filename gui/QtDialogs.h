// CQtDialogs: the dialogs the core opens while it prepares an operation, as Qt dialogs
// over the main window.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "gui/AnalysisDialog.h"
#include "notation/Dialogs.h"

class CQtDialogs : public CDialogs {
  public:
    void SetParent(QWidget* parent) { m_pParent = parent; }
    std::optional<CMoveAmount> MoveNotes() override;
    std::optional<std::string> AnalysisText(const std::string& initial) override;
    std::optional<int> SetTempo(int tempo) override;
    std::optional<int> MultipleUndo(bool redo, const std::vector<std::string>& actions) override;
    std::optional<int> MultipleUndo(bool redo, const std::vector<std::string>& actions,
                                    const std::string& reach) override;
    std::optional<CKeyChoice> IdentifyKey(int keyIndex) override;
    std::optional<CPlayRange> PlayRange(int lowest, int highest, int start, int end) override;
    std::optional<size_t> ChooseStateFile(const std::vector<std::string>& names) override;
    std::optional<std::string> ProgressReportName(const std::string& proposed) override;
    std::optional<size_t> ChooseProgressReport(const std::vector<std::string>& names) override;

    // Where the analysis line of the cursor's measure is on the screen (the analysis dialog
    // keeps clear of it); unset: the dialog only keeps to the bottom of the window.
    std::function<CAnalysisArea()> m_AnalysisArea;
    // The measure and beat the analysis symbol is for ("Measure 3, beat 2").
    std::function<QString()> m_AnalysisPlace;
    // Brings the window's views up to date before a dialog opens over them.
    std::function<void()> m_Refresh;

  private:
    QPointer<QWidget> m_pParent;
};
