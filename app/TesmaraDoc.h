// CTesmaraDoc: the one exercise document: the exercise score, the student's answer
// score, the evaluator, the document's flags, and the routing of every command with
// its update state (enabled, checked, menu text).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/KeyTables.h"
#include "app/DocumentPlayback.h"
#include "app/HarmonyPlaceholders.h"
#include "evaluate/Evaluator.h"
#include "notation/MusicDoc.h"

class CTesmaraApp;
class CGlobalPlayer;
class CSummaryValues;
class CExerciseImporter;
class CTonicPitchPlayer;
class CEntrySound;
class CEditAction;
class CNote;

// What the document asks of the window that shows it (a headless host does nothing).
class CDocumentHost {
  public:
    virtual ~CDocumentHost() = default;
    // Redraws every view of the document.
    virtual void UpdateAllViews() {}
    // Opens the modeless summary window with these values.
    virtual void ShowSummary(const CSummaryValues& values) {}
    // Closes the summary window when one is open.
    virtual void CloseSummary() {}
    // True while the summary window is open.
    virtual bool IsSummaryOpen() const { return false; }
    // Carries out a command the window owns (dialogs, toolbars); false when the host does
    // not handle it.
    virtual bool OnHostCommand(int id) { return false; }
    // Runs a playback command, which may wait while the output opens (the window shows its
    // wait cursor meanwhile).
    virtual void RunPlayback(const std::function<void()>& play) { play(); }
    // The blocking wait between the tonic sounds; the window keeps painting inside it. Empty:
    // the player's timer sleeps.
    virtual std::function<void(int ms)> PlaybackWait() { return {}; }
    // The tonic pitches about to sound are shown, then each one as it sounds (0 ... 2), and
    // they are hidden once played.
    virtual void ShowTonicPitches(const CTonicPitchPlayer& pitches) {}
    virtual void HighlightTonicPitch(int index) {}
    virtual void HideTonicPitches() {}
    // Shows or hides the User Playback toolbar.
    virtual void ShowUserPlayback(bool show) {}
    // Shows a text in the status bar's message pane.
    virtual void SetStatusText(const std::string& text) {}
    // Shows, once, what an import changed or left out of the score just opened (title: the
    // exercise's), in a list the student can read and close.
    virtual void ShowImportWarnings(const std::string& title,
                                    const std::vector<std::string>& warnings) {}
};

// The state of a command as the window shows it.
struct CCommandState {
    bool bEnabled = false;
    bool bChecked = false;
    std::string strText;  // the menu text to show
    // Why a disabled command does nothing, for its tooltip and the status bar (empty when
    // it is enabled or the reason needs no words).
    std::string strWhyDisabled;
};

class CTesmaraDoc : public CScoreOwner {
  public:
    explicit CTesmaraDoc(CTesmaraApp* app = nullptr, CGlobalPlayer* player = nullptr);
    ~CTesmaraDoc() override;
    CTesmaraDoc(const CTesmaraDoc&) = delete;
    CTesmaraDoc& operator=(const CTesmaraDoc&) = delete;

    // ---- document -------------------------------------------------------------
    // Empties both scores and closes the summary window.
    bool OnNewDocument();
    // Opens an exercise file, or a state file when the name ends in exactly ".lvz". On
    // failure the document keeps what it held and false is returned (the user was told).
    bool OnOpenDocument(const std::string& path);
    // Opens a score of a notation program as a new exercise with a RomanText analysis laid
    // on it as its harmony symbols. As OnOpenDocument, a failure keeps what the document held.
    bool OnOpenScoreWithAnalysis(const std::string& score, const std::string& analysis);
    // Asks whether to evaluate an unevaluated, modified exercise before it is left: Yes
    // evaluates and keeps it open, No saves the answer as an exercise state and lets it go,
    // Cancel keeps it open as it is. False keeps it open.
    bool SaveModified();
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag() override { m_bModified = true; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }
    // The title the window shows: the exercise file's name without its extension.
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path);
    // Copies the plain colours into the answer and the "Source" colours into the exercise.
    void CopyColors();
    void CopySourceColors();
    // Stores a colour set as the application's notation or answer ("Source") set, copies it
    // into the score it colours and redraws the views.
    void ApplyColors(const CColorSet& colors, bool source);

    // ---- commands -------------------------------------------------------------
    // Runs a command when its update state enables it; false when it is disabled or unknown.
    bool OnCommand(int id);
    // The command's update state; unknown ids are disabled.
    CCommandState GetCommandState(int id);
    // The text of a status-bar pane (103 ... 107); empty when the pane is blank.
    std::string PaneText(int paneId) const;

    // Evaluates the answer, records the result, shows the summary, places the exercise below.
    void OnEvaluate();
    // The student's key choice (dialog 190); true on OK.
    bool IdentifyKey();
    // Harmony placeholders: rebuilt from the exercise, and a click on one (score coordinates).
    void BuildPlaceholders();
    bool ClickPlaceholder(CPoint point);

    // ---- exercise states ------------------------------------------------------
    // "<user folder>/<title> <mmddyy hhmmssAM>.lvz"; " (2)", " (3)" ... before the extension
    // when another work's state already has that name.
    std::string MakeStateFileName() const;
    // Writes the exercise path and the answer and closes the answer for editing; false
    // (after the message) when it failed.
    bool WriteState(const std::string& path);
    // The state file the student picks; empty when there is none or the chooser was
    // dismissed (then *cancelled is set).
    std::string ChooseStateFile(bool* cancelled = nullptr);
    // Opens a state file into this document and consumes it.
    bool RestoreState(const std::string& path);
    // The ".lvz" branch of opening: the exercise it names, then the saved answer.
    bool LoadState(const std::string& path);

    // The playback commands, on m_pPlayer.
    CDocumentPlayback& Playback() { return m_Playback; }
    // The window that shows the document (a headless host when none is set).
    CDocumentHost& Host();

    // The selection of both scores (the view copies its rubber band into them).
    void SetSelection(const CRect& rc);
    // Puts the exercise's cursor where the answer's is.
    void SyncExerciseCursor();
    // Opening: the cursor's line goes to the first given note of its staff, else to the
    // tonic of the staff's key nearest the middle line; the staff's layer is chosen.
    void PlaceCursorAtStart();
    // When the exercise's notes of the cursor's staff all lie in one layer, that layer
    // becomes current (the cursor keeps its measure, staff and time).
    void ChooseLayerForStaff();
    // The cursor was moved (a click): a new staff gets its layer chosen.
    void OnCursorMoved(int staffBefore);
    // The note commands: with no note on the cursor's line, the line goes to the chord's
    // note nearest to it.
    void FindCommandNote();
    // True when entered and re-pitched notes sound (the setting; off without an application).
    bool PlaysWhileEntering() const;
    // The short sound of entered notes (null without a player).
    CEntrySound* EntrySound() { return m_pEntrySound.get(); }

    std::unique_ptr<CMusicDoc> m_pExercise;
    std::unique_ptr<CMusicDoc> m_pAnswer;
    CEvaluator m_Evaluator;
    int32_t m_bEvaluated = 0;
    int32_t m_bAutoEntry = 1;
    int32_t m_bShowPivots = 1;
    int32_t m_bShowPlaceholders = 1;
    int32_t m_bExerciseHidden = 0;
    std::string m_strExercisePath;
    // The state file in the user's folder that holds this answer (restored from it, or
    // saved to it); empty when there is none. A new save of the answer replaces it and an
    // evaluation deletes it, so the saved work is kept until it is graded and listed once.
    std::string m_strStateFile;
    std::vector<std::unique_ptr<CPlaceholderTrack>> m_Placeholders;
    int32_t m_nKeyIndex = CKeyTables::kNoKey;
    int32_t m_nTonicLetter = 0;
    int32_t m_nTonicAccidental = CKeyTables::kTonicNatural;
    std::string m_strKeyName;

    CTesmaraApp* m_pApp = nullptr;
    CGlobalPlayer* m_pPlayer = nullptr;
    CDocumentHost* m_pHost = nullptr;
    // Reads the scores of notation programs (null: only the program's own files open).
    CExerciseImporter* m_pImporter = nullptr;

    // The places of the harmony placeholders, given to the answer while they are shown, so
    // that continuous analysis stops at each of them.
    void UpdateAnalysisPlaces();
    // The place an analysis symbol written now goes, as a musician counts it: "Measure 3,
    // beat 2" (a place between beats as "beat 2.5"); empty without a measure.
    std::string AnalysisPlace() const;

    // A value key enters a note (with Auto Entry) rather than only choosing the value.
    bool ValueKeysEnter() const;

  private:
    // Whether a command is enabled and checked, before any reason is added.
    CCommandState CommandStateOf(int id);
    // The reason a disabled command does nothing, or "".
    std::string WhyDisabled(int id);

    // What both opens do: a state file, an exercise, or a score (with its analysis).
    bool OpenFile(const std::string& path, const std::string& analysis);
    // Reads an exercise, or imports a score (with the analysis, when one is named). With
    // `stateAnswer`, the answer of the state file at `statePath` that will replace the fresh
    // one: an answer that does not fit the exercise is refused before anything changes.
    bool OpenExercise(const std::string& path, bool showWarnings = true,
                      const CMusicDoc* stateAnswer = nullptr, const std::string& statePath = {},
                      const std::string& analysis = {});
    // Writes the answer to a state file, replacing the answer's earlier state file.
    bool WriteStateFile(const std::string& path);
    // Saves the unfinished answer as a state before it is left, and says so.
    bool SaveStateForLeaving();
    // Deletes the answer's state file once its work has been evaluated.
    void DiscardStateFile();
    // Runs an action on the answer (a move by moveSteps without its dialog when not 0),
    // then sounds what it entered or re-pitched and updates the views.
    bool RunAnswerAction(int actionId, int moveSteps = 0, bool up = true);
    void OnLetterCommand(int letter);
    void OnOctaveCommand(bool up);
    // The line a letter is placed nearest: the previous note of the layer, else the cursor's.
    int LetterReference() const;
    bool CanFindNote();
    // The status bar's reason why a note command found nothing to act on.
    void ExplainNothingToActOn(int id);
    // Keeps where an entry record put its first note.
    void RememberEntry(const CEditAction& record);
    // The note the last entry put in the score, when it is still there.
    CNote* LastEntryNote() const;
    // Right after an entry (the cursor still where the entry left it), the accidental, dot
    // and tie commands act on the note just entered, also when the cursor went on to the
    // next measure.
    bool ActsOnLastEntry(int id) const;
    void RunOnLastEntry(int actionId);
    void OnCursorCommand(int id);
    void OnUndoRedo(bool redo, bool multiple);
    void OnSaveState();
    void OnRestoreState();
    void OnValueCommand(int id);
    void OnDefaultTempo();
    void OnAnalysisCommand(int id);
    bool IsPlaying() const;
    bool NoteTargeted();
    bool IsDocCommand(int id) const;

    CDocumentPlayback m_Playback{*this};
    std::unique_ptr<CEntrySound> m_pEntrySound;
    // Where the last entry put its (first) note, so that the octave commands still reach it
    // once the cursor has gone on to the next measure; measure -1: none.
    struct CEntryPlace {
        int nMeasure = -1, nStaff = 0, nLayer = 0, nTime = 0, nPos = 0;
        // Where the entry left the cursor: measure, staff, time and line.
        int nCursorMeasure = -1, nCursorStaff = 0, nCursorTime = 0, nCursorPos = 0;
    } m_LastEntry;
    bool m_bModified = false;
    std::string m_strPathName;
    std::string m_strTitle;
};
