// CTesmaraDoc: the command table's handlers and update states, the cursor keys and
// the status-bar panes.
#include <algorithm>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "edit/ActionPitches.h"
#include "edit/Clipboard.h"
#include "edit/EditCommand.h"
#include "evaluate/SummaryValues.h"
#include "midi/EntrySound.h"
#include "midi/GlobalPlayer.h"
#include "notation/Dialogs.h"
#include "notation/EditAction.h"
#include "notation/Measure.h"
#include "notation/Meter.h"
#include "notation/Staff.h"
#include "render/ScoreLayout.h"

namespace {
// Decides whether a menu or key command is available, runs it, and words the cursor's place for
// the status bar. OnCommand first asks GetCommandState, whose conditions sit in CommandStateOf, so
// a handler may rely on what was checked there, such as a non-null m_pApp. Editing commands are
// turned into actions by ActionOf and reach RunAnswerAction, which compares the top of the undo
// list before and after to learn whether anything changed. The answer and the exercise each have a
// cursor, and handlers that move the answer's must bring the exercise's along. Once m_bEvaluated
// is set the answer is closed to editing, while cursor keys, view options and playback stay open.
bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// The action each editing command runs on the answer.
int ActionOf(int id) {
    switch (id) {
        case ID_ADD_NOTE:
            return kActAddNote;
        case ID_ADD_CHORD_NOTE:
            return kActAddNoteToChord;
        case ID_INSERT_NOTE:
            return kActInsertNote;
        case ID_DELETE_NOTE:
            return kActDeleteNote;
        case ID_SHARP:
            return kActSharpNote;
        case ID_FLAT:
            return kActFlatNote;
        case ID_DOT_UP:
            return kActDotNote;
        case ID_DOT_DOWN:
            return kActUndotNote;
        case ID_TIE:
            return kActTieNote;
        case ID_UNTIE:
            return kActUntieNote;
        case ID_MOVE:
            return kActMoveNote;
        case ID_MOVE_UP:
            return kActMoveNoteUp;
        case ID_MOVE_DOWN:
            return kActMoveNoteDown;
        case ID_SET_VALUE:
            return kActSetNoteValue;
        case ID_EDIT_CUT:
            return kActCut;
        case ID_EDIT_COPY:
            return kActCopy;
        case ID_EDIT_PASTE:
            return kActPaste;
        case ID_PASTE_AFTER:
            return kActPasteAfter;
        case ID_PASTE_REPLACE:
            return kActReplaceEntries;
        case ID_ADD_ANALYSIS:
            return kActAddAnalysis;
        case ID_EDIT_ANALYSIS:
            return kActSetAnalysis;
        case ID_DELETE_ANALYSIS:
            return kActDeleteAnalysis;
        case ID_CLEAR_UNDO:
            return kActClearUndo;
        default:
            // Zero means the command has no action. OnCommand tests the result as a condition and
            // goes on to its second switch when it is zero.
            return 0;
    }
}

// The cursor keys: the arrows and Home, End and their Ctrl forms.
bool IsCursorCommand(int id) {
    // The two blocks of ids are tested by range, so they depend on the order in which the ids are
    // numbered. An id added inside either block becomes a cursor command and lands in the default
    // case of OnCursorCommand until it gets a case there.
    return InRange(id, ID_CURSOR_UP, ID_CURSOR_PREV_MEASURE) ||
           InRange(id, ID_CURSOR_MEASURE_START, ID_CURSOR_SCORE_END);
}

// The commands that act on the note at the cursor (or the selected notes).
bool IsNoteCommand(int id) {
    // The octave commands are left out on purpose: OnCommand hands them to OnOctaveCommand before
    // it asks this, and CommandStateOf has a case of its own for them.
    switch (id) {
        case ID_DELETE_NOTE:
        case ID_SHARP:
        case ID_FLAT:
        case ID_DOT_UP:
        case ID_DOT_DOWN:
        case ID_TIE:
        case ID_UNTIE:
        case ID_MOVE:
        case ID_MOVE_UP:
        case ID_MOVE_DOWN:
        case ID_SET_VALUE:
            return true;
        default:
            return false;
    }
}

// The actions that change a note a given note refuses.
bool IsNoteAction(int action) {
    // This depends on the numeric order of the kAct constants: an action numbered between
    // kActSharpNote and kActMoveNote is counted as changing a note. RunAnswerAction uses the
    // result to choose when to say that a note is given.
    return action == kActDeleteNote || (action >= kActSharpNote && action <= kActMoveNote);
}

// The menu text of a command from the table.
std::string MenuText(int id) {
    const CCommandInfo* info = FindCommand(id);
    // An id that the command table does not hold gets an empty text, not a null pointer.
    return info ? info->pszMenuText : "";
}
}  // namespace

// No player counts as not playing. The flag is atomic, and the acquire load makes whatever its
// writer stored before a matching release visible to the caller.
bool CTesmaraDoc::IsPlaying() const {
    return m_pPlayer && m_pPlayer->m_bPlaying.load(std::memory_order_acquire) != 0;
}

// The targets are collected as for a deletion and m_pNote is read only afterwards, so the question
// works on the cursor itself and the method cannot be const. Callers such as OnCommand use m_pNote
// right after this call.
bool CTesmaraDoc::NoteTargeted() {
    CEditCursor& c = m_pAnswer->m_Cursor;
    c.CollectTargets(kActDeleteNote);
    return c.m_pNote != nullptr;
}

CCommandState CTesmaraDoc::GetCommandState(int id) {
    CCommandState s = CommandStateOf(id);
    // The reason is worked out for disabled commands only; an enabled one keeps the default
    // strWhyDisabled.
    if (!s.bEnabled) s.strWhyDisabled = WhyDisabled(id);
    return s;
}

std::string CTesmaraDoc::WhyDisabled(int id) {
    // Evaluate is answered first because it has reasons of its own. They are tried in order:
    // already evaluated, no measures in the exercise, and otherwise nothing written yet.
    if (id == ID_EVALUATE) {
        if (m_bEvaluated)
            return "This answer has been evaluated already. Open the exercise again to answer "
                   "it anew.";
        if (m_pExercise->GetMeasureCount() == 0) return "Open an exercise first.";
        return "Nothing to evaluate yet: Evaluate becomes available once you have written "
               "in your answer.";
    }
    // While the answer is still open no reason is given here; OnCommand leaves that case to
    // ExplainNothingToActOn.
    if (!m_bEvaluated) return "";
    // A command that an unevaluated answer would allow is blocked by the evaluation.
    const int32_t evaluated = m_bEvaluated;
    // The flag is cleared just long enough to ask CommandStateOf again, and must be put back
    // before any return. Adding a note with a selection present is disabled either way, so it gets
    // no reason; without a selection and with a track it would be enabled, so the evaluation is
    // named as the cause.
    m_bEvaluated = 0;
    const bool otherwise = CommandStateOf(id).bEnabled;
    m_bEvaluated = evaluated;
    if (!otherwise) return "";
    return "This answer has been evaluated and cannot be changed any more. Open the exercise "
           "again to answer it anew.";
}

// Commands numbered in ranges are settled first and return early; the others go through the
// switch. An id that no branch knows keeps the default state of CCommandState with its menu text.
// The conditions here are also the preconditions of the handlers in OnCommand, so loosening one
// means checking its handler.
CCommandState CTesmaraDoc::CommandStateOf(int id) {
    CCommandState s;
    s.strText = MenuText(id);
    CMusicDoc& answer = *m_pAnswer;
    CEditCursor& cursor = answer.m_Cursor;
    const bool editable = !m_bEvaluated;
    // The cursor may stand in no measure or on no track, so these pointers are tested before a
    // command that needs them is enabled.
    const bool hasMeasure = cursor.m_pMeasure != nullptr;
    const bool selection = cursor.HasSelection();
    const bool trackHasNotes = cursor.m_pTrack && !cursor.m_pTrack->IsEmpty();

    if (InRange(id, ID_VALUE_FIRST, ID_REST_LAST)) {
        s.bEnabled = editable && hasMeasure;
        // The mark is set apart from bEnabled, so the current value stays checked in an evaluated
        // answer, where it can no longer be changed.
        s.bChecked = cursor.m_nValue == ValueOfCommand(id);
        return s;
    }
    if (InRange(id, ID_TUPLET_NONE, ID_TUPLET_LAST)) {
        s.bEnabled = editable && hasMeasure;
        s.bChecked = cursor.m_nTuplet == TupletOfCommand(id);
        return s;
    }
    if (IsCursorCommand(id)) {
        // Moving the cursor changes no notes, so these keys stay enabled after the evaluation and
        // even without a measure.
        s.bEnabled = true;
        return s;
    }
    if (LetterOfCommand(id) >= 0) {
        // With Auto Entry a letter enters a note as Enter does; without, it moves the line.
        s.bEnabled = editable && hasMeasure && (!m_bAutoEntry || (!selection && cursor.m_pTrack));
        return s;
    }
    switch (id) {
        case ID_EVALUATE:
            s.bEnabled = m_bModified && !m_bEvaluated;
            break;
        case ID_EVALUATION_OPTIONS:
            s.bEnabled = m_Evaluator.m_bOptionsEditable != 0;
            break;
        case ID_SHOW_SUMMARY:
            s.bEnabled = m_bEvaluated && !Host().IsSummaryOpen();
            break;
        case ID_SHOW_REPORT:
            s.bEnabled = true;
            break;
        case ID_SAVE_STATE:
            s.bEnabled = answer.GetMeasureCount() > 0 && m_bModified && !m_bEvaluated;
            break;
        case ID_RESTORE_STATE:
            s.bEnabled = m_pApp && m_pApp->m_bStateFilesExist;
            break;
        case ID_EDIT_UNDO: {
            // The undo and redo lists hold untyped pointers, hence the cast. The name is read from
            // top only when bEnabled holds, which includes top being non-null, so an empty list
            // gives the plain "Undo".
            const auto* top = static_cast<const CEditAction*>(cursor.m_Undo.m_Undo.Peek());
            s.bEnabled = editable && top;
            s.strText =
                s.bEnabled ? "Undo " + ActionName(top->m_nAction) + "\tCtrl+Z" : "Undo\tCtrl+Z";
            break;
        }
        case ID_EDIT_REDO: {
            const auto* top = static_cast<const CEditAction*>(cursor.m_Undo.m_Redo.Peek());
            s.bEnabled = editable && top;
            s.strText =
                s.bEnabled ? "Redo " + ActionName(top->m_nAction) + "\tCtrl+R" : "Redo\tCtrl+R";
            break;
        }
        case ID_UNDO_MULTIPLE:
            // Choosing a number of steps needs at least two records; with a single one the plain
            // Undo does the same.
            s.bEnabled = editable && cursor.m_Undo.m_Undo.GetCount() > 1;
            break;
        case ID_REDO_MULTIPLE:
            s.bEnabled = editable && cursor.m_Undo.m_Redo.GetCount() > 1;
            break;
        case ID_CLEAR_UNDO:
            s.bEnabled =
                editable && (!cursor.m_Undo.m_Undo.IsEmpty() || !cursor.m_Undo.m_Redo.IsEmpty());
            break;
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
            // Cut and Copy ask NoteTargeted and not CanFindNote, so the nearest note of the chord,
            // which Sharp or Delete would accept, is not enough for them.
            s.bEnabled = editable && NoteTargeted();
            break;
        case ID_EDIT_PASTE:
        case ID_PASTE_AFTER:
            // The paste commands divide on the selection: these two need none, Replace needs one,
            // so they are not enabled together with it.
            s.bEnabled = editable && CanPaste(answer) && hasMeasure && !selection;
            break;
        case ID_PASTE_REPLACE:
            s.bEnabled = editable && CanPaste(answer) && hasMeasure && selection;
            break;
        case ID_EDIT_SELECT_ALL:
            s.bEnabled = editable && answer.GetMeasureCount() > 0;
            break;
        case ID_LAYER_1:
        case ID_LAYER_2:
            s.bEnabled = editable;
            // The two layer ids must be consecutive, since the difference gives 0 or 1, the way
            // m_nCurrentLayer counts.
            s.bChecked = answer.m_nCurrentLayer == id - ID_LAYER_1;
            break;
        case ID_NOTATION_COLORS:
        case ID_ANSWER_COLORS:
        case ID_CLICK_TRACK_SETTINGS:
        case ID_MIDI_SETTINGS:
        case ID_TONIC_OPTIONS:
        case ID_FILE_OPEN:
        case ID_OPEN_SCORE:
        case ID_OPEN_SCORE_ANALYSIS:
        case ID_APP_ABOUT:
        case ID_ABOUT_MUSIC:
        case ID_APP_EXIT:
        case ID_HELP_FINDER:
            s.bEnabled = true;
            break;
        case ID_SHOW_PIVOTS:
            s.bEnabled = editable;
            // The mark goes away once the answer is evaluated, though m_bShowPivots itself keeps
            // its value.
            s.bChecked = editable && m_bShowPivots;
            break;
        case ID_SHOW_PLACEHOLDERS:
            s.bEnabled = editable;
            s.bChecked = editable && m_bShowPlaceholders;
            break;
        // The view's layout and zoom are the student's taste, open at any time.
        case ID_WRAP_SYSTEMS:
            s.bEnabled = m_pApp != nullptr;
            s.bChecked = m_pApp && m_pApp->m_View.bWrapSystems;
            break;
        case ID_ZOOM_IN:
            s.bEnabled = m_pApp && m_pApp->m_View.CanZoomIn();
            break;
        case ID_ZOOM_OUT:
            s.bEnabled = m_pApp && m_pApp->m_View.CanZoomOut();
            break;
        case ID_ZOOM_ACTUAL:
            s.bEnabled = m_pApp && m_pApp->m_View.nZoom != CViewOptions::kActualSize;
            break;
        case ID_ADD_NOTE:
            s.bEnabled = editable && !selection && cursor.m_pTrack;
            break;
        case ID_ADD_CHORD_NOTE:
            // Unlike Insert, this needs m_pNote to be null: the new chord note goes where the
            // cursor's line holds no note yet.
            s.bEnabled = editable && !selection && trackHasNotes && !cursor.m_pNote;
            break;
        case ID_INSERT_NOTE:
            s.bEnabled = editable && !selection && trackHasNotes;
            break;
        case ID_OCTAVE_UP:
        case ID_OCTAVE_DOWN:
            // The note last entered counts here wherever the cursor has gone since, as
            // OnOctaveCommand travels to it and back. ActsOnLastEntry is stricter and wants the
            // cursor where the entry left it. With a selection, only the selected notes count.
            s.bEnabled = editable && (CanFindNote() || (!selection && LastEntryNote()));
            break;
        case ID_PLAY_WHILE_ENTERING:
            s.bEnabled = m_pApp != nullptr;
            s.bChecked = PlaysWhileEntering();
            break;
        case ID_JUMP_NEXT_MEASURE:
            s.bEnabled = true;
            s.bChecked = answer.m_bJumpNextMeasure != 0;
            break;
        case ID_AUTO_ENTRY:
            s.bEnabled = true;
            s.bChecked = m_bAutoEntry != 0;
            break;
        case ID_VALUE_KEYS_ENTER:
            s.bEnabled = m_pApp != nullptr;
            s.bChecked = ValueKeysEnter();
            break;
        case ID_ADD_ANALYSIS:
            s.bEnabled = editable && hasMeasure && !cursor.m_pHarmony;
            break;
        case ID_EDIT_ANALYSIS:
        case ID_DELETE_ANALYSIS:
            s.bEnabled = editable && cursor.m_pHarmony;
            break;
        case ID_CONTINUOUS_ANALYSIS:
            s.bEnabled = true;
            s.bChecked = answer.m_bContinuousAnalysis != 0;
            break;
        case ID_DEFAULT_TEMPO:
            s.bEnabled = m_pExercise->GetMeasureCount() > 0;
            break;
        case ID_PLAY_DOCUMENT:
            s.bEnabled = m_pExercise->GetMeasureCount() > 0;
            break;
        case ID_PLAY_RANGE:
            // A range needs at least two measures to choose from; one measure is served by the
            // other play commands.
            s.bEnabled = m_pExercise->GetMeasureCount() > 1;
            break;
        case ID_PLAY_MEASURE:
            s.bEnabled = m_pExercise->GetMeasureCount() > 0 && !selection && hasMeasure;
            break;
        case ID_STOP:
            s.bEnabled = IsPlaying();
            break;
        case ID_PLAY_YOUR_DOCUMENT:
        case ID_PLAY_YOUR_RANGE:
        case ID_PLAY_YOUR_MEASURE:
        case ID_COMPARE_ALL:
            s.bEnabled = m_bEvaluated != 0;
            break;
        case ID_COMPARE_MEASURE:
            s.bEnabled = m_bEvaluated != 0 && hasMeasure;
            break;
        case ID_PLAY_VOICE:
            s.bEnabled = m_pExercise->GetMeasureCount() > 0 && hasMeasure;
            break;
        case ID_PLAY_CADENCE:
            s.bEnabled = m_pExercise->GetMeasureCount() > 0 && HasCadence();
            break;
        case ID_CADENCE_FIRST:
            s.bEnabled = m_pApp != nullptr;
            s.bChecked = m_pApp && m_pApp->m_bCadenceFirst;
            break;
        case ID_PLAY_TONIC_TRIAD:
        case ID_PLAY_TONIC_PITCHES:
        case ID_IDENTIFY_KEY:
            s.bEnabled = !IsPlaying();
            break;
        default:
            // The commands that act on the note at the cursor: enabled where one is found.
            if (IsNoteCommand(id)) s.bEnabled = editable && (CanFindNote() || ActsOnLastEntry(id));
            break;
    }
    return s;
}

// Returns false when the command is disabled or nobody takes it; true means it was handled, not
// that anything changed. The order of the branches matters: the note commands also have an action
// in ActionOf, and reaching that general branch first would skip the search for their note.
bool CTesmaraDoc::OnCommand(int id) {
    if (!GetCommandState(id).bEnabled) {
        // Only note and octave commands may get a status text here; the others are refused
        // silently.
        ExplainNothingToActOn(id);
        return false;
    }
    CMusicDoc& answer = *m_pAnswer;
    CEditCursor& cursor = answer.m_Cursor;
    if (IsCursorCommand(id)) {
        OnCursorCommand(id);
        return true;
    }
    if (const int letter = LetterOfCommand(id); letter >= 0) {
        OnLetterCommand(letter);
        return true;
    }
    if (id == ID_OCTAVE_UP || id == ID_OCTAVE_DOWN) {
        OnOctaveCommand(id == ID_OCTAVE_UP);
        return true;
    }
    if (ActsOnLastEntry(id)) {
        // Unless the cursor is on that note itself (then a dot may still advance it).
        const CNote* entry = LastEntryNote();
        // NoteTargeted has to run before m_pNote is compared. When the cursor is on the entered
        // note itself, control falls into the note branch below, which runs the action in place
        // and does not put the cursor back as RunOnLastEntry does.
        if (!NoteTargeted() || cursor.m_pNote != entry) {
            RunOnLastEntry(ActionOf(id));
            return true;
        }
    }
    if (IsNoteCommand(id)) {
        // The command finds its note on the cursor's chord and the line goes to it; a command
        // that then changes nothing leaves the line where it was.
        const int line = cursor.m_nPos;
        // The address of the top record is kept so that a new record can be recognised afterwards.
        const void* top = cursor.m_Undo.m_Undo.Peek();
        FindCommandNote();
        RunAnswerAction(ActionOf(id));
        // With undo recording on, a different record on top shows that the action changed
        // something. With it off no record can tell, so the document's own flag is asked.
        const bool changed = cursor.m_Undo.m_bRecordUndo ? cursor.m_Undo.m_Undo.Peek() != top
                                                         : answer.m_bChanged != 0;
        if (!changed && !cursor.HasSelection() && cursor.m_nPos != line) {
            // For example, with the line at 3 and the nearest chord note at 5, FindCommandNote
            // moves both cursors to 5; if the action then changes nothing, both return to 3.
            // RunAnswerAction has already drawn the moved line, so another redraw is needed.
            cursor.SetLine(line);
            m_pExercise->m_Cursor.SetLine(line);
            Host().UpdateAllViews();
        }
        return true;
    }
    if (InRange(id, ID_VALUE_FIRST, ID_REST_LAST)) {
        OnValueCommand(id);
        return true;
    }
    if (InRange(id, ID_TUPLET_NONE, ID_TUPLET_LAST)) {
        cursor.m_nTuplet = TupletOfCommand(id);
        return true;
    }
    // What gets here are the editing commands that search for no note first: adding and inserting,
    // the clipboard, the analyses and clearing the undo list.
    if (const int action = ActionOf(id)) {
        RunAnswerAction(action);
        return true;
    }
    switch (id) {
        case ID_EVALUATE:
            OnEvaluate();
            return true;
        case ID_SHOW_SUMMARY:
            Host().ShowSummary(CSummaryValues(m_Evaluator));
            return true;
        case ID_SAVE_STATE:
            OnSaveState();
            return true;
        case ID_RESTORE_STATE:
            OnRestoreState();
            return true;
        case ID_EDIT_UNDO:
            // The first argument chooses redo over undo, the second asks in a dialog how many
            // steps to take.
            OnUndoRedo(false, false);
            return true;
        case ID_EDIT_REDO:
            OnUndoRedo(true, false);
            return true;
        case ID_UNDO_MULTIPLE:
            OnUndoRedo(false, true);
            return true;
        case ID_REDO_MULTIPLE:
            OnUndoRedo(true, true);
            return true;
        case ID_EDIT_SELECT_ALL: {
            const CPoint extent = layout::GetExtent(answer);
            // The rectangle takes its width from the laid-out answer but a fixed height, so the
            // selection does not depend on how tall the layout is.
            SetSelection(CRect{0, 0, extent.x, 32767});
            Host().UpdateAllViews();
            return true;
        }
        case ID_LAYER_1:
        case ID_LAYER_2:
            answer.SetCurrentLayer(id - ID_LAYER_1);
            SyncExerciseCursor();
            Host().UpdateAllViews();
            return true;
        case ID_SHOW_PIVOTS:
            m_bShowPivots = !m_bShowPivots;
            Host().UpdateAllViews();
            return true;
        case ID_SHOW_PLACEHOLDERS:
            m_bShowPlaceholders = !m_bShowPlaceholders;
            // The places are updated before the redraw, so the views are drawn after the switch
            // has taken effect.
            UpdateAnalysisPlaces();
            Host().UpdateAllViews();
            return true;
        case ID_WRAP_SYSTEMS:
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
        case ID_ZOOM_ACTUAL: {
            if (!m_pApp) return true;
            CViewOptions& view = m_pApp->m_View;
            if (id == ID_WRAP_SYSTEMS)
                view.bWrapSystems = !view.bWrapSystems;
            else
                view.nZoom = id == ID_ZOOM_IN    ? view.ZoomedIn()
                             : id == ID_ZOOM_OUT ? view.ZoomedOut()
                                                 : CViewOptions::kActualSize;
            Host().UpdateAllViews();
            return true;
        }
        case ID_JUMP_NEXT_MEASURE:
            answer.m_bJumpNextMeasure = !answer.m_bJumpNextMeasure;
            return true;
        case ID_AUTO_ENTRY:
            m_bAutoEntry = !m_bAutoEntry;
            return true;
        case ID_VALUE_KEYS_ENTER:
            // m_pApp is not tested here because CommandStateOf enables this command only when it
            // is set; the same holds for the two cases below.
            m_pApp->m_bValueKeysEnter = !m_pApp->m_bValueKeysEnter;
            return true;
        case ID_CADENCE_FIRST:
            m_pApp->m_bCadenceFirst = !m_pApp->m_bCadenceFirst;
            return true;
        case ID_PLAY_WHILE_ENTERING:
            m_pApp->m_bPlayNotesWhileEntering = !m_pApp->m_bPlayNotesWhileEntering;
            // Turning the option off also silences a note that may still be sounding.
            if (!m_pApp->m_bPlayNotesWhileEntering && m_pEntrySound) m_pEntrySound->Silence();
            return true;
        case ID_CONTINUOUS_ANALYSIS:
            answer.m_bContinuousAnalysis = !answer.m_bContinuousAnalysis;
            return true;
        case ID_DEFAULT_TEMPO:
            OnDefaultTempo();
            return true;
        case ID_IDENTIFY_KEY:
            IdentifyKey();
            return true;
        case ID_PLAY_TONIC_TRIAD:
        case ID_PLAY_TONIC_PITCHES:
            // The tonic needs a known key. If none is set the student is asked to identify it, and
            // if that fails nothing is played, yet the command counts as handled.
            if (m_nKeyIndex == CKeyTables::kNoKey && !IdentifyKey()) return true;
            return m_Playback.Run(id);
        default:
            // Playback is offered the command first, and the host sees it only if playback
            // declines. If both decline, the caller gets false.
            return m_Playback.Run(id) || Host().OnHostCommand(id);
    }
}

// The common path of the editing actions, used by the menu commands, the letters, the octave moves
// and RunOnLastEntry. It ends with the exercise's cursor synchronised and the views redrawn
// whether or not the action changed anything, so callers that move the cursor afterwards must do
// both again.
bool CTesmaraDoc::RunAnswerAction(int actionId, int moveSteps, bool up) {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    const void* topBefore = cursor.m_Undo.m_Undo.Peek();
    const CNote* note = cursor.HasSelection() ? nullptr : cursor.m_pNote;
    // Whether the note is given is settled before the action runs, because afterwards the cursor
    // may stand on another note or on none. With a selection there is no single note to speak of.
    const bool givenNote = note && note->m_bLocked && IsNoteAction(actionId);
    const bool done =
        moveSteps != 0 ? ExecuteMoveBy(cursor, moveSteps, up) : ExecuteCommand(cursor, actionId);
    const auto* record = static_cast<const CEditAction*>(cursor.m_Undo.m_Undo.Peek());
    // Only a new record on top counts as an edit. An action that ran without leaving one is
    // neither remembered as the last entry nor sounded.
    if (record && record != topBefore) {
        RememberEntry(*record);
        if (PlaysWhileEntering() && m_pEntrySound) {
            const std::vector<int> keys = SoundingPitchesOf(*record);
            if (!keys.empty()) m_pEntrySound->Sound(keys);
        }
    } else if (done && givenNote) {
        // The action reported success but left no new record, and the note under the cursor was
        // locked: that is how a refused change to a given note shows.
        Host().SetStatusText("This note is given by the exercise and cannot be changed.");
    }
    SyncExerciseCursor();
    Host().UpdateAllViews();
    return done;
}

void CTesmaraDoc::OnValueCommand(int id) {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    cursor.m_nValue = ValueOfCommand(id);
    // The entry goes back through OnCommand, so the conditions for adding a note apply. With a
    // selection, for instance, the value is set and no note is entered.
    if (m_bAutoEntry && ValueKeysEnter()) OnCommand(ID_ADD_NOTE);
}

void CTesmaraDoc::OnCursorCommand(int id) {
    CEditCursor& a = m_pAnswer->m_Cursor;
    CEditCursor& e = m_pExercise->m_Cursor;
    // Both the staff object and its index are kept, as they answer different questions below. Each
    // measure has its own staff objects, so going to the next measure changes the pointer but not
    // the index.
    const CStaff* staffBefore = a.m_pStaff;
    const int staffIndexBefore = a.StaffIndex();
    switch (id) {
        case ID_CURSOR_UP:
            a.StepUp();
            e.StepUp();
            break;
        case ID_CURSOR_DOWN:
            a.StepDown();
            e.StepDown();
            break;
        case ID_CURSOR_RIGHT:
            // Left and Right step through the chords of the answer, which need not match those of
            // the exercise, so the other cursor is synchronised instead of stepping by itself.
            a.NextChord();
            SyncExerciseCursor();
            break;
        case ID_CURSOR_LEFT:
            a.PreviousChord();
            SyncExerciseCursor();
            break;
        case ID_CURSOR_PREV_STAFF:
            a.PreviousStaff();
            e.PreviousStaff();
            break;
        case ID_CURSOR_NEXT_STAFF:
            a.NextStaff();
            e.NextStaff();
            break;
        case ID_CURSOR_NEXT_MEASURE:
            a.NextMeasure();
            e.NextMeasure();
            break;
        case ID_CURSOR_PREV_MEASURE:
            a.PreviousMeasure();
            e.PreviousMeasure();
            break;
        case ID_CURSOR_MEASURE_START:
            a.MeasureStart();
            SyncExerciseCursor();
            break;
        case ID_CURSOR_MEASURE_END:
            a.MeasureEnd();
            SyncExerciseCursor();
            break;
        case ID_CURSOR_SCORE_START:
            a.ScoreStart();
            SyncExerciseCursor();
            break;
        // This is ID_CURSOR_SCORE_END, the end of the second range in IsCursorCommand.
        default:
            a.ScoreEnd();
            SyncExerciseCursor();
            break;
    }
    // The index is compared so that the layer is chosen anew only on another staff of the score;
    // moving along the same staff keeps the student's layer.
    if (a.m_pStaff && a.StaffIndex() != staffIndexBefore) ChooseLayerForStaff();
    // The active staff is drawn in its own colour: a new staff needs a full redraw.
    if (a.m_pStaff != staffBefore && m_pApp &&
        (m_pApp->m_Colors[CColorSet::kActiveStaff] != m_pApp->m_Colors[CColorSet::kLines] ||
         m_pApp->m_SourceColors[CColorSet::kActiveStaff] !=
             m_pApp->m_SourceColors[CColorSet::kLines]))
        Host().UpdateAllViews();
}

void CTesmaraDoc::OnUndoRedo(bool redo, bool multiple) {
    CEditCursor& cursor = m_pAnswer->m_Cursor;
    CUndoManager& undo = cursor.m_Undo;
    int count = 1;
    if (multiple) {
        std::vector<std::string> names;
        for (void* p : (redo ? undo.m_Redo : undo.m_Undo).Items()) {
            const int action = static_cast<CEditAction*>(p)->m_nAction;
            const std::string name = ActionName(action);
            // An action without a name is listed by its number, so the list keeps one line for
            // each record and a chosen count matches the records.
            names.push_back(name.empty() ? std::to_string(action) : name);
        }
        // When older records were let go, the undo list says how far back it reaches.
        std::string reach;
        if (!redo && undo.m_nDropped > 0)
            reach = "Undo reaches back " + std::to_string(names.size()) +
                    (names.size() == 1 ? " action" : " actions") +
                    "; older actions were let go to save memory.";
        std::optional<int> chosen = Dialogs().MultipleUndo(redo, names, reach);
        // Cancelling or choosing nothing returns before the answer is stopped or changed.
        if (!chosen || *chosen <= 0) return;
        // The count is held to the length of the list: choosing 8 from 5 names gives 5.
        count = std::min<int>(*chosen, static_cast<int>(names.size()));
    }
    m_pAnswer->Stop();
    // A step that fails ends the loop, leaving the steps before it in place.
    for (int i = 0; i < count; ++i)
        if (!(redo ? undo.Redo() : undo.Undo())) break;
    // The undone steps may have taken away the note under the cursor, so it is set anew in the
    // same measure and staff, at the start of the measure.
    cursor.SetCursor(cursor.MeasureIndex(), cursor.StaffIndex(), 0);
    SyncExerciseCursor();
    Host().UpdateAllViews();
}

void CTesmaraDoc::OnDefaultTempo() {
    // The command runs on the exercise, and the answer then copies the tempo, so both agree even
    // if the command left it as it was.
    ExecuteCommand(m_pExercise->m_Cursor, kActSetDefaultTempo);
    m_pAnswer->m_nDefaultTempo = m_pExercise->m_nDefaultTempo;
}

std::string CTesmaraDoc::PaneText(int paneId) const {
    const CEditCursor& c = m_pAnswer->m_Cursor;
    if (m_pAnswer->GetMeasureCount() == 0 || !c.m_pMeasure || !c.m_pStaff) return "";
    switch (paneId) {
        case ID_PANE_NOTE: {
            const int p = c.m_nPos;
            static const char kDown[] = "CBAGFED";
            static const char kUp[] = "CDEFGAB";
            // Position 0 is C and positions grow downwards: 1 is B, 6 is D and 7 is C again. Above
            // it, -1 is D and -8 is D too, as 8 % 7 is 1. Negative positions need their own table
            // because % would give a negative index.
            const char letter = p >= 0 ? kDown[p % 7] : kUp[(-static_cast<long>(p)) % 7];
            return std::string("Note: ") + letter;
        }
        case ID_PANE_TIME:
            return "Time: " + std::to_string(c.m_nTime);
        case ID_PANE_STAFF:
            // Staff and measure indexes count from 0, the panes from 1.
            return "Staff: " + std::to_string(c.StaffIndex() + 1);
        case ID_PANE_MEASURE:
            return "Measure: " + std::to_string(c.MeasureIndex() + 1);
        case ID_PANE_LAYER:
            return m_pAnswer->m_nCurrentLayer == 0 ? "Layer 1 (upper)" : "Layer 2 (lower)";
        default:
            return "";
    }
}

void CTesmaraDoc::ExplainNothingToActOn(int id) {
    const bool octave = id == ID_OCTAVE_UP || id == ID_OCTAVE_DOWN;
    // Nothing is said for other commands, for an evaluated answer, whose reason WhyDisabled gives,
    // or when the cursor is in no measure.
    if ((!IsNoteCommand(id) && !octave) || m_bEvaluated || !m_pAnswer->m_Cursor.m_pMeasure) return;
    static const std::pair<int, const char*> kVerbs[] = {
        {ID_DELETE_NOTE, "delete"}, {ID_SHARP, "sharpen"},   {ID_FLAT, "flatten"},
        {ID_DOT_UP, "dot"},         {ID_DOT_DOWN, "undot"},  {ID_TIE, "tie"},
        {ID_UNTIE, "untie"},        {ID_SET_VALUE, "change"}};
    // The octave commands and the three move commands are not in the table and keep this verb.
    std::string verb = "move";
    for (const auto& [command, text] : kVerbs)
        if (command == id) verb = text;
    const std::string layer = std::to_string(m_pAnswer->m_nCurrentLayer + 1);
    if (m_pAnswer->m_Cursor.HasSelection())
        Host().SetStatusText("No note to " + verb + ": the selection holds no note of layer " +
                             layer + ".");
    else
        Host().SetStatusText("No note to " + verb + ": the cursor is on no note of layer " + layer +
                             " (Left and Right go from note to note).");
}

std::string CTesmaraDoc::AnalysisPlace() const {
    const CEditCursor& c = m_pAnswer->m_Cursor;
    if (!c.m_pMeasure) return "";
    const CMeter& meter = c.m_pMeasure->m_Meter;
    const int time = c.m_nTime;
    int beat = 0, start = 0, length = 0;
    // The beat values form a list ended by a value of 0 or less, or by kMaxBeats. The loop adds up
    // whole beats until the cursor's time falls inside one; start is then where that beat begins
    // and length how long it is.
    for (int i = 0; i < CMeter::kMaxBeats && meter.m_nBeatValue[i] > 0; ++i) {
        beat = i;
        length = meter.m_nBeatValue[i];
        if (time < start + length) break;
        start += length;
    }
    std::string text = "Measure " + std::to_string(c.MeasureIndex() + 1);
    // A meter without beats gives the measure alone, which also keeps the division below from
    // dividing by zero.
    if (length <= 0) return text;
    // Beats count from 1; a place between beats in hundredths of the beat.
    const int hundredths =
        static_cast<int>((static_cast<long long>(time - start) * 100 + length / 2) / length);
    // Rounding can reach 100: 996 into a beat of 1000 gives 100, which carries into the next beat
    // number and leaves no fraction.
    text += ", beat " + std::to_string(beat + 1 + hundredths / 100);
    if (hundredths % 100 != 0) {
        // Adding 100 and dropping the first digit keeps a leading zero: 5 becomes 105 and then
        // "05". A final zero is cut, so 50 reads ".5"; one cut is enough, because 0 itself does
        // not get here.
        std::string part = std::to_string(100 + hundredths % 100).substr(1);
        if (part.back() == '0') part.pop_back();
        text += "." + part;
    }
    return text;
}
