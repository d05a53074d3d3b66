// CEditCursor: placing the cursor on a measure, staff and time.
#include "notation/EditCursor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MidiEvent.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"

// Tracks an editing position in a score and resolves it to the objects found there. Measure,
// staff, time and line (m_nPos) define the position; SetCursor looks up the rest, namely layer
// track, chord, note, clef, text and harmony, and then places the caret. The moves by chord, staff
// and measure work out a new place and go through SetCursor, while the line steps keep the time
// and refresh only the note and the caret. Changes of place, line or selection clear
// m_bTargetsValid, and CollectTargets refills the target list on its next call.
CEditCursor::CEditCursor(CMusicDoc* score) {
    m_pOwner = score;
}

CMusicDoc* CEditCursor::Score() const {
    return static_cast<CMusicDoc*>(m_pOwner);
}

// Gives 0 without a measure as well as for the first one; test m_pMeasure to tell them apart.
int CEditCursor::MeasureIndex() const {
    return m_pMeasure ? m_pMeasure->m_nNum : 0;
}

int CEditCursor::StaffIndex() const {
    return m_pStaff ? m_pStaff->m_nNum : 0;
}

// Drops every resolved object and returns to quarter notes without a tuplet. The line m_nPos is
// left as it was.
void CEditCursor::Reset() {
    m_pMeasure = nullptr;
    m_pStaff = nullptr;
    m_pTrack = nullptr;
    m_pNote = nullptr;
    m_posChord = nullptr;
    m_pText = nullptr;
    m_pHarmony = nullptr;
    m_pClef = nullptr;
    m_nTime = 0;
    m_nValue = NoteValue::Quarter;
    m_nTuplet = Tuplet::None;
    m_rcSelect.SetEmpty();
    m_ptCaret = {};
    m_nFollowUp = -1;
    m_Targets.RemoveAll();
    m_bTargetsValid = false;
}

// An index out of range falls back to 0, not to the nearest valid one, so callers clamp first.
// m_nPos isn't changed but is used to find the note, so a caller that wants another line must set
// it before the call.
void CEditCursor::SetCursor(int measure, int staff, int time) {
    CMusicDoc* score = Score();
    if (!score || score->GetMeasureCount() == 0) {
        Reset();
        return;
    }
    if (measure < 0 || measure >= score->GetMeasureCount()) measure = 0;
    m_pMeasure = score->GetMeasure(measure);
    if (staff < 0 || staff >= m_pMeasure->GetSize()) staff = 0;
    m_pStaff = m_pMeasure->GetStaff(staff);
    m_nTime = time;

    POSITION pos = nullptr;
    m_pText = static_cast<CTextBlock*>(m_pMeasure->m_pTextTrack->FindAtTime(time, pos));
    m_pHarmony = static_cast<CHarmony*>(m_pMeasure->m_pHarmonyTrack->FindAtTime(time, pos));

    // Cleared first, so nothing of the old place survives when the new one has no staff or no
    // track.
    m_pClef = nullptr;
    m_pTrack = nullptr;
    m_pNote = nullptr;
    m_posChord = nullptr;
    if (m_pStaff) {
        m_pClef = m_pStaff->m_ClefTrack.FirstClef();
        m_pTrack = m_pStaff->GetLayer(score->m_nCurrentLayer);
    }
    if (m_pTrack) {
        POSITION chord = nullptr;
        // The chord needs only a matching time, the note a matching line too, so m_posChord can be
        // set while m_pNote is null.
        if (m_pTrack->FindAtTime(time, chord)) m_posChord = chord;
        m_pNote = m_pTrack->FindNoteAt(time, m_nPos);
    }
    UpdateCaret();
    m_bTargetsValid = false;
}

void CEditCursor::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("measure", MeasureIndex()));
    lines.push_back(DumpLine("staff", StaffIndex()));
    lines.push_back(DumpLine("m_nTime", m_nTime));
    lines.push_back(DumpLine("m_nPos", m_nPos));
}

// ---- caret and moves -----------------------------------------------------------

CPoint CEditCursor::UpdateCaret() {
    CMusicDoc* score = Score();
    if (!m_pMeasure || !score) return m_ptCaret = CPoint{};
    // The slot indexes m_nLoc and m_nTop, so it is forced into their range.
    const int slot = std::clamp<int>(score->m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    const CPoint loc = m_pMeasure->m_nLoc[slot];
    if (!m_pStaff) return m_ptCaret = loc;
    // The x position comes from the note under the cursor, else from what starts at the cursor's
    // time, else from the staff's left margin. Time 0 without a note on the line stays at the
    // margin, even if a chord starts there.
    long long x = m_pStaff->m_nLeftMargin;
    if (m_pNote) {
        x = m_pNote->m_Loc.x;
    } else if (m_nTime != 0 && m_pTrack) {
        POSITION pos = nullptr;
        if (CNoteObject* n = m_pTrack->FindAtTime(m_nTime, pos))
            x = static_cast<CNote*>(n)->m_Loc.x;
    }
    const int clefOffset = m_pClef ? m_pClef->MiddleCOffset() : CClef::ClefOffset(Clef::Treble);
    // A clef offset step is 8 units and a line step 4, so the middle line lands at the same height
    // under every clef: treble 8 * 5 + 4 * -6 - 3 = 13 below the staff's top, bass 8 * -1 + 4 * 6
    // - 3 = 13.
    const long long y = static_cast<long long>(loc.y) + m_pStaff->m_nTop[slot] + 8LL * clefOffset +
                        4LL * m_nPos - 3;
    // The sums are made in 64 bits and cut to half the 32-bit range, which leaves callers room to
    // add to the caret without overflow.
    auto clamp32 = [](long long v) {
        return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    m_ptCaret = CPoint{clamp32(loc.x + x), clamp32(y)};
    return m_ptCaret;
}

void CEditCursor::SetSelection(const CRect& rc) {
    m_rcSelect = rc;
    m_bTargetsValid = false;
}

// The note at the cursor's time and position, as SetCursor finds it.
static CNote* NoteAt(const CNoteTrack* track, int time, int pos) {
    return track ? track->FindNoteAt(time, pos) : nullptr;
}

void CEditCursor::StepUp() {
    // Without a track, first moves to a staff, which sets the line to its middle; the step then
    // counts from there.
    if (!m_pTrack) NextStaff();
    // Positions grow downward from middle C at 0, so up means a smaller number.
    --m_nPos;
    m_pNote = NoteAt(m_pTrack, m_nTime, m_nPos);
    UpdateCaret();
    m_bTargetsValid = false;
}

void CEditCursor::StepDown() {
    if (!m_pTrack) NextStaff();
    ++m_nPos;
    m_pNote = NoteAt(m_pTrack, m_nTime, m_nPos);
    UpdateCaret();
    m_bTargetsValid = false;
}

void CEditCursor::NextChord() {
    if (!m_pTrack) {
        NextStaff();
        return;
    }
    // The chord after the cursor's chord, or after the cursor's time when no chord starts there.
    const CNote* next = nullptr;
    if (m_posChord) {
        // Works on a copy, so m_posChord isn't altered by the search.
        POSITION p = m_posChord;
        next = m_pTrack->FirstOfNextChord(p);
    } else {
        // Stops at the first later note, which is the nearest one only while the track is in time
        // order.
        for (CNote* n : m_pTrack->ElementsAs<CNote>())
            if (n->m_nAbsTime > m_nTime) {
                next = n;
                break;
            }
    }
    if (next) {
        SetCursor(MeasureIndex(), StaffIndex(), next->m_nAbsTime);
        return;
    }
    CMusicDoc* score = Score();
    // The test keeps the cursor in place after the last chord of the score; NextMeasure alone
    // would send it back to the start of the last measure.
    if (score && m_pMeasure && m_pMeasure->m_nNum + 1 < score->GetMeasureCount()) NextMeasure();
}

void CEditCursor::NextAnalysisPlace() {
    CMusicDoc* score = Score();
    if (!score || !m_pMeasure || !m_pTrack) {
        NextChord();
        return;
    }
    // The first chord or analysis place of a measure after a time (-1: from its start).
    auto firstAfter = [&](int measure, int after) {
        // -1 means nothing found, since 0 is a valid time.
        int best = -1;
        const CMeasure* m = score->GetMeasure(measure);
        const int staff = StaffIndex();
        if (m && staff < m->GetSize())
            if (const CNoteTrack* t = m->GetStaff(staff)->GetLayer(score->m_nCurrentLayer))
                for (const CNote* n : t->ElementsAs<CNote>())
                    if (n->m_nAbsTime > after) {
                        best = n->m_nAbsTime;
                        break;
                    }
        // The list may hold fewer entries than the score has measures.
        if (measure < static_cast<int>(score->m_AnalysisPlaces.size()))
            for (int32_t t : score->m_AnalysisPlaces[static_cast<size_t>(measure)])
                if (t > after) {
                    // The earlier of chord and place wins: from time 0, with a chord at 480 and a
                    // place at 240, the result is 240. Leaving at the first hit relies on
                    // ascending places.
                    if (best < 0 || t < best) best = t;
                    break;
                }
        return best;
    };
    const int measure = MeasureIndex();
    const int here = firstAfter(measure, m_nTime);
    if (here >= 0) {
        SetCursor(measure, StaffIndex(), here);
        return;
    }
    if (measure + 1 >= score->GetMeasureCount()) return;
    // Searching after -1 lets time 0 count as a hit.
    const int there = firstAfter(measure + 1, -1);
    NextMeasure();
    // For 0 or -1 nothing is left to do, as NextMeasure has already put the cursor at time 0.
    if (there > 0) SetCursor(measure + 1, StaffIndex(), there);
}

void CEditCursor::PreviousChord() {
    if (!m_pTrack) {
        NextStaff();
        return;
    }
    const CNote* prev = nullptr;
    if (m_posChord) {
        POSITION p = m_posChord;
        prev = m_pTrack->FirstOfPrevChord(p);
    } else {
        // Takes a note only when its time differs from the one held, so it ends on the first note
        // of the last chord before the cursor: with notes at 0, 0, 240, 240 and the cursor at 300,
        // the first one at 240.
        for (CNote* n : m_pTrack->ElementsAs<CNote>())
            if (n->m_nAbsTime < m_nTime && (!prev || n->m_nAbsTime != prev->m_nAbsTime)) prev = n;
    }
    if (prev) {
        SetCursor(MeasureIndex(), StaffIndex(), prev->m_nAbsTime);
        return;
    }
    // In the first measure PreviousMeasure would stay there and jump to its last chord, which lies
    // ahead of the cursor.
    if (m_pMeasure && m_pMeasure->m_nNum > 0) PreviousMeasure();
}

void CEditCursor::NextStaff() {
    if (!m_pMeasure) NextMeasure();
    if (!m_pMeasure || m_pMeasure->GetSize() == 0) return;
    // On the last staff the cursor stays, but its time and line are still reset.
    MoveToStaff(m_pStaff ? std::min(m_pStaff->m_nNum + 1, m_pMeasure->GetSize() - 1) : 0);
}

// Needs a current measure and a valid staff index, as neither is checked here.
void CEditCursor::MoveToStaff(int staff) {
    const CClef* clef = m_pMeasure->GetStaff(staff)->m_ClefTrack.FirstClef();
    const int offset = clef ? clef->MiddleCOffset() : CClef::ClefOffset(Clef::Treble);
    // Treble gives 4 - 2 * 5 = -6 and bass 4 + 2 = 6, counted from middle C. Set before SetCursor,
    // which looks for a note on this line.
    m_nPos = static_cast<int16_t>(4 - 2 * offset);  // the staff's middle line
    SetCursor(m_pMeasure->m_nNum, staff, 0);
}

void CEditCursor::PreviousStaff() {
    if (!m_pMeasure) NextMeasure();
    if (!m_pMeasure) return;
    if (!m_pStaff) {
        NextStaff();
        return;
    }
    MoveToStaff(std::max(0, m_pStaff->m_nNum - 1));
}

// The staff index of the cursor carried into another measure: the same, or that measure's last.
static int StaffIn(const CMeasure* measure, int staff) {
    // The outer bound matters for a measure without staves, where the inner one gives -1.
    return std::max(0, std::min(staff, measure->GetSize() - 1));
}

// Goes to time 0 of the next measure, or of the first one if the cursor had none. In the last
// measure it returns to that measure's start.
void CEditCursor::NextMeasure() {
    CMusicDoc* score = Score();
    if (!score || score->GetMeasureCount() == 0) return;
    const int index =
        m_pMeasure ? std::min(m_pMeasure->m_nNum + 1, score->GetMeasureCount() - 1) : 0;
    SetCursor(index, StaffIn(score->GetMeasure(index), StaffIndex()), 0);
}

void CEditCursor::PreviousMeasure() {
    CMusicDoc* score = Score();
    if (!score || score->GetMeasureCount() == 0) return;
    if (!m_pMeasure) {
        NextMeasure();
        return;
    }
    const int index = std::max(0, m_pMeasure->m_nNum - 1);
    const int staff = StaffIn(score->GetMeasure(index), StaffIndex());
    // This first call resolves the track of the target measure; only then can its last chord be
    // found and the cursor moved there.
    SetCursor(index, staff, 0);
    POSITION pos = nullptr;
    const CNote* last = m_pTrack ? m_pTrack->LastChord(pos) : nullptr;
    if (last) SetCursor(index, staff, last->m_nAbsTime);
}

void CEditCursor::MeasureStart() {
    if (!m_pMeasure) return;
    SetCursor(MeasureIndex(), StaffIndex(), 0);
}

void CEditCursor::MeasureEnd() {
    if (!m_pMeasure) return;
    POSITION pos = nullptr;
    const CNote* last = m_pTrack ? m_pTrack->LastChord(pos) : nullptr;
    // The end is the start time of the last chord, or 0 in a measure without one.
    SetCursor(MeasureIndex(), StaffIndex(), last ? last->m_nAbsTime : 0);
}

void CEditCursor::ScoreStart() {
    CMusicDoc* score = Score();
    if (!score || score->GetMeasureCount() == 0) return;
    SetCursor(0, StaffIn(score->GetMeasure(0), StaffIndex()), 0);
}

void CEditCursor::ScoreEnd() {
    CMusicDoc* score = Score();
    if (!score || score->GetMeasureCount() == 0) return;
    const int last = score->GetMeasureCount() - 1;
    SetCursor(last, StaffIn(score->GetMeasure(last), StaffIndex()), 0);
    // Relies on the SetCursor call above having loaded the last measure's track.
    MeasureEnd();
}

// Looks only at notes that start exactly at the cursor's time; null when there is no track or no
// such note.
CNote* CEditCursor::NearestChordNote() const {
    if (!m_pTrack) return nullptr;
    CNote* best = nullptr;
    long long bestDistance = 0;
    for (CNote* n : m_pTrack->ElementsAs<CNote>()) {
        if (n->m_nAbsTime != m_nTime) continue;
        const long long d = std::llabs(static_cast<long long>(n->m_nPos) - m_nPos);
        // Ties go to an unlocked note, then to the higher one. With the cursor at -6 and notes at
        // -8 and -4, -8 wins, unless it is locked and -4 isn't.
        const bool better =
            !best || d < bestDistance || (d == bestDistance && best->m_bLocked && !n->m_bLocked) ||
            (d == bestDistance && best->m_bLocked == n->m_bLocked && n->m_nPos < best->m_nPos);
        if (better) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

void CEditCursor::SetLine(int pos) {
    // Limits pos to what the 16-bit m_nPos can hold, where a bare cast would wrap.
    m_nPos = static_cast<int16_t>(std::clamp(pos, INT16_MIN + 0, INT16_MAX + 0));
    m_pNote = NoteAt(m_pTrack, m_nTime, m_nPos);
    UpdateCaret();
    m_bTargetsValid = false;
}

// ---- targets -------------------------------------------------------------------

void CEditCursor::CollectTargets(int command) {
    // Reuses the list until a move or a new selection clears the flag.
    if (m_bTargetsValid) return;
    m_Targets.RemoveAll();
    CMusicDoc* score = Score();
    if (score) score->CollectTargets(*this, m_Targets, command, m_nTime, m_rcSelect, CPoint{});
    // Set without a score too, so an empty list counts as collected.
    m_bTargetsValid = true;
}
