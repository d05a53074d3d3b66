// Default and scripted dialogs.
#include "Dialogs.h"

namespace {
CDialogs g_DefaultDialogs;
CDialogs* g_pDialogs = nullptr;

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

void SetDialogs(CDialogs* dialogs) {
    g_pDialogs = dialogs;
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

CDialogsScope::CDialogsScope(CDialogs* dialogs) : m_pPrevious(g_pDialogs) {
    g_pDialogs = dialogs;
}

CDialogsScope::~CDialogsScope() {
    g_pDialogs = m_pPrevious;
}
