// The page as shown: laid out, cut into systems and marked once per state of the document.
#include "render/PageView.h"

#include <algorithm>

#include "notation/MusicDoc.h"
#include "render/FramePainter.h"
#include "render/ScoreLayout.h"
#include "render/ScoreLayoutPass.h"

void CPageView::Build(const CPageContent& content, const CPageOptions& options) {
    ++m_nBuilds;
    m_Options = options;
    if (!(m_Options.dZoom > 0)) m_Options.dZoom = 1.0;
    m_pAnswer = content.pAnswer;
    m_pExercise = content.pExercise;
    m_bEvaluated = content.bEvaluated && m_pAnswer;
    m_bShowsExercise = m_bEvaluated && !content.bExerciseHidden && m_pExercise;
    m_ExerciseHeaders.clear();
    m_Marks.clear();
    if (!content.pAnswer) {
        m_Layout = CSystemLayout{};
        return;
    }
    CMusicDoc& answer = *content.pAnswer;
    // Positions first: the systems are cut from the measures as they are laid out (a pickup
    // narrows, and the measures after it move with it).
    CScoreLayoutPass(m_Measure, answer, m_Options.bRecompute).LayOutAll();
    if (m_bShowsExercise)
        CScoreLayoutPass(m_Measure, *content.pExercise, m_Options.bRecompute).LayOutAll();
    const int band = LineExtent(answer, m_pExercise, m_bEvaluated).y;
    if (m_Options.bWrap) {
        const int width = static_cast<int>(std::min(static_cast<double>(layout::kCoordLimit),
                                                    std::max(0.0, m_Options.nWidth / Zoom())));
        m_Layout.Wrap(m_Measure, answer, width, band,
                      m_bShowsExercise ? LabelColumnWidth(m_Measure) : 0);
    } else {
        m_Layout.SingleLine(answer, band);
    }
    if (m_bShowsExercise) {
        const CMusicDoc& exercise = *content.pExercise;
        for (const CSystem& sys : m_Layout.Systems())
            m_ExerciseHeaders.push_back(
                sys.nFirst < exercise.GetMeasureCount()
                    ? CSystemLayout::Headers(m_Measure, exercise, sys.nFirst)
                    : std::vector<CSystemStaffHeader>{});
        m_Marks = PlaceErrorMarks(m_Measure, answer, &exercise, layout::LayoutSlot(answer),
                                  content.marks, &m_Layout);
    }
    // The caret stands on the positions just laid out.
    answer.m_Cursor.UpdateCaret();
}

const std::vector<CSystemStaffHeader>& CPageView::ExerciseHeaders(int system) const {
    static const std::vector<CSystemStaffHeader> kNone;
    if (system < 0 || system >= static_cast<int>(m_ExerciseHeaders.size())) return kNone;
    return m_ExerciseHeaders[static_cast<size_t>(system)];
}

int CPageView::MarkAt(CPoint line) const {
    return MarkAtPoint(m_Marks, line);
}
