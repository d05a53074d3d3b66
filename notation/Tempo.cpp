// CTempo.
#include "notation/Tempo.h"

#include "notation/Archive.h"

// Carries one tempo mark through files, copies and dumps, with CTimedNode handling its own part
// before the two tempo integers.
CTempo::CTempo(CNoteObject* owner, CPoint loc, int time, int tempo, int noteValue)
    : m_nTempo(tempo), m_nNoteValue(noteValue) {
    m_pOwner = owner;
    m_Loc = loc;
    m_nAbsTime = time;
}

void CTempo::Serialize(CArchive& ar) {
    CTimedNode::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(m_nTempo);
        ar.WriteInt(m_nNoteValue);
    } else {
        // The values must be read in the order they were written: WriteInt gets no field name, so
        // swapping these two reads would exchange tempo and note value.
        m_nTempo = ar.ReadInt();
        m_nNoteValue = ar.ReadInt();
    }
}

void CTempo::CopyFrom(const CNoteObject& src) {
    CTimedNode::CopyFrom(src);
    const auto& s = static_cast<const CTempo&>(src);
    m_nTempo = s.m_nTempo;
    m_nNoteValue = s.m_nNoteValue;
}

std::unique_ptr<CNoteObject> CTempo::Clone() const {
    return CloneLeaf(*this);
}

void CTempo::Dump(std::vector<std::string>& lines) const {
    CTimedNode::Dump(lines);
    lines.push_back(DumpLine("m_nTempo", m_nTempo));
    lines.push_back(DumpLine("m_nNoteValue", m_nNoteValue));
}
