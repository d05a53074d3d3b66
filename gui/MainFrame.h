// CMainFrame: the main window: the menu bar of the command table, six toolbars, the
// status bar with its five panes, the exercise browser and the notation view side by
// side, the evaluation summary window, files opened from the dialog, the browser, the
// command line and by dropping them on the window. It is the document's host.
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/TesmaraDoc.h"
#include "gui/AnalysisDialog.h"
#include "gui/CommandActions.h"
#include "gui/ImportWarningsDialog.h"
#include "gui/NoticeBar.h"
#include "gui/PlaybackCommands.h"
#include "gui/PracticeCommands.h"
#include "gui/SettingsCommands.h"
#include "gui/SummaryWindow.h"

class CTesmaraApp;
class CGlobalPlayer;
class CTesmaraView;
class CDriveView;
class CSettingsStore;
class CEvaluationSummary;
class CFadingNotice;
class QLabel;
class QSplitter;
class QStackedWidget;
class CPracticePage;
class QToolBar;

class CMainFrame : public QMainWindow, public CDocumentHost {
  public:
    // dataFolder: the program's own folder, where DefaultPath.txt names the library.
    CMainFrame(CTesmaraApp& app, CTesmaraDoc& doc, CGlobalPlayer* player,
               const QString& dataFolder);
    ~CMainFrame() override;

    // ---- the document's host ---------------------------------------------------
    void UpdateAllViews() override;
    void ShowSummary(const CSummaryValues& values) override;
    void CloseSummary() override;
    bool IsSummaryOpen() const override;
    // The practice-exercise commands (the window tests answer their dialog).
    CPracticeCommands& Practice() { return m_Practice; }
    bool OnHostCommand(int id) override;
    void RunPlayback(const std::function<void()>& play) override;
    std::function<void(int ms)> PlaybackWait() override;
    void ShowTonicPitches(const CTonicPitchPlayer& pitches) override;
    void HighlightTonicPitch(int index) override;
    void HideTonicPitches() override;
    void ShowUserPlayback(bool show) override;
    void SetStatusText(const std::string& text) override;
    void ShowImportWarnings(const std::string& title,
                            const std::vector<std::string>& warnings) override;

    // ---- commands --------------------------------------------------------------
    // The state of a command as menus and toolbars show it.
    CCommandState CommandState(int id);
    // Carries out a command from a menu, a toolbar, a key or a context menu.
    void RunCommand(int id);
    // Opens a file as if chosen in the open dialog: the current exercise may first be
    // evaluated; a file that cannot be read is reported and the window stays as it was.
    bool OpenDocumentFile(const QString& path);
    // Brings toolbars, status panes and title up to date (also run on an idle timer).
    void UpdateCommandUI();
    // Shows what the program could not set up (no sound, no MIDI, settings) without
    // taking the keyboard from the student; an empty list takes the notices away.
    void ShowNotices(const QList<CNotice>& notices);
    CNoticeBar* NoticeBar() const { return m_pNoticeBar; }
    // Says why an edit was refused without a box that would take the next keys: in the
    // status bar and over the view, fading, with a short warning sound.
    void ShowEntryNotice(const QString& text);
    CFadingNotice* EntryNotice() const { return m_pEntryNotice; }

    CTesmaraView* View() const { return m_pView; }
    // The practice page shown instead of the view until an exercise opens (on start without a
    // file); show false brings the view back.
    void ShowPracticePage(bool show);
    bool PracticePageShown() const;
    CPracticePage* PracticePage() const { return m_pPracticePage; }
    // Reads the coach's status into the practice page.
    void RefreshPracticePage();
    CDriveView* Browser() const { return m_pBrowser; }
    // The browser's width and open folders, read from and written to the settings.
    void RestoreBrowser(CSettingsStore& settings);
    void SaveBrowser(CSettingsStore& settings) const;
    // Takes the records kept beside the progress report, and its changes not yet saved, into
    // it when it can be written (the window tries every few seconds while there are any).
    void MergeKeptRecords();
    // The browser's grade column shows the progress report's best grades again.
    void RefreshGrades();
    CEvaluationSummary* Summary() const { return m_pSummary; }
    // The list of the last import's warnings while it is open (null otherwise).
    CImportWarningsDlg* ImportWarnings() const { return m_pImportWarnings; }
    // Where the analysis line of the cursor's measure and its staffs are on the screen.
    CAnalysisArea AnalysisArea() const;
    QToolBar* ToolBar(int showCommand) const;
    QLabel* Pane(int paneId) const;
    QLabel* NoticeLabel() const { return m_pNoticeBar->TextLabel(); }
    CCommandActions& Actions() { return m_Actions; }
    // The context menus of the view (before and after an evaluation) and of the browser.
    QList<QMenu*> ContextMenus() const { return {m_pNoteMenu, m_pPlaybackMenu, m_pOpenMenu}; }
    CPlaybackCommands& Playback() { return m_Playback; }
    // The window's title for the open exercise.
    QString TitleText() const;
    // Chooses the file of an open dialog instead of the dialog (tests); null: the dialog.
    std::function<QString(const QString& title, const QString& filter)> m_ChooseFile;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override;

  private:
    // Widens the browser to show the names read so far, within 40 % of the window.
    void FitBrowserWidth();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateContextMenus();
    QToolBar* MakeToolBar(const QString& title, int showCommand, std::initializer_list<int> ids);
    void FileOpen();
    // Asks for a MusicXML score and opens it as a new exercise.
    void OpenScore();
    // The file the student chooses in an open dialog (empty: none), its folder remembered.
    QString ChooseFile(const QString& title, const QString& filter);
    // Asks for a MusicXML score and its RomanText analysis, and opens them as one exercise.
    void OpenScoreWithAnalysis();
    // Help > About the Music: the library's credits.
    void ShowAboutTheMusic();
    // Runs one of the document's opens as the open dialog does: the current exercise may
    // first be evaluated, playback stops, the views follow.
    bool OpenInDocument(const std::function<bool()>& open);
    bool IsWindowCommand(int id) const;
    void TogglePlayback();

    CTesmaraApp& m_App;
    CTesmaraDoc& m_Doc;
    CGlobalPlayer* m_pPlayer;
    CCommandActions m_Actions;
    CPlaybackCommands m_Playback;
    CSettingsCommands m_Settings;
    CPracticeCommands m_Practice;
    CTesmaraView* m_pView = nullptr;
    CPracticePage* m_pPracticePage = nullptr;
    QStackedWidget* m_pStack = nullptr;
    std::string m_strPagePath;  // the exercise open when the practice page was shown
    CDriveView* m_pBrowser = nullptr;
    QSplitter* m_pSplitter = nullptr;
    bool m_bBrowserWidthChosen = false;  // the student's width (dragged, or kept from before)
    bool m_bBrowserWidthFitted = false;  // the browser's width has been fitted once
    size_t m_nGradedRecords = SIZE_MAX;  // report records when the grades were last shown
    bool m_bGradedEvaluated = false;     // the document was evaluated then
    CNoticeBar* m_pNoticeBar = nullptr;
    CFadingNotice* m_pEntryNotice = nullptr;
    QPointer<CEvaluationSummary> m_pSummary;
    QPointer<CImportWarningsDlg> m_pImportWarnings;
    std::map<int, QToolBar*> m_ToolBars;  // by their show/hide command
    std::map<int, QLabel*> m_Panes;       // by pane id
    QMenu* m_pNoteMenu = nullptr;         // context menus of the view
    QMenu* m_pPlaybackMenu = nullptr;
    QMenu* m_pOpenMenu = nullptr;  // context menu of the browser
    QTimer m_Idle;
    QTimer m_KeptRetry;        // takes kept report records in, see MergeKeptRecords
    QString m_strLastDir;      // where the open dialog was left
    QString m_strBrowserPath;  // the exercise the browser last showed as open
    void ShowOpenInBrowser();
};
