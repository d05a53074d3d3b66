// CEditCursor: placing the cursor on a measure, staff and time.
#include "EditCursor.h"

#include "Harmony.h"
#include "Measure.h"
#include "MidiEvent.h"
#include "MusicDoc.h"
#include "Staff.h"
#include "Tempo.h"
#include "TextBlock.h"

CEditCursor::CEditCursor(CMusicDoc* score) {
    m_pOwner = score;
}

CMusicDoc* CEditCursor::Score() const {
    return static_cast<CMusicDoc*>(m_pOwner);
}

int CEditCursor::MeasureIndex() const {
    return m_pMeasure ? m_pMeasure->m_nNum : 0;
}

int CEditCursor::StaffIndex() const {
    return m_pStaff ? m_pStaff->m_nNum : 0;
}

void CEditCursor::Reset() {
    m_pMeasure = nullptr;
    m_pStaff = nullptr;
    m_pTrack = nullptr;
    m_pNote = nullptr;
    m_posChord = nullptr;
    m_pTempo = nullptr;
    m_pText = nullptr;
    m_pHarmony = nullptr;
    m_pMidiEvent = nullptr;
    m_pClef = nullptr;
    m_nTime = 0;
    m_nValue = 4;
    m_nTuplet = 0;
    m_rcSelect.SetEmpty();
    m_ptCaret = {};
    m_nFollowUp = -1;
    m_Targets.RemoveAll();
    m_bTargetsValid = false;
}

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
    m_pTempo = static_cast<CTempo*>(m_pMeasure->m_pTempoTrack->FindAtTime(time, pos));
    m_pText = static_cast<CTextBlock*>(m_pMeasure->m_pTextTrack->FindAtTime(time, pos));
    m_pHarmony = static_cast<CHarmony*>(m_pMeasure->m_pHarmonyTrack->FindAtTime(time, pos));
    m_pMidiEvent = static_cast<CMidiEvent*>(m_pMeasure->m_pMidiTrack->FindAtTime(time, pos));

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
        if (m_pTrack->FindAtTime(time, chord)) m_posChord = chord;
        m_pNote = m_pTrack->FindNoteAt(time, m_nPos);
    }
    m_bTargetsValid = false;
}

void CEditCursor::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("measure", MeasureIndex()));
    lines.push_back(DumpLine("staff", StaffIndex()));
    lines.push_back(DumpLine("m_nTime", m_nTime));
    lines.push_back(DumpLine("m_nPos", m_nPos));
}
