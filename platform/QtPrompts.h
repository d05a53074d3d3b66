// CQtPrompts: the program's messages and questions as message boxes over the main
// window. A message from another thread is handed to the user-interface thread; while
// notices are being collected (start-up) messages are kept instead of shown, so that
// the window can show them without stopping the student's first key presses.
#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "notation/Prompts.h"

class CQtPrompts : public CPrompts {
  public:
    // The window the boxes are centred on (may be null).
    void SetParent(QWidget* parent) { m_pParent = parent; }
    void Message(const std::string& text, EPromptIcon icon) override;
    // A refusal while typing goes to the notice handler when there is one (the main window:
    // the status bar and a notice over the view), else into a message box.
    void Notice(const std::string& text) override;
    void SetNoticeHandler(std::function<void(const QString&)> handler) {
        m_NoticeHandler = std::move(handler);
    }
    EPromptAnswer YesNo(const std::string& text, EPromptIcon icon,
                        const std::string& caption = {}) override;
    EPromptAnswer OkCancel(const std::string& text, EPromptIcon icon) override;
    EPromptAnswer YesNoCancel(const std::string& text, EPromptIcon icon) override;

    // Widens a box so that the window's title bar shows the whole title, which a narrow box
    // would cut short.
    static void FitTitle(QWidget& box);

    // From now on messages are collected instead of shown.
    void BeginCollecting() { m_bCollecting = true; }
    // Ends collecting and returns the messages collected, in order, each once.
    QStringList EndCollecting();

    // The title of every box.
    static constexpr const char* kTitle = "Lorvane Dictation";

  private:
    enum class EButtons { YesNo, OkCancel, YesNoCancel };
    EPromptAnswer Ask(const std::string& text, EPromptIcon icon, const std::string& caption,
                      EButtons buttons);
    QPointer<QWidget> m_pParent;
    std::function<void(const QString&)> m_NoticeHandler;
    bool m_bCollecting = false;
    QStringList m_Collected;
};
