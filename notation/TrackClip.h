// CTrackClip: the clipboard payload, an owned array of notation objects.
#pragma once
#include <vector>

#include "notation/NoteObject.h"

class CTrackClip : public CNoteObject {
  public:
    CTrackClip() = default;
    ~CTrackClip() override;
    const char* GetClassName() const override { return "CTrackClip"; }
    // Writes or reads the count and the object records of its elements.
    void Serialize(CArchive& ar) override;
    void DetachAll() override { m_Objects.clear(); }
    void Dump(std::vector<std::string>& lines) const override;

    // Deletes every element.
    void DeleteAll();

    std::vector<CNoteObject*> m_Objects;  // owned
};
