// CScriptDialogs: the dialogs of `lorvane edit`, answered from the script's dialog lines;
// CDialogLineCheck: the check of those lines against the dialogs that will take them,
// made before the script runs.
#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notation/Dialogs.h"

// How a dialog reads the value of a dialog line.
enum class EDialogForm {
    Text,     // Harmonic Analysis, Progress Report Name: any text
    Move,     // Move Notes: up|down OCTAVES [INTERVAL]
    Tempo,    // Set Tempo: a whole number
    Count,    // Multiple Undo/Redo: a whole number of actions
    Key,      // Identify Key: major|minor TONIC
    Choice,   // the choosers: an entry number from 1
    Range,    // Play Measure Range: FIRST LAST
    Options,  // Evaluation Options: NAME VALUE pairs, named as in an exercise source's options
};

// The options an Evaluation Options value sets, as (option index, value) in the order written;
// false with the reason when the words are not NAME VALUE pairs of options the sheet shows.
bool ReadOptionPairs(const std::string& value, std::vector<std::pair<int, int>>& pairs,
                     std::string& why);

// True when a value is one the dialog of that form can take; else false with the reason.
bool CheckDialogValue(EDialogForm form, const std::string& value, std::string& why);

// Follows a script line by line and checks each dialog line against the dialog that the
// commands after it open, as far as the script alone tells. Where the number of dialogs a
// step opens depends on the document (continuous analysis over several symbols, a click that
// may land on an analysis placeholder, a chooser shown only for several state files), the
// check stops; the dialogs then check their values when they take them.
class CDialogLineCheck {
  public:
    // A dialog line.
    void OnDialog(int line, const std::string& value);
    // A command id line.
    void OnCommand(int id);
    // A mouse click in the view.
    void OnClick();
    // The first line whose value does not fit its dialog (0 when none) and the reason.
    int BadLine() const { return m_nBadLine; }
    const std::string& Why() const { return m_strWhy; }

  private:
    struct Pending {
        int nLine = 0;
        std::string strValue;
    };
    // The next pending value is taken by a dialog of this form.
    void Take(EDialogForm form);

    std::deque<Pending> m_Pending;
    bool m_bStopped = false;
    bool m_bContinuous = true;  // continuous analysis, on when a document opens
    bool m_bKeyKnown = false;   // the key has been identified
    int m_nBadLine = 0;
    std::string m_strWhy;
};

// Dialogs answered from the script's dialog lines; without one a dialog is cancelled. A
// value that does not fit the dialog cancels it and is kept as the script's fault.
class CScriptDialogs : public CDialogs {
  public:
    std::optional<CMoveAmount> MoveNotes() override;
    std::optional<std::string> AnalysisText(const std::string&) override;
    std::optional<int> SetTempo(int shown) override;
    std::optional<int> MultipleUndo(bool, const std::vector<std::string>& actions) override;
    std::optional<CKeyChoice> IdentifyKey(int) override;
    std::optional<CPlayRange> PlayRange(int lowest, int highest, int, int) override;
    std::optional<size_t> ChooseStateFile(const std::vector<std::string>& names) override;
    std::optional<size_t> ChooseProgressReport(const std::vector<std::string>& names) override;
    std::optional<std::string> ProgressReportName(const std::string&) override;

    // The Evaluation Options sheet (the window's, not one of the document's dialogs): the
    // options the next dialog line sets; nullopt (cancelled) without one.
    std::optional<std::vector<std::pair<int, int>>> EvaluationOptions();

    // Queues the value of a dialog line.
    void Add(int line, const std::string& value) { m_Lines.push_back({line, value}); }
    // The line of the first value that did not fit its dialog (0 when none) and the reason.
    int BadLine() const { return m_nBadLine; }
    const std::string& Why() const { return m_strWhy; }

  private:
    struct Line {
        int nLine = 0;
        std::string strValue;
    };
    // The next value when it fits the form; nullopt when there is none or it does not fit.
    std::optional<std::string> Next(EDialogForm form);
    std::optional<size_t> Choice(size_t count);

    std::deque<Line> m_Lines;
    int m_nBadLine = 0;
    std::string m_strWhy;
};
