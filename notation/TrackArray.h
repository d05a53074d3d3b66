// CTrackArray: an owned array of notation objects indexed by m_nNum.
#pragma once
#include <vector>

#include "notation/NoteObject.h"

class CTrackArray : public CNoteObject {
  public:
    using CNoteObject::CNoteObject;
    ~CTrackArray() override;

    const char* GetClassName() const override { return "CTrackArray"; }
    void Serialize(CArchive& ar) override;
    // Empties the array, copies m_nNum and takes the source's child pointers.
    void CopyFrom(const CNoteObject& src) override;
    // Renumbers the children by index.
    void RecalcLayout() override;
    void DetachAll() override { m_Children.clear(); }
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;
    void LinkChildren() override;

    // Starts playing the children from first to last index.
    virtual void Play(int first, int last) {}
    // Stops playing.
    virtual void Stop() {}
    // Pauses playing.
    virtual void Pause() {}

    // Null when empty; child i when in range; else the last child.
    CTrackArray* GetAt(int i) const;
    // Child i+1, or null when i is the last index.
    CTrackArray* GetNextOf(int i) const;
    // Child i-1, or null when i <= 0.
    CTrackArray* GetPrevOf(int i) const;
    // Inserts a child at its m_nNum (clamped to the array); null and the child
    // deleted when memory runs out. The caller renumbers with RecalcLayout.
    CTrackArray* InsertChild(CTrackArray* child);
    // Removes the pointer at the child's m_nNum; never deletes it.
    void RemoveChild(CTrackArray* child);
    // Deletes every child and empties the array.
    void DeleteAll();
    int GetSize() const { return static_cast<int>(m_Children.size()); }
    const std::vector<CTrackArray*>& Children() const { return m_Children; }

    int32_t m_nNum = 0;

  protected:
    // Writes or reads the child array as count and object records of one class.
    void SerializeChildren(CArchive& ar, const char* elementClass);
    std::vector<CTrackArray*> m_Children;
};
