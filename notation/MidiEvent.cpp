// CMidiEvent.
#include "notation/MidiEvent.h"

#include "notation/Archive.h"

// Stores, copies and prints a timed event of four raw bytes, leaving the time and position to
// CTimedNode. The bytes are not checked or interpreted here.
CMidiEvent::CMidiEvent(CNoteObject* owner, CPoint loc, int time, uint8_t b0, uint8_t b1, uint8_t b2,
                       uint8_t b3)
    : m_nMidiEvent{b0, b1, b2, b3} {
    m_pOwner = owner;
    m_Loc = loc;
    m_nAbsTime = time;
}

// The base fields come first, then the four bytes in index order, in both directions.
void CMidiEvent::Serialize(CArchive& ar) {
    CTimedNode::Serialize(ar);
    for (uint8_t& b : m_nMidiEvent) {
        if (ar.IsStoring())
            ar.WriteByte(b);
        else
            b = ar.ReadByte();
    }
}

void CMidiEvent::CopyFrom(const CNoteObject& src) {
    CTimedNode::CopyFrom(src);
    const auto& s = static_cast<const CMidiEvent&>(src);
    for (int i = 0; i < 4; ++i) m_nMidiEvent[i] = s.m_nMidiEvent[i];
}

std::unique_ptr<CNoteObject> CMidiEvent::Clone() const {
    return CloneLeaf(*this);
}

void CMidiEvent::Dump(std::vector<std::string>& lines) const {
    CTimedNode::Dump(lines);
    // to_string widens each byte to an integer, so a status of 0xB0 prints as 176.
    lines.push_back("m_nMidiEvent[] = " + std::to_string(m_nMidiEvent[0]) + " " +
                    std::to_string(m_nMidiEvent[1]) + " " + std::to_string(m_nMidiEvent[2]) + " " +
                    std::to_string(m_nMidiEvent[3]));
}
