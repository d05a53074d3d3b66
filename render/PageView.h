// CPageView: the page as the view shows it, built once for a state of the document and
// read by everything that shows or hits the score: painting, hit testing, the caret, the
// error marks and their tooltips, the playhead, `lorvane render` and `lorvane edit`.
//
// Building it lays out the answer (and, once an evaluation shows it, the exercise beneath)
// with the page's one text measure, cuts the line of measures into systems or keeps it
// whole, keeps what every system's header shows and places the error marks. It is built
// again when the document changes or the view's width or zoom does, never while painting:
// a frame only reads it.
#pragma once
#include <vector>

#include "render/FixedTextMeasure.h"
#include "render/MarkDrawing.h"
#include "render/SystemLayout.h"

class CMusicDoc;

// How the view shows the page.
struct CPageOptions {
    bool bWrap = true;       // measures wrapped into systems (else one line)
    double dZoom = 1.0;      // device pixels per page unit
    int nWidth = 0;          // the view's width in device pixels: systems fit width / zoom
    bool bRecompute = true;  // every note placed anew (else stored positions are kept)
};

// What the page is built from: the two scores and the document's state.
struct CPageContent {
    CMusicDoc* pAnswer = nullptr;
    CMusicDoc* pExercise = nullptr;
    bool bEvaluated = false;
    bool bExerciseHidden = false;
    std::vector<CMarkRef> marks;  // the evaluation's error marks
};

class CPageView {
  public:
    // Builds the page anew. Without an answer the page is empty.
    void Build(const CPageContent& content, const CPageOptions& options);

    // The scores it was built from (null before the first build).
    const CMusicDoc* Answer() const { return m_pAnswer; }
    const CMusicDoc* Exercise() const { return m_pExercise; }
    bool IsEvaluated() const { return m_bEvaluated; }
    // An evaluation shows the exercise beneath the answer (with the marks and labels).
    bool ShowsExercise() const { return m_bShowsExercise; }
    const CPageOptions& Options() const { return m_Options; }
    bool IsWrapped() const { return m_Layout.IsWrapped(); }
    double Zoom() const { return m_Options.dZoom; }
    // Times the page was built.
    int BuildCount() const { return m_nBuilds; }

    // The systems and the mapping between the line and the page.
    const CSystemLayout& Layout() const { return m_Layout; }
    // Width and height of the page in page units.
    CPoint Extent() const { return m_Layout.Extent(); }
    CPoint ToLine(CPoint page) const { return m_Layout.ToLine(page); }
    CPoint ToView(CPoint line) const { return m_Layout.ToView(line); }
    std::vector<CRect> ToViewRects(const CRect& line) const { return m_Layout.ToViewRects(line); }

    // The headers of a system as the exercise beneath shows them.
    const std::vector<CSystemStaffHeader>& ExerciseHeaders(int system) const;
    // Where the error marks stand (line coordinates), empty unless the exercise is shown.
    const std::vector<CPlacedMark>& Marks() const { return m_Marks; }
    // The tooltip index of the error mark under a line point, or -1.
    int MarkAt(CPoint line) const;

    // The one text measure every layout of the page uses.
    CTextMeasure& Measure() { return m_Measure; }

  private:
    CFixedTextMeasure m_Measure;
    CPageOptions m_Options;
    const CMusicDoc* m_pAnswer = nullptr;
    const CMusicDoc* m_pExercise = nullptr;
    bool m_bEvaluated = false;
    bool m_bShowsExercise = false;
    CSystemLayout m_Layout;
    std::vector<std::vector<CSystemStaffHeader>> m_ExerciseHeaders;
    std::vector<CPlacedMark> m_Marks;
    int m_nBuilds = 0;
};
