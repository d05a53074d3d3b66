// Base classes of every notation object.
#include "notation/NoteObject.h"

#include "notation/Archive.h"
#include "notation/PointerQueue.h"

// Gives notation objects their shared behaviour: an owner link, a location, a start time, and
// saving, copying and dumping of these. Each override calls its base first, so base fields lead in
// the stream and in the dump. Copying includes the owner link, so a clone names the source's owner
// until its caller changes it. The DumpLine overloads turn one field into one line of text.
void CNoteObject::Serialize(CArchive&) {}

void CNoteObject::CopyFrom(const CNoteObject& src) {
    m_pOwner = src.m_pOwner;
}

void CNoteObject::SetModified() {
    // The call climbs the owner links and has no effect if it reaches an ownerless object that
    // does not override it.
    if (m_pOwner) m_pOwner->SetModified();
}

CNoteObject* CNoteObject::CollectTargets(CEditCursor&, CQueue& targets, int, int, const CRect&,
                                         CPoint) {
    targets.Push(this);
    return this;
}

std::unique_ptr<CNoteObject> CNoteObject::Clone() const {
    std::unique_ptr<CNoteObject> p;
    TryAllocate([&] { p = std::make_unique<CNoteObject>(m_pOwner); });
    return p;
}

void CNoteObject::Dump(std::vector<std::string>&) const {}

void CNode::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar.WritePoint(m_Loc);
    else
        m_Loc = ar.ReadPoint();
}

void CNode::CopyFrom(const CNoteObject& src) {
    CNoteObject::CopyFrom(src);
    // The cast is unchecked, so src must be a CNode or derived from it.
    m_Loc = static_cast<const CNode&>(src).m_Loc;
}

bool CNode::IntersectsRect(const CRect& rc, CPoint origin) const {
    return rc.Contains({m_Loc.x + origin.x, m_Loc.y + origin.y});
}

std::unique_ptr<CNoteObject> CNode::Clone() const {
    return CloneLeaf(*this);
}

void CNode::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_Loc", m_Loc));
}

void CTimedNode::Serialize(CArchive& ar) {
    CNode::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteInt(m_nAbsTime);
    else
        m_nAbsTime = ar.ReadInt();
}

void CTimedNode::CopyFrom(const CNoteObject& src) {
    CNode::CopyFrom(src);
    m_nAbsTime = static_cast<const CTimedNode&>(src).m_nAbsTime;
}

std::unique_ptr<CNoteObject> CTimedNode::Clone() const {
    return CloneLeaf(*this);
}

void CTimedNode::Dump(std::vector<std::string>& lines) const {
    CNode::Dump(lines);
    lines.push_back(DumpLine("m_nAbsTime", m_nAbsTime));
}

std::string DumpLine(const char* name, long long value) {
    return std::string(name) + " = " + std::to_string(value);
}

std::string DumpLine(const char* name, const std::string& value) {
    std::string out = std::string(name) + " = \"";
    // Escaping runs on the UTF-8 text, where the bytes of quotes, backslashes and line breaks do
    // not occur inside multi-byte characters. Escaped line breaks keep each field on one line.
    for (char c : AnsiToUtf8(value)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

std::string DumpLine(const char* name, CPoint p) {
    return std::string(name) + " = (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string DumpLine(const char* name, const CRect& r) {
    return std::string(name) + " = (" + std::to_string(r.left) + ", " + std::to_string(r.top) +
           ", " + std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}
