// CTextBlock.
#include "notation/TextBlock.h"

#include "notation/Archive.h"

// Builds, stores, copies and dumps one text block, with CTimedNode handling its part first. A
// block built from a text starts with both automatic flags on, while a default-constructed one has
// them off until Serialize or CopyFrom fills them.
CTextBlock::CTextBlock(CNoteObject* owner, int time, const std::string& text)
    : m_Text(text), m_bAutoSize(1), m_bAutoLoc(1) {
    m_pOwner = owner;
    m_nAbsTime = time;
}

void CTextBlock::Serialize(CArchive& ar) {
    CTimedNode::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_Text);
        ar.WriteRect(m_Rect);
        ar.WriteInt(m_nEncl);
        ar.WriteInt(m_bAutoSize);
        ar.WriteInt(m_bAutoLoc);
    } else {
        // This order mirrors the writes above; a new field must be added to both branches at the
        // same place.
        m_Text = ar.ReadString();
        m_Rect = ar.ReadRect();
        m_nEncl = ar.ReadInt();
        m_bAutoSize = ar.ReadInt();
        m_bAutoLoc = ar.ReadInt();
    }
}

void CTextBlock::CopyFrom(const CNoteObject& src) {
    CTimedNode::CopyFrom(src);
    // The cast is unchecked, so the source must really be a CTextBlock.
    const auto& s = static_cast<const CTextBlock&>(src);
    m_Text = s.m_Text;
    m_Rect = s.m_Rect;
    m_nEncl = s.m_nEncl;
    m_bAutoSize = s.m_bAutoSize;
    m_bAutoLoc = s.m_bAutoLoc;
}

std::unique_ptr<CNoteObject> CTextBlock::Clone() const {
    return CloneLeaf(*this);
}

void CTextBlock::Dump(std::vector<std::string>& lines) const {
    CTimedNode::Dump(lines);
    lines.push_back(DumpLine("m_Text", m_Text));
    lines.push_back(DumpLine("m_Rect", m_Rect));
    lines.push_back(DumpLine("m_nEncl", m_nEncl));
    lines.push_back(DumpLine("m_bAutoSize", m_bAutoSize));
    lines.push_back(DumpLine("m_bAutoLoc", m_bAutoLoc));
}
