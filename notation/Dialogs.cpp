// Default and scripted dialogs.
#include "notation/Dialogs.h"

namespace {
// Answers std::nullopt to every dialog, and serves whenever g_pDialogs is null.
CDialogs g_DefaultDialogs;
CDialogs* g_pDialogs = nullptr;

// Takes the next scripted answer and removes it. An entry holding std::nullopt scripts a cancel in
// mid-list: 120, nullopt, 90 answers 120, cancel, 90, and from then on cancels.
template <class T>
std::optional<T> TakeFront(std::vector<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<T> a = std::move(answers.front());
    answers.erase(answers.begin());
    return a;
}
}  // namespace

CDialogs& Dialogs() {
    return g_pDialogs ? *g_pDialogs : g_DefaultDialogs;
}

// Stores the pointer without taking ownership, so the object must outlive its time as the
// installed dialogs.
void SetDialogs(CDialogs* dialogs) {
    g_pDialogs = dialogs;
}

std::optional<CMoveAmount> CScriptedDialogs::MoveNotes() {
    // The number and arguments are recorded before an answer is taken, so a cancelled dialog is
    // logged too; the other methods keep this order.
    m_Shown.push_back(169);
    return TakeFront(m_MoveAmounts);
}

std::optional<std::string> CScriptedDialogs::AnalysisText(const std::string& initial) {
    m_Shown.push_back(170);
    m_AnalysisInitial.push_back(initial);
    return TakeFront(m_AnalysisTexts);
}

std::optional<int> CScriptedDialogs::SetTempo(int tempo) {
    m_Shown.push_back(130);
    m_TemposShown.push_back(tempo);
    return TakeFront(m_Tempos);
}

std::optional<int> CScriptedDialogs::MultipleUndo(bool redo,
                                                  const std::vector<std::string>& actions) {
    // Forwards with an empty reach, so either form adds exactly one entry to each undo list.
    return MultipleUndo(redo, actions, {});
}

// This override must stay: the base version calls the two-argument form, which here calls back to
// this one, and the two would recurse without end.
std::optional<int> CScriptedDialogs::MultipleUndo(bool redo,
                                                  const std::vector<std::string>& actions,
                                                  const std::string& reach) {
    m_Shown.push_back(133);
    m_UndoRedo.push_back(redo);
    m_UndoLists.push_back(actions);
    m_UndoReach.push_back(reach);
    return TakeFront(m_UndoCounts);
}

std::optional<CKeyChoice> CScriptedDialogs::IdentifyKey(int keyIndex) {
    m_Shown.push_back(190);
    m_KeysShown.push_back(keyIndex);
    return TakeFront(m_KeyChoices);
}

// The lowest measure isn't recorded; start and end are kept as passed, including -1.
std::optional<CPlayRange> CScriptedDialogs::PlayRange(int, int highest, int start, int end) {
    m_Shown.push_back(132);
    m_RangesShown.push_back(CPlayRange{start, end});
    m_RangeHighest.push_back(highest);
    return TakeFront(m_PlayRanges);
}

std::optional<size_t> CScriptedDialogs::ChooseStateFile(const std::vector<std::string>& names) {
    m_Shown.push_back(189);
    m_StateLists.push_back(names);
    return TakeFront(m_StateChoices);
}

std::optional<std::string> CScriptedDialogs::ProgressReportName(const std::string& proposed) {
    m_Shown.push_back(172);
    m_ProposedNames.push_back(proposed);
    return TakeFront(m_ReportNames);
}

std::optional<size_t> CScriptedDialogs::ChooseProgressReport(
    const std::vector<std::string>& names) {
    m_Shown.push_back(164);
    m_ReportLists.push_back(names);
    return TakeFront(m_ReportChoices);
}

// Saves the pointer before replacing it. Scopes must end in reverse order of their creation, or an
// older pointer would be put back too early.
CDialogsScope::CDialogsScope(CDialogs* dialogs) : m_pPrevious(g_pDialogs) {
    g_pDialogs = dialogs;
}

CDialogsScope::~CDialogsScope() {
    g_pDialogs = m_pPrevious;
}
