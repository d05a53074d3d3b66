// CDictationApp: the program's run: start-up in the order the program needs it
// (settings, the MIDI owner with the real ports, the document and the main window,
// the file of the command line, the splash, the user's progress report, saved states,
// the output port, MIDI input) and, when it ends, the report saved and the settings
// written. Tests and benchmarks build it with their own MIDI service and settings.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "edit/Clipboard.h"
#include "edit/EditCommand.h"
#include "gui/NoticeBar.h"
#include "midi/MidiPorts.h"
#include "midi/TimerService.h"

class CMainFrame;
class CTesmaraApp;
class CTesmaraDoc;
class CGlobalPlayer;
class CSettingsStore;
class CDialogTitleFitter;
class CQtPrompts;
class CQtDialogs;
class CFallbackMidiSystem;
class CExerciseImporter;

struct CStartOptions {
    QString strFile;          // the file named on the command line (may be empty)
    bool bSplash = true;      // show the start-up picture
    QString strDataFolder;    // where DefaultPath.txt lies; empty: the program's folder
    bool bUsePrompts = true;  // install the window's message boxes and dialogs
    // Measuring the start: once the view has painted an open exercise, print the moment
    // (CLOCK_MONOTONIC, ns) on standard output and quit.
    bool bQuitAfterFirstPaint = false;
    // What the first picture of the window does not need (the progress report and the best
    // grades it gives the browser, the search for saved states, MIDI input, the sound
    // output) starts once the view has painted, or at the student's first key or click,
    // whichever comes first. The program starts so; tests that look at those at once
    // leave it off and have everything done in the constructor.
    bool bDeferStart = false;
    // The MIDI service and timer (null: ALSA and the built-in synthesizer, the timer thread).
    std::unique_ptr<CMidiSystem> pMidi;
    std::unique_ptr<CTimerService> pTimer;
    // The settings store (null: the user's QSettings); not owned.
    CSettingsStore* pSettings = nullptr;
    // How often a MIDI input that could not be opened is tried again.
    int nInputRetryMs = 5000;
};

// Reads the command line: the file to open and whether the splash is wanted.
CStartOptions ParseCommandLine(const QStringList& arguments);

class CDictationApp {
  public:
    explicit CDictationApp(CStartOptions options);
    // Saves the report and writes the settings.
    ~CDictationApp();
    CDictationApp(const CDictationApp&) = delete;
    CDictationApp& operator=(const CDictationApp&) = delete;

    CMainFrame& Frame() { return *m_pFrame; }
    CTesmaraDoc& Doc() { return *m_pDoc; }
    CTesmaraApp& App() { return *m_pApp; }
    CGlobalPlayer& Player() { return *m_pPlayer; }
    // What the start-up could not set up, as shown to the student.
    const QList<CNotice>& Notices() const { return m_Notices; }

    // Does what the start left for after the first paint, once; at once when called early.
    void FinishStart();
    // Whether FinishStart has run.
    bool Started() const { return m_bStarted; }

  private:
    // Opens the MIDI input (a keyboard); when it cannot be opened, says so and tries again.
    void OpenMidiInput();
    void OnViewPainted();
    void CheckOutput();
    void ShowOutputProblem(const QString& why);
    // The notice of an output whose sound stopped and could not be opened again (the
    // reason), or none once it sounds again (an empty text).
    void ShowSoundLost(const QString& why);

    CStartOptions m_Options;
    std::unique_ptr<CSettingsStore> m_pOwnSettings;
    std::unique_ptr<CDialogTitleFitter> m_pTitleFitter;
    CSettingsStore* m_pSettings = nullptr;
    std::unique_ptr<CQtPrompts> m_pPrompts;
    std::unique_ptr<CQtDialogs> m_pDialogs;
    std::unique_ptr<CClipboard> m_pClipboard;
    std::unique_ptr<CTimerService> m_pTimer;
    CFallbackMidiSystem* m_pMidi = nullptr;  // owned by m_pMidiOwner
    std::unique_ptr<CMidiSystem> m_pMidiOwner;
    std::unique_ptr<CGlobalPlayer> m_pPlayer;
    std::unique_ptr<CHeldKeys> m_pHeldKeys;
    std::unique_ptr<CTesmaraApp> m_pApp;
    std::unique_ptr<CExerciseImporter> m_pImporter;  // MusicXML scores open as exercises
    std::unique_ptr<CTesmaraDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
    QList<CNotice> m_Notices;
    CNotice m_NoKeyboard;  // the notice of the missing keyboard, while it is shown
    QTimer m_InputRetry;
    bool m_bStarted = false;                 // FinishStart has run
    bool m_bFinishQueued = false;            // FinishStart waits in the event loop
    std::unique_ptr<QObject> m_pFirstInput;  // runs FinishStart before the first input event
    QString m_strSoundLost;                  // the notice of the lost sound, while it is shown
    std::thread m_ProbeThread;               // tries the output without holding up the window
    // Shared with the probe: set when it is over, and while this run still takes its answer.
    std::shared_ptr<std::atomic<bool>> m_pProbeDone = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_pAlive = std::make_shared<std::atomic<bool>>(true);
};
