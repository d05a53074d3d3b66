// CTempo and CTempoTrack: tempo marks of a measure.
#pragma once
#include "notation/TrackList.h"

class CTempo : public CTimedNode {
  public:
    CTempo() = default;
    CTempo(CNoteObject* owner, CPoint loc, int time, int tempo, int noteValue);
    const char* GetClassName() const override { return "CTempo"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    int32_t m_nTempo = 0;      // quarter notes per minute for playback
    int32_t m_nNoteValue = 0;  // value code of the beat; carried only
};

class CTempoTrack : public CTrackList {
  public:
    using CTrackList::CTrackList;
    const char* GetClassName() const override { return "CTempoTrack"; }
    const char* ElementClass() const override { return "CTempo"; }
};
