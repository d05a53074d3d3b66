// The exercise beneath the answer: each score's reach is read from its layout.
#include "render/ExercisePlacement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MidiEvent.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"
#include "render/Glyphs.h"
#include "render/HarmonyDrawer.h"
#include "render/NoteGroup.h"
#include "render/ScoreLayout.h"
#include "render/ScoreLayoutPass.h"
#include "render/TextBlockBox.h"

namespace {

// Room kept between the answer's lowest drawing and the exercise's highest.
constexpr int kGap = 16;
// What the drawing puts around the laid-out points: icons, the deepest beam stack, the room
// a line of analysis takes beyond its numerals.
constexpr int kIconSize = 32;
constexpr int kBeamReach = 40;
constexpr int kAnalysisLine = 4;

class CReach {
  public:
    void Add(long long a, long long b) {
        m_nTop = std::min({m_nTop, a, b});
        m_nBottom = std::max({m_nBottom, a, b});
    }
    // A glyph or text drawn with the top of its cell at y in a font of height h.
    void Text(long long y, long long h) { Add(y - h, y + h); }
    bool Empty() const { return m_nTop > m_nBottom; }
    long long Top() const { return m_nTop; }
    long long Bottom() const { return m_nBottom; }

  private:
    long long m_nTop = LLONG_MAX;
    long long m_nBottom = LLONG_MIN;
};

// The header of a staff whose top line stands at y = top: its shown clefs, the key and the
// time signature, each glyph placed by the layout.
void AddHeader(CReach& reach, const CStaff& staff, long long top, int glyphOffset,
               int musicHeight) {
    const long long base = top - glyphOffset;
    for (POSITION p = staff.m_ClefTrack.GetHeadPosition(); p; p = p->pNext) {
        const auto* clef = static_cast<const CClef*>(p->pObject);
        if (clef->m_bShown) reach.Text(base + glyph::ClefDrop(clef->m_nClef), musicHeight);
    }
    const CStaffHeader& h = staff.m_Header;
    for (int i = 0; i < h.nKeyCount && i < 7; ++i)
        reach.Text(base + 4LL * glyph::KeyStep(h.bKeySharps, h.nKeyRow, i), musicHeight);
    if (h.bMeter) {
        reach.Text(base + 8, musicHeight);
        reach.Text(base + 24, musicHeight);
    }
}

// Notes, stems, flags and beams of a staff whose top line stands at y = top.
void AddNotes(CReach& reach, const CStaff& staff, const CMeasure& m, long long top, int glyphOffset,
              int musicHeight) {
    const int middle = layout::MiddleLinePos(layout::StaffClefOffset(staff));
    const auto& layers = staff.Layers();
    for (size_t li = 0; li < layers.size(); ++li) {
        const CNoteTrack& track = *layers[li];
        if (track.IsEmpty()) continue;
        std::vector<CNoteGroup> groups = BuildNoteGroups(track, m.m_Meter);
        for (CNoteGroup& g : groups) {
            g.Shape(staff.m_bTwoLayers, li == 0 ? 0 : 1, middle);
            for (const auto& chord : g.m_Chords)
                for (const CNote* n : chord) {
                    const long long y = top + n->m_Loc.y;
                    // The whole rest hangs one step higher than its glyph's point.
                    reach.Add(y - glyphOffset - 4 - musicHeight, y - glyphOffset + musicHeight);
                    if (n->m_nDot > 0)
                        reach.Text(top + n->m_ptDot.y - glyphOffset + 1, musicHeight);
                }
            if (g.IsSingleChord()) {
                const CNote* first = g.FirstNote();
                const int value = g.ChordValue(0);
                if (first->IsRest() || value < 3) continue;
                // The stem, and the flags stacked from its end.
                const long long end = top + g.StemEndY();
                reach.Add(top + g.StemNote(0)->m_Loc.y, end);
                const int flags = value - 4;
                if (flags >= 1)
                    reach.Add(end - glyphOffset - 8LL * flags - musicHeight,
                              end - glyphOffset + 8LL * flags + musicHeight);
                continue;
            }
            // Stems end on the beam; the beams of shorter values and tuplet brackets stack
            // beyond it, a lone short chord may carry flags there.
            for (size_t c = 0; c < g.m_Chords.size(); ++c) {
                const long long end =
                    top + static_cast<long long>(std::clamp(g.BeamY(g.StemX(c)), -1e9, 1e9));
                reach.Add(top + g.StemNote(c)->m_Loc.y, end);
                reach.Add(end - glyphOffset - musicHeight - kBeamReach,
                          end - glyphOffset + musicHeight + kBeamReach);
            }
        }
    }
}

// The marks above the staffs and the analysis lines below them.
void AddMarks(CReach& reach, CTextMeasure& measure, const CMeasure& m, int slot, long long y,
              int level, int* nextLevel) {
    const int dpi = measure.LogPixelsY();
    for (POSITION p = m.m_pTempoTrack->GetHeadPosition(); p; p = p->pNext)
        reach.Text(y + static_cast<const CTempo*>(p->pObject)->m_Loc.y,
                   std::abs(FontHeight(8, dpi)));
    const long long textHeight = std::abs(FontHeight(10, dpi));
    for (POSITION p = m.m_pTextTrack->GetHeadPosition(); p; p = p->pNext) {
        // The text from the top of its box, and the frame around the box.
        const CRect box = TextBlockBox(measure, *static_cast<const CTextBlock*>(p->pObject), m);
        reach.Text(y + box.top, textHeight);
        reach.Add(y + box.top - 2, y + std::max<long long>(box.bottom, box.top) + 2);
    }
    for (POSITION p = m.m_pMidiTrack->GetHeadPosition(); p; p = p->pNext) {
        const long long at = y + static_cast<const CMidiEvent*>(p->pObject)->m_Loc.y;
        reach.Add(at, at + kIconSize);
    }
    *nextLevel = level;
    if (m.GetSize() == 0 || m.m_pHarmonyTrack->IsEmpty()) return;
    // Symbols stand on the harmony line, pivots reach the second line below it.
    bool second = level == 1;
    for (POSITION p = m.m_pHarmonyTrack->GetHeadPosition(); p; p = p->pNext)
        if (CHarmonyDrawer::HasSecondChord(*static_cast<const CHarmony*>(p->pObject))) {
            second = true;
            *nextLevel ^= 1;
        }
    const long long line = y + layout::LastStaffTop(m, slot) + layout::kHarmonyLine;
    // Numerals by the height of their font on both sides of the line, figures and keys
    // within that; the second line one numeral lower.
    const long long symbol = std::abs(FontHeight(14, dpi));
    reach.Add(line - symbol - kAnalysisLine, line + symbol + kAnalysisLine + (second ? symbol : 0));
}

}  // namespace

CRect LaidOutReach(CTextMeasure& measure, const CMusicDoc& score) {
    if (score.GetMeasureCount() == 0) return CRect{};
    const int slot = layout::LayoutSlot(score);
    const int size = std::clamp(score.m_nMusicFontSize, 1, 400);
    const CFontSpec old =
        measure.SelectFont(CFontSpec{score.m_strMusicFont, FontHeight(size, measure.LogPixelsY())});
    const int glyphOffset = GlyphOffset(measure.GetTextMetrics());
    const int musicHeight = std::abs(FontHeight(size, measure.LogPixelsY()));
    measure.SelectFont(old);
    CReach reach;
    int level = 0;
    for (int i = 0; i < score.GetMeasureCount(); ++i) {
        const CMeasure& m = *score.GetMeasure(i);
        const long long y = m.m_nLoc[slot].y;
        // Barlines run from the measure's top to below its last staff.
        if (m.GetSize() > 0) reach.Add(y, y + layout::LastStaffTop(m, slot) + 33);
        for (int s = 0; s < m.GetSize(); ++s) {
            const CStaff& staff = *m.GetStaff(s);
            const long long top = y + staff.m_nTop[slot];
            reach.Add(top, top + 32);
            AddHeader(reach, staff, top, glyphOffset, musicHeight);
            AddNotes(reach, staff, m, top, glyphOffset, musicHeight);
        }
        AddMarks(reach, measure, m, slot, y, level, &level);
    }
    if (reach.Empty()) return CRect{};
    return CRect{layout::ClampCoord(score.GetMeasure(0)->m_nLoc[slot].x),
                 layout::ClampCoord(reach.Top()), layout::ClampCoord(layout::GetExtent(score).x),
                 layout::ClampCoord(reach.Bottom())};
}

void PlaceExerciseBelowAnswer(CTextMeasure& measure, CMusicDoc& exercise, CMusicDoc& answer) {
    CScoreLayoutPass(measure, answer, true).LayOutAll();
    const CRect below = LaidOutReach(measure, answer);
    layout::PlaceExerciseBelow(exercise);
    CScoreLayoutPass(measure, exercise, true).LayOutAll();
    const CRect placed = LaidOutReach(measure, exercise);
    if (below.IsEmpty() || placed.IsEmpty()) return;
    const long long extra = static_cast<long long>(below.bottom) + kGap - placed.top;
    if (extra <= 0) return;
    const int slot = layout::LayoutSlot(exercise);
    for (int i = 0; i < exercise.GetMeasureCount(); ++i) {
        CMeasure* m = exercise.GetMeasure(i);
        if (m->GetSize() == 0) continue;
        m->m_nLoc[slot].y = layout::SatAdd(m->m_nLoc[slot].y, extra);
        m->RecalcBounds(slot);
    }
}
