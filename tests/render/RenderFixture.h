// Scores built in code and drawn into a recording canvas for the drawing tests.
#pragma once
#include <memory>
#include <string>

#include "analysis/HarmonyParser.h"
#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "render/PageView.h"
#include "render/RecordingCanvas.h"
#include "render/ScoreDrawer.h"
#include "render/ScoreLayoutPass.h"
#include "tests/support/ScoreBuilder.h"

// Glyph offset of the recording canvas's 24-point music font (internal leading 13).
inline constexpr int kG = 14;

// A laid-out score of n measures with the given staffs each.
inline std::unique_ptr<CMusicDoc> MakeScore(int measures, int staffs = 1) {
    auto score = std::make_unique<CMusicDoc>();
    for (int i = 0; i < measures; ++i) AddTestMeasure(*score, staffs);
    score->RecalcLayout();
    return score;
}

// A harmony symbol at a time of a measure, read by the harmony parser as the editor would.
inline CHarmony* AddSymbol(CMeasure* m, int time, const std::string& text) {
    InstallHarmonyParser();
    auto* h = new CHarmony(text);
    h->m_pOwner = m->m_pHarmonyTrack.get();
    h->m_nAbsTime = time;
    m->m_pHarmonyTrack->InsertByTime(h);
    return h;
}

inline void SetClef(CMeasure* m, int staff, int clef) {
    static_cast<CClef*>(
        m->GetStaff(staff)->m_ClefTrack.GetAt(m->GetStaff(staff)->m_ClefTrack.GetHeadPosition()))
        ->m_nClef = clef;
}

// Lays out the measures first..last of a score and draws them.
inline void LayOutAndDraw(CMusicDoc& score, CRecordingCanvas& dc, int first, int last,
                          bool recompute = true) {
    CScoreLayoutPass(dc, score, recompute).LayOut(first, last);
    CScoreDrawer(dc, score).DrawScore(first, last);
}

// Re-lays out every track and draws the whole score.
inline void DrawAll(CMusicDoc& score, CRecordingCanvas& dc, bool recompute = true) {
    for (int i = 0; i < score.GetMeasureCount(); ++i)
        for (int s = 0; s < score.GetMeasure(i)->GetSize(); ++s) {
            score.GetMeasure(i)->GetStaff(s)->m_ClefTrack.RecalcLayout();
            for (CNoteTrack* t : score.GetMeasure(i)->GetStaff(s)->Layers()) t->RecalcLayout();
        }
    score.RecalcLayout();
    LayOutAndDraw(score, dc, 0, score.GetMeasureCount() - 1, recompute);
}

// Builds the page of an answer (and of the exercise beneath once evaluated) as the view does:
// on one line, or wrapped into systems that fit a width in score units.
inline void BuildTestPage(CPageView& page, CMusicDoc& answer, CMusicDoc* exercise = nullptr,
                          bool evaluated = false, const std::vector<CMarkRef>& marks = {},
                          int wrapWidth = 0) {
    CPageContent content;
    content.pAnswer = &answer;
    content.pExercise = exercise;
    content.bEvaluated = evaluated;
    content.marks = marks;
    CPageOptions options;
    options.bWrap = wrapWidth > 0;
    options.nWidth = wrapWidth;
    page.Build(content, options);
}

// Records drawn with the origin of a measure's staff (staff 0 unless given).
inline bool InMeasure(const CCanvasRecord* r, const CMeasure* m, int staffTop = 0) {
    return r->origin.x == m->m_nLoc[0].x && r->origin.y == m->m_nLoc[0].y + staffTop;
}
