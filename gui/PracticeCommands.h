// CPracticeCommands: "New Practice Exercise..." asks for the settings and opens a new
// generated exercise; "Next Practice Exercise" makes and opens the next one with the same
// settings and a new seed. The exercises go into the Practice folder of the user's data
// folder, which the browser shows.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/PracticeExercises.h"
#include "app/TesmaraDoc.h"

class CTesmaraApp;

class CPracticeCommands {
  public:
    CPracticeCommands(CTesmaraApp& app, QWidget* window);
    // Carries out one of these commands; false for any other id.
    bool Run(int id);
    // The state of one of these commands; false for any other id.
    bool State(int id, CCommandState& s) const;
    // The folder the exercises go into.
    std::string Folder() const;

    // Opens a file as the window opens files; true when it opened.
    std::function<bool(const std::string&)> m_OpenFile;
    // Shows the practice folder anew in the browser.
    std::function<void()> m_FolderChanged;
    // Asks for the settings (the dialog; tests answer for it); false when cancelled.
    std::function<bool(CGenerateSettings&)> m_AskSettings;

  private:
    void Finish(bool made, const std::string& path, const std::string& error);

    CTesmaraApp& m_App;
    QPointer<QWidget> m_pWindow;
    CPracticeSession m_Session;
};
