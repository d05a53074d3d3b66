// CTrackArray.
#include "notation/TrackArray.h"

#include <algorithm>

#include "notation/Archive.h"
#include "notation/ObjectIO.h"

// Owns its children through raw pointers and deletes those still held on destruction. Clone and
// CopyFrom share child pointers instead of duplicating the children, so one of the two arrays has
// to give them up through DetachAll before both are destroyed. InsertChild and RemoveChild take a
// child's m_nNum as its index, and RecalcLayout brings the numbers back in line after a change.
CTrackArray::~CTrackArray() {
    DeleteAll();
}

void CTrackArray::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar.WriteInt(m_nNum);
    else
        m_nNum = ar.ReadInt();
}

void CTrackArray::SerializeChildren(CArchive& ar, const char* elementClass) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_Children.size());
        for (CTrackArray* c : m_Children) WriteObject(ar, c);
        return;
    }
    const uint32_t n = ar.ReadCount();
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<CNoteObject> obj = ReadObject(ar, elementClass);
        // The pointer is stored before obj releases it: if push_back throws, obj still frees the
        // element.
        m_Children.push_back(static_cast<CTrackArray*>(obj.get()));
        obj.release();
    }
}

void CTrackArray::CopyFrom(const CNoteObject& src) {
    CNoteObject::CopyFrom(src);
    const auto& s = static_cast<const CTrackArray&>(src);
    m_nNum = s.m_nNum;
    // The previous pointers are dropped without deleting the children behind them.
    if (&s != this) m_Children = s.m_Children;
}

void CTrackArray::RecalcLayout() {
    for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->m_nNum = static_cast<int32_t>(i);
}

std::unique_ptr<CNoteObject> CTrackArray::Clone() const {
    std::unique_ptr<CTrackArray> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CTrackArray>(m_pOwner);
            p->CopyFrom(*this);
        })) {
        // A partial copy must let go of shared pointers first, or its destructor would delete
        // children that the source still holds.
        if (p) p->DetachAll();
        return nullptr;
    }
    return p;
}

void CTrackArray::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_nNum", m_nNum));
}

void CTrackArray::LinkChildren() {
    for (CTrackArray* c : m_Children) {
        c->m_pOwner = this;
        c->LinkChildren();
    }
}

CTrackArray* CTrackArray::GetAt(int i) const {
    if (m_Children.empty()) return nullptr;
    if (i >= 0 && i < GetSize()) return m_Children[static_cast<size_t>(i)];
    return m_Children.back();
}

CTrackArray* CTrackArray::GetNextOf(int i) const {
    // An index of -1 is accepted and yields child 0. With three children, index 2 gives null
    // because 2 + 1 reaches the size.
    if (i < -1 || i + 1 >= GetSize()) return nullptr;
    return m_Children[static_cast<size_t>(i + 1)];
}

CTrackArray* CTrackArray::GetPrevOf(int i) const {
    // An index equal to the size is accepted: with three children, 3 yields child 2.
    if (i <= 0 || i > GetSize()) return nullptr;
    return m_Children[static_cast<size_t>(i - 1)];
}

CTrackArray* CTrackArray::InsertChild(CTrackArray* child) {
    try {
        // With three children, a number of 7 becomes 3 and appends, while -2 becomes 0 and goes in
        // front.
        const int at = std::clamp(child->m_nNum, 0, GetSize());
        m_Children.insert(m_Children.begin() + at, child);
        return child;
    } catch (const std::bad_alloc&) {
        Prompts().Message(kGenericMemoryError, EPromptIcon::Error);
        delete child;
        return nullptr;
    }
}

void CTrackArray::RemoveChild(CTrackArray* child) {
    const int i = child->m_nNum;
    if (i >= 0 && i < GetSize() && m_Children[static_cast<size_t>(i)] == child) {
        m_Children.erase(m_Children.begin() + i);
        return;
    }
    // The number is stale: remove the pointer wherever it is.
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it != m_Children.end()) m_Children.erase(it);
}

void CTrackArray::DeleteAll() {
    // Swapping the pointers out first leaves the array empty while the child destructors run.
    std::vector<CTrackArray*> children;
    children.swap(m_Children);
    for (CTrackArray* c : children) delete c;
}
