// Fixture of the clipboard tests: an in-memory clipboard and recording prompts, scores of
// quarter notes, the clipboard actions run on a cursor, and a compact view of a layer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "EditAction.h"
#include "Prompts.h"
#include "ScoreBuilder.h"
#include "ScoreDump.h"

class ClipTest : public ::testing::Test {
  protected:
    ClipTest() : m_Scope(&m_Prompts) { SetClipboard(&m_Clipboard); }
    ~ClipTest() override { SetClipboard(nullptr); }

  public:
    // Staff positions of the white keys from middle C upwards.
    static constexpr int C4 = 0, D4 = -1, E4 = -2, F4 = -3, G4 = -4, A4 = -5, B4 = -6;

    // A measure of quarter notes at the given positions in staff 0, layer 0.
    static CMeasure* AddQuarters(CMusicDoc& score, std::initializer_list<int> positions,
                                 int staffs = 1) {
        CMeasure* m = AddTestMeasure(score, staffs);
        for (int pos : positions) AddTestNote(m, 0, 0, 4, pos);
        return m;
    }

    // Lays the score out as a read score is, puts the cursor on a measure, staff, time and
    // staff position and empties the selection.
    static void Place(CMusicDoc& score, int measure, int staff, int time, int pos) {
        score.RecalcLayoutAll();
        score.m_Cursor.m_rcSelect.SetEmpty();
        score.m_Cursor.m_nPos = static_cast<int16_t>(pos);
        score.m_Cursor.SetCursor(measure, staff, time);
    }

    // Runs a clipboard action as the command execution does: the action record, the
    // score's part, then the re-layout the record lists. The record is returned.
    static std::unique_ptr<CEditAction> Run(CMusicDoc& score, int id) {
        auto a = std::make_unique<CEditAction>(id, &score.m_Cursor);
        if (id == kActPasteAfter) a->m_nParam[0] = 1;
        DoClipboardAction(score, *a);
        a->RunRelayout();
        return a;
    }

    // The inverse record of an executed one, after putting back its snapshots: what undo
    // (and, applied to an inverse, redo) makes of a record. The record keeps only its own
    // snapshots; the objects it named now belong to the inverse or to the score.
    static std::unique_ptr<CEditAction> Invert(CEditAction& r) {
        auto inv = std::make_unique<CEditAction>(r.m_nAction, r.m_pCursor);
        inv->m_Changed = r.m_Changed;
        for (CNoteObject* c : r.m_Changed) inv->m_Snapshots.push_back(c->Clone().release());
        for (size_t i = 0; i < r.m_Changed.size(); ++i) r.m_Changed[i]->CopyFrom(*r.m_Snapshots[i]);
        r.RunRelayout();
        inv->m_Relayout = r.m_Relayout;
        inv->m_Removed = r.m_Added;
        inv->m_Added = r.m_Removed;
        r.m_Removed.clear();
        r.m_Added.clear();
        return inv;
    }

    // Destroys a record as the undo manager does (measures appended by a paste first lose
    // the notes they only borrow).
    static void Destroy(std::unique_ptr<CEditAction> r) {
        CUndoManager::DestroyRecord(r.release());
    }

    // The notes of a layer of a staff, measure by measure: letter (with # or b for a
    // sharp or flat accidental), time; "L" marks a locked note. Measures are joined by " | ".
    static std::string Layer(const CMusicDoc& score, int staff = 0, int layer = 0) {
        std::string out;
        for (int k = 0; k < score.GetMeasureCount(); ++k) {
            if (k > 0) out += " |";
            const CStaff* s = score.GetMeasure(k)->GetStaff(staff);
            const CNoteTrack* t = s ? s->GetLayer(layer) : nullptr;
            if (!t) {
                out += " -";
                continue;
            }
            for (const CNote* n : t->ElementsAs<CNote>()) {
                out += ' ';
                out += "CDEFGAB"[((-n->m_nPos) % 7 + 7) % 7];
                if (n->m_nAcc == 4) out += '#';
                if (n->m_nAcc == 2) out += 'b';
                if (n->m_bLocked) out += 'L';
                out += '@' + std::to_string(n->m_nAbsTime);
            }
        }
        return out;
    }

  protected:
    CMemoryClipboard m_Clipboard;
    CScriptedPrompts m_Prompts;
    CPromptsScope m_Scope;
};
