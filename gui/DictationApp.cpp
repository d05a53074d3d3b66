// Start-up and exit of the program.
#include "gui/DictationApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "app/PracticeExercises.h"
#include "app/ProgramFolders.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/DialogTitles.h"
#include "gui/MainFrame.h"
#include "gui/QtDialogs.h"
#include "gui/SplashWindow.h"
#include "gui/TesmaraView.h"
#include "import/MusicXmlExerciseImporter.h"
#include "midi/GlobalPlayer.h"
#include "notation/Prompts.h"
#include "platform/FallbackMidiSystem.h"
#include "platform/QtClipboard.h"
#include "platform/QtPrompts.h"
#include "platform/QtSettings.h"
#include "platform/RtMidiSystem.h"
#include "platform/TimerThread.h"
#include "progress/ProgressReport.h"
#include "progress/ReportLock.h"

namespace {
constexpr const char* kNoticesSection = "Notices";
// When the first paint has not come by then, the start is finished all the same.
constexpr int kLateStartMs = 400;

// The keys held on the MIDI keyboard, as note entry reads them.
class CPlayerHeldKeys : public CHeldKeys {
  public:
    explicit CPlayerHeldKeys(CGlobalPlayer& player) : m_Player(player) {}
    std::vector<uint8_t> Get() const override { return m_Player.GetHeldKeys(); }
    void Clear() override { m_Player.ClearHeldKeys(); }

  private:
    CGlobalPlayer& m_Player;
};

// Until the start is finished, the first key, click, wheel turn or drop anywhere in the
// program finishes it before the event is handled: no command runs without the report.
class CFirstInputFilter : public QObject {
  public:
    explicit CFirstInputFilter(std::function<void()> finish) : m_Finish(std::move(finish)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::DragEnter:
            case QEvent::Drop:
                if (m_Finish) std::exchange(m_Finish, nullptr)();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    std::function<void()> m_Finish;
};

std::unique_ptr<CMidiSystem> PlatformMidi() {
    return std::make_unique<CRtMidiSystem>();
}
}  // namespace

CStartOptions ParseCommandLine(const QStringList& arguments) {
    CStartOptions o;
    o.bDeferStart = true;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Started by another program (a shell's embedding or automation switch): no splash.
        const QString bare = a.startsWith("--")                       ? a.mid(2)
                             : a.startsWith('-') || a.startsWith('/') ? a.mid(1)
                                                                      : a;
        if (bare.compare("Embedding", Qt::CaseInsensitive) == 0 ||
            bare.compare("Automation", Qt::CaseInsensitive) == 0 ||
            bare.compare("no-splash", Qt::CaseInsensitive) == 0) {
            o.bSplash = false;
        } else if (a == "--quit-after-first-paint") {
            o.bQuitAfterFirstPaint = true;
        } else if (o.strFile.isEmpty() && !a.startsWith('-')) {
            o.strFile = a;
        }
    }
    return o;
}

CDictationApp::CDictationApp(CStartOptions options) : m_Options(std::move(options)) {
    // Every dialog is at least as wide as its title.
    m_pTitleFitter = std::make_unique<CDialogTitleFitter>();
    qApp->installEventFilter(m_pTitleFitter.get());
    // Messages of the start-up are collected and shown above the view afterwards.
    if (m_Options.bUsePrompts) {
        m_pPrompts = std::make_unique<CQtPrompts>();
        m_pPrompts->BeginCollecting();
        SetPrompts(m_pPrompts.get());
        m_pDialogs = std::make_unique<CQtDialogs>();
        SetDialogs(m_pDialogs.get());
    }
    m_pClipboard = std::make_unique<CQtClipboard>();
    SetClipboard(m_pClipboard.get());

    // Settings: the store and the program's folder.
    if (m_Options.pSettings) {
        m_pSettings = m_Options.pSettings;
    } else {
        auto settings = std::make_unique<CQtSettings>();
        const QString problem = settings->WriteProblem();
        if (!problem.isEmpty()) m_Notices << CNotice{problem, {}};
        m_pSettings = settings.get();
        m_pOwnSettings = std::move(settings);
    }
    // DefaultPath.txt lies beside the program in the build tree, in its data folder when installed.
    const QString dataFolder = m_Options.strDataFolder.isEmpty()
                                   ? QString::fromStdString(ProgramDataFolder(
                                         QCoreApplication::applicationDirPath().toStdString()))
                                   : m_Options.strDataFolder;
    m_pApp = std::make_unique<CTesmaraApp>();
    m_pApp->m_strDataFolder = dataFolder.toStdString();
    m_pApp->ReadSettings(*m_pSettings);

    // The MIDI owner with the real ports (or the caller's).
    m_pTimer = m_Options.pTimer ? std::move(m_Options.pTimer) : std::make_unique<CTimerThread>();
    auto fallback = std::make_unique<CFallbackMidiSystem>(
        m_Options.pMidi ? std::move(m_Options.pMidi) : PlatformMidi());
    m_pMidi = fallback.get();
    m_pMidiOwner = std::move(fallback);
    m_pPlayer = std::make_unique<CGlobalPlayer>(m_pMidiOwner.get(), m_pTimer.get());
    // The next Play after the sound stopped (a restarted sound server) opens the output
    // again; what came of it shows above the view.
    m_pPlayer->m_OnOutputSound = [this, alive = m_pAlive](const std::string& why) {
        const QString text = QString::fromStdString(why);
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, text] {
                if (alive->load()) ShowSoundLost(text);
            },
            Qt::QueuedConnection);
    };
    m_pHeldKeys = std::make_unique<CPlayerHeldKeys>(*m_pPlayer);
    SetHeldKeys(m_pHeldKeys.get());

    // The document, the main window and its view; the splash shows while they are made.
    m_pDoc = std::make_unique<CTesmaraDoc>(m_pApp.get(), m_pPlayer.get());
    m_pImporter = std::make_unique<CMusicXmlExerciseImporter>();
    m_pDoc->m_pImporter = m_pImporter.get();
    m_pFrame = std::make_unique<CMainFrame>(*m_pApp, *m_pDoc, m_pPlayer.get(), dataFolder);
    if (m_pPrompts) {
        m_pPrompts->SetParent(m_pFrame.get());
        m_pPrompts->SetNoticeHandler(
            [frame = m_pFrame.get()](const QString& text) { frame->ShowEntryNotice(text); });
    }
    if (m_pDialogs) {
        m_pDialogs->SetParent(m_pFrame.get());
        m_pDialogs->m_AnalysisArea = [this] { return m_pFrame->AnalysisArea(); };
        m_pDialogs->m_Refresh = [this] {
            m_pFrame->UpdateAllViews();
            m_pFrame->UpdateCommandUI();
        };
        m_pDialogs->m_AnalysisPlace = [this] {
            return QString::fromStdString(m_pDoc->AnalysisPlace());
        };
    }
    // A notice the student closed stays closed, also in later runs, until it changes.
    m_pFrame->NoticeBar()->SetClosed(
        QString::fromStdString(m_pSettings->GetProfileString(kNoticesSection, "Closed", ""))
            .split('\x1f', Qt::SkipEmptyParts));
    m_pFrame->NoticeBar()->m_ClosedChanged = [this] {
        m_pSettings->WriteProfileString(kNoticesSection, "Closed",
                                        m_pFrame->NoticeBar()->Closed().join('\x1f').toStdString());
    };
    m_pFrame->ShowPracticePage(m_Options.bPracticePage && m_Options.strFile.isEmpty());
    m_pFrame->show();
    // Without a window manager nothing else gives the window the keyboard.
    m_pFrame->raise();
    m_pFrame->activateWindow();
    if (m_Options.bSplash) CSplashWnd::ShowSplash(m_pFrame.get());

    m_pFrame->RestoreBrowser(*m_pSettings);
    m_pPlayer->m_nOutputPort = CTesmaraApp::ReadOutputPort(*m_pSettings);
    m_pPlayer->m_strOutputName =
        m_pSettings->GetProfileString("MIDISettings", "OutputPortName", "");
    m_pPlayer->m_strInputName = m_pSettings->GetProfileString("MIDISettings", "InputPortName", "");
    if (m_pPrompts)
        for (const QString& text : m_pPrompts->EndCollecting()) m_Notices << CNotice{text, {}};

    // The file of the command line: a file that cannot be read is reported, and the
    // window stays with an empty exercise.
    if (!m_Options.strFile.isEmpty()) {
        const QString path = QFileInfo(m_Options.strFile).absoluteFilePath();
        QTimer::singleShot(0, m_pFrame.get(), [this, path] { m_pFrame->OpenDocumentFile(path); });
    }
    m_pFrame->ShowNotices(m_Notices);
    m_pFrame->UpdateCommandUI();
    m_pFrame->View()->m_Painted = [this] { OnViewPainted(); };
    if (m_Options.bDeferStart) {
        m_pFirstInput = std::make_unique<CFirstInputFilter>([this] { FinishStart(); });
        qApp->installEventFilter(m_pFirstInput.get());
        // A window that is never painted (minimised at start) still finishes its start.
        QTimer::singleShot(kLateStartMs, m_pFrame.get(), [this] { FinishStart(); });
    } else {
        FinishStart();
    }
}

void CDictationApp::OnViewPainted() {
    if (!m_bStarted && !m_bFinishQueued) {
        // After this paint has reached the screen, not within it.
        m_bFinishQueued = true;
        QTimer::singleShot(0, m_pFrame.get(), [this] { FinishStart(); });
    }
    if (m_Options.bQuitAfterFirstPaint && m_pDoc->m_pAnswer->GetMeasureCount() > 0) {
        m_Options.bQuitAfterFirstPaint = false;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-paint-monotonic-ns: %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    if (m_bStarted && !m_Options.bQuitAfterFirstPaint) m_pFrame->View()->m_Painted = nullptr;
}

void CDictationApp::FinishStart() {
    if (m_bStarted) return;
    m_bStarted = true;
    if (m_pFirstInput) {
        qApp->removeEventFilter(m_pFirstInput.get());
        // Deleted later: this may run inside the filter's own call.
        QObject* filter = m_pFirstInput.release();
        QTimer::singleShot(0, qApp, [filter] { delete filter; });
    }
    // The user's progress report and the grades it gives the browser, then the saved states.
    if (m_pPrompts) m_pPrompts->BeginCollecting();
    m_pApp->m_pProgressReport = std::make_unique<CProgressReport>(m_pApp->m_strDataFolder);
    m_pApp->m_pProgressReport->m_PracticePath = PracticeFolder(m_pApp->UserFolder());
    // The window does not stop for another writer of the report: what it cannot write at once
    // is kept beside the report and taken in later. Records kept by an earlier run go in now.
    m_pApp->m_pProgressReport->SetLockWait(CReportLock::kWindowWait);
    m_pApp->m_pProgressReport->MergeKept();
    m_pApp->UpdateStateFilesExist();
    m_pFrame->RefreshGrades();
    if (m_pPrompts)
        for (const QString& text : m_pPrompts->EndCollecting()) m_Notices << CNotice{text, {}};
    // The JACK server's ports join the lists, and the chosen ports are found by name.
    m_pPlayer->RefreshDevices();
    // The keyboard is listened to from here on, so held keys enter chords.
    OpenMidiInput();
    QObject::connect(&m_InputRetry, &QTimer::timeout, [this] { OpenMidiInput(); });
    WatchDevices();
    // The output is tried in the background once the event loop runs: the built-in
    // synthesizer loads its sounds before the first playback, and a missing audio device is
    // told once. (A run that ends before its event loop ever turns starts no probe.)
    QTimer::singleShot(0, m_pFrame.get(), [this] { CheckOutput(); });
    m_pFrame->ShowNotices(m_Notices);
    m_pFrame->UpdateCommandUI();
}

void CDictationApp::WatchDevices() {
    // A keyboard plugged in or a JACK server started is found within two seconds.
    // The chosen keyboard unplugged, or back: the keyboard notice says so, or goes.
    m_pPlayer->m_OnDevices = [this](const std::string&, bool) { OpenMidiInput(); };
    auto* timer = new QTimer(m_pFrame.get());
    QObject::connect(timer, &QTimer::timeout, m_pFrame.get(), [this] {
        if (!m_pPlayer->m_bPlaying.load()) m_pPlayer->RefreshDevices();
    });
    timer->start(1000);
}

void CDictationApp::OpenMidiInput() {
    // An input opened meanwhile (the device watch found the chosen port) only clears the
    // notice.
    if (m_pPlayer->m_hMidiIn && m_NoKeyboard.strText.isEmpty()) return;
    // A failed opening is tried again later (a keyboard plugged in meanwhile is then
    // listened to); its reason is the system's, so it is kept for the notice's details.
    CScriptedPrompts quiet;
    if (!m_pPlayer->m_hMidiIn) {
        CPromptsScope scope(&quiet);
        m_pPlayer->m_bInputOK = 1;
        m_pPlayer->ResumeInput();
    }
    QStringList why;
    for (const std::string& text : quiet.m_Texts)
        if (!why.contains(QString::fromStdString(text))) why << QString::fromStdString(text);
    const bool open = m_pPlayer->m_hMidiIn != nullptr;
    if (open) {
        m_InputRetry.stop();
        if (!m_NoKeyboard.strText.isEmpty()) {
            m_Notices.removeAll(m_NoKeyboard);
            m_pFrame->NoticeBar()->Resolved(m_NoKeyboard);
            m_NoKeyboard = {};
            m_pFrame->ShowNotices(m_Notices);
        }
        return;
    }
    const CNotice notice{
        "No MIDI keyboard found: connect one and it will be used. Notes can be entered with "
        "the mouse and the keys.",
        why.join(' ')};
    if (!(notice == m_NoKeyboard)) {
        if (!m_NoKeyboard.strText.isEmpty()) m_Notices.removeAll(m_NoKeyboard);
        m_NoKeyboard = notice;
        m_Notices << notice;
        m_pFrame->ShowNotices(m_Notices);
    }
    if (!m_InputRetry.isActive()) m_InputRetry.start(m_Options.nInputRetryMs);
}

void CDictationApp::CheckOutput() {
    const unsigned port = m_pPlayer->m_nOutputPort;
    if (port >= m_pPlayer->m_OutputDevices.size() || m_ProbeThread.joinable()) return;
    // Loading a large soundfont or finding the audio device may take seconds; the window
    // goes on meanwhile, and the answer comes back through the event loop.
    CFallbackMidiSystem* midi = m_pMidi;
    auto done = m_pProbeDone;
    auto alive = m_pAlive;
    m_ProbeThread = std::thread([this, midi, port, done, alive] {
        const QString why = QString::fromStdString(midi->Probe(port));
        done->store(true);
        if (why.isEmpty()) return;
        QMetaObject::invokeMethod(
            qApp,
            [this, why, alive] {
                if (alive->load()) ShowOutputProblem(why);
            },
            Qt::QueuedConnection);
    });
}

void CDictationApp::ShowOutputProblem(const QString& why) {
    const unsigned port = m_pPlayer->m_nOutputPort;
    const QString name = port < m_pPlayer->m_OutputDevices.size()
                             ? QString::fromStdString(m_pPlayer->m_OutputDevices[port].szPname)
                             : QString::number(port);
    m_Notices << CNotice{QString("No sound: the MIDI output \"%1\" cannot be opened. Playback "
                                 "runs silently.")
                             .arg(name),
                         why};
    m_pFrame->ShowNotices(m_Notices);
}

void CDictationApp::ShowSoundLost(const QString& why) {
    if (!m_strSoundLost.isEmpty()) m_Notices.removeAll(CNotice{m_strSoundLost, {}});
    m_strSoundLost.clear();
    if (!why.isEmpty()) {
        QString reason = why;
        while (reason.endsWith('.') || reason.endsWith(' ')) reason.chop(1);
        if (reason.size() > 1 && reason[1].isLower()) reason[0] = reason[0].toLower();
        m_strSoundLost = "No sound: " + reason +
                         ". Playback runs silently; each Play tries to open the sound again.";
        m_Notices << CNotice{m_strSoundLost, {}};
    }
    m_pFrame->ShowNotices(m_Notices);
}

CDictationApp::~CDictationApp() {
    m_pAlive->store(false);
    m_InputRetry.stop();
    if (m_pFirstInput) qApp->removeEventFilter(m_pFirstInput.get());
    if (m_ProbeThread.joinable()) {
        if (m_pProbeDone->load()) {
            m_ProbeThread.join();
        } else {
            // The program does not wait for a soundfont still loading: the probe keeps the
            // MIDI service it uses, which the process's end releases. It stays reachable
            // from here until then, so the leak checker does not count it as lost.
            static auto* const kept = new std::vector<std::unique_ptr<CMidiSystem>>;
            m_ProbeThread.detach();
            kept->push_back(std::move(m_pMidiOwner));
        }
    }
    if (m_pFrame) {
        m_pFrame->Playback().StopAll();
        m_pFrame->SaveBrowser(*m_pSettings);
        m_pFrame->hide();
    }
    CSplashWnd::HideSplash();
    // The report is saved as it goes; the settings are written last.
    m_pApp->m_pProgressReport.reset();
    m_pApp->WriteSettings(*m_pSettings);
    CTesmaraApp::WriteOutputPort(*m_pSettings, m_pPlayer->m_nOutputPort);
    m_pSettings->WriteProfileString("MIDISettings", "OutputPortName", m_pPlayer->m_strOutputName);
    m_pSettings->WriteProfileString("MIDISettings", "InputPortName", m_pPlayer->m_strInputName);
    std::string why;
    if (!m_pSettings->Flush(&why)) std::fprintf(stderr, "lorvane-dictation: %s\n", why.c_str());
    m_pFrame.reset();
    m_pDoc.reset();
    SetHeldKeys(nullptr);
    m_pPlayer.reset();
    m_pMidiOwner.reset();
    m_pTimer.reset();
    SetClipboard(nullptr);
    if (m_pDialogs) SetDialogs(nullptr);
    if (m_pPrompts) SetPrompts(nullptr);
}
