// CScoreDrawer: draws a laid-out score onto a canvas: staffs, clefs, key and
// time signatures, barlines, notes and rests with their accidentals, dots, ledger
// segments, stems, flags, beams, ties and tuplet marks, and the marks above and
// below the staffs. Positions computed while drawing are written back to the objects.
#pragma once
#include <vector>

#include "render/Canvas.h"
#include "render/NoteGroup.h"

class CMusicDoc;
class CMeasure;
class CStaff;
class CNoteTrack;
class CNote;

class CScoreDrawer {
  public:
    // recompute: lay out note positions again (the document is modified); otherwise notes
    // that carry stored positions are drawn where they are stored.
    CScoreDrawer(CCanvas& dc, CMusicDoc& score, bool recompute = true);

    // Draws the measures first..last (clamped to the score) with the origin at the canvas's current
    // one.
    void DrawScore(int first, int last);
    // Draws one measure of the score.
    void DrawMeasure(int index);

  private:
    void DrawStaff(CStaff& staff, int staffIndex, CMeasure& m, int index);
    void DrawClefs(CStaff& staff, int staffIndex, int index, int& margin);
    void DrawKey(CStaff& staff, int staffIndex, int index, int& margin);
    void DrawMeter(CMeasure& m, int index, int top, int& margin);
    void DrawBarline(CMeasure& m);
    void DrawNoteTracks(CStaff& staff, CMeasure& m);
    void DrawGroup(CNoteGroup& g, size_t gi, std::vector<CNoteGroup>& groups, CStaff& staff,
                   CMeasure& m, int layer, COLORREF color);
    void DrawNote(CNote& note, const std::vector<CNote*>& chord, size_t idx, CStaff& staff,
                  int middle, COLORREF color);
    void DrawLedgers(const CNote& note, int middle, CStaff& staff);
    void DrawTies(CNoteGroup& g, size_t gi, std::vector<CNoteGroup>& groups, CMeasure& m,
                  bool twoLayers, int layer);
    void DrawStems(CNoteGroup& g);
    void DrawFlags(int x, int stemEndY, int value, bool up);
    void DrawBeams(CNoteGroup& g);
    void DrawTuplets(CNoteGroup& g);
    void DrawMarks(CMeasure& m, int margin);
    void SelectMusicFont();
    CStaff* PrevStaff(int index, int staffIndex) const;
    bool IsCurrentStaff(const CStaff& staff) const;

    CCanvas& m_dc;
    CMusicDoc& m_Score;
    int m_nSlot = 0;
    bool m_bRecompute = true;
    bool m_bMusicFont = true;
    int m_nGlyphOffset = 0;
    CPoint m_BaseOrigin;
    std::vector<int> m_HarmonyLevel;  // line each measure's harmony track starts on
};
