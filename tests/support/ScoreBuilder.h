// Small helpers that build scores in code for tests.
#pragma once
#include <memory>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

// Appends a measure with the given number of default staffs (two layers, treble clef, C major).
inline CMeasure* AddTestMeasure(CMusicDoc& score, int staffs = 1) {
    auto* m = new CMeasure(&score);
    m->m_nNum = score.GetMeasureCount();
    score.InsertChild(m);
    for (int s = 0; s < staffs; ++s) {
        auto* st = new CStaff(m);
        st->m_nNum = s;
        m->InsertChild(st);
    }
    return m;
}

// Appends a note to a layer of a staff of a measure, with pitch from the staff's key.
inline CNote* AddTestNote(CMeasure* m, int staff, int layer, int value, int pos, int dots = 0,
                          int tuplet = 0, int chromStat = 0) {
    CNoteTrack* t = m->GetStaff(staff)->GetLayer(layer);
    int time = 0;
    POSITION p;
    if (CNote* last = t->LastChord(p)) time = last->m_nAbsTime + last->m_nDuration;
    auto* n = new CNote(t, time, value, pos, tuplet);
    n->m_nDot = static_cast<uint8_t>(dots);
    n->m_nChromStat = static_cast<int16_t>(chromStat);
    n->ComputeDuration();
    n->RestorePitch(m->GetStaff(staff)->m_Key.m_nKey);
    t->InsertSorted(n);
    return n;
}
