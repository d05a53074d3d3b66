// Note groups: grouping by beats, stem direction, note placement, stem length and beam slope.
#include "render/NoteGroup.h"

#include <algorithm>
#include <cmath>

#include "notation/Meter.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "render/ScoreLayout.h"

namespace {

// Turns a time-ordered note track into groups of chords and works out each group's geometry.
// BuildNoteGroups collects notes with equal start times into chords, then runs beamable chords
// together up to the next beat start. Layout fixes the stem direction, places the notes and
// measures the stem, while Shape works from notes that already have positions and adds the beam.
// The order matters, because placing seconds reads the stem direction, and stem length and beam
// read the placed y values. The groups hold pointers to the track's own notes, so placing a group
// writes into those notes.
bool Beamable(const CNote& n) {
    return (n.m_nValue >= NoteValue::Eighth && n.m_nValue <= NoteValue::HundredTwentyEighth) ||
           n.m_nTuplet != Tuplet::None;
}

// The first entry counts even when it is 0, since a measure normally opens at time 0. A 0 in any
// later entry marks the end of the list.
bool IsBeatStart(const CMeter& meter, int time) {
    for (int i = 0; i < CMeter::kMaxBeats - 1; ++i) {
        if (i > 0 && meter.m_nBeatStart[i] == 0) break;
        if (meter.m_nBeatStart[i] == time) return true;
    }
    return false;
}

}  // namespace

std::vector<CNoteGroup> BuildNoteGroups(const CNoteTrack& track, const CMeter& meter) {
    std::vector<std::vector<CNote*>> chords;
    for (POSITION p = track.GetHeadPosition(); p; p = p->pNext) {
        auto* n = static_cast<CNote*>(p->pObject);
        // Only neighbours are compared, so notes of one chord must follow each other in the track.
        if (chords.empty() || chords.back().front()->m_nAbsTime != n->m_nAbsTime)
            chords.emplace_back();
        chords.back().push_back(n);
    }
    std::vector<CNoteGroup> groups;
    size_t i = 0;
    while (i < chords.size()) {
        CNoteGroup g;
        g.m_Chords.push_back(std::move(chords[i]));
        ++i;
        if (Beamable(*g.m_Chords.front().front())) {
            // The first chord of a group is not tested against the beat starts, only those that
            // would join it. With beat starts 0 and 480, eighths at 0, 240, 480 and 720 give the
            // groups 0, 240 and 480, 720. The first note of each chord decides for the whole
            // chord.
            while (i < chords.size() && Beamable(*chords[i].front()) &&
                   !IsBeatStart(meter, chords[i].front()->m_nAbsTime)) {
                g.m_Chords.push_back(std::move(chords[i]));
                ++i;
            }
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

int CNoteGroup::ChordValue(size_t chord) const {
    return m_Chords[chord].front()->m_nValue;
}

void CNoteGroup::Layout(const CGroupPlacement& place) {
    SetStemDirection(place.bTwoLayers, place.nLayer, layout::MiddleLinePos(place.nClefOffset));
    PlaceNotes(place);
    ComputeStemLength();
}

void CNoteGroup::Shape(bool twoLayers, int layer, int middlePos) {
    SetStemDirection(twoLayers, layer, middlePos);
    ComputeStemLength();
    if (!IsSingleChord()) ComputeBeam();
}

void CNoteGroup::SetStemDirection(bool twoLayers, int layer, int middlePos) {
    m_nMiddlePos = middlePos;
    if (twoLayers) {
        // With two layers the direction ignores the pitches: layer 0 points up and the other down,
        // which keeps their stems apart.
        m_bStemUp = layer == 0;
        return;
    }
    // Rests carry no meaningful position; they count only when the group has nothing else.
    int count = 0, hi = 0, lo = 0;
    // Found in a pass of its own, because the loop below must know whether to skip a rest before
    // it meets the first note.
    bool anyNote = false;
    for (const auto& c : m_Chords)
        for (const CNote* n : c) anyNote = anyNote || !n->IsRest();
    for (const auto& c : m_Chords) {
        for (const CNote* n : c) {
            if (anyNote && n->IsRest()) continue;
            if (count == 0) hi = lo = n->m_nPos;
            hi = std::min<int>(hi, n->m_nPos);
            lo = std::max<int>(lo, n->m_nPos);
            ++count;
        }
    }
    // Positions grow downwards, so a positive distance lies below the middle line and turns the
    // stem up. Outer notes 3 above and 5 below give -3 + 5 = 2, stems up; a sum of 0 turns them
    // down.
    if (count == 1)
        m_bStemUp = hi - middlePos > 0;
    else
        m_bStemUp = (hi - middlePos) + (lo - middlePos) > 0;
}

void CNoteGroup::PlaceNotes(const CGroupPlacement& place) {
    if (!place.bRecompute) {
        bool stored = true;
        // Stored positions are used when every note has one within reach of the staff.
        auto usable = [](const CPoint& p) {
            // Widened before abs, as the absolute value of the smallest int does not fit an int.
            return std::abs(static_cast<long long>(p.x)) <= layout::kCoordLimit &&
                   std::abs(static_cast<long long>(p.y)) <= layout::kCoordLimit;
        };
        for (const auto& c : m_Chords)
            for (const CNote* n : c)
                stored = stored && n->m_Loc.x != 0 && usable(n->m_Loc) && usable(n->m_ptDot);
        // One note without a usable position is enough to have the whole group placed again.
        if (stored) return;
    }
    for (auto& chord : m_Chords) {
        const int x =
            layout::TimeToX(chord.front()->m_nAbsTime, place.nWidth, place.nMargin, place.nLength);
        for (CNote* n : chord) {
            n->m_Loc.x = x;
            if (n->IsRest())
                n->m_Loc.y = place.bTwoLayers ? (place.nLayer == 0 ? 0 : 32) : 16;
            else
                n->m_Loc.y = layout::PosToY(n->m_nPos, place.nClefOffset);
            n->m_nAccOffset = 0;
        }
        // Seconds: the upper (stems up) or lower (stems down) note of a second moves aside.
        const int count = static_cast<int>(chord.size());
        bool prevMoved = false;
        for (int k = 1; k < count; ++k) {
            const int idx = m_bStemUp ? k : count - 1 - k;
            const int prevIdx = m_bStemUp ? k - 1 : count - k;
            CNote* n = chord[idx];
            const int diff = std::abs(n->m_nPos - chord[prevIdx]->m_nPos);
            // After a moved note the next one stays in the column, so a cluster alternates: of
            // three adjacent notes only the middle one moves. A difference of 0, two notes on one
            // staff position, counts as a second too.
            if (diff <= 1 && !prevMoved) {
                n->m_Loc.x += m_bStemUp ? 8 : -8;
                prevMoved = true;
            } else {
                prevMoved = false;
            }
        }
        // Dots beside the head, in the space above a line note, aligned in the chord.
        int dotX = INT32_MIN;
        for (CNote* n : chord) {
            if (n->m_nDot == 0) continue;
            const bool onLine = (n->m_Loc.y % 8) == 0;
            n->m_ptDot = CPoint{n->m_Loc.x + 11, onLine ? n->m_Loc.y - 4 : n->m_Loc.y};
            // The rightmost dot sets the column, so a head shifted by a second pushes the dots of
            // the whole chord.
            dotX = std::max(dotX, n->m_ptDot.x);
        }
        for (CNote* n : chord)
            if (n->m_nDot != 0) n->m_ptDot.x = dotX;
    }
}

void CNoteGroup::ComputeStemLength() {
    const std::vector<CNote*>& first = m_Chords.front();
    const CNote* F = first.front();
    const CNote* T = first.back();
    const int yF = F->m_Loc.y, yT = T->m_Loc.y;
    const int value = F->m_nValue;
    long long len;
    if (m_bStemUp) {
        // E is the y where the stem should end. The length runs from the chord's lowest note, so
        // it includes the height of the chord: notes at 24 and 8 with a beam give E = -20 and
        // length 44. From y 44 down, the stem is stretched to the middle line at 16.
        int E = yT - 28;
        if (yT >= 44)
            E = 16;
        else if (yT < 16 && IsSingleChord())
            E = yT - 20;
        len = static_cast<long long>(yF) - E;
    } else {
        int E;
        if (yF <= -12) {
            E = 16;
        } else if (!IsSingleChord()) {
            E = yF + 28;
        } else if (first.size() == 1) {
            E = yT + 28;
        } else {
            E = yF + 14;
            const int yL = LastNote()->m_Loc.y;
            if (yF + 14 - yL < 28) E = yL + 28;
        }
        len = static_cast<long long>(E) - yT;
    }
    // Flags of short values need a longer stem (in either direction).
    if (value >= 8 && value <= 10) len += 8 * (value - 7);
    m_nStemLength = static_cast<int>(std::clamp<long long>(len, -100000, 100000));
}

CNote* CNoteGroup::StemNote(size_t chord) const {
    return m_bStemUp ? m_Chords[chord].front() : m_Chords[chord].back();
}

int CNoteGroup::StemX(size_t chord) const {
    const CNote* n = StemNote(chord);
    return m_bStemUp ? n->m_Loc.x + 8 : n->m_Loc.x;
}

int CNoteGroup::StemEndY() const {
    return m_bStemUp ? m_Chords.front().front()->m_Loc.y - m_nStemLength
                     : m_Chords.front().back()->m_Loc.y + m_nStemLength;
}

double CNoteGroup::BeamY(double x) const {
    const double y0 = StemEndY();
    // The slope is run per rise, so a flat beam is infinite. A slope of 0 means the first and last
    // stems share an x, and must not reach the division below.
    if (std::isinf(m_dSlope) || m_dSlope == 0.0) return y0;
    return y0 + (x - StemEndX()) / m_dSlope;
}

void CNoteGroup::ComputeBeam() {
    // Flat when the lowest notes alternate in the last window of four chords.
    const size_t n = m_Chords.size();
    m_bFlatBeam = false;
    if (n >= 4 && n % 2 == 0) {
        auto low = [&](size_t i) { return m_Chords[i].front()->m_Loc.y; };
        m_bFlatBeam = low(n - 4) == low(n - 2) && low(n - 3) == low(n - 1);
    }
    const int rise = StemNote(n - 1)->m_Loc.y - StemNote(0)->m_Loc.y;
    const int limited = std::clamp(rise, -8, 8);
    if (rise < -8 && m_bStemUp) m_nStemLength += rise + 8;
    if (rise > 8 && !m_bStemUp) m_nStemLength += rise - 8;
    if (limited == 0 || m_bFlatBeam)
        m_dSlope = std::numeric_limits<double>::infinity();
    else
        m_dSlope = static_cast<double>(StemX(n - 1) - StemX(0)) / limited;
    // Clearance: keep the beam at least two spaces away from the outermost note.
    int highest = INT32_MAX, lowest = INT32_MIN;
    for (const auto& c : m_Chords)
        for (const CNote* note : c) {
            if (note->IsRest()) continue;
            highest = std::min(highest, note->m_Loc.y);
            lowest = std::max(lowest, note->m_Loc.y);
        }
    // A group of rests alone has no note to keep clear of.
    if (highest == INT32_MAX) return;
    const int yF = m_Chords.front().front()->m_Loc.y;
    const int yT = m_Chords.front().back()->m_Loc.y;
    if (m_bStemUp) {
        if (highest - 16 < yF - m_nStemLength) m_nStemLength = yF - (highest - 16);
    } else {
        if (yT + m_nStemLength < lowest + 16) m_nStemLength = lowest - yT + 16;
    }
}
