// The practice-exercise commands.
#include "gui/PracticeCommands.h"

#include <QMessageBox>
#include <random>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "gui/PracticeDialog.h"

// Turns the two practice commands into a generated exercise file and hands its path to whoever
// opens files. Run picks the starting settings, lets m_AskSettings change them, has m_Session make
// the file in the practice folder, and ends in Finish, which reports a failure or announces the
// result. The session remembers the last settings, and both the next command and its enabled state
// depend on them. The default question set here is the dialog, and a seed it cannot read counts as
// a cancel.
CPracticeCommands::CPracticeCommands(CTesmaraApp& app, QWidget* window)
    : m_App(app), m_pWindow(window) {
    m_AskSettings = [this](CGenerateSettings& settings) {
        CPracticeDlg dlg(settings, m_pWindow);
        if (dlg.exec() != QDialog::Accepted) return false;
        return dlg.Settings(settings);
    };
}

std::string CPracticeCommands::Folder() const {
    return PracticeFolder(m_App.UserFolder());
}

bool CPracticeCommands::State(int id, CCommandState& s) const {
    if (id == ID_NEW_PRACTICE) {
        s.bEnabled = true;
        return true;
    }
    if (id == ID_NEXT_PRACTICE) {
        s.bEnabled = m_Session.HasLast();
        return true;
    }
    return false;
}

bool CPracticeCommands::Run(int id) {
    std::string path, error;
    if (id == ID_NEW_PRACTICE) {
        CGenerateSettings settings;
        if (m_Session.HasLast()) {
            settings = m_Session.Last();
            settings.seed = CPracticeSession::NextSeed(settings.seed);
        } else {
            // A fresh seed each run; the dialog shows it so it can be noted or changed.
            std::random_device device;
            // Two random draws fill the upper and lower halves of 64 bits; the remainder keeps the
            // seed to at most nine digits, 0 to 999999999.
            settings.seed = (static_cast<uint64_t>(device()) << 32 ^ device()) % 1000000000ull;
        }
        // A cancel still returns true, because the id was one of these commands.
        if (!m_AskSettings || !m_AskSettings(settings)) return true;
        const bool made = m_Session.Make(settings, Folder(), path, error);
        Finish(made, path, error);
        return true;
    }
    if (id == ID_NEXT_PRACTICE) {
        const bool made = m_Session.MakeNext(Folder(), path, error);
        Finish(made, path, error);
        return true;
    }
    return false;
}

void CPracticeCommands::Finish(bool made, const std::string& path, const std::string& error) {
    if (!made) {
        QMessageBox::warning(m_pWindow, "New Practice Exercise", QString::fromStdString(error));
        return;
    }
    // The folder is announced before the file opens, and both callbacks may be unset.
    if (m_FolderChanged) m_FolderChanged();
    if (m_OpenFile) m_OpenFile(path);
}
