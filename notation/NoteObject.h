// Base classes of every notation object: CNoteObject, CNode and CTimedNode.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "notation/Geometry.h"

class CArchive;
class CEditAction;
class CEditCursor;
class CQueue;

class CNoteObject {
  public:
    CNoteObject() = default;
    explicit CNoteObject(CNoteObject* owner) : m_pOwner(owner) {}
    virtual ~CNoteObject() = default;
    CNoteObject(const CNoteObject&) = delete;
    CNoteObject& operator=(const CNoteObject&) = delete;

    // The class name under which the object is stored.
    virtual const char* GetClassName() const { return "CNoteObject"; }
    // Writes or reads the object's persistent fields (base fields first).
    virtual void Serialize(CArchive& ar);

    // Copies the fields of an object of the same class into this one.
    virtual void CopyFrom(const CNoteObject& src);
    // Marks the document that holds this object as modified.
    virtual void SetModified();
    // Recomputes derived data after a change.
    virtual void RecalcLayout() {}
    // Carries out an edit action; returns the number of changes made.
    virtual int DoAction(CEditAction& action) { return 0; }
    // Empties a container without deleting its children.
    virtual void DetachAll() {}
    // Adds the objects an action applies to; containers pass the call on.
    virtual CNoteObject* CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                        const CRect& select, CPoint origin);
    // True when this object lies in the rectangle (moved by origin).
    virtual bool IntersectsRect(const CRect& rc, CPoint origin) const { return true; }
    // A new copy (shallow for containers); null when memory runs out.
    virtual std::unique_ptr<CNoteObject> Clone() const;
    // Appends one text line per field.
    virtual void Dump(std::vector<std::string>& lines) const;
    // Sets the owner links of the children and their descendants.
    virtual void LinkChildren() {}

    CNoteObject* m_pOwner = nullptr;
};

class CNode : public CNoteObject {
  public:
    using CNoteObject::CNoteObject;
    const char* GetClassName() const override { return "CNode"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    bool IntersectsRect(const CRect& rc, CPoint origin) const override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    CPoint m_Loc;
};

class CTimedNode : public CNode {
  public:
    using CNode::CNode;
    const char* GetClassName() const override { return "CTimedNode"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    int32_t m_nAbsTime = 0;
};

// Formats one dump line.
std::string DumpLine(const char* name, long long value);
std::string DumpLine(const char* name, const std::string& value);
std::string DumpLine(const char* name, CPoint p);
std::string DumpLine(const char* name, const CRect& r);

// Runs an allocation; on memory exhaustion shows the generic memory message and
// returns false.
template <typename F>
bool TryAllocate(F&& f);

#include <new>

#include "notation/Prompts.h"
template <typename F>
bool TryAllocate(F&& f) {
    try {
        f();
        return true;
    } catch (const std::bad_alloc&) {
        Prompts().Message(kGenericMemoryError, EPromptIcon::Error);
        return false;
    }
}

// A complete copy of a leaf object of class T; null (after the memory message) when
// memory runs out.
template <typename T>
std::unique_ptr<CNoteObject> CloneLeaf(const T& src) {
    std::unique_ptr<T> p;
    if (!TryAllocate([&] { p = std::make_unique<T>(); })) return nullptr;
    p->CopyFrom(src);
    return p;
}
