// Fixture of the clipboard tests: an in-memory clipboard and recording prompts, scores of
// quarter notes, the clipboard actions run on a cursor, and a compact view of a layer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/Clipboard.h"
#include "edit/EditCommand.h"
#include "notation/EditAction.h"
#include "notation/Prompts.h"
#include "notation/ScoreDump.h"
#include "tests/support/ScoreBuilder.h"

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
        for (int pos : positions) AddTestNote(m, 0, 0, NoteValue::Quarter, pos);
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

    // Runs an action through the command execution; the record it left on the undo stack,
    // or null when it recorded nothing.
    static const CEditAction* Run(CMusicDoc& score, int id) {
        CUndoManager& undo = score.m_Cursor.m_Undo;
        const size_t before = undo.m_Undo.GetCount();
        ExecuteCommand(score.m_Cursor, id);
        return undo.m_Undo.GetCount() > before ? static_cast<CEditAction*>(undo.m_Undo.Peek())
                                               : nullptr;
    }

    // Undo and redo of the score's most recent actions.
    static bool Undo(CMusicDoc& score) { return score.m_Cursor.m_Undo.Undo(); }
    static bool Redo(CMusicDoc& score) { return score.m_Cursor.m_Undo.Redo(); }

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
                if (n->m_nAcc == Accidental::Sharp) out += '#';
                if (n->m_nAcc == Accidental::Flat) out += 'b';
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
