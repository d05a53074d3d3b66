// CClef and CClefTrack: the clefs of a staff in a measure.
#pragma once
#include "notation/TrackList.h"

// Clef codes (CClef::m_nClef), as the files store them.
namespace Clef {
inline constexpr int Treble = 0;
inline constexpr int Soprano = 1;
inline constexpr int MezzoSoprano = 2;
inline constexpr int Alto = 3;
inline constexpr int Tenor = 4;
inline constexpr int BaritoneC = 5;
inline constexpr int BaritoneF = 6;
inline constexpr int Bass = 7;
inline constexpr int Percussion = 8;
inline constexpr int Count = 9;

// True for a code in the clef list.
constexpr bool IsValid(int code) {
    return code >= Treble && code <= Percussion;
}
// True for the C clefs (soprano to baritone).
constexpr bool IsCClef(int code) {
    return code >= Soprano && code <= BaritoneC;
}
}  // namespace Clef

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

    int32_t m_nClef = Clef::Treble;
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
