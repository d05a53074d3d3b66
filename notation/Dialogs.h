// Dialogs that an operation of the core opens while it is prepared, as an
// interface the GUI implements with real dialogs and tests with scripted answers.
// Each method returns the values entered, or std::nullopt when cancelled.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What dialog 169 "Move Notes" returns: the number of staff steps and the direction.
struct CMoveAmount {
    int nSteps = 0;  // slider position + 7 x octaves
    bool bUp = true;
};

// What dialog 132 "Play Measure Range" returns: the first and last measure to play (from 1).
struct CPlayRange {
    int nStart = 1;
    int nEnd = 1;
};

// What dialog 190 "Identify Key" shows and returns.
struct CKeyChoice {
    int nKeyIndex = -1;  // as the document keeps it (0 C major ... 37 A-sharp minor)
};

class CDialogs {
  public:
    virtual ~CDialogs() = default;

    // Dialog 169 "Move Notes".
    virtual std::optional<CMoveAmount> MoveNotes() { return std::nullopt; }
    // Dialog 170 "Harmonic Analysis": the symbol text, starting from the given one.
    virtual std::optional<std::string> AnalysisText(const std::string& initial) {
        return std::nullopt;
    }
    // Dialog 130 "Set Tempo": the tempo chosen, starting from the given one.
    virtual std::optional<int> SetTempo(int tempo) { return std::nullopt; }
    // Dialog 133 "Multiple Undo" / "Multiple Redo": how many of the listed actions (top of the
    // stack first) to take back or carry out again.
    virtual std::optional<int> MultipleUndo(bool redo, const std::vector<std::string>& actions) {
        return std::nullopt;
    }
    // The same, with a line under the list that says how far back the history reaches when
    // older records were let go (empty when the list is the whole history). Dialogs that
    // show no such line answer as the form above.
    virtual std::optional<int> MultipleUndo(bool redo, const std::vector<std::string>& actions,
                                            const std::string& reach) {
        return MultipleUndo(redo, actions);
    }
    // Dialog 190 "Identify Key", opened on a key index (-1 for none).
    virtual std::optional<CKeyChoice> IdentifyKey(int keyIndex) { return std::nullopt; }
    // Dialog 132 "Play Measure Range": measures lowest to highest, opened on start and end
    // (-1: the lowest or the highest).
    virtual std::optional<CPlayRange> PlayRange(int lowest, int highest, int start, int end) {
        return std::nullopt;
    }
    // Dialog 189 "Choose Exercise State File": the index of the chosen name.
    virtual std::optional<size_t> ChooseStateFile(const std::vector<std::string>& names) {
        return std::nullopt;
    }

    // Dialog 172 "Progress Report Name": asks for the name of a new progress report,
    // the edit field prefilled with the proposed name.
    virtual std::optional<std::string> ProgressReportName(const std::string& proposed) {
        return std::nullopt;
    }
    // Dialog 164 "Choose Progress Report": lets the user pick one of the listed
    // reports; returns the index of the chosen entry.
    virtual std::optional<size_t> ChooseProgressReport(const std::vector<std::string>& names) {
        return std::nullopt;
    }
};

// The dialogs in force for the whole program (never null).
CDialogs& Dialogs();
// Installs the dialogs the program uses; null restores the default (every dialog cancelled).
void SetDialogs(CDialogs* dialogs);

// Dialogs that record what they were shown and give scripted answers (tests, batch tools).
// An answer list that runs out cancels the dialog.
class CScriptedDialogs : public CDialogs {
  public:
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

    std::vector<int> m_Shown;  // dialog numbers, in the order the dialogs were opened

    std::vector<std::optional<CMoveAmount>> m_MoveAmounts;  // answers for dialog 169

    std::vector<std::optional<std::string>> m_AnalysisTexts;  // answers for dialog 170
    std::vector<std::string> m_AnalysisInitial;               // the text each one opened with

    std::vector<std::optional<int>> m_Tempos;  // answers for dialog 130
    std::vector<int> m_TemposShown;            // the tempo each one opened with

    std::vector<std::optional<int>> m_UndoCounts;       // answers for dialog 133
    std::vector<bool> m_UndoRedo;                       // true where it was "Multiple Redo"
    std::vector<std::vector<std::string>> m_UndoLists;  // the action names it listed
    std::vector<std::string> m_UndoReach;               // the line under the list

    std::vector<std::optional<CKeyChoice>> m_KeyChoices;  // answers for dialog 190
    std::vector<int> m_KeysShown;                         // the key index it opened with

    std::vector<std::optional<CPlayRange>> m_PlayRanges;  // answers for dialog 132
    std::vector<CPlayRange> m_RangesShown;  // the start and end it opened on (-1: an end)
    std::vector<int> m_RangeHighest;        // the highest measure it offered

    std::vector<std::optional<size_t>> m_StateChoices;   // answers for dialog 189
    std::vector<std::vector<std::string>> m_StateLists;  // the names it listed

    std::vector<std::optional<std::string>> m_ReportNames;  // answers for dialog 172, front first
    std::vector<std::string> m_ProposedNames;               // what dialog 172 was prefilled with

    std::vector<std::optional<size_t>> m_ReportChoices;   // answers for dialog 164, front first
    std::vector<std::vector<std::string>> m_ReportLists;  // what dialog 164 listed
};

// Installs dialogs for the lifetime of a scope, restoring the previous ones after.
class CDialogsScope {
  public:
    explicit CDialogsScope(CDialogs* dialogs);
    ~CDialogsScope();
    CDialogsScope(const CDialogsScope&) = delete;
    CDialogsScope& operator=(const CDialogsScope&) = delete;

  private:
    CDialogs* m_pPrevious;
};
