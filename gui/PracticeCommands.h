// CPracticeCommands: Practice › "Next Exercise" opens the coach's next exercise at the
// student's level (of the kind he practised last, else of the open exercise's kind) and
// "Stay at This Level" keeps the coach at the level of that kind. "New Practice Exercise..."
// asks for the settings and opens a new generated exercise; "Next Practice Exercise" makes
// and opens the next one with the same settings and a new seed. The exercises go into the
// Practice folder of the user's data folder, which the browser shows. The practice history
// is opened when first needed and shared with the document through the application object.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PracticeExercises.h"
#include "app/TesmaraDoc.h"
#include "platform/SqlitePracticeHistory.h"
#include "practice/Coach.h"

class CTesmaraApp;

class CPracticeCommands {
  public:
    CPracticeCommands(CTesmaraApp& app, QWidget* window);
    ~CPracticeCommands();
    CPracticeCommands(const CPracticeCommands&) = delete;
    CPracticeCommands& operator=(const CPracticeCommands&) = delete;
    // Carries out one of these commands; false for any other id.
    bool Run(int id);
    // The state of one of these commands; false for any other id.
    bool State(int id, CCommandState& s) const;
    // The folder the exercises go into.
    std::string Folder() const;
    // The practice history of the user's data folder, opened on the first call; null with a
    // message when it cannot be opened.
    CPracticeHistory* History(std::string& error, std::string& notice);
    // The kind "Next Exercise" gives: the last one the coach gave out, else melodies.
    EExerciseKind CurrentKind() const;
    // Opens the coach's next exercise of a kind (a message says why when it cannot).
    void NextExercise(EExerciseKind kind);
    // "Stay at this level" and skipping the placement for a kind (a message on failure).
    void SetStay(EExerciseKind kind, bool stay);
    void SkipPlacement(EExerciseKind kind);
    // Every kind's status for the practice page, and the kind the coach gave out last.
    bool Status(std::vector<CKindStatus>& status, bool& hasLast, EExerciseKind& last,
                std::string& error);

    // Opens a file as the window opens files; true when it opened.
    std::function<bool(const std::string&)> m_OpenFile;
    // Shows the practice folder anew in the browser.
    std::function<void()> m_FolderChanged;
    // Asks for the settings (the dialog; tests answer for it); false when cancelled.
    std::function<bool(CGenerateSettings&)> m_AskSettings;

  private:
    void Finish(bool made, const std::string& path, const std::string& error);
    // Keeps an exercise made with the student's own settings in the practice history.
    void AddOwnExercise(const std::string& path);

    CTesmaraApp& m_App;
    QPointer<QWidget> m_pWindow;
    CPracticeSession m_Session;
    std::unique_ptr<CSqlitePracticeHistory> m_pHistory;
    std::string m_strHistoryPath;
};
