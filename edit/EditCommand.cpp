// ExecuteCommand: preparation by action id, targets, execution, undo records,
// re-layout, follow-up commands and the measure advance after a dot.
#include "edit/EditCommand.h"

#include <algorithm>

#include "analysis/HarmonyParser.h"
#include "edit/Clipboard.h"
#include "notation/Dialogs.h"
#include "notation/EditAction.h"
#include "notation/EditCursor.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"

namespace {
class CNoHeldKeys : public CHeldKeys {
  public:
    std::vector<uint8_t> Get() const override { return {}; }
    void Clear() override {}
};
CNoHeldKeys g_NoHeldKeys;
CHeldKeys* g_pHeldKeys = nullptr;

// Fills the action's parameters (and payload) by its id; false ends the command.
bool Prepare(CEditCursor& cursor, CEditAction& action, const CMoveAmount* preset) {
    CMusicDoc* score = cursor.Score();
    switch (action.m_nAction) {
        case kActAddNote:
        case kActAddNoteToChord:
        case kActInsertNote: {
            if (!cursor.m_pTrack) return false;
            // A note added to a measure that is full already (its given notes fill it, or
            // the cursor was put there) goes to the next measure, as the note that fills a
            // measure moves the cursor on: nothing could be added where it stands.
            if (action.m_nAction == kActAddNote && cursor.m_pTrack->RemainingTime() == 0 && score &&
                score->m_bJumpNextMeasure && cursor.MeasureIndex() + 1 < score->GetMeasureCount()) {
                cursor.SetCursor(cursor.MeasureIndex() + 1, cursor.StaffIndex(), 0);
                if (!cursor.m_pTrack) return false;
            }
            int time = cursor.m_nTime;
            if (action.m_nAction == kActAddNote) {
                POSITION pos = nullptr;
                const CNote* last = cursor.m_pTrack->LastChord(pos);
                time = last ? last->m_nAbsTime + last->m_nDuration : 0;
            }
            action.m_nParam[0] = time;
            action.m_nParam[1] = cursor.m_nValue;
            action.m_nParam[2] = cursor.m_nPos;
            action.m_nParam[3] = cursor.m_nTuplet;
            if (action.m_nAction != kActInsertNote)
                for (uint8_t key : HeldKeys().Get())
                    if (key != 0) action.m_MidiValues.push_back(key);
            return true;
        }
        case kActMoveNoteUp:
        case kActMoveNoteDown:
            action.m_nParam[0] = 1;
            return true;
        case kActMoveNote: {
            std::optional<CMoveAmount> amount =
                preset ? std::optional<CMoveAmount>(*preset) : Dialogs().MoveNotes();
            if (!amount) return false;
            action.m_nParam[0] = std::max(0, amount->nSteps);
            action.m_nParam[1] = amount->bUp ? 1 : 0;
            return true;
        }
        case kActSetNoteValue:
            action.m_nParam[0] = cursor.m_nValue;
            return true;
        case kActSetDefaultTempo: {
            // The dialog limits its slider to 1 ... 255 once it is moved; a tempo outside that
            // range that the student did not touch (300, or 0) is taken as it stands.
            std::optional<int> tempo = Dialogs().SetTempo(score ? score->m_nDefaultTempo : 72);
            if (tempo) action.m_nParam[0] = *tempo;
            return true;  // a cancelled dialog leaves -1, which changes nothing
        }
        case kActPasteAfter:
            action.m_nParam[0] = 1;
            return true;
        case kActClearUndo:
            if (Prompts().OkCancel("This will PERMANENTLY remove all actions that are\n"
                                   "currently on the Undo and Redo lists.\n\nProceed?") ==
                EPromptAnswer::Ok)
                cursor.m_Undo.Clear();
            return false;
        case kActAddAnalysis:
        case kActSetAnalysis: {
            std::string initial;
            if (action.m_nAction == kActSetAnalysis && cursor.m_pHarmony)
                initial = cursor.m_pHarmony->m_strSymbol;
            std::optional<std::string> text = Dialogs().AnalysisText(initial);
            if (!text || text->empty()) return false;
            if (text->size() > 255) text->resize(255);
            // Parsed here, by the analysis module itself, so that the symbol is drawn and
            // graded whichever program (window or tool) typed it.
            action.m_pPayload = MakeHarmony(*text);
            return action.m_pPayload != nullptr;
        }
        default:
            return true;
    }
}

// The cursor after a full measure: time 0 of the next measure when jumping is on, else
// (when the score adds measures) a new measure.
void AdvanceAfterFullMeasure(CEditCursor& cursor) {
    CMusicDoc* score = cursor.Score();
    if (!score || !cursor.m_pMeasure || !cursor.m_pTrack) return;
    if (cursor.m_pTrack->RemainingTime() != 0) return;
    const bool hasNext = cursor.m_pMeasure->m_nNum + 1 < score->GetMeasureCount();
    if (score->m_bJumpNextMeasure && hasNext)
        cursor.SetCursor(cursor.m_pMeasure->m_nNum + 1, cursor.StaffIndex(), 0);
    else if (score->m_bAutoAddMeasure)
        ExecuteCommand(cursor, kActAddMeasure);
}
}  // namespace

CHeldKeys& HeldKeys() {
    return g_pHeldKeys ? *g_pHeldKeys : g_NoHeldKeys;
}

void SetHeldKeys(CHeldKeys* keys) {
    g_pHeldKeys = keys;
}

namespace {
bool Execute(CEditCursor& cursor, int actionId, const CMoveAmount* preset);
}  // namespace

bool ExecuteCommand(CEditCursor& cursor, int actionId) {
    return Execute(cursor, actionId, nullptr);
}

bool ExecuteMoveBy(CEditCursor& cursor, int steps, bool up) {
    CMoveAmount amount;
    amount.nSteps = steps;
    amount.bUp = up;
    return Execute(cursor, kActMoveNote, &amount);
}

namespace {
bool Execute(CEditCursor& cursor, int actionId, const CMoveAmount* preset) {
    CMusicDoc* score = cursor.Score();
    if (!score || !score->m_bAcceptInput) return false;
    // A score is never changed under its own playback.
    if (score->m_pPlayer && score->m_pPlayer->IsPlaying()) score->m_pPlayer->Stop();

    cursor.m_nFollowUp = -1;
    std::unique_ptr<CEditAction> action;
    if (!TryAllocate([&] { action = std::make_unique<CEditAction>(actionId, &cursor); }))
        return false;
    if (!Prepare(cursor, *action, preset)) return false;

    // A dot or a new value that fills the measure with its last chord advances the cursor
    // as the entry of that note would have: the advance looks at the note the cursor was
    // on before the action.
    const bool hadSelection = cursor.HasSelection();
    CNote* dotted = (actionId == kActDotNote || actionId == kActSetNoteValue) && !hadSelection
                        ? cursor.m_pNote
                        : nullptr;

    cursor.m_bTargetsValid = false;
    cursor.CollectTargets(actionId);
    // The targets are copied: carrying out an action may move the cursor and re-collect.
    const std::deque<void*> targets = cursor.m_Targets.Items();
    for (void* t : targets) {
        auto* target = static_cast<CNoteObject*>(t);
        if (target == score && IsClipboardAction(actionId))
            DoClipboardAction(*score, *action);
        else
            target->DoAction(*action);
    }
    action->m_pPayload.reset();

    if (action->m_nChanges != 0) {
        score->SetModified();
        score->m_bChanged = 1;
        cursor.m_rcSelect.SetEmpty();
    } else {
        score->m_bChanged = 0;
        // A refused entry forgets the keys held for it.
        if (IsNoteEntryAction(actionId)) HeldKeys().Clear();
    }

    if (!action->m_Snapshots.empty()) {
        if (cursor.m_Undo.m_bRecordUndo) {
            CEditAction* raw = action.release();
            raw->RunRelayout();
            if (!cursor.m_Undo.Record(raw)) CUndoManager::DestroyRecord(raw);
        } else {
            action->RunRelayout();
            CUndoManager::DestroyRecord(action.release());
        }
    }
    action.reset();

    cursor.m_Targets.RemoveAll();
    cursor.m_bTargetsValid = false;

    if (cursor.m_nFollowUp != -1) {
        const int followUp = cursor.m_nFollowUp;
        cursor.m_nFollowUp = -1;
        ExecuteCommand(cursor, followUp);
    }
    if (dotted && cursor.m_pTrack && dotted->m_pOwner == cursor.m_pTrack) {
        POSITION pos = nullptr;
        const CNote* last = cursor.m_pTrack->LastChord(pos);
        if (last && last->m_nAbsTime == dotted->m_nAbsTime) AdvanceAfterFullMeasure(cursor);
    }
    return true;
}
}  // namespace
