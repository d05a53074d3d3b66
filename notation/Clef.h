// CClef and CClefTrack: the clefs of a staff in a measure.
#pragma once
#include "notation/TrackList.h"

class CClef : public CTimedNode {
  public:
    CClef() = default;
    CClef(CNoteObject* owner, CPoint loc, int time, int clef);
    const char* GetClassName() const override { return "CClef"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    // Steps between middle C and the position below the bottom ledger line counted
    // by the clef table (treble 5 ... bass -1); 5 for codes outside the table.
    int MiddleCOffset() const { return ClefOffset(m_nClef); }
    static int ClefOffset(int clef);
    // The clef's name in the clef list, or empty for an unknown code.
    static std::string ClefName(int clef);

    int32_t m_nClef = 0;
    bool m_bForceShow = false;
    bool m_bShown = true;
};

class CClefTrack : public CTrackList {
  public:
    using CTrackList::CTrackList;
    const char* GetClassName() const override { return "CClefTrack"; }
    const char* ElementClass() const override { return "CClef"; }
    // Decides which clefs are drawn: a clef repeating the one before it is hidden.
    void RecalcLayout() override;
    void CopyFrom(const CNoteObject& src) override { CTrackList::CopyFrom(src); }
    // The first clef, or null.
    CClef* FirstClef() const;
    // The last clef, or null.
    CClef* LastClef() const;
};
