// Message boxes and questions, as an interface the core calls and the GUI,
// the command-line tool and the tests implement.
#pragma once
#include <string>
#include <vector>

enum class EPromptIcon { None, Information, Warning, Error, Question };
enum class EPromptAnswer { Ok, Cancel, Yes, No };

class CPrompts {
  public:
    virtual ~CPrompts() = default;
    // Shows a message with an OK button.
    virtual void Message(const std::string& text, EPromptIcon icon = EPromptIcon::Warning) = 0;
    // Says why an edit was refused (a note too long for its measure) while the student is
    // typing: a window shows it where it does not take the keyboard; other prompts show it
    // as a message.
    virtual void Notice(const std::string& text) { Message(text, EPromptIcon::Warning); }
    // Asks a Yes/No question; the caption titles the box (the program's name when empty).
    virtual EPromptAnswer YesNo(const std::string& text, EPromptIcon icon = EPromptIcon::Question,
                                const std::string& caption = {}) = 0;
    // Asks an OK/Cancel question.
    virtual EPromptAnswer OkCancel(const std::string& text,
                                   EPromptIcon icon = EPromptIcon::Question) = 0;
    // Asks a Yes/No/Cancel question; Escape (or closing the box) answers Cancel.
    virtual EPromptAnswer YesNoCancel(const std::string& text,
                                      EPromptIcon icon = EPromptIcon::Question) = 0;
};

// The prompts in force for the whole program (never null).
CPrompts& Prompts();
// Installs the prompts the program uses from now on; null restores the default,
// which writes messages to standard error and answers every question with No, or with
// Cancel where it is offered.
void SetPrompts(CPrompts* prompts);

// Prompts that record every text and give scripted answers (tests, batch tools).
class CScriptedPrompts : public CPrompts {
  public:
    void Message(const std::string& text, EPromptIcon icon) override;
    EPromptAnswer YesNo(const std::string& text, EPromptIcon icon,
                        const std::string& caption = {}) override;
    EPromptAnswer OkCancel(const std::string& text, EPromptIcon icon) override;
    EPromptAnswer YesNoCancel(const std::string& text, EPromptIcon icon) override;

    std::vector<std::string> m_Texts;      // every text shown, in order
    std::vector<std::string> m_Captions;   // the caption of every Yes/No question, in order
    std::vector<EPromptAnswer> m_Answers;  // answers to give, front first
    EPromptAnswer m_DefaultYesNo = EPromptAnswer::No;
    EPromptAnswer m_DefaultOkCancel = EPromptAnswer::Cancel;
    EPromptAnswer m_DefaultYesNoCancel = EPromptAnswer::Cancel;

  private:
    EPromptAnswer NextAnswer(EPromptAnswer fallback);
};

// Installs prompts for the lifetime of a scope, restoring the previous ones after.
class CPromptsScope {
  public:
    explicit CPromptsScope(CPrompts* prompts);
    ~CPromptsScope();
    CPromptsScope(const CPromptsScope&) = delete;
    CPromptsScope& operator=(const CPromptsScope&) = delete;

  private:
    CPrompts* m_pPrevious;
};

// The message every model operation shows when memory runs out.
inline constexpr const char* kGenericMemoryError = "Generic Memory Error Message";
