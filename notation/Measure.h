// CMeasure: one measure across the whole system: its staffs, meter, barline
// and the four symbol tracks.
#pragma once
#include "notation/Barline.h"
#include "notation/Harmony.h"
#include "notation/Meter.h"
#include "notation/MidiEvent.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"
#include "notation/TrackArray.h"

class CMusicDoc;
class CStaff;

class CMeasure : public CTrackArray {
  public:
    static constexpr int kSlots = 4;

    // A measure of a score (or free-standing): default meter and barline, empty tracks, no staffs.
    explicit CMeasure(CMusicDoc* score = nullptr);
    ~CMeasure() override;

    const char* GetClassName() const override { return "CMeasure"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNoteObject& src) override;
    // Renumbers the staffs and recomputes the bounds.
    void RecalcLayout() override;
    void DetachAll() override;
    // The measure, its mark tracks, barline and meter, then its current or selected staffs.
    CNoteObject* CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                const CRect& select, CPoint origin) override;
    std::unique_ptr<CNoteObject> Clone() const override;
    void Dump(std::vector<std::string>& lines) const override;
    void LinkChildren() override;

    // A new measure of the same score with this one's layout, meter, barline and
    // empty copies of its staffs; empty symbol tracks.
    std::unique_ptr<CMeasure> CreateMeasureLike() const;
    CStaff* GetStaff(int i) const;
    // The measure's length in ticks.
    int Length() const { return m_Meter.MeasureLength(); }
    // The harmony line of a slot below the measure's top: the last staff's top + 64.
    int HarmonyTop(int slot) const;
    // Recomputes the bounding rectangle of one layout slot.
    void RecalcBounds(int slot);

    int32_t m_nAbsTime = 0;
    int32_t m_nWidth[kSlots] = {250, 250, 250, 250};
    CPoint m_nLoc[kSlots] = {{0, 72}, {0, 72}, {0, 72}, {0, 72}};
    CRect m_rcBounds[kSlots];
    CMeter m_Meter;
    CBarline m_Barline;
    std::unique_ptr<CTempoTrack> m_pTempoTrack;
    std::unique_ptr<CHarmonyTrack> m_pHarmonyTrack;
    std::unique_ptr<CTextBlockTrack> m_pTextTrack;
    std::unique_ptr<CMidiEventTrack> m_pMidiTrack;
    bool m_bAddedByPaste = false;
};
