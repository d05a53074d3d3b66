// CTrackList.
#include "notation/TrackList.h"

#include <memory>
#include <new>

#include "notation/Archive.h"
#include "notation/ObjectIO.h"
#include "notation/PointerQueue.h"

// Every element still in the list is deleted here. A list that shares its pointers with another
// one must be emptied with RemoveAll first, or the same objects are deleted twice.
CTrackList::~CTrackList() {
    DeleteAll();
}

// The new node has null links and is not yet counted; AddTail and InsertBefore link it and raise
// m_nCount.
POSITION CTrackList::NewNode(CNoteObject* obj) {
    auto* n = new CListNode;
    n->pObject = obj;
    return n;
}

// A null neighbour marks an end of the list, so the head or tail pointer moves instead. The node
// is freed but not its object, so callers must read what they need from pos beforehand.
void CTrackList::Unlink(POSITION pos) {
    if (pos->pPrev)
        pos->pPrev->pNext = pos->pNext;
    else
        m_pHead = pos->pNext;
    if (pos->pNext)
        pos->pNext->pPrev = pos->pPrev;
    else
        m_pTail = pos->pPrev;
    delete pos;
    --m_nCount;
}

void CTrackList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_nCount);
        for (POSITION p = m_pHead; p; p = p->pNext) WriteObject(ar, p->pObject);
        return;
    }
    // Reading appends to what the list already holds. A count of zero is accepted even without an
    // element class.
    const uint32_t n = ar.ReadCount();
    if (n > 0 && !ElementClass()) throw CArchiveError("a list without an element class");
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<CNoteObject> obj = ReadObject(ar, ElementClass());
        // The unique_ptr lets go only after AddTail has succeeded, so an object is still freed if
        // allocating its node throws.
        AddTail(obj.get());
        obj.release();
    }
}

void CTrackList::CopyFrom(const CNoteObject& src) {
    CNoteObject::CopyFrom(src);
    const auto& s = static_cast<const CTrackList&>(src);
    // Copying onto itself must stop here, since RemoveAll would empty the source as well.
    if (&s == this) return;
    RemoveAll();
    // Only pointers are copied: both lists now name the same objects, and just one of them may
    // delete them.
    for (POSITION p = s.m_pHead; p; p = p->pNext) AddTail(p->pObject);
}

CNoteObject* CTrackList::CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                        const CRect& select, CPoint origin) {
    targets.Push(this);
    // An empty selection means the cursor's time decides, and at most the first element at that
    // time is added.
    if (select.IsEmpty()) {
        POSITION pos = nullptr;
        if (CNoteObject* item = FindAtTime(time, pos)) targets.Push(item);
        return this;
    }
    for (POSITION p = m_pHead; p; p = p->pNext)
        if (p->pObject->IntersectsRect(select, origin)) targets.Push(p->pObject);
    return this;
}

std::unique_ptr<CNoteObject> CTrackList::Clone() const {
    std::unique_ptr<CTrackList> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CTrackList>(m_pOwner);
            for (POSITION q = m_pHead; q; q = q->pNext) p->AddTail(q->pObject);
        })) {
        // The partial clone holds the source's own elements, so it is emptied before its
        // destructor could delete them.
        if (p) p->RemoveAll();
        return nullptr;
    }
    return p;
}

void CTrackList::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("count", static_cast<long long>(m_nCount)));
}

void CTrackList::LinkChildren() {
    for (POSITION p = m_pHead; p; p = p->pNext) {
        p->pObject->m_pOwner = this;
        p->pObject->LinkChildren();
    }
}

CNoteObject* CTrackList::GetFirst(POSITION& pos) const {
    pos = m_pHead;
    return pos ? pos->pObject : nullptr;
}

CNoteObject* CTrackList::GetLast(POSITION& pos) const {
    pos = m_pTail;
    return pos ? pos->pObject : nullptr;
}

// At the end pos stays on the last node, so a loop must stop on the null result and not on pos.
CNoteObject* CTrackList::GetNext(POSITION& pos) const {
    if (!pos || !pos->pNext) return nullptr;
    pos = pos->pNext;
    return pos->pObject;
}

CNoteObject* CTrackList::GetPrev(POSITION& pos) const {
    if (!pos || !pos->pPrev) return nullptr;
    pos = pos->pPrev;
    return pos->pObject;
}

CNoteObject* CTrackList::FindAtTime(int time, POSITION& pos) const {
    for (POSITION p = m_pHead; p; p = p->pNext) {
        if (static_cast<CTimedNode*>(p->pObject)->m_nAbsTime == time) {
            pos = p;
            return p->pObject;
        }
    }
    return nullptr;
}

void CTrackList::InsertCopiesOf(const CTrackList& from) {
    // Elements() returns a separate vector, so the nodes inserted below never extend this loop,
    // even when `from` is this track.
    for (CNoteObject* e : from.Elements()) {
        std::unique_ptr<CNoteObject> copy = e->Clone();
        if (!copy) throw std::bad_alloc();
        copy->m_pOwner = this;
        InsertByTime(copy.get());
        copy.release();
    }
}

CNoteObject* CTrackList::InsertByTime(CNoteObject* node) {
    const int t = static_cast<CTimedNode*>(node)->m_nAbsTime;
    // A node later than the tail is appended without a search; equal times go to the loop. With
    // times 0, 480 and 960, a new 480 fails this test and lands before the existing 480.
    if (!m_pTail || static_cast<CTimedNode*>(m_pTail->pObject)->m_nAbsTime < t) {
        AddTail(node);
        return node;
    }
    for (POSITION p = m_pHead; p; p = p->pNext) {
        if (static_cast<CTimedNode*>(p->pObject)->m_nAbsTime >= t) {
            InsertBefore(p, node);
            return node;
        }
    }
    AddTail(node);
    return node;
}

void CTrackList::Remove(CNoteObject* node) {
    if (POSITION p = Find(node)) Unlink(p);
}

POSITION CTrackList::AddTail(CNoteObject* node) {
    // The node is allocated before any link changes, so a failed allocation leaves the list as it
    // was.
    POSITION n = NewNode(node);
    n->pPrev = m_pTail;
    if (m_pTail)
        m_pTail->pNext = n;
    else
        m_pHead = n;
    m_pTail = n;
    ++m_nCount;
    return n;
}

POSITION CTrackList::InsertBefore(POSITION pos, CNoteObject* node) {
    if (!pos) return AddTail(node);
    POSITION n = NewNode(node);
    n->pNext = pos;
    n->pPrev = pos->pPrev;
    if (pos->pPrev)
        pos->pPrev->pNext = n;
    else
        m_pHead = n;
    // This comes last because the lines above still need the old pos->pPrev.
    pos->pPrev = n;
    ++m_nCount;
    return n;
}

POSITION CTrackList::Find(const CNoteObject* node) const {
    for (POSITION p = m_pHead; p; p = p->pNext)
        if (p->pObject == node) return p;
    return nullptr;
}

void CTrackList::RemoveAll() {
    while (m_pHead) Unlink(m_pHead);
}

void CTrackList::DeleteAll() {
    while (m_pHead) {
        // The object is fetched first because Unlink frees the node, and deleted last so that the
        // list never holds a pointer to a deleted object.
        CNoteObject* obj = m_pHead->pObject;
        Unlink(m_pHead);
        delete obj;
    }
}

std::vector<CNoteObject*> CTrackList::Elements() const {
    return ElementsAs<CNoteObject>();
}

void CTrackList::DumpElements(std::vector<std::string>& lines) const {}
