// The main window.
#include "gui/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/CommandTable.h"
#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"
#include "evaluate/SummaryValues.h"
#include "gui/AboutDialog.h"
#include "gui/AboutMusicDialog.h"
#include "gui/DriveView.h"
#include "gui/FadingNotice.h"
#include "gui/HelpWindow.h"
#include "gui/Icons.h"
#include "gui/ImportWarningsDialog.h"
#include "gui/NoticeBar.h"
#include "gui/PracticePage.h"
#include "gui/SummaryPlacement.h"
#include "gui/SummaryWindow.h"
#include "gui/TesmaraView.h"
#include "import/ExerciseImporter.h"
#include "midi/GlobalPlayer.h"
#include "notation/Measure.h"
#include "notation/Staff.h"
#include "progress/BestGrades.h"
#include "progress/ProgressReport.h"

namespace {
// The browser's width: 140 units of a dialog font whose average character is 5 units wide,
// so that the same names fit at the size of today's fonts.
int BrowserWidth(const QWidget* w) {
    // An average character of 7 pixels gives 140 * 7 / 5 = 196; one narrower than 5 counts as 5
    // and gives 140. Multiplying before dividing keeps the integer result exact.
    return 140 * std::max(5, w->fontMetrics().averageCharWidth()) / 5;
}
// The interval at which UpdateCommandUI runs by itself, five times a second.
constexpr int kIdleMs = 200;
// How often records kept beside the progress report are offered to it again, and how long
// the status bar says that they went in.
constexpr int kKeptRetryMs = 2000;
constexpr int kKeptNoticeMs = 10000;
// How long the status bar says why a command did nothing.
constexpr int kWhyMs = 8000;
// The settings section of the exercise browser.
constexpr const char* kBrowserSection = "Browser";
}  // namespace

// Builds the panes, then the menus and bars, then starts the timers and takes the place of the
// document's host. The functions given to m_Actions use the browser, the page stack and the
// toolbars, so they must not be called before the body has made these.
CMainFrame::CMainFrame(CTesmaraApp& app, CTesmaraDoc& doc, CGlobalPlayer* player,
                       const QString& dataFolder)
    : m_App(app),
      m_Doc(doc),
      m_pPlayer(player),
      m_Actions(
          this, [this](int id) { return CommandState(id); }, [this](int id) { RunCommand(id); }),
      m_Playback(doc, app, player, this),
      m_Settings(doc, app, player, this),
      m_Practice(app, this) {
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    setAnimated(false);

    // The browser comes first, because m_FolderChanged below uses it and is called at once.
    m_pBrowser = new CDriveView(dataFolder);
    m_pBrowser->m_OpenFile = [this](const QString& path) { OpenDocumentFile(path); };
    // Practice exercises live outside the library, in the user's data folder; the browser
    // shows their folder beside the library's and again after each new exercise.
    m_Practice.m_OpenFile = [this](const std::string& path) {
        return OpenDocumentFile(QString::fromStdString(path));
    };
    m_Practice.m_FolderChanged = [this] {
        m_pBrowser->ShowFolderItem(kPracticeFolderName,
                                   QString::fromStdString(m_Practice.Folder()));
    };
    // Called once by hand, so that the folder is shown from the start and not only after the first
    // new exercise.
    m_Practice.m_FolderChanged();
    m_pView = new CTesmaraView(doc, app);
    // The view reports back through these functions: its commands take the same way as those of
    // the menus, and a moved cursor brings the panes and buttons up to date without waiting for
    // the timer.
    m_pView->m_RunCommand = [this](int id) { RunCommand(id); };
    m_pView->m_CursorMoved = [this] { UpdateCommandUI(); };
    m_pView->m_StatusText = [this](const QString& text) { statusBar()->showMessage(text, kWhyMs); };

    // Notices sit above the panes, where they are seen without taking the keyboard.
    m_pNoticeBar = new CNoticeBar;
    // A child of the view, so that it appears over the score and goes with it.
    m_pEntryNotice = new CFadingNotice(m_pView);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // The practice page and the view take turns in one place.
    m_pPracticePage = new CPracticePage;
    // Asking for the next exercise needs no refresh, as opening one puts the page away. The two
    // choices below leave the page in sight, so they refresh it to show their effect.
    m_pPracticePage->m_Next = [this](EExerciseKind kind) { m_Practice.NextExercise(kind); };
    m_pPracticePage->m_Stay = [this](EExerciseKind kind, bool stay) {
        m_Practice.SetStay(kind, stay);
        RefreshPracticePage();
    };
    m_pPracticePage->m_SkipPlacement = [this](EExerciseKind kind) {
        m_Practice.SkipPlacement(kind);
        RefreshPracticePage();
    };
    m_pStack = new QStackedWidget;
    m_pStack->addWidget(m_pView);
    m_pStack->addWidget(m_pPracticePage);
    m_pStack->setCurrentWidget(m_pView);
    rightLayout->addWidget(m_pStack, 1);

    m_pSplitter = new QSplitter(Qt::Horizontal);
    m_pSplitter->addWidget(m_pBrowser);
    m_pSplitter->addWidget(right);
    // Only the right side has a stretch factor, so a larger window gives its extra width to the
    // score and the browser keeps its own.
    m_pSplitter->setStretchFactor(1, 1);
    // Neither pane can be dragged down to nothing.
    m_pSplitter->setChildrenCollapsible(false);
    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(m_pNoticeBar);
    centralLayout->addWidget(m_pSplitter, 1);
    setCentralWidget(central);

    // The menus and bars need the panes made above: the context menus are handed to the view and
    // the browser, and the update at the end of the constructor goes through the toolbars and
    // status panes.
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateContextMenus();

    // The frame covers the screen but for a margin.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // An available area of 1920 x 1080 gives a window of 1872 x 1032 placed 24 to the right
        // and 18 down. A small screen still gets 640 x 480, even if the window then reaches beyond
        // it. The size is without the window's own frame.
        const QRect s = screen->availableGeometry();
        setGeometry(s.left() + 24, s.top() + 18, std::max(640, s.width() - 48),
                    std::max(480, s.height() - 48));
    }
    // Wide enough for the names and grades of the library, within 40 % of the window; a
    // folder opened later widens it as far, until the student sets the width himself.
    FitBrowserWidth();
    m_pBrowser->m_Filled = [this] {
        if (!m_bBrowserWidthChosen) FitBrowserWidth();
    };
    // QSplitter sends this signal when the handle is dragged and not for setSizes, so the fitting
    // in FitBrowserWidth does not count as the student's choice.
    connect(m_pSplitter, &QSplitter::splitterMoved, this, [this] { m_bBrowserWidthChosen = true; });

    // Some states change without telling the window, such as the focus or the end of a playback;
    // the timer picks them up.
    connect(&m_Idle, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_Idle.start(kIdleMs);
    connect(&m_KeptRetry, &QTimer::timeout, this, [this] { MergeKeptRecords(); });
    m_KeptRetry.start(kKeptRetryMs);
    // The window becomes the host only now, when all that the document may ask of it exists.
    m_Doc.m_pHost = this;
    UpdateAllViews();
    m_pView->setFocus();
}

// The timers stop first, so that neither runs into a window being taken apart. The host is cleared
// only if it is still this window; one that has taken its place since is left alone.
CMainFrame::~CMainFrame() {
    m_Idle.stop();
    m_KeptRetry.stop();
    if (m_Doc.m_pHost == this) m_Doc.m_pHost = nullptr;
}

// ---- menus, toolbars, status bar ---------------------------------------------------

void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();
    // The items of a menu are brought up to date just before it opens, so their ticks and states
    // are current whatever the timer did last. The inner function copies the menu pointer, since
    // it runs long after this helper has returned.
    auto addMenu = [this, bar](const QString& title) {
        QMenu* menu = bar->addMenu(title);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { m_Actions.UpdateMenu(menu); });
        return menu;
    };
    auto subMenu = [this](QMenu* parent, const QString& title) {
        QMenu* menu = parent->addMenu(title);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { m_Actions.UpdateMenu(menu); });
        return menu;
    };

    QMenu* file = addMenu("&File");
    m_Actions.AddMenuItems(file, {ID_OPEN_SCORE, ID_OPEN_SCORE_ANALYSIS, 0, ID_EVALUATE,
                                  ID_EVALUATION_OPTIONS, ID_SHOW_SUMMARY, ID_SHOW_REPORT, 0,
                                  ID_SAVE_STATE, ID_RESTORE_STATE, 0, ID_APP_EXIT});

    QMenu* practice = addMenu("P&ractice");
    // The coach's menu: its exercises, hearing a mistake, and the hearing aids.
    m_Actions.AddMenuItems(
        practice, {ID_PRACTICE_NEXT_EXERCISE, ID_PRACTICE_STAY, ID_PRACTICE_PAGE, 0,
                   ID_NEW_PRACTICE, ID_NEXT_PRACTICE, 0, ID_COMPARE_MEASURE, ID_COMPARE_ALL, 0,
                   ID_PLAY_VOICE, ID_PLAY_CADENCE, ID_CADENCE_FIRST});

    QMenu* edit = addMenu("&Edit");
    m_Actions.AddMenuItems(edit, {ID_EDIT_UNDO, ID_UNDO_MULTIPLE, ID_EDIT_REDO, ID_REDO_MULTIPLE,
                                  ID_CLEAR_UNDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                                  ID_PASTE_AFTER, ID_PASTE_REPLACE, 0, ID_EDIT_SELECT_ALL});

    QMenu* view = addMenu("&View");
    QMenu* toolbars = subMenu(view, "&Toolbars");
    m_Actions.AddMenuItems(toolbars,
                           {ID_TOOLBAR_STANDARD, ID_TOOLBAR_NOTE_VALUES, ID_TOOLBAR_NOTE_ENTRY,
                            ID_TOOLBAR_TUPLETS, ID_TOOLBAR_PLAYBACK, ID_TOOLBAR_USER_PLAYBACK});
    m_Actions.AddMenuItems(
        view, {ID_VIEW_STATUS_BAR, 0, ID_LAYER_1, ID_LAYER_2, 0, ID_NOTATION_COLORS,
               ID_ANSWER_COLORS, 0, ID_SHOW_PIVOTS, ID_SHOW_PLACEHOLDERS, 0, ID_WRAP_SYSTEMS,
               ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_ACTUAL});

    QMenu* note = addMenu("&Note");
    m_Actions.AddMenuItems(note,
                           {ID_ADD_NOTE, ID_ADD_CHORD_NOTE, ID_INSERT_NOTE, ID_DELETE_NOTE, 0});
    // The submenus hold the very actions that the toolbars use, so the state set on an action
    // shows in both places.
    QMenu* values = subMenu(note, "Note &Value");
    for (int id : kValueCommands) values->addAction(m_Actions.Action(id));
    QMenu* rests = subMenu(note, "&Rest Value");
    for (int id : kRestCommands) rests->addAction(m_Actions.Action(id));
    QMenu* tuplets = subMenu(note, "&Tuplet Value");
    for (int id : kTupletCommands) tuplets->addAction(m_Actions.Action(id));
    QMenu* letters = subMenu(note, "Enter &by Letter");
    for (int id : kLetterCommands) letters->addAction(m_Actions.Action(id));
    note->addSeparator();
    m_Actions.AddMenuItems(note, {ID_JUMP_NEXT_MEASURE, ID_AUTO_ENTRY, ID_VALUE_KEYS_ENTER, 0});
    QMenu* modify = subMenu(note, "&Modify Note");
    m_Actions.AddMenuItems(modify,
                           {ID_FLAT, ID_SHARP, ID_DOT_UP, ID_DOT_DOWN, ID_TIE, ID_UNTIE, ID_MOVE_UP,
                            ID_MOVE_DOWN, ID_OCTAVE_UP, ID_OCTAVE_DOWN, ID_MOVE, ID_SET_VALUE});
    note->addSeparator();
    m_Actions.AddMenuItems(
        note, {ID_ADD_ANALYSIS, ID_EDIT_ANALYSIS, ID_DELETE_ANALYSIS, ID_CONTINUOUS_ANALYSIS});

    QMenu* playback = addMenu("&Playback");
    m_Actions.AddMenuItems(playback, {ID_CLICK_TRACK_SETTINGS,
                                      ID_MIDI_SETTINGS,
                                      ID_DEFAULT_TEMPO,
                                      0,
                                      ID_PLAY_DOCUMENT,
                                      ID_PLAY_RANGE,
                                      ID_PLAY_MEASURE,
                                      0,
                                      ID_PLAY_TONIC_TRIAD,
                                      ID_PLAY_TONIC_PITCHES,
                                      ID_IDENTIFY_KEY,
                                      ID_TONIC_OPTIONS,
                                      0,
                                      ID_STOP,
                                      0,
                                      ID_PLAY_YOUR_DOCUMENT,
                                      ID_PLAY_YOUR_RANGE,
                                      ID_PLAY_YOUR_MEASURE,
                                      0,
                                      ID_PLAY_WHILE_ENTERING});

    QMenu* help = addMenu("&Help");
    m_Actions.AddMenuItems(help, {ID_HELP_FINDER, 0, ID_ABOUT_MUSIC, ID_APP_ABOUT});

    // Keys without menu items: open (Ctrl+O; exercises are opened from the browser), help,
    // context help, and Space, which stops a running playback and otherwise plays the exercise.
    for (int id : {ID_FILE_OPEN, ID_HELP, ID_CONTEXT_HELP}) addAction(m_Actions.Action(id));
    // Space has an action of its own outside m_Actions, so UpdateCommandUI does not disable it and
    // the key works both for starting and for stopping. With the window's context it also works
    // wherever in the window the focus is.
    auto* space = new QAction(this);
    space->setShortcut(QKeySequence(Qt::Key_Space));
    space->setShortcutContext(Qt::WindowShortcut);
    connect(space, &QAction::triggered, this, [this] { TogglePlayback(); });
    addAction(space);
}

// Makes a bar from command ids, with 0 for a separator, and files it under the command that shows
// and hides it. That entry in m_ToolBars is what makes CommandState and RunCommand treat
// showCommand as a toolbar switch. Placing the bar in the window is left to the caller.
QToolBar* CMainFrame::MakeToolBar(const QString& title, int showCommand,
                                  std::initializer_list<int> ids) {
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(title);
    // Drawn larger than the classic 16 pixels so that the note pictures stay legible.
    bar->setIconSize(QSize(22, 22));
    bar->setFloatable(true);
    bar->setMovable(true);
    for (int id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* a = m_Actions.Action(id);
        // The action is shared, so its icon appears in the menus too; an action that already has
        // one, such as ID_STOP on its second bar, is left as it is.
        if (a->icon().isNull()) a->setIcon(CommandIcon(id));
        bar->addAction(a);
        // The buttons never take the focus: after a click the keys still go to the score.
        if (QWidget* button = bar->widgetForAction(a)) button->setFocusPolicy(Qt::NoFocus);
    }
    m_ToolBars[showCommand] = bar;
    return bar;
}

// The order of the addToolBar calls sets the places on the screen, and each break starts a new
// row. The order in which the bars are made has no effect on it.
void CMainFrame::CreateToolBars() {
    QToolBar* standard = MakeToolBar("Standard", ID_TOOLBAR_STANDARD,
                                     {ID_EVALUATE, ID_SHOW_REPORT, 0, ID_CONTEXT_HELP});
    QToolBar* values =
        MakeToolBar("Note Values", ID_TOOLBAR_NOTE_VALUES,
                    {ID_VALUE_BREVE, ID_VALUE_WHOLE, ID_VALUE_HALF, ID_VALUE_QUARTER,
                     ID_VALUE_EIGHTH, ID_VALUE_16TH, ID_VALUE_32ND, ID_VALUE_64TH, ID_VALUE_128TH,
                     0, ID_REST_BREVE, ID_REST_WHOLE, ID_REST_HALF, ID_REST_QUARTER, ID_REST_EIGHTH,
                     ID_REST_16TH, ID_REST_32ND, ID_REST_64TH, ID_REST_128TH});
    QToolBar* tuplets = MakeToolBar("Tuplets", ID_TOOLBAR_TUPLETS,
                                    {ID_TUPLET_NONE, ID_TUPLET_2, ID_TUPLET_3, ID_TUPLET_4,
                                     ID_TUPLET_5, ID_TUPLET_6, ID_TUPLET_7});
    QToolBar* entry =
        MakeToolBar("Note Entry", ID_TOOLBAR_NOTE_ENTRY,
                    {ID_ADD_NOTE, ID_INSERT_NOTE, ID_ADD_CHORD_NOTE, ID_DELETE_NOTE, ID_SHARP,
                     ID_FLAT, ID_DOT_UP, ID_DOT_DOWN, ID_TIE, ID_UNTIE, ID_MOVE_UP, ID_MOVE_DOWN});
    QToolBar* playback = MakeToolBar(
        "Playback", ID_TOOLBAR_PLAYBACK,
        {ID_PLAY_DOCUMENT, ID_PLAY_RANGE, ID_PLAY_MEASURE, ID_STOP, 0, ID_DEFAULT_TEMPO});
    QToolBar* user =
        MakeToolBar("User Playback", ID_TOOLBAR_USER_PLAYBACK,
                    {ID_PLAY_YOUR_DOCUMENT, ID_PLAY_YOUR_RANGE, ID_PLAY_YOUR_MEASURE, ID_STOP});
    // Docked on the top edge in three rows: Tuplets; Note Values; Note Entry with Playback,
    // User Playback and Standard to its right.
    addToolBar(Qt::TopToolBarArea, tuplets);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, values);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, entry);
    addToolBar(Qt::TopToolBarArea, playback);
    addToolBar(Qt::TopToolBarArea, user);
    addToolBar(Qt::TopToolBarArea, standard);
    user->hide();  // shown once an exercise has been evaluated
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->showMessage("Ready");
    // Each sample is a text of about the longest kind expected. It sets the pane's minimum width,
    // so that the panes do not shift when their texts change; it is never shown.
    const std::pair<int, const char*> panes[] = {{ID_PANE_NOTE, "Note:xxx"},
                                                 {ID_PANE_TIME, "Time:xxxxx"},
                                                 {ID_PANE_STAFF, "Staff:xxxxx"},
                                                 {ID_PANE_MEASURE, "Measure:xxxxx"},
                                                 {ID_PANE_LAYER, "Layer 2 (lower)x"}};
    for (const auto& [id, sample] : panes) {
        auto* label = new QLabel;
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sample) + 12);
        bar->addPermanentWidget(label);
        m_Panes[id] = label;
    }
    // Back to "Ready" when a menu or a button no longer shows its prompt.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
        if (text.isEmpty()) bar->showMessage("Ready");
    });
}

// Builds the three menus once, for the life of the window. They use ContextAction in place of
// Action, so they have their own set of actions beside those of the menu bar.
void CMainFrame::CreateContextMenus() {
    auto track = [this](QMenu* menu) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { m_Actions.UpdateMenu(menu); });
    };
    m_pNoteMenu = new QMenu("&Note", this);
    track(m_pNoteMenu);
    m_Actions.AddContextItems(m_pNoteMenu, {ID_PLAY_DOCUMENT, ID_PLAY_RANGE, ID_PLAY_MEASURE,
                                            ID_PLAY_TONIC_TRIAD, ID_STOP, 0, ID_ADD_NOTE,
                                            ID_ADD_CHORD_NOTE, ID_INSERT_NOTE, ID_DELETE_NOTE, 0});
    QMenu* values = m_pNoteMenu->addMenu("Note &Value");
    for (int id : kValueCommands) values->addAction(m_Actions.ContextAction(id));
    QMenu* rests = m_pNoteMenu->addMenu("&Rest Value");
    for (int id : kRestCommands) rests->addAction(m_Actions.ContextAction(id));
    QMenu* tuplets = m_pNoteMenu->addMenu("&Tuplet Value");
    for (int id : kTupletCommands) tuplets->addAction(m_Actions.ContextAction(id));
    QMenu* modify = m_pNoteMenu->addMenu("&Modify Note");
    m_Actions.AddContextItems(
        modify, {ID_FLAT, ID_SHARP, ID_DOT_UP, ID_DOT_DOWN, ID_TIE, ID_UNTIE, ID_MOVE_UP,
                 ID_MOVE_DOWN, ID_OCTAVE_UP, ID_OCTAVE_DOWN, ID_MOVE, ID_SET_VALUE});
    m_pNoteMenu->addSeparator();
    m_Actions.AddContextItems(m_pNoteMenu, {ID_ADD_ANALYSIS, ID_EDIT_ANALYSIS, ID_DELETE_ANALYSIS,
                                            0, ID_LAYER_1, ID_LAYER_2});

    m_pPlaybackMenu = new QMenu("&Playback", this);
    track(m_pPlaybackMenu);
    m_Actions.AddContextItems(
        m_pPlaybackMenu, {ID_PLAY_DOCUMENT, ID_PLAY_RANGE, ID_PLAY_MEASURE, ID_PLAY_TONIC_TRIAD,
                          ID_STOP, 0, ID_PLAY_YOUR_DOCUMENT, ID_PLAY_YOUR_RANGE,
                          ID_PLAY_YOUR_MEASURE, 0, ID_SHOW_SUMMARY, ID_SHOW_REPORT});

    m_pOpenMenu = new QMenu("&Open", this);
    track(m_pOpenMenu);
    m_Actions.AddContextItems(m_pOpenMenu, {ID_FILE_OPEN});

    // This comes after all items and submenus are in, as the mnemonics of a menu can only be
    // settled against each other when it is complete.
    for (QMenu* menu : {m_pNoteMenu, m_pPlaybackMenu, m_pOpenMenu})
        m_Actions.ResolveMnemonics(menu);
    // The choice is made at each click: an evaluated exercise offers playback and its results, one
    // still being written offers the entry of notes.
    m_pView->m_ContextMenu = [this] { return m_Doc.m_bEvaluated ? m_pPlaybackMenu : m_pNoteMenu; };
    m_pBrowser->m_ContextMenu = [this] { return m_pOpenMenu; };
}

QMenu* CMainFrame::createPopupMenu() {
    // The toolbars' and the frame's context menu; the caller deletes it.
    auto* menu = new QMenu("&Toolbars", this);
    m_Actions.AddContextItems(menu, {ID_TOOLBAR_STANDARD, ID_TOOLBAR_NOTE_VALUES,
                                     ID_TOOLBAR_NOTE_ENTRY, ID_TOOLBAR_TUPLETS, ID_TOOLBAR_PLAYBACK,
                                     ID_TOOLBAR_USER_PLAYBACK, ID_VIEW_STATUS_BAR});
    m_Actions.ResolveMnemonics(menu);
    // This menu is made afresh for each call and has no connection to aboutToShow, so its items
    // are brought up to date here.
    m_Actions.UpdateMenu(menu);
    return menu;
}

// Gives null for an id that does not belong to a toolbar, which CommandState and RunCommand use as
// the test for a toolbar command.
QToolBar* CMainFrame::ToolBar(int showCommand) const {
    auto it = m_ToolBars.find(showCommand);
    return it == m_ToolBars.end() ? nullptr : it->second;
}

QLabel* CMainFrame::Pane(int paneId) const {
    auto it = m_Panes.find(paneId);
    return it == m_Panes.end() ? nullptr : it->second;
}

// ---- commands --------------------------------------------------------------------

bool CMainFrame::IsWindowCommand(int id) const {
    return m_ToolBars.count(id) || id == ID_VIEW_STATUS_BAR || id == ID_HELP ||
           id == ID_CONTEXT_HELP || id == ID_HELP_FINDER;
}

// Asks in a fixed order and stops at the first that knows the command: toolbars, the status bar,
// the practice page, the help commands, then m_Practice and last the document. The document's
// answer replaces the whole state, including the text taken from the command table. RunCommand
// must sort the commands in a matching way, or a button would show one thing and do another.
CCommandState CMainFrame::CommandState(int id) {
    CCommandState s;
    if (const CCommandInfo* info = FindCommand(id)) s.strText = info->pszMenuText;
    if (QToolBar* bar = ToolBar(id)) {
        s.bEnabled = true;
        // Until the window is shown, its bars do not count as visible; a later update puts the
        // ticks right.
        s.bChecked = bar->isVisible();
        return s;
    }
    if (id == ID_VIEW_STATUS_BAR) {
        s.bEnabled = true;
        s.bChecked = statusBar()->isVisible();
        return s;
    }
    if (id == ID_PRACTICE_PAGE) {
        s.bEnabled = true;
        s.bChecked = PracticePageShown();
        return s;
    }
    if (IsWindowCommand(id)) {
        s.bEnabled = true;
        return s;
    }
    if (m_Practice.State(id, s)) return s;
    s = m_Doc.GetCommandState(id);
    // Open with the focus in the browser opens its selection: only an exercise.
    if (id == ID_FILE_OPEN && m_pBrowser->hasFocus())
        s.bEnabled = !m_pBrowser->SelectedExercisePath().isEmpty();
    return s;
}

// The one way in for menus, keys, buttons and the view. Commands of the window itself are done
// here; the rest go to the document, and those it leaves to its host arrive in OnHostCommand.
// ID_FILE_OPEN is one that takes this longer way.
void CMainFrame::RunCommand(int id) {
    // A message belongs to the command that made it: the next command takes it away.
    statusBar()->clearMessage();
    if (QToolBar* bar = ToolBar(id)) {
        bar->setVisible(!bar->isVisible());
    } else if (id == ID_VIEW_STATUS_BAR) {
        statusBar()->setVisible(!statusBar()->isVisible());
    } else if (id == ID_PRACTICE_PAGE) {
        ShowPracticePage(!PracticePageShown());
    } else if (id == ID_NEW_PRACTICE || id == ID_NEXT_PRACTICE || id == ID_PRACTICE_NEXT_EXERCISE ||
               id == ID_PRACTICE_STAY) {
        // Window commands: they make a file and open it, whatever the document holds.
        m_Practice.Run(id);
    } else if (id == ID_HELP || id == ID_CONTEXT_HELP || id == ID_HELP_FINDER) {
        ShowHelp(this);
    } else {
        // A command that cannot act says why, instead of silently doing nothing.
        const CCommandState state = m_Doc.GetCommandState(id);
        if (!state.bEnabled && !state.strWhyDisabled.empty())
            statusBar()->showMessage(QString::fromStdString(state.strWhyDisabled), kWhyMs);
        // The command is passed on even when its state is disabled; the message above only
        // explains and does not stop it. A message from the command itself comes later and so
        // replaces the explanation.
        m_Doc.OnCommand(id);
    }
    // Shows the effect at once instead of at the next tick of the timer.
    UpdateCommandUI();
}

// Returns true when the command was taken, also if the student then cancelled it. The commands not
// listed are offered to m_Practice, m_Settings and m_Playback in turn; the first that returns true
// ends the search, so the order matters if two of them know the same id.
bool CMainFrame::OnHostCommand(int id) {
    switch (id) {
        case ID_FILE_OPEN:
            // This must agree with CommandState, which enables the command by the browser's
            // selection when the browser has the focus.
            if (m_pBrowser->hasFocus())
                m_pBrowser->OpenSelected();
            else
                FileOpen();
            return true;
        case ID_OPEN_SCORE:
            OpenScore();
            return true;
        case ID_OPEN_SCORE_ANALYSIS:
            OpenScoreWithAnalysis();
            return true;
        case ID_APP_EXIT:
            // Goes through closeEvent, which may keep the window open.
            close();
            return true;
        case ID_APP_ABOUT: {
            CAboutDlg about(this);
            about.exec();
            return true;
        }
        case ID_ABOUT_MUSIC:
            ShowAboutTheMusic();
            return true;
        default:
            return m_Practice.Run(id) || m_Settings.Run(id) || m_Playback.Run(id);
    }
}

void CMainFrame::ShowAboutTheMusic() {
    CAboutMusicDlg about(m_pBrowser ? m_pBrowser->ReadRoot() : QString(), this);
    about.exec();
}

// This and the next functions pass the host's playback calls on to CPlaybackCommands, which does
// the waiting and shows the pitches.
void CMainFrame::RunPlayback(const std::function<void()>& play) {
    CPlaybackCommands::RunWaiting(play);
}

std::function<void(int ms)> CMainFrame::PlaybackWait() {
    return &CPlaybackCommands::Wait;
}

void CMainFrame::ShowTonicPitches(const CTonicPitchPlayer& pitches) {
    m_Playback.ShowTonicPitches(pitches);
}

void CMainFrame::HighlightTonicPitch(int index) {
    m_Playback.HighlightTonicPitch(index);
}

void CMainFrame::HideTonicPitches() {
    m_Playback.HideTonicPitches();
}

// Both cases go through RunCommand, so Space behaves like the menu items: it clears the last
// message, and it says why when nothing can be played.
void CMainFrame::TogglePlayback() {
    if (m_Playback.IsPlaying())
        RunCommand(ID_STOP);
    else
        RunCommand(ID_PLAY_DOCUMENT);
}

namespace {
constexpr const char* kScoreFilter = "MusicXML Scores (*.musicxml *.xml *.mxl);;All Files (*)";
}  // namespace

// A function set in m_ChooseFile answers in place of the dialog. An empty result means cancelled,
// and then the last folder is kept; otherwise the next dialog starts in the folder of the file
// chosen.
QString CMainFrame::ChooseFile(const QString& title, const QString& filter) {
    const QString path = m_ChooseFile
                             ? m_ChooseFile(title, filter)
                             : QFileDialog::getOpenFileName(this, title, m_strLastDir, filter);
    if (!path.isEmpty()) m_strLastDir = QFileInfo(path).absolutePath();
    return path;
}

void CMainFrame::FileOpen() {
    const QString path = ChooseFile(
        "Open",
        "Lorvane Files (*.lvq);;MusicXML Scores (*.musicxml *.xml *.mxl);;Exercise States "
        "(*.lvz);;All Files (*)");
    if (path.isEmpty()) return;
    OpenDocumentFile(path);
}

void CMainFrame::OpenScore() {
    const QString score = ChooseFile("Open Score", kScoreFilter);
    if (!score.isEmpty()) OpenDocumentFile(score);
}

void CMainFrame::OpenScoreWithAnalysis() {
    // Without an importer there is nothing to open with, so the student is not asked for files at
    // all.
    if (!m_Doc.m_pImporter) return;
    const QString score = ChooseFile("Open Score", kScoreFilter);
    if (score.isEmpty()) return;
    // The analysis is a step that may be left out: without one the score opens alone.
    const QString analysis =
        ChooseFile("Analysis of the Score (Cancel: open the score without one)",
                   "RomanText Analyses (*.rntxt *.txt);;All Files (*)");
    if (analysis.isEmpty()) {
        OpenDocumentFile(score);
        return;
    }
    // The function may hold references to the two paths, because OpenInDocument calls it before it
    // returns and does not keep it.
    OpenInDocument([this, &score, &analysis] {
        return m_Doc.OnOpenScoreWithAnalysis(QDir::toNativeSeparators(score).toStdString(),
                                             QDir::toNativeSeparators(analysis).toStdString());
    });
}

bool CMainFrame::OpenDocumentFile(const QString& path) {
    return OpenInDocument([this, &path] {
        return m_Doc.OnOpenDocument(QDir::toNativeSeparators(path).toStdString());
    });
}

// The shared way of opening, with the actual opening given as a function. The order counts: the
// old exercise is saved or given up first, playback stops before the document changes, and the
// view is laid out again before it is scrolled. Returns false if the student kept the old exercise
// or the opening failed.
bool CMainFrame::OpenInDocument(const std::function<bool()>& open) {
    // Nor does a message of the exercise left stay with the next one.
    statusBar()->clearMessage();
    if (!m_Doc.SaveModified()) {
        // A click in the browser may already have moved its mark to the other exercise; this sets
        // it back to the one that stays open.
        ShowOpenInBrowser();
        UpdateCommandUI();
        return false;
    }
    m_Playback.StopAll();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = open();
    QApplication::restoreOverrideCursor();
    // The page is put away only after a success; if the opening failed, the student is still where
    // he was.
    if (ok && PracticePageShown()) ShowPracticePage(false);
    m_pView->OnUpdate();
    // A new exercise is seen from its start, not where the last one was scrolled to.
    if (ok) m_pView->ScrollToStart();
    m_pView->setFocus();
    // The browser shows the exercise that is open, also when the student cancelled.
    ShowOpenInBrowser();
    UpdateCommandUI();
    return ok;
}

void CMainFrame::ShowOpenInBrowser() {
    // The path is kept so that UpdateCommandUI can tell when the document has changed its file by
    // another way, and need not touch the browser at each tick.
    m_strBrowserPath = QString::fromStdString(m_Doc.GetPathName());
    m_pBrowser->ShowOpenFile(m_strBrowserPath);
}

// ---- the document's host ---------------------------------------------------------

void CMainFrame::ShowPracticePage(bool show) {
    // The page is filled before it is shown, so its old contents are not seen.
    if (show) RefreshPracticePage();
    // Remembers which file was open while the page is up. UpdateAllViews compares it with the
    // current one: the same path is a mere change and leaves the page, another path is a new
    // exercise and puts it away.
    m_strPagePath = m_Doc.GetPathName();
    // The cast gives both branches the common type that the conditional operator needs.
    m_pStack->setCurrentWidget(show ? static_cast<QWidget*>(m_pPracticePage) : m_pView);
    if (show) {
        m_pPracticePage->setFocus();
    } else {
        m_pView->setFocus();
    }
}

bool CMainFrame::PracticePageShown() const {
    return m_pStack->currentWidget() == m_pPracticePage;
}

void CMainFrame::RefreshPracticePage() {
    std::vector<CKindStatus> status;
    bool hasLast = false;
    // Only a starting value: hasLast says whether last holds anything.
    EExerciseKind last = EExerciseKind::Melody;
    std::string error;
    if (m_Practice.Status(status, hasLast, last, error)) {
        // An empty text takes away the problem shown by an earlier refresh.
        m_pPracticePage->ShowProblem({});
    } else {
        m_pPracticePage->ShowProblem(QString::fromStdString(error));
    }
    // The page is filled after a failure too, with whatever the status holds, so the problem
    // stands beside the exercises and not in place of them.
    m_pPracticePage->Show(status, hasLast, last);
}

void CMainFrame::UpdateAllViews() {
    // An exercise opened by any command takes the page's place.
    if (PracticePageShown() && m_Doc.GetPathName() != m_strPagePath) ShowPracticePage(false);
    m_pView->OnUpdate();
    // An evaluation added or replaced a record, or the report window removed some.
    const CProgressReport* report = m_App.m_pProgressReport.get();
    const bool evaluated = m_Doc.m_bEvaluated != 0;
    // Working out the best grades goes through all records, so it is done only when something
    // points to a change. The count alone would miss a record that is replaced: 12 records stay
    // 12, but the evaluated flag goes from false to true.
    if (report && (report->m_Records.size() != m_nGradedRecords || evaluated != m_bGradedEvaluated))
        RefreshGrades();
}

// Runs every two seconds, so it leaves at once unless the report has something waiting. After a
// failed attempt nothing is said, and the next tick tries again if the report still wants it.
void CMainFrame::MergeKeptRecords() {
    CProgressReport* report = m_App.m_pProgressReport.get();
    if (!report || !report->WantsRetry()) return;
    if (report->MergeKept()) {
        statusBar()->showMessage(QString::fromUtf8(kReportKeptAdded), kKeptNoticeMs);
        RefreshGrades();
    }
}

// Works out the best grades afresh and gives the browser the whole set; without a report the set
// is empty and the old grades go.
void CMainFrame::RefreshGrades() {
    const CProgressReport* report = m_App.m_pProgressReport.get();
    QHash<QString, CBestGrade> best;
    if (report)
        for (const auto& [path, grade] : BestGrades(report->m_Records))
            best.insert(QString::fromStdString(path), grade);
    // SIZE_MAX stands for "no report". No real count equals it, so when a report appears, even an
    // empty one, UpdateAllViews sees a difference and refreshes.
    m_nGradedRecords = report ? report->m_Records.size() : SIZE_MAX;
    m_bGradedEvaluated = m_Doc.m_bEvaluated != 0;
    m_pBrowser->SetBestGrades(best);
}

// Fits the browser to its names, but not below BrowserWidth or above 40 % of the window. With a
// window of 1500 and a least width of 196, names that need 700 get 600. In a window of 400 the 40
// % are only 160, so the upper limit is raised to 196; std::clamp requires that the limits are not
// crossed.
void CMainFrame::FitBrowserWidth() {
    const int fit = std::clamp(m_pBrowser->ReadableWidth(), BrowserWidth(m_pBrowser),
                               std::max(BrowserWidth(m_pBrowser), width() * 2 / 5));
    const QList<int> sizes = m_pSplitter->sizes();
    // After the first fit the browser is only ever widened here, so it does not jump narrower when
    // a folder with shorter names is filled.
    if (!sizes.isEmpty() && sizes.front() >= fit && m_bBrowserWidthFitted) return;
    m_bBrowserWidthFitted = true;
    // The two sizes need not add up to the window's width: the splitter shares out what there is
    // in their proportion.
    m_pSplitter->setSizes({fit, std::max(200, width() - fit)});
}

void CMainFrame::RestoreBrowser(CSettingsStore& settings) {
    const QString open =
        QString::fromStdString(settings.GetProfileString(kBrowserSection, "OpenFolders", ""));
    // SaveBrowser joins the folders with line breaks. Empty parts are skipped because splitting an
    // empty setting would otherwise give one folder without a name.
    m_pBrowser->SetOpenFolders(open.split('\n', Qt::SkipEmptyParts));
    const int kept = settings.GetProfileInt(kBrowserSection, "Width", 0);
    // The default of 0 means that no width was stored, and the fitted width stays. A stored one is
    // limited to leave 200 for the score: 900 in a window of 1000 becomes 800. It then counts as
    // the student's choice, so filling a folder no longer changes it.
    if (kept > 0) {
        const int w = std::clamp(kept, 40, std::max(40, width() - 200));
        m_pSplitter->setSizes({w, std::max(200, width() - w)});
        m_bBrowserWidthChosen = true;
    }
}

void CMainFrame::SaveBrowser(CSettingsStore& settings) const {
    const QList<int> sizes = m_pSplitter->sizes();
    // A hidden pane has the size 0 in a splitter. That is not stored, so the last real width
    // remains in the settings.
    if (!sizes.isEmpty() && sizes.front() > 0)
        settings.WriteProfileInt(kBrowserSection, "Width", sizes.front());
    settings.WriteProfileString(kBrowserSection, "OpenFolders",
                                m_pBrowser->OpenFolders().join('\n').toStdString());
}

// Places the summary before showing it, so that it does not jump on the screen. This needs the
// summary's size and the score's layout first, and therefore adjustSize and OnUpdate come before
// SummaryPlacement.
void CMainFrame::ShowSummary(const CSummaryValues& values) {
    // One summary at a time: the window of an earlier evaluation goes first.
    CloseSummary();
    auto* summary = new CEvaluationSummary(values, this);
    m_pSummary = summary;
    summary->adjustSize();
    // Clear of the score (laid out as evaluated, the exercise under the answer); the window
    // keeps the keyboard, and the marks' tooltips show.
    m_pView->OnUpdate();
    const QRect view(m_pView->mapToGlobal(QPoint(0, 0)), m_pView->size());
    // The summary has no frame of its own until it is shown, so the main window's is taken as the
    // measure. An outer size of 1888 x 1071 around 1872 x 1032 gives 16 x 39 to add. Negative
    // values are raised to 0.
    const QSize decoration = frameGeometry().size() - geometry().size();
    const QSize frame = summary->size() + decoration.expandedTo(QSize(0, 0));
    const QScreen* screen = this->screen();
    const QRect work = screen ? screen->availableGeometry() : frameGeometry();
    const QPoint at = SummaryPlacement(frame, m_pView->ScoreScreenRect(), view, work);
    summary->move(at);
    // Must be set before show to have an effect. The two calls after show bring the activation and
    // the focus back where a window manager gives them to the new window all the same.
    summary->setAttribute(Qt::WA_ShowWithoutActivating);
    summary->show();
    activateWindow();
    m_pView->setFocus();
}

// May be called when no summary is open; ShowSummary and closeEvent rely on this.
void CMainFrame::CloseSummary() {
    if (m_pSummary) m_pSummary->close();
    m_pSummary = nullptr;
}

bool CMainFrame::IsSummaryOpen() const {
    return m_pSummary && m_pSummary->isVisible();
}

// Does the same as the toolbar's own command, but to a given state, so repeated calls change
// nothing.
void CMainFrame::ShowUserPlayback(bool show) {
    if (QToolBar* bar = ToolBar(ID_TOOLBAR_USER_PLAYBACK)) bar->setVisible(show);
}

void CMainFrame::SetStatusText(const std::string& text) {
    // Without a time limit the text stays until another message replaces it or the next command
    // clears it.
    statusBar()->showMessage(QString::fromStdString(text));
}

void CMainFrame::ShowImportWarnings(const std::string& title,
                                    const std::vector<std::string>& warnings) {
    // One list at a time: the list of an earlier import goes first.
    if (m_pImportWarnings) m_pImportWarnings->close();
    // Shown with show and not exec, so this returns at once and the score can be used beside the
    // list, which deletes itself on closing.
    auto* dlg = new CImportWarningsDlg(QString::fromStdString(title), warnings, this);
    m_pImportWarnings = dlg;
    dlg->show();
}

// Tells where on the screen the symbols under the measure at the cursor lie, and where its score
// begins. Without a measure, or with an empty one, the area goes back as it was constructed;
// bKnown is set only when the other fields are about to be filled.
CAnalysisArea CMainFrame::AnalysisArea() const {
    CAnalysisArea area;
    const CMusicDoc& answer = *m_Doc.m_pAnswer;
    const CMeasure* m = answer.m_Cursor.m_pMeasure;
    if (!m || m->GetSize() == 0) return area;
    // The slot is used as an index into m_nLoc and m_nTop, so it is held between 0 and kSlots - 1.
    const int slot = std::clamp<int>(answer.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    // The heights below count from this point in the score's coordinates. With loc.y = 300 and
    // HarmonyTop = 120 the lines of symbols run from 412 to 476.
    const CPoint loc = m->m_nLoc[slot];
    // Two lines of symbols (a pivot moves to the lower one) with their figures.
    const int lineTop = loc.y + m->HarmonyTop(slot) - 8;
    const int lineBottom = loc.y + m->HarmonyTop(slot) + 56;
    // Stems and ledger lines reach above the first staff.
    const int scoreTop = loc.y + m->GetStaff(0)->m_nTop[slot] - 32;
    QWidget* viewport = m_pView->viewport();
    // Two steps: ToWindow goes from the score to the viewport, and mapToGlobal from there to the
    // screen. Only the height is used; loc.x merely completes the point.
    auto screenY = [&](int y) { return viewport->mapToGlobal(m_pView->ToWindow({loc.x, y})).y(); };
    area.bKnown = true;
    area.nLineTop = screenY(lineTop);
    area.nLineBottom = screenY(lineBottom);
    area.nScoreTop = screenY(scoreTop);
    return area;
}

// ---- state shown -------------------------------------------------------------------

QString CMainFrame::TitleText() const {
    const std::string& title = m_Doc.GetTitle();
    return (title.empty() ? QString("Untitled") : QString::fromStdString(title)) +
           " - Lorvane Dictation";
}

// Brings everything that depends on the state up to date: the browser's mark, buttons, keys, panes
// and title. It runs after each command and at each tick of the timer, so it must stay quick and
// must not itself run a command or ask the student anything.
void CMainFrame::UpdateCommandUI() {
    // An exercise opened another way (a restored state) is shown in the browser too.
    if (QString::fromStdString(m_Doc.GetPathName()) != m_strBrowserPath) ShowOpenInBrowser();
    // Visits hidden bars too, so their buttons are right when they are shown.
    for (const auto& [id, bar] : m_ToolBars)
        for (QAction* a : bar->actions()) m_Actions.Update(a);
    // Actions with keys must be current too: a disabled action does not take its key.
    for (const auto& [id, action] : m_Actions.Actions())
        if (!action->shortcuts().isEmpty()) m_Actions.Update(action);
    for (const auto& [id, label] : m_Panes) {
        const QString text = QString::fromStdString(m_Doc.PaneText(id));
        label->setEnabled(!text.isEmpty());
        // Text and title are set only when they differ, which spares a repaint at every tick.
        if (label->text() != text) label->setText(text);
    }
    const QString title = TitleText();
    if (windowTitle() != title) setWindowTitle(title);
}

// Says it in three ways, since a student who looks at the keys may miss the status bar: there,
// over the score, and by a beep.
void CMainFrame::ShowEntryNotice(const QString& text) {
    statusBar()->showMessage(text, kWhyMs);
    m_pEntryNotice->Show(text);
    QApplication::beep();
}

void CMainFrame::ShowNotices(const QList<CNotice>& notices) {
    m_pNoticeBar->Show(notices);
}

// ---- closing and dropping ------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The two steps that can keep the window open come first. Playback and summary are ended only
    // after both have agreed, so a refused close leaves everything as it was.
    if (!m_Doc.SaveModified()) {
        event->ignore();
        UpdateCommandUI();
        return;
    }
    // The report's last save, while the window can still stay open.
    if (!m_App.SaveReportBeforeExit()) {
        event->ignore();
        UpdateCommandUI();
        return;
    }
    m_Playback.StopAll();
    CloseSummary();
    event->accept();
}

// Only a drag that was accepted here leads to a drop. One local file among the addresses is
// enough; web addresses alone are refused.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data) return;
    // The first local file is opened and the others are left, as the window holds one exercise at
    // a time.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            activateWindow();
            // The drop's own event ends before the file is read (and maybe reported).
            const QString path = url.toLocalFile();
            // The path is copied into the function, because the event and its addresses are gone
            // when it runs. Naming this window as the context drops the call if the window is
            // destroyed before then.
            QTimer::singleShot(0, this, [this, path] { OpenDocumentFile(path); });
            return;
        }
}
