// CBarline.
#include "notation/Barline.h"

#include "notation/Archive.h"

// Reads, writes, copies and dumps the one integer a barline adds to its base class; CopyFrom casts
// its source unchecked, so that must be a CBarline.
void CBarline::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar.WriteInt(m_nBarline);
    else
        m_nBarline = ar.ReadInt();
}

void CBarline::CopyFrom(const CNoteObject& src) {
    CNoteObject::CopyFrom(src);
    m_nBarline = static_cast<const CBarline&>(src).m_nBarline;
}

std::unique_ptr<CNoteObject> CBarline::Clone() const {
    return CloneLeaf(*this);
}

void CBarline::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_nBarline", m_nBarline));
}
