// Harmony placeholders: a small mark in the answer score at every time where the
// exercise has an analysis symbol, which the student may click to write his own there.
#pragma once
#include "notation/TrackList.h"

class CMeasure;

class CHarmonyPlaceholder : public CTimedNode {
  public:
    const char* GetClassName() const override { return "CHarmonyPlaceholder"; }
    std::unique_ptr<CNoteObject> Clone() const override { return CloneLeaf(*this); }
    // True when the point (score coordinates) lies in the 8 x 8 square at the placeholder,
    // moved by its measure's origin.
    bool HitTest(CPoint point, CPoint measureOrigin) const;
};

// The placeholders of one exercise measure, in the order of its harmony track.
class CPlaceholderTrack : public CTrackList {
  public:
    explicit CPlaceholderTrack(CMeasure* exerciseMeasure) : m_pExerciseMeasure(exerciseMeasure) {}
    const char* GetClassName() const override { return "CPlaceholderTrack"; }

    CMeasure* m_pExerciseMeasure = nullptr;
};
