// CMidiEvent and CMidiEventTrack: MIDI controller events of a measure.
#pragma once
#include "notation/TrackList.h"

class CMidiEvent : public CTimedNode {
  public:
    CMidiEvent() = default;
    CMidiEvent(CNoteObject* owner, CPoint loc, int time, uint8_t b0, uint8_t b1, uint8_t b2,
               uint8_t b3);
    const char* GetClassName() const override { return "CMidiEvent"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    // Status (0xB0 + channel), controller, value, 0; sent as they are.
    uint8_t m_nMidiEvent[4] = {};
};

class CMidiEventTrack : public CTrackList {
  public:
    using CTrackList::CTrackList;
    const char* GetClassName() const override { return "CMidiEventTrack"; }
    const char* ElementClass() const override { return "CMidiEvent"; }
};
