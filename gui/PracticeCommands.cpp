// The practice-exercise commands.
#include "gui/PracticeCommands.h"

#include <QMessageBox>
#include <random>

#include "app/CommandTable.h"
#include "app/ProgramFolders.h"
#include "app/TesmaraApp.h"
#include "generate/ExerciseKinds.h"
#include "gui/PracticeDialog.h"
#include "practice/Coach.h"
#include "practice/PracticeFiles.h"

// Carries out the practice commands by joining three helpers: the session that makes exercises
// from the student's own settings, a coach built anew on the stack for each request, and the
// practice history both report to. Run() picks the command, the exercise is made and, for own
// settings, recorded, and Finish() refreshes the folder and opens the file. History() is the one
// place that opens the database, while State() and CurrentKind() merely look at a history that is
// already open.
CPracticeCommands::CPracticeCommands(CTesmaraApp& app, QWidget* window)
    : m_App(app), m_pWindow(window) {
    // The same object brings in the dialog's starting values and takes back the chosen ones; it is
    // written only after the dialog was accepted.
    m_AskSettings = [this](CGenerateSettings& settings) {
        CPracticeDlg dlg(settings, m_pWindow);
        if (dlg.exec() != QDialog::Accepted) return false;
        return dlg.Settings(settings);
    };
    // The application object reaches the history through this hook, so the document and these
    // commands share one open database.
    m_App.m_OpenPracticeHistory = [this](std::string& error, std::string& notice) {
        return History(error, notice);
    };
}

// The hook captures this object, so it has to be gone from the application before the object is.
CPracticeCommands::~CPracticeCommands() {
    m_App.m_OpenPracticeHistory = nullptr;
}

// The returned pointer stays owned by m_pHistory and is good until a later call replaces the
// history. The notice is set only by the call that opens the file; a call answered from the open
// history leaves it as it was, so callers start with an empty one.
CPracticeHistory* CPracticeCommands::History(std::string& error, std::string& notice) {
    const std::string path = PracticeDatabasePath(m_App.UserFolder());
    // The path is compared too: when the user's folder changes, the old history is dropped and the
    // one in the new folder opened.
    if (m_pHistory && m_pHistory->IsOpen() && path == m_strHistoryPath) return m_pHistory.get();
    m_pHistory = std::make_unique<CSqlitePracticeHistory>();
    m_strHistoryPath = path;
    if (!m_pHistory->Open(path, error)) {
        // Tried again at the next need: a busy or unwritable file may become usable.
        m_pHistory.reset();
        return nullptr;
    }
    notice = m_pHistory->Notice();
    return m_pHistory.get();
}

// Never opens the history, which lets the const State() use it; without an open one the answer is
// Melody.
EExerciseKind CPracticeCommands::CurrentKind() const {
    EExerciseKind kind = EExerciseKind::Melody;
    if (m_pHistory && m_pHistory->IsOpen()) {
        std::string error;
        CCoach coach(*m_pHistory, Folder());
        coach.LastKind(kind, error);
    }
    return kind;
}

void CPracticeCommands::NextExercise(EExerciseKind kind) {
    std::string error, notice;
    CPracticeHistory* history = History(error, notice);
    // A notice comes with a history that did open, so the command goes on after showing it.
    if (!notice.empty())
        QMessageBox::information(m_pWindow, "Next Exercise", QString::fromStdString(notice));
    if (!history) {
        QMessageBox::warning(m_pWindow, "Next Exercise", QString::fromStdString(error));
        return;
    }
    CCoach coach(*history, Folder());
    coach.m_LibraryRoot = ReadLibraryRoot(m_App.m_strDataFolder);
    CNextExercise next;
    const bool made = coach.Next(kind, next, error);
    Finish(made, next.exercise.path, error);
}

// Has to follow a successful Make() or MakeNext(), since the settings recorded with the path are
// read from m_Session.Last().
void CPracticeCommands::AddOwnExercise(const std::string& path) {
    // Without a history the exercise is still made and opened; its evaluation then says that
    // it is not in the practice history.
    std::string error, notice;
    if (CPracticeHistory* history = History(error, notice))
        CCoach(*history, Folder()).AddOwnExercise(m_Session.Last(), path, error);
}

void CPracticeCommands::SetStay(EExerciseKind kind, bool stay) {
    std::string error, notice;
    CPracticeHistory* history = History(error, notice);
    // The short circuit lets one warning serve both failures: whichever step fails has left its
    // reason in error.
    if (!history || !CCoach(*history, Folder()).SetStay(kind, stay, error))
        QMessageBox::warning(m_pWindow, "Stay at This Level", QString::fromStdString(error));
}

void CPracticeCommands::SkipPlacement(EExerciseKind kind) {
    std::string error, notice;
    CPracticeHistory* history = History(error, notice);
    if (!history || !CCoach(*history, Folder()).SkipPlacement(kind, error))
        QMessageBox::warning(m_pWindow, "Skip Placement", QString::fromStdString(error));
}

// False does not mean that the list is empty: without a history it holds the starting states, and
// with a notice the full status, the notice then standing in error.
bool CPracticeCommands::Status(std::vector<CKindStatus>& status, bool& hasLast, EExerciseKind& last,
                               std::string& error) {
    std::string notice;
    status.clear();
    hasLast = false;
    CPracticeHistory* history = History(error, notice);
    // A notice (a damaged file moved aside) is shown on the page; the summary need not repeat it.
    if (!notice.empty()) error = notice;
    if (!history) {
        // The kinds at their start, so that the page still offers them.
        for (const CExerciseKindInfo& info : ExerciseKinds()) {
            CKindStatus s;
            s.state = NewKindState(info.kind);
            status.push_back(s);
        }
        return false;
    }
    CCoach coach(*history, Folder());
    // Kept apart from error, so that trouble finding the last kind is not reported as the failure
    // of the whole summary.
    std::string lastError;
    hasLast = coach.LastKind(last, lastError);
    if (!coach.Status(12, status, error)) return false;
    return notice.empty();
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
    if (id == ID_PRACTICE_NEXT_EXERCISE) {
        s.bEnabled = true;
        return true;
    }
    if (id == ID_PRACTICE_STAY) {
        CKindState state;
        std::string error;
        // ReadState() runs only when a history is open, so asking for the command's state never
        // creates or opens the file. The check mark follows bEnabled because the state has been
        // read only then.
        s.bEnabled = m_pHistory && m_pHistory->IsOpen() &&
                     m_pHistory->ReadState(CurrentKind(), state, error);
        s.bChecked = s.bEnabled && state.stay;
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
            // The shift binds tighter than the exclusive or, so two draws fill the upper and lower
            // halves of 64 bits. The remainder leaves at most nine digits, 0 to 999999999, which
            // is short enough to write down.
            settings.seed = (static_cast<uint64_t>(device()) << 32 ^ device()) % 1000000000ull;
        }
        // A cancelled dialog still counts as a command carried out, hence true.
        if (!m_AskSettings || !m_AskSettings(settings)) return true;
        const bool made = m_Session.Make(settings, Folder(), path, error);
        // Recorded before Finish() opens the file, so that the history already knows the exercise
        // when the window shows it.
        if (made) AddOwnExercise(path);
        Finish(made, path, error);
        return true;
    }
    if (id == ID_NEXT_PRACTICE) {
        const bool made = m_Session.MakeNext(Folder(), path, error);
        if (made) AddOwnExercise(path);
        Finish(made, path, error);
        return true;
    }
    if (id == ID_PRACTICE_NEXT_EXERCISE) {
        NextExercise(CurrentKind());
        return true;
    }
    if (id == ID_PRACTICE_STAY) {
        std::string notice;
        CPracticeHistory* history = History(error, notice);
        CKindState state;
        // Asked after History(), because CurrentKind() sees the last kind only in an open history.
        const EExerciseKind kind = CurrentKind();
        // Toggles by reading the stored state and writing its opposite, so the result does not
        // depend on what the menu displayed.
        if (!history || !history->ReadState(kind, state, error) ||
            !CCoach(*history, Folder()).SetStay(kind, !state.stay, error))
            QMessageBox::warning(m_pWindow, "Stay at This Level", QString::fromStdString(error));
        return true;
    }
    return false;
}

// The common end of the commands that make an exercise. On failure neither callback runs; on
// success the browser is refreshed before the file is opened.
void CPracticeCommands::Finish(bool made, const std::string& path, const std::string& error) {
    if (!made) {
        QMessageBox::warning(m_pWindow, "New Practice Exercise", QString::fromStdString(error));
        return;
    }
    if (m_FolderChanged) m_FolderChanged();
    if (m_OpenFile) m_OpenFile(path);
}
