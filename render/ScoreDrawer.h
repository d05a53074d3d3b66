// CScoreDrawer: draws a laid-out score onto a canvas: staffs, clefs, key and
// time signatures, barlines, notes and rests with their accidentals, dots, ledger
// segments, stems, flags, beams, ties and tuplet marks, and the marks above and
// below the staffs. It only reads the score: CScoreLayoutPass places everything first.
#pragma once
#include <vector>

#include "render/Canvas.h"
#include "render/NoteGroup.h"

class CMusicDoc;
class CMeasure;
class CStaff;
class CNote;
struct CStaffHeader;
struct CSystemStaffHeader;

class CScoreDrawer {
  public:
    CScoreDrawer(CCanvas& dc, const CMusicDoc& score);

    // Draws the measures first..last (clamped to the score) with the origin at the canvas's current
    // one.
    void DrawScore(int first, int last);
    // Draws one measure of the score.
    void DrawMeasure(int index);
    // Draws the header of a system that starts at measure index: the staff lines, and the
    // clef and key signature of each staff as the page placed them, in the header's width
    // left of the measure.
    void DrawSystemHeader(int index, int width, const std::vector<CSystemStaffHeader>& headers);
    // Notes sounding at a time (ticks from the start of the score) are drawn in a colour;
    // a negative time marks none.
    void SetPlayhead(long long tick, COLORREF color) {
        m_nPlayTick = tick;
        m_crPlay = color;
    }
    // Of the notes sounding, these (the ones that differ from the exercise, while a comparison
    // plays) are drawn in `color` instead. Not owned; null: none.
    void SetDiffering(const std::vector<const CNote*>* notes, COLORREF color) {
        m_pDiffering = notes;
        m_crDiffering = color;
    }
    // Text blocks that size themselves wrap their words so as to end left of this line x (the
    // right end of the system they stand in); 0: they are drawn on one line.
    void SetTextRight(int lineX) { m_nTextRight = lineX; }
    // True when a note of a measure sounds at a time in ticks from the start of the score.
    static bool IsSounding(const CNote& note, const CMeasure& m, long long tick);

  private:
    void DrawStaff(const CStaff& staff, const CMeasure& m);
    void DrawClefs(const CStaff& staff);
    void DrawKey(const CStaff& staff, const CStaffHeader& header);
    void DrawMeter(int top, const CStaffHeader& header);
    void DrawBarline(const CMeasure& m);
    void DrawNoteTracks(const CStaff& staff, const CMeasure& m);
    void DrawGroup(const CNoteGroup& g, size_t gi, const std::vector<CNoteGroup>& groups,
                   const CStaff& staff, const CMeasure& m, int layer, COLORREF color);
    void DrawNote(const CNote& note, const CStaff& staff, int middle, COLORREF color);
    void DrawLedgers(const CNote& note, int middle, const CStaff& staff);
    void DrawTies(const CNoteGroup& g, size_t gi, const std::vector<CNoteGroup>& groups,
                  const CMeasure& m, bool twoLayers, int layer);
    void DrawStems(const CNoteGroup& g);
    void DrawFlags(int x, int stemEndY, int value, bool up);
    void DrawBeams(const CNoteGroup& g);
    void DrawTuplets(const CNoteGroup& g);
    void DrawMarks(const CMeasure& m);
    void SelectMusicFont();
    bool IsCurrentStaff(const CStaff& staff) const;

    CCanvas& m_dc;
    const CMusicDoc& m_Score;
    int m_nSlot = 0;
    bool m_bMusicFont = true;
    int m_nGlyphOffset = 0;
    CPoint m_BaseOrigin;
    std::vector<int> m_HarmonyLevel;  // line each measure's harmony track starts on
    int m_nTextRight = 0;
    long long m_nPlayTick = -1;            // time of the playhead, negative for none
    COLORREF m_crPlay = 0;                 // colour of the notes sounding at the playhead
    const CMeasure* m_pMeasure = nullptr;  // the measure being drawn
    const std::vector<const CNote*>* m_pDiffering = nullptr;  // sounding notes that differ
    COLORREF m_crDiffering = 0;                               // and their colour
};
