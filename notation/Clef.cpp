// CClef and CClefTrack.
#include "notation/Clef.h"

#include "notation/Archive.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

// Holds the clefs of a staff and decides which of them are drawn. A clef's code goes through the
// archive and indexes two tables, one for its offset from middle C and one for its name. The
// track's RecalcLayout compares each clef's code with the one before it, starting from the last
// clef of the same staff in the previous measure, and leaves the result in m_bShown.
CClef::CClef(CNoteObject* owner, CPoint loc, int time, int clef) : m_nClef(clef) {
    m_pOwner = owner;
    m_Loc = loc;
    m_nAbsTime = time;
}

void CClef::Serialize(CArchive& ar) {
    CTimedNode::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteInt(m_nClef);
    else
        m_nClef = ar.ReadInt();
}

void CClef::CopyFrom(const CNoteObject& src) {
    CTimedNode::CopyFrom(src);
    const auto& s = static_cast<const CClef&>(src);
    m_nClef = s.m_nClef;
    m_bForceShow = s.m_bForceShow;
    m_bShown = s.m_bShown;
}

std::unique_ptr<CNoteObject> CClef::Clone() const {
    return CloneLeaf(*this);
}

void CClef::Dump(std::vector<std::string>& lines) const {
    CTimedNode::Dump(lines);
    lines.push_back(DumpLine("m_nClef", m_nClef));
}

int CClef::ClefOffset(int clef) {
    // Indexed by clef code, so the order must follow the Clef constants.
    static const int kOffsets[Clef::Count] = {5, 4, 3, 2, 1, 0, 0, -1, 2};
    return Clef::IsValid(clef) ? kOffsets[clef] : kOffsets[Clef::Treble];
}

std::string CClef::ClefName(int clef) {
    static const char* const kNames[Clef::Count] = {"Treble",       "Soprano", "Mezzo-Soprano",
                                                    "Alto",         "Tenor",   "Baritone (C)",
                                                    "Baritone (F)", "Bass",    "Percussion"};
    return Clef::IsValid(clef) ? kNames[clef] : std::string();
}

CClef* CClefTrack::FirstClef() const {
    POSITION pos;
    return static_cast<CClef*>(GetFirst(pos));
}

CClef* CClefTrack::LastClef() const {
    POSITION pos;
    return static_cast<CClef*>(GetLast(pos));
}

void CClefTrack::RecalcLayout() {
    // The clef in force before this track: the last clef of the same staff in the previous measure.
    const CClef* previous = nullptr;
    // Climbs the owners from track to staff to measure to score; if one cast fails, previous stays
    // null and the first clef is shown.
    auto* staff = dynamic_cast<CStaff*>(m_pOwner);
    auto* measure = staff ? dynamic_cast<CMeasure*>(staff->m_pOwner) : nullptr;
    auto* score = measure ? dynamic_cast<CMusicDoc*>(measure->m_pOwner) : nullptr;
    if (score) {
        if (auto* prev = static_cast<CMeasure*>(score->GetPrevOf(measure->m_nNum))) {
            if (auto* prevStaff = static_cast<CStaff*>(prev->GetAt(staff->m_nNum)))
                previous = prevStaff->m_ClefTrack.LastClef();
        }
    }
    for (CClef* clef : ElementsAs<CClef>()) {
        // After a treble clef (0), clefs 0, 7, 7 come out hidden, shown, hidden; m_bForceShow
        // keeps a repeated one visible.
        if (previous && previous->m_nClef == clef->m_nClef)
            clef->m_bShown = clef->m_bForceShow;
        else
            clef->m_bShown = true;
        previous = clef;
    }
}
