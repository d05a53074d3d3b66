// CSystemLayout: how the view arranges a score's measures on the page. The score itself
// keeps its single line of measures (its "line" coordinates, which the files, hit testing,
// the cursor and the marks use); the view shows that line either whole or cut into systems
// that fit its width, each system a band of the line moved to its own place on the page.
// A system starts with the clef and key signature of its first measure and never splits a
// measure. Every point the view shows or is clicked at goes through ToView and ToLine.
#pragma once
#include <vector>

#include "notation/Geometry.h"
#include "render/Canvas.h"

class CMusicDoc;

// What the header of a system shows on one staff: the clef in effect (-1: none, the
// measure shows its own) and the key signature (empty: the measure shows its own or none).
struct CSystemStaffHeader {
    int nClef = -1;
    int nClefX = 0;
    int nKeyCount = 0;
    bool bSharps = false;
    unsigned char nKeyGlyph = 0;
    int nKeyRow = 0;
    int nKeyX = 0;
    int nKeyStep = 0;
    int nWidth = 0;  // where this staff's header ends
};

// One system: a run of measures and where the page shows it.
struct CSystem {
    int nFirst = 0;      // first measure
    int nLast = -1;      // last measure
    int nHeader = 0;     // width of the clef and key header before the first measure
    int nLineLeft = 0;   // line x where the first measure starts
    int nLineRight = 0;  // line x where the last measure ends
    CPoint ptOffset;     // page point = line point + offset
    int nTop = 0;        // page y of the system's band
    int nPageLeft = 0;   // page x where the system's header starts
    // What the header shows on each staff of the first measure (none for the first system,
    // whose measure shows its own clef and key).
    std::vector<CSystemStaffHeader> headers;
};

class CSystemLayout {
  public:
    // Page x where systems start (as the single line's first measure), and the room kept free
    // at the right of a wrapped system.
    static constexpr int kPageLeft = 24;
    static constexpr int kRightRoom = 16;

    // The whole line as one system, where the score puts it: page and line coincide.
    void SingleLine(const CMusicDoc& score, int bandHeight);
    // Measures wrapped into systems whose right edge stays within the width (a measure wider
    // than the page has a system of its own); systems stand bandHeight apart. labelWidth is
    // the room kept at the left of every system for the labels of an evaluation.
    void Wrap(CTextMeasure& measure, const CMusicDoc& score, int width, int bandHeight,
              int labelWidth = 0);

    bool IsWrapped() const { return m_bWrapped; }
    const std::vector<CSystem>& Systems() const { return m_Systems; }
    int BandHeight() const { return m_nBand; }
    int LabelWidth() const { return m_nLabelWidth; }
    // Width and height of the page.
    CPoint Extent() const { return m_Extent; }

    // The system that holds a measure (0 for an index out of range or no systems).
    int SystemOfMeasure(int index) const;
    // The system whose measures hold a line x (the first before them, the last after them).
    int SystemOfLineX(int x) const;
    // The system whose band holds a page y (clamped to the first and last).
    int SystemOfPageY(int y) const;
    // A line point on the page, in the system of its x or in a given system.
    CPoint ToView(CPoint line) const;
    CPoint ToView(CPoint line, int system) const;
    // The line point under a page point: in the band's system, its x kept inside the system's
    // measures (a click on the header lands on the first measure's start).
    CPoint ToLine(CPoint page) const;
    // The page rectangles that show a line rectangle: its part in each system it reaches.
    std::vector<CRect> ToViewRects(const CRect& line) const;

    // The header a system starting at measure index shows on a staff, measured with the
    // music font selected.
    static CSystemStaffHeader StaffHeader(CTextMeasure& measure, const CMusicDoc& score, int index,
                                          int staffIndex);
    // The headers of every staff before measure index when it starts a system (none for the
    // first measure, which shows its own clef and key), measured with the score's music font.
    static std::vector<CSystemStaffHeader> Headers(CTextMeasure& measure, const CMusicDoc& score,
                                                   int index);
    // The width of those headers (0 when they show nothing).
    static int HeaderWidth(const std::vector<CSystemStaffHeader>& headers);
    static int HeaderWidth(CTextMeasure& measure, const CMusicDoc& score, int index);

  private:
    void Clear();

    std::vector<CSystem> m_Systems;
    std::vector<int> m_MeasureSystem;  // system of each measure
    std::vector<int> m_MeasureLeft;    // line x of each measure
    bool m_bWrapped = false;
    int m_nBand = 1;
    int m_nLabelWidth = 0;
    CPoint m_Extent;
};

// The single line's page size: width as the score's extent, height with room for the
// analysis lines, and for the exercise beneath when an evaluation is shown.
CPoint LineExtent(const CMusicDoc& answer, const CMusicDoc* exercise, bool evaluated);
