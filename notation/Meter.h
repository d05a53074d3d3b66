// CMeter: the time signature of a measure and its beats.
#pragma once
#include "notation/NoteObject.h"

class CMeter : public CNoteObject {
  public:
    static constexpr int kMaxBeats = 20;

    CMeter();
    const char* GetClassName() const override { return "CMeter"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;

    // Length of the measure in ticks: the sum of the beat values up to the first zero.
    int MeasureLength() const;
    // Number of beats before the first zero value.
    int BeatCount() const;
    // Recomputes the beat starts as running sums of the beat values.
    void ComputeBeatStarts();
    // True when both meters are drawn alike (beats compared when asked or when grouping shows).
    bool SameMeter(const CMeter& other, bool compareBeats) const;
    // The upper and lower texts of the time signature.
    std::string UpperText() const;
    std::string LowerText() const;

    int32_t m_nBeatValue[kMaxBeats] = {};
    int32_t m_nBeatStart[kMaxBeats] = {};
    int32_t m_nMeterType = 0;
    int32_t m_nUpper = 4;
    int32_t m_nLower = 4;
    int32_t m_nUnitChange[2] = {480, 480};
    bool m_bVisible = true;
    std::string m_strGrouping;
    bool m_bShowGrouping = false;
};
