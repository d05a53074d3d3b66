// CScoreLayoutPass: lays out a score before it is drawn. It writes every position and
// placement decision the drawing reads: which clefs show, the staffs' left margins and
// glyph offsets, whether a staff uses two layers, which accidentals show and how far they
// stand aside, the notes' and dots' positions, and the places of tempo marks, text blocks,
// controller icons and harmony symbols. Texts and glyphs are measured, never drawn.
#pragma once
#include "notation/Staff.h"
#include "render/Canvas.h"

class CMusicDoc;
class CMeasure;
class CNoteTrack;

// What a staff's key signature shows: how many accidentals of which glyph, on the rows of
// which clef. None when the key is that of the staff before or the clef is percussion.
struct CKeySignature {
    int nCount = 0;
    unsigned char nGlyph = 0;
    bool bSharps = false;
    int nRow = 0;  // treble, soprano, mezzo, alto, tenor, baritone, bass
};

class CScoreLayoutPass {
  public:
    // recompute: place every note again (the document is modified); otherwise notes that
    // carry stored positions keep them.
    CScoreLayoutPass(CTextMeasure& measure, CMusicDoc& score, bool recompute = true);

    // Lays out the measures first..last (clamped to the score).
    void LayOut(int first, int last);
    // Lays out the whole score.
    void LayOutAll();

    // The staff of a measure's predecessor that continues a staff, or null.
    static const CStaff* PrevStaff(const CMusicDoc& score, int index, int staffIndex);
    // The key signature a staff of measure index shows.
    static CKeySignature KeySignature(const CMusicDoc& score, int index, int staffIndex);
    // The full signature of a key code on the rows of a clef, as a line's first measure shows
    // it (none for the percussion clef and for keys without accidentals).
    static CKeySignature FullKey(int key, int clef);
    // The header of a staff of measure index, measured with the music font selected; the
    // clefs' shown flags must be laid out. The layout pass keeps it in the staff.
    static CStaffHeader StaffHeader(CTextMeasure& measure, const CMusicDoc& score, int index,
                                    int staffIndex);

  private:
    // Lays out the staff headers of a measure; returns the measure's left margin.
    int HeaderMargin(int index);
    // Narrows a pickup to the room its length takes in the first full measure.
    void FitPickup();
    void LayOutMeasure(int index);
    void LayOutStaff(CStaff& staff, int staffIndex, int index);
    void LayOutNoteTracks(CStaff& staff, CMeasure& m);
    void LayOutAccidentals(CNoteTrack& track);
    void LayOutMarks(CMeasure& m, int d);

    CTextMeasure& m_Measure;
    CMusicDoc& m_Score;
    int m_nSlot = 0;
    bool m_bRecompute = true;
    bool m_bMusicFont = true;
    int m_nGlyphOffset = 0;
};

// Lays out the whole score anew with fixed font metrics (CFixedTextMeasure), where no
// canvas of the view is at hand.
void LayOutWithFixedMetrics(CMusicDoc& score);
