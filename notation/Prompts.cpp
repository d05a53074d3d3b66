// Default and scripted prompts.
#include "notation/Prompts.h"

#include <cstdio>

namespace {
// Messages and questions go to one program-wide CPrompts object, which callers reach through
// Prompts(). While none is installed, this class answers at once without waiting for input,
// picking the answer that declines. SetPrompts and CPromptsScope both change the same pointer,
// g_pPrompts, and CScriptedPrompts is an implementation to install there.
class CStderrPrompts : public CPrompts {
  public:
    void Message(const std::string& text, EPromptIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    EPromptAnswer YesNo(const std::string& text, EPromptIcon, const std::string&) override {
        std::fprintf(stderr, "%s [No]\n", text.c_str());
        return EPromptAnswer::No;
    }
    EPromptAnswer OkCancel(const std::string& text, EPromptIcon) override {
        std::fprintf(stderr, "%s [Cancel]\n", text.c_str());
        return EPromptAnswer::Cancel;
    }
    EPromptAnswer YesNoCancel(const std::string& text, EPromptIcon) override {
        std::fprintf(stderr, "%s [Cancel]\n", text.c_str());
        return EPromptAnswer::Cancel;
    }
};

CStderrPrompts g_DefaultPrompts;
// Not owned: an installed object must outlive its use here. Null selects g_DefaultPrompts.
CPrompts* g_pPrompts = nullptr;
}  // namespace

CPrompts& Prompts() {
    return g_pPrompts ? *g_pPrompts : g_DefaultPrompts;
}

void SetPrompts(CPrompts* prompts) {
    g_pPrompts = prompts;
}

void CScriptedPrompts::Message(const std::string& text, EPromptIcon) {
    m_Texts.push_back(text);
}

EPromptAnswer CScriptedPrompts::YesNo(const std::string& text, EPromptIcon,
                                      const std::string& caption) {
    m_Texts.push_back(text);
    m_Captions.push_back(caption);
    return NextAnswer(m_DefaultYesNo);
}

EPromptAnswer CScriptedPrompts::OkCancel(const std::string& text, EPromptIcon) {
    m_Texts.push_back(text);
    return NextAnswer(m_DefaultOkCancel);
}

EPromptAnswer CScriptedPrompts::YesNoCancel(const std::string& text, EPromptIcon) {
    m_Texts.push_back(text);
    return NextAnswer(m_DefaultYesNoCancel);
}

// One list serves all three kinds of question, so the answers must stand in the order the
// questions come. With m_Answers {Yes, Cancel}, the first question gets Yes, the second Cancel and
// the third its own fallback.
EPromptAnswer CScriptedPrompts::NextAnswer(EPromptAnswer fallback) {
    if (m_Answers.empty()) return fallback;
    EPromptAnswer a = m_Answers.front();
    m_Answers.erase(m_Answers.begin());
    return a;
}

// The previous pointer is saved before the body overwrites it. It may be null, which restores the
// default. Nested scopes must end in reverse order, as local variables do.
CPromptsScope::CPromptsScope(CPrompts* prompts) : m_pPrevious(g_pPrompts) {
    g_pPrompts = prompts;
}

CPromptsScope::~CPromptsScope() {
    g_pPrompts = m_pPrevious;
}
