// CTrackList: an owned, doubly linked list of notation objects kept in time order.
#pragma once
#include <cstddef>
#include <vector>

#include "notation/NoteObject.h"

// A node of the list; a position is a pointer to one, null meaning none.
struct CListNode {
    CNoteObject* pObject = nullptr;
    CListNode* pNext = nullptr;
    CListNode* pPrev = nullptr;
};
using POSITION = CListNode*;

class CTrackList : public CNoteObject {
  public:
    using CNoteObject::CNoteObject;
    ~CTrackList() override;

    const char* GetClassName() const override { return "CTrackList"; }
    // Writes or reads the count and the element records.
    void Serialize(CArchive& ar) override;
    // Empties the list and takes the source's element pointers.
    void CopyFrom(const CNoteObject& src) override;
    void DetachAll() override { RemoveAll(); }
    // The track, then its element at the cursor's time, or every element in the selection.
    CNoteObject* CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                const CRect& select, CPoint origin) override;
    // A plain CTrackList with the same owner and element pointers.
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;
    void LinkChildren() override;

    // The class name of the elements this track holds in files.
    virtual const char* ElementClass() const { return nullptr; }

    // First element with the position on it; null when empty.
    CNoteObject* GetFirst(POSITION& pos) const;
    // Last element with the position on it; null when empty.
    CNoteObject* GetLast(POSITION& pos) const;
    // Moves to the following node and returns its element; at the end returns
    // null and leaves the position on the last node.
    CNoteObject* GetNext(POSITION& pos) const;
    // Moves to the preceding node and returns its element; at the head returns
    // null and leaves the position where it was.
    CNoteObject* GetPrev(POSITION& pos) const;
    // The element at a position (null position: null).
    static CNoteObject* GetAt(POSITION pos) { return pos ? pos->pObject : nullptr; }
    // First element whose time equals the given time; position unchanged when none.
    CNoteObject* FindAtTime(int time, POSITION& pos) const;
    // Inserts a timed node before the first element with a time at least its own.
    CNoteObject* InsertByTime(CNoteObject* node);
    // Adds a copy of each of another track's elements, owned by this track, by time; throws
    // std::bad_alloc when a copy cannot be made (the copies made so far stay in the track).
    void InsertCopiesOf(const CTrackList& from);
    // Unlinks a node if present; never deletes it.
    void Remove(CNoteObject* node);
    // Appends an element at the tail.
    POSITION AddTail(CNoteObject* node);
    // Inserts an element before a position (at the tail for a null position).
    POSITION InsertBefore(POSITION pos, CNoteObject* node);
    // Position of an element, or null.
    POSITION Find(const CNoteObject* node) const;
    // Unlinks every element without deleting any.
    void RemoveAll();
    // Deletes every element and empties the list.
    void DeleteAll();

    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }
    size_t GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    // The elements in list order.
    std::vector<CNoteObject*> Elements() const;
    // The elements cast to a class known to be theirs.
    template <typename T>
    std::vector<T*> ElementsAs() const {
        std::vector<T*> v;
        v.reserve(m_nCount);
        for (POSITION p = m_pHead; p; p = p->pNext) v.push_back(static_cast<T*>(p->pObject));
        return v;
    }

  protected:
    void DumpElements(std::vector<std::string>& lines) const;

  private:
    POSITION NewNode(CNoteObject* obj);
    void Unlink(POSITION pos);

    CListNode* m_pHead = nullptr;
    CListNode* m_pTail = nullptr;
    size_t m_nCount = 0;
};
