// Drawing of measures, staffs, notes and symbols with the music font's characters.
#include "render/ScoreDrawer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "notation/Barline.h"
#include "notation/Clef.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/Staff.h"
#include "notation/TextBlock.h"
#include "render/Glyphs.h"
#include "render/HarmonyDrawer.h"
#include "render/ScoreLayout.h"
#include "render/SystemLayout.h"
#include "render/TextBlockBox.h"

namespace {
// Relative luminance of a colour (0 black ... 1 white).
double Luminance(COLORREF c) {
    // Undoes the sRGB gamma of one 0..255 channel, since the weights below hold for linear light.
    // Near black the curve is a straight line, hence the two branches: 0 gives 0 and 255 gives 1.
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    // A COLORREF keeps red in its lowest byte, so the first weight belongs to red, the second to
    // green and the third to blue. The weights add up to 1, which makes white exactly 1.
    return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) +
           0.0722 * channel((c >> 16) & 0xFF);
}

// Contrast ratio of two colours, the same in either order. Equal colours give 1; black and white
// give (1 + 0.05) / (0 + 0.05) = 21. The 0.05 also keeps the divisor above zero for black.
double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The inactive layer's colour, darkened on a light background (lightened on a dark one)
// until its notes stand out 3 : 1 from the background: set off from the current layer,
// yet still readable. A colour with that contrast already is drawn as chosen.
COLORREF Readable(COLORREF color, COLORREF background) {
    // The direction is settled once from the background, so each step moves the colour the same
    // way and the loop cannot swing back and forth.
    const bool light = Luminance(background) >= 0.5;
    COLORREF c = color & 0xFFFFFF;
    // Stops at the first step that reaches the contrast, so the colour moves no farther from the
    // chosen one than needed. A channel needs 31 steps to cross the whole range from 0 to 255 or
    // back, so 32 are enough to reach the extreme; the limit also ends the loop when even that
    // extreme falls short of 3 : 1.
    for (int step = 0; step < 32 && Contrast(c, background) < 3.0; ++step) {
        // Both directions move a channel by an eighth of the remaining distance, rounded up, so
        // that it does not stall before the end. Darkening takes 176 to 154, 134, 117; lightening
        // takes 254 to 255, where a plain division by 8 would add nothing.
        auto mix = [light](int v) { return light ? v * 7 / 8 : v + (255 - v + 7) / 8; };
        c = RGB(mix(c & 0xFF), mix((c >> 8) & 0xFF), mix((c >> 16) & 0xFF));
    }
    return c;
}

constexpr COLORREF kLockedColor = RGB(255, 0, 0);
constexpr COLORREF kShadeColor = RGB(176, 176, 176);
// Ledger segments farther than this from the staff cannot be seen; they are skipped.
constexpr int kLedgerReach = 4096;

// Rounds a beam height to a whole coordinate: 2.5 gives 3 and 2.4 gives 2. A negative value is cut
// toward zero, so -2.7 gives -2. The clamp to half the int range comes before the cast, which
// would be undefined for a larger double, and leaves callers room to add their small offsets.
int RoundHalfUp(double v) {
    const double t = std::trunc(v);
    const double r = (v - t >= 0.5) ? t + 1 : t;
    return static_cast<int>(
        std::clamp(r, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// Adds two points in 64 bits and clamps each coordinate to the int range, so a measure placed at
// an extreme position ends at the limit instead of overflowing to the other side.
CPoint Add(CPoint a, CPoint b) {
    auto sat = [](long long v) {
        return static_cast<int32_t>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    return {sat(static_cast<long long>(a.x) + b.x), sat(static_cast<long long>(a.y) + b.y)};
}

}  // namespace

// The layout slot and the test for the music font are taken once here and used by the drawing
// methods, for positions and for the choice of glyphs. A drawer made before the score changes
// either of them does not pick the change up through this constructor.
CScoreDrawer::CScoreDrawer(CCanvas& dc, const CMusicDoc& score) : m_dc(dc), m_Score(score) {
    m_nSlot = layout::LayoutSlot(score);
    m_bMusicFont = score.m_strMusicFont == kMusicFace;
}

// Selects the score's music font and takes the glyph offset from its metrics. The metrics are
// those of the selected font, so the selection must come first, and glyph drawing that subtracts
// m_nGlyphOffset relies on this call. The former font is not put back here; DrawMeasure and
// DrawSystemHeader do that for their callees.
void CScoreDrawer::SelectMusicFont() {
    const int size = std::clamp(m_Score.m_nMusicFontSize, 1, 400);
    m_dc.SelectFont(CFontSpec{m_Score.m_strMusicFont, FontHeight(size, m_dc.LogPixelsY())});
    m_nGlyphOffset = GlyphOffset(m_dc.GetTextMetrics());
}

// Draws the measures first to last, both included, after cutting the range to the score: with five
// measures, -3 to 1000 becomes 0 to 4. An empty score or a range wholly outside it draws nothing
// and leaves the base origin as it was.
void CScoreDrawer::DrawScore(int first, int last) {
    const int count = m_Score.GetMeasureCount();
    if (count == 0) return;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last) return;
    // DrawMeasure adds each measure's location to this saved origin, so measures are placed from
    // one common point and not from wherever the one before left the canvas.
    m_BaseOrigin = m_dc.GetViewportOrg();
    // The harmony line continues from measure to measure until a pivot switches it.
    m_HarmonyLevel.assign(static_cast<size_t>(last) + 1, 0);
    // The count begins at measure 0 even when drawing begins later, because pivots in earlier
    // measures decide the line on which a later one starts. One pivot in measure 2 makes measures
    // 3 and after start at level 1; a second pivot brings the level back to 0.
    int level = 0;
    for (int i = 0; i <= last; ++i) {
        // Stored before the measure's own pivots are counted, since this is the level at its
        // start. DrawMeasure hands it to the harmony drawer along with the track.
        m_HarmonyLevel[i] = level;
        const CMeasure* m = m_Score.GetMeasure(i);
        for (POSITION p = m->m_pHarmonyTrack->GetHeadPosition(); p; p = p->pNext)
            if (CHarmonyDrawer::HasSecondChord(*static_cast<CHarmony*>(p->pObject))) level ^= 1;
    }
    for (int i = first; i <= last; ++i) DrawMeasure(i);
}

// Compares addresses, so it picks out the very staff object the cursor points at. With no staff at
// the cursor no staff matches, and all are drawn in the ordinary line colour.
bool CScoreDrawer::IsCurrentStaff(const CStaff& staff) const {
    return m_Score.m_Cursor.m_pStaff == &staff;
}

// Tells whether a note is heard at a tick counted from the start of the score. The note's own time
// counts from its measure, so both starts are added. The end is excluded: a note at 48 with
// duration 48 in a measure at 192 sounds from 240 to 287. A duration of 0 counts as 1, and a
// negative tick matches no note.
bool CScoreDrawer::IsSounding(const CNote& note, const CMeasure& m, long long tick) {
    if (tick < 0 || note.IsRest()) return false;
    const long long start = static_cast<long long>(m.m_nAbsTime) + note.m_nAbsTime;
    return start <= tick && tick < start + std::max<long long>(1, note.m_nDuration);
}

// Draws the staff lines, clef and key signature that stand before the first measure of a system.
// The staffs come from the measure at the index, while what is shown on each comes from the header
// with the same staff number. An index outside the score or a width of zero or less draws nothing.
void CScoreDrawer::DrawSystemHeader(int index, int width,
                                    const std::vector<CSystemStaffHeader>& headers) {
    if (index < 0 || index >= m_Score.GetMeasureCount() || width <= 0) return;
    m_BaseOrigin = m_dc.GetViewportOrg();
    const CMeasure& m = *m_Score.GetMeasure(index);
    const CPoint loc = m.m_nLoc[m_nSlot];
    // The origin lies one header width left of the measure, so local x runs from 0 to width and
    // the header's lines end where the measure's own begin. A measure at x = 60 with a width of 60
    // puts the header at 0.
    COriginScope origin(m_dc, Add(m_BaseOrigin, CPoint{layout::SatAdd(loc.x, -width), loc.y}));
    const COLORREF oldText = m_dc.GetTextColor();
    // Each selection returns what was selected before. The values are kept here and put back at
    // the end, because the loop below switches fonts and pens freely.
    const CFontSpec oldFont = m_dc.SelectFont(CFontSpec{kArialFace, FontHeight(10)});
    const CPen oldPen = m_dc.SelectPen(CPen{});
    SelectMusicFont();
    m_dc.SetBkTransparent(true);
    for (int s = 0; s < m.GetSize(); ++s) {
        const CStaff& staff = *m.GetStaff(s);
        const int t = layout::ClampCoord(staff.m_nTop[m_nSlot]);
        m_dc.SelectPen(CPen{EPenStyle::Solid, 1,
                            IsCurrentStaff(staff) ? m_Score.m_Colors[CColorSet::kActiveStaff]
                                                  : m_Score.m_Colors[CColorSet::kLines]});
        for (int i = 0; i < 5; ++i) {
            if (!staff.m_bLines[i]) continue;
            m_dc.MoveTo(0, t + 8 * i);
            m_dc.LineTo(width, t + 8 * i);
        }
        // A staff beyond the end of the headers still gets its five lines, but no clef or key.
        if (static_cast<size_t>(s) >= headers.size()) continue;
        const CSystemStaffHeader& h = headers[static_cast<size_t>(s)];
        m_dc.SetTextColor(m_Score.m_Colors[CColorSet::kLines]);
        // A negative clef number means no clef, and a glyph of 0 means the font has no character
        // for it; in both cases the key signature is still drawn.
        if (h.nClef >= 0)
            if (const unsigned char g = glyph::ForClef(h.nClef, m_bMusicFont))
                m_dc.TextOut(h.nClefX, t - m_nGlyphOffset + glyph::ClefDrop(h.nClef),
                             layout::GlyphText(g));
        for (int i = 0; i < h.nKeyCount && i < 7; ++i) {
            const int row = std::clamp(h.nKeyRow, 0, 6);
            // KeyStep gives the height of the sign in half line distances below the top line, 4
            // units each: a step of 3 puts it 12 units down, in the second space.
            const int step = glyph::KeyStep(h.bSharps, row, i);
            m_dc.TextOut(h.nKeyX + i * h.nKeyStep, t - m_nGlyphOffset + 4 * step,
                         layout::GlyphText(h.nKeyGlyph));
        }
    }
    m_dc.SetTextColor(oldText);
    m_dc.SelectFont(oldFont);
    m_dc.SelectPen(oldPen);
}

// Draws one measure in layers: staffs, barline, notes, marks, then harmony, so later parts lie
// over earlier ones. The index must be valid, as it is not checked here, and m_BaseOrigin must
// already hold the canvas origin, which DrawScore sees to.
void CScoreDrawer::DrawMeasure(int index) {
    const CMeasure& m = *m_Score.GetMeasure(index);
    // DrawNote reads the measure from here, because a note's time has to be added to its measure's
    // time to tell whether it sounds.
    m_pMeasure = &m;
    const CPoint loc = m.m_nLoc[m_nSlot];
    COriginScope origin(m_dc, Add(m_BaseOrigin, loc));
    const COLORREF oldText = m_dc.GetTextColor();
    const CFontSpec oldFont = m_dc.SelectFont(CFontSpec{kArialFace, FontHeight(10)});
    const CPen oldPen = m_dc.SelectPen(CPen{});
    const CBrush oldBrush = m_dc.SelectBrush(CBrush{});

    for (int s = 0; s < m.GetSize(); ++s) DrawStaff(*m.GetStaff(s), m);
    DrawBarline(m);
    for (int s = 0; s < m.GetSize(); ++s) {
        const CStaff& staff = *m.GetStaff(s);
        // Notes are placed relative to the top line of their staff, so the origin moves there for
        // each staff. DrawStaff and DrawBarline work from the measure's origin instead and add the
        // staff top themselves.
        m_dc.SetViewportOrg(
            Add(m_BaseOrigin, Add(loc, CPoint{0, layout::ClampCoord(staff.m_nTop[m_nSlot])})));
        DrawNoteTracks(staff, m);
    }
    // Tempo marks, texts and controller icons are placed relative to the measure, so the shift to
    // the last staff has to be undone first.
    m_dc.SetViewportOrg(Add(m_BaseOrigin, loc));
    DrawMarks(m);
    if (m.GetSize() > 0) {
        m_dc.SetViewportOrg(Add(m_BaseOrigin, Add(loc, CPoint{0, layout::LastStaffTop(m, m_nSlot) +
                                                                     layout::kHarmonyLine})));
        m_dc.SetTextColor(m_Score.m_Colors[CColorSet::kHarmony]);
        CHarmonyDrawer harmony(m_dc);
        // An index past the levels that DrawScore worked out starts on level 0 instead of reading
        // outside the vector.
        const int start =
            index < static_cast<int>(m_HarmonyLevel.size()) ? m_HarmonyLevel[index] : 0;
        harmony.DrawTrack(*m.m_pHarmonyTrack, start);
    }
    m_dc.SetTextColor(oldText);
    m_dc.SelectFont(oldFont);
    m_dc.SelectPen(oldPen);
    m_dc.SelectBrush(oldBrush);
}

// Draws the lines of one staff and then its clefs, key and meter. The music font is selected
// first, because the three header methods subtract the glyph offset that SelectMusicFont computes.
void CScoreDrawer::DrawStaff(const CStaff& staff, const CMeasure& m) {
    SelectMusicFont();
    m_dc.SetBkTransparent(true);
    const int t = layout::ClampCoord(staff.m_nTop[m_nSlot]);
    const int width = layout::ClampCoord(m.m_nWidth[m_nSlot]);
    m_dc.SelectPen(CPen{EPenStyle::Solid, 1,
                        IsCurrentStaff(staff) ? m_Score.m_Colors[CColorSet::kActiveStaff]
                                              : m_Score.m_Colors[CColorSet::kLines]});
    for (int i = 0; i < 5; ++i) {
        if (!staff.m_bLines[i]) continue;
        m_dc.MoveTo(0, t + 8 * i);
        m_dc.LineTo(width, t + 8 * i);
    }
    const COLORREF old = m_dc.SetTextColor(m_Score.m_Colors[CColorSet::kLines]);
    // The header as the layout pass placed it: nothing is measured here.
    const CStaffHeader& header = staff.m_Header;
    DrawClefs(staff);
    DrawKey(staff, header);
    DrawMeter(t, header);
    m_dc.SetTextColor(old);
}

// Walks all clefs of the staff, including changes inside the measure, each at its own x. Hidden
// clefs and clefs without a glyph in the current font are passed over. ClefDrop shifts the glyph
// vertically to suit the clef.
void CScoreDrawer::DrawClefs(const CStaff& staff) {
    const int t = layout::ClampCoord(staff.m_nTop[m_nSlot]);
    for (POSITION p = staff.m_ClefTrack.GetHeadPosition(); p; p = p->pNext) {
        const auto* clef = static_cast<const CClef*>(p->pObject);
        if (!clef->m_bShown) continue;
        const unsigned char g = glyph::ForClef(clef->m_nClef, m_bMusicFont);
        if (!g) continue;
        m_dc.TextOut(layout::ClampCoord(clef->m_Loc.x) + 4,
                     t - m_nGlyphOffset + glyph::ClefDrop(clef->m_nClef), layout::GlyphText(g));
    }
}

// Places up to seven signs from left to right at equal distances: with nKeyX 20 and nKeyStep 8 the
// third stands at 36. The row is clamped before it goes to KeyStep.
void CScoreDrawer::DrawKey(const CStaff& staff, const CStaffHeader& header) {
    const int t = layout::ClampCoord(staff.m_nTop[m_nSlot]);
    const int row = std::clamp(header.nKeyRow, 0, 6);
    for (int i = 0; i < header.nKeyCount && i < 7; ++i) {
        const int h = glyph::KeyStep(header.bKeySharps, row, i);
        m_dc.TextOut(header.nKeyX + i * header.nKeyStep, t - m_nGlyphOffset + 4 * h,
                     layout::GlyphText(header.nKeyGlyph));
    }
}

// The meter is read from the measure the header names, which may be another one than the measure
// being drawn, so its index is checked against the score. The two numbers are centred on one x and
// stand 16 units apart, two line distances, so each takes half of the staff.
void CScoreDrawer::DrawMeter(int t, const CStaffHeader& header) {
    if (!header.bMeter || header.nMeterMeasure < 0 ||
        header.nMeterMeasure >= m_Score.GetMeasureCount())
        return;
    const CMeter& meter = m_Score.GetMeasure(header.nMeterMeasure)->m_Meter;
    if (!meter.m_bVisible) return;
    const int centre = header.nMeterLeft + header.nMeterWidth / 2;
    const int old = m_dc.SetTextAlign(kAlignCenter);
    m_dc.TextOut(centre, t - m_nGlyphOffset + 8, meter.UpperText());
    m_dc.TextOut(centre, t - m_nGlyphOffset + 24, meter.LowerText());
    m_dc.SetTextAlign(old);
}

void CScoreDrawer::DrawBarline(const CMeasure& m) {
    if (m.GetSize() == 0) return;
    const int w = layout::ClampCoord(m.m_nWidth[m_nSlot]);
    const int B = layout::LastStaffTop(m, m_nSlot) + 33;
    const CPen thin{EPenStyle::Solid, 1, m_Score.m_Colors[CColorSet::kLines]};
    const CPen thick{EPenStyle::Solid, 3, m_Score.m_Colors[CColorSet::kLines]};
    auto line = [&](const CPen& pen, int x, int y1, int y2) {
        m_dc.SelectPen(pen);
        m_dc.MoveTo(x, y1);
        m_dc.LineTo(x, y2);
    };
    // Puts two dots on each staff at the given x. The lines lie at 0, 8, 16, 24 and 32, so 12 and
    // 20 fall in the spaces just above and below the middle line.
    auto dots = [&](int x) {
        m_dc.SelectPen(thin);
        const CBrush old = m_dc.SelectBrush(CBrush{false, m_Score.m_Colors[CColorSet::kLines]});
        for (int s = 0; s < m.GetSize(); ++s) {
            const int top = layout::ClampCoord(m.GetStaff(s)->m_nTop[m_nSlot]);
            m_dc.Ellipse(CRect{x, top + 12, x + 2, top + 14});
            m_dc.Ellipse(CRect{x, top + 20, x + 2, top + 22});
        }
        m_dc.SelectBrush(old);
    };
    auto ending = [&]() {
        line(thick, w - 1, 1, B - 2);
        line(thin, w - 5, 0, B);
    };
    auto start = [&]() {
        line(thick, 0, 1, B - 2);
        line(thin, 4, 0, B);
        dots(8);
    };
    // Ending bars are measured from the right edge and starting bars from the left. In a measure
    // 200 wide an end repeat has its thick line at 199, its thin one at 195 and its dots at 190.
    // Repeat looks like a single bar, BothRepeat draws both edges of the same measure, and an
    // unlisted value draws nothing.
    switch (m.m_Barline.m_nBarline) {
        case Barline::Single:
        case Barline::Repeat:
            line(thin, w - 1, 0, B);
            break;
        case Barline::Double:
            line(thin, w - 3, 0, B);
            line(thin, w - 1, 0, B);
            break;
        case Barline::Final:
            ending();
            break;
        case Barline::StartRepeat:
            start();
            break;
        case Barline::EndRepeat:
            ending();
            dots(w - 10);
            break;
        case Barline::BothRepeat:
            ending();
            dots(w - 10);
            start();
            break;
        default:
            break;
    }
}

// Draws the notes of one staff, layer by layer. The origin must already be at the staff's top line
// and the notes must have been placed by the layout.
void CScoreDrawer::DrawNoteTracks(const CStaff& staff, const CMeasure& m) {
    SelectMusicFont();
    // The clef decides which note position falls on the middle line. Shaping measures stem
    // direction against it, and DrawLedgers counts its segments from it.
    const int middle = layout::MiddleLinePos(layout::StaffClefOffset(staff));
    const auto& layers = staff.Layers();
    for (size_t li = 0; li < layers.size(); ++li) {
        const CNoteTrack& track = *layers[li];
        if (track.IsEmpty()) continue;
        // Layers after the first are all treated as layer 1, so they share the second set of
        // colours and the second layer's tie direction.
        const int layer = li == 0 ? 0 : 1;
        const bool current = m_Score.m_nCurrentLayer == layer;
        const COLORREF background = m_Score.m_Colors[CColorSet::kBackground];
        const COLORREF color =
            layer == 0
                ? (current ? m_Score.m_Colors[CColorSet::kNotes1]
                           : Readable(m_Score.m_Colors[CColorSet::kInactiveNotes1], background))
                : (current ? m_Score.m_Colors[CColorSet::kNotes2]
                           : Readable(m_Score.m_Colors[CColorSet::kInactiveNotes2], background));
        // This colour has to stay on the canvas while the groups are drawn: DrawBeams and
        // DrawTuplets read it back for their pens, and DrawNote restores it after a note in
        // another colour.
        m_dc.SetTextColor(color);
        // The groups are shaped from the placed notes before any is drawn: ties reach into the
        // following group.
        std::vector<CNoteGroup> groups = BuildNoteGroups(track, m.m_Meter);
        for (CNoteGroup& g : groups) g.Shape(staff.m_bTwoLayers, layer, middle);
        for (size_t gi = 0; gi < groups.size(); ++gi)
            DrawGroup(groups[gi], gi, groups, staff, m, layer, color);
    }
}

// Draws a shaped group: note heads first, then ties, stems, flags or beams, and tuplet numbers. A
// single chord has flags of its own, while several chords share beams. The whole list of groups is
// passed along because a tie at the end of this one reaches to the next.
void CScoreDrawer::DrawGroup(const CNoteGroup& g, size_t gi, const std::vector<CNoteGroup>& groups,
                             const CStaff& staff, const CMeasure& m, int layer, COLORREF color) {
    for (const auto& chord : g.m_Chords)
        for (const CNote* note : chord) DrawNote(*note, staff, g.m_nMiddlePos, color);
    const CPen pen{EPenStyle::Solid, 1, color};
    m_dc.SelectPen(pen);
    DrawTies(g, gi, groups, m, staff.m_bTwoLayers, layer);
    if (g.IsSingleChord()) {
        // Values from 3 on have a stem and values from 5 on have flags too, one for 5 and one more
        // for each step above it. A rest as the first note gets neither.
        const int value = g.ChordValue(0);
        if (!g.FirstNote()->IsRest()) {
            if (value >= 3) DrawStems(g);
            if (value >= 5) {
                const std::vector<CNote*>& c = g.m_Chords.front();
                // The flag joins the end of the stem, which stands at the right side of the head,
                // 8 units in, when it points up and at the left side when it points down.
                const CNote* n = g.m_bStemUp ? c.front() : c.back();
                const int x = g.m_bStemUp ? n->m_Loc.x + 8 : n->m_Loc.x;
                DrawFlags(x, g.StemEndY(), value, g.m_bStemUp);
            }
        }
    } else {
        DrawStems(g);
        DrawBeams(g);
    }
    m_dc.SelectPen(pen);
    DrawTuplets(g);
}

void CScoreDrawer::DrawNote(const CNote& note, const CStaff& staff, int middle, COLORREF color) {
    const int x = note.m_Loc.x, y = note.m_Loc.y;
    // The colours rank as sounding note, locked note, layer colour: a locked note turns from red
    // to the playing colour while it sounds.
    COLORREF c = note.m_bLocked ? kLockedColor : color;
    if (m_pMeasure && IsSounding(note, *m_pMeasure, m_nPlayTick)) {
        // The list holds note addresses, so this very note is meant and not one of equal pitch. It
        // is searched only for sounding notes, which keeps the linear search rare.
        const bool differs = m_pDiffering && std::find(m_pDiffering->begin(), m_pDiffering->end(),
                                                       &note) != m_pDiffering->end();
        c = differs ? m_crDiffering : m_crPlay;
    }
    const COLORREF old = m_dc.SetTextColor(c);
    const unsigned char head = glyph::ForValue(note.m_nValue, m_bMusicFont);
    // The whole rest hangs from the fourth line: one step above the half rest that shares its
    // glyph.
    const int restLift = note.m_nValue == NoteValue::Rest(NoteValue::Whole) ? 4 : 0;
    m_dc.TextOut(x, y - m_nGlyphOffset - restLift, layout::GlyphText(head));
    const int dots = std::min<int>(note.m_nDot, 3);
    for (int i = 0; i < dots; ++i)
        m_dc.TextOut(note.m_ptDot.x + 4 * i + 2, note.m_ptDot.y - m_nGlyphOffset + 1,
                     layout::GlyphText(glyph::kDot));
    if (note.m_nValue < NoteValue::RestOffset) {
        if (note.m_bShowAcc) {
            if (const unsigned char g = glyph::ForAccidental(note.m_nAcc)) {
                // The sign stands left of the head, a double flat 5 units farther out for its
                // width, and m_nAccOffset moves it farther still. With the head at 100 and an
                // offset of 10, a sharp goes to 81 and a double flat to 76.
                const int ax =
                    x - (note.m_nAcc == Accidental::DoubleFlat ? 14 : 9) - note.m_nAccOffset;
                m_dc.TextOut(ax, y - m_nGlyphOffset, layout::GlyphText(g));
            }
        }
        DrawLedgers(note, middle, staff);
    }
    m_dc.SetTextColor(old);
}

// Draws short line segments from the note toward the middle line, both ends included. Positions
// grow downward by 4 units each. A note in a space starts at the nearest line on the staff's side:
// 7 positions below the middle it starts at 6, and four segments follow at 6, 4, 2 and 0. Inside
// the staff they coincide with the staff's own lines.
void CScoreDrawer::DrawLedgers(const CNote& note, int middle, const CStaff& staff) {
    const long long p = note.m_nPos;
    const int x = note.m_Loc.x;
    const long long y = note.m_Loc.y;
    long long startY, count, step;
    // The remainder of a negative odd number is -1 in C++, so the test is against 0 and not for 1.
    const bool odd = ((p - middle) % 2) != 0;
    if (p > middle) {
        const long long start = odd ? p - 1 : p;
        startY = odd ? y - 4 : y;
        count = (start - middle + 2) / 2;
        step = -8;
    } else if (p < middle) {
        const long long start = odd ? p + 1 : p;
        startY = odd ? y + 4 : y;
        count = (middle - start + 2) / 2;
        step = 8;
    } else {
        startY = y;
        count = 1;
        step = 8;
    }
    const CPen old =
        m_dc.SelectPen(CPen{EPenStyle::Solid, 1,
                            IsCurrentStaff(staff) ? m_Score.m_Colors[CColorSet::kActiveStaff]
                                                  : m_Score.m_Colors[CColorSet::kLines]});
    // Only the segments within reach of the staff are drawn; far ones cannot be seen.
    auto floorDiv = [](long long a, long long b) {
        // Division in C++ cuts toward zero, so -9 / 8 is -1; this takes 1 off when the signs
        // differ and a remainder is left, giving -2. Negating both argument and result turns it
        // into rounding up, as used for kFrom.
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    long long kFrom, kTo;
    if (step < 0) {
        // Solves for the k whose y lies within the reach, instead of looping over a count that may
        // be enormous. With startY 10000 and step -8, k runs from 738, where y is 4096, to 1762,
        // where y is -4096.
        kFrom = -floorDiv(-(startY - kLedgerReach), 8);
        kTo = floorDiv(startY + kLedgerReach, 8);
    } else {
        kFrom = -floorDiv(-(-kLedgerReach - startY), 8);
        kTo = floorDiv(kLedgerReach - startY, 8);
    }
    // Cuts the range to the segments that exist. When none of them is within reach, kFrom ends up
    // above kTo and the loop does not run. The cast to int below is sound because y is by now
    // limited to the reach.
    kFrom = std::max(kFrom, 0LL);
    kTo = std::min(kTo, count - 1);
    for (long long k = kFrom; k <= kTo; ++k) {
        const int ly = static_cast<int>(startY + step * k);
        m_dc.MoveTo(x - 4, ly);
        m_dc.LineTo(x + 12, ly);
    }
    m_dc.SelectPen(old);
}

// Draws an arc for each note tied onward. It ends at the next chord of the group, else at the
// first note of the next group, else just inside the right edge of the measure. The pitch of the
// note reached is not compared.
void CScoreDrawer::DrawTies(const CNoteGroup& g, size_t gi, const std::vector<CNoteGroup>& groups,
                            const CMeasure& m, bool twoLayers, int layer) {
    for (size_t c = 0; c < g.m_Chords.size(); ++c) {
        const std::vector<CNote*>& chord = g.m_Chords[c];
        for (size_t i = 0; i < chord.size(); ++i) {
            const CNote* n = chord[i];
            if (!Tie::TiesOn(n->m_nTie)) continue;
            int endX;
            if (c + 1 < g.m_Chords.size())
                endX = g.m_Chords[c + 1].front()->m_Loc.x;
            else if (gi + 1 < groups.size())
                endX = groups[gi + 1].FirstNote()->m_Loc.x;
            else
                endX = layout::ClampCoord(m.m_nWidth[m_nSlot]) - 1;
            // An arc starts past the head, at 9, except one below a note whose stem points down,
            // which starts at 1 under the head. For an arc above such a note, 8 is added further
            // down to clear the stem.
            int startX = n->m_Loc.x + (g.m_bStemUp ? 9 : 1);
            bool below;
            // With two layers the first ties above and the second below, which keeps them apart.
            // In a single layer the first note of a chord ties on the side away from the stem, and
            // the others tie away from the middle line.
            if (twoLayers)
                below = layer == 1;
            else if (i == 0)
                below = g.m_bStemUp;
            else
                below = n->m_nPos > g.m_nMiddlePos;
            const int y = n->m_Loc.y;
            if (below) {
                // The box is the full ellipse and the two points choose its half: from left to
                // right gives the lower half here, and the reversed order in the other branch
                // gives the upper one.
                m_dc.Arc(CRect{startX, y, endX, y + 8}, CPoint{startX, y + 4}, CPoint{endX, y + 4});
            } else {
                if (!g.m_bStemUp) startX += 8;
                m_dc.Arc(CRect{startX, y - 8, endX, y}, CPoint{endX, y - 4}, CPoint{startX, y - 4});
            }
        }
    }
}

// The first chord's stem has a fixed length, and the stems of the chords after it run to the beam
// line at their own x, so a sloping beam meets them all. Rests get no stem. The group must have
// been shaped, since direction and length come from there.
void CScoreDrawer::DrawStems(const CNoteGroup& g) {
    const int len = g.m_nStemLength;
    // First chord: from its stem note by the stem length.
    if (!g.FirstNote()->IsRest()) {
        const CNote* n = g.StemNote(0);
        const int x = g.StemX(0);
        m_dc.MoveTo(x, n->m_Loc.y);
        m_dc.LineTo(x, g.m_bStemUp ? n->m_Loc.y - len : n->m_Loc.y + len);
    }
    if (g.IsSingleChord()) return;
    for (size_t c = 1; c < g.m_Chords.size(); ++c) {
        if (g.m_Chords[c].front()->IsRest()) continue;
        const int x = g.StemX(c);
        const double by = g.BeamY(x);
        m_dc.MoveTo(x, g.StemNote(c)->m_Loc.y);
        // A steep beam can give a height beyond int, and casting such a double is undefined, so it
        // is clamped first.
        m_dc.LineTo(x, static_cast<int>(std::clamp(by, -1e9, 1e9)));
    }
}

// Draws value - 4 flags from the end of the stem back toward the head. A single flag has its own
// placement; with more, a different glyph comes first and the others follow 8 units apart. Value 7
// with the stem up gives the first at y and two more at y + 8 and y + 16.
void CScoreDrawer::DrawFlags(int x, int stemEndY, int value, bool up) {
    const int n = value - 4;
    if (n < 1) return;
    const int y = stemEndY - m_nGlyphOffset;
    if (up) {
        if (n == 1) {
            m_dc.TextOut(x, y + 8, layout::GlyphText(glyph::kFlagUp));
            return;
        }
        m_dc.TextOut(x - 1, y, layout::GlyphText(glyph::kFirstFlagUp));
        for (int k = 1; k < n; ++k) m_dc.TextOut(x, y + 8 * k, layout::GlyphText(glyph::kFlagUp));
    } else {
        if (n == 1) {
            m_dc.TextOut(x, y - 8, layout::GlyphText(glyph::kFlagDown));
            return;
        }
        m_dc.TextOut(x - 1, y, layout::GlyphText(glyph::kFirstFlagDown));
        for (int k = 1; k < n; ++k) m_dc.TextOut(x, y - 8 * k, layout::GlyphText(glyph::kFlagDown));
    }
}

// Works through the beam levels from 5, the beam all flagged values share, up to 10. At each
// level, neighbouring chords that reach it are joined. Values 5, 6, 6, 5 give one beam over all
// four at level 5 and a second over the middle two at level 6.
void CScoreDrawer::DrawBeams(const CNoteGroup& g) {
    const size_t n = g.m_Chords.size();
    const COLORREF color = m_dc.GetTextColor();
    const CPen old = m_dc.SelectPen(CPen{EPenStyle::Solid, 4, color, EPenCap::Square});
    // Values above 10 count as the value ten lower, so 15 joins the beam of a 5. The shortish test
    // below does not fold them, so they do not attract a stub.
    auto level = [&](size_t c) {
        const int v = g.ChordValue(c);
        return v > 10 ? v - 10 : v;
    };
    auto shortish = [&](size_t c) {
        const int v = g.ChordValue(c);
        return v >= 5 && v <= 10;
    };
    std::vector<bool> flagged(n, false);
    auto segment = [&](size_t a, size_t b, int stubStart, int stubEnd, int lvl) {
        const int sx = g.StemX(a) + stubStart;
        int ex = g.StemX(b) + stubEnd;
        const int y1 = RoundHalfUp(g.BeamY(sx));
        const int y2 = RoundHalfUp(g.BeamY(ex));
        if (sx == ex) ++ex;
        // The pen is 4 wide with square caps, so its ink goes 2 beyond the path on each side.
        // Moving the path 2 toward the heads and 2 inward at both ends makes the ink fill exactly
        // the space from the beam line and between the stems. Further levels lie 6 units closer to
        // the heads each.
        const int toward = g.m_bStemUp ? 2 : -2;
        const int shift = (lvl - 5) * 6 * (g.m_bStemUp ? 1 : -1);
        m_dc.MoveTo(sx + 2, y1 + toward + shift);
        m_dc.LineTo(ex - 2, y2 + toward + shift);
    };
    for (int lvl = 5; lvl <= 10; ++lvl) {
        bool deeper = false;
        size_t c = 0;
        while (c < n) {
            if (level(c) < lvl) {
                ++c;
                continue;
            }
            size_t e = c;
            while (e + 1 < n && level(e + 1) >= lvl) ++e;
            // Notes whether any chord in the runs goes beyond this level. If none does, the higher
            // levels would be empty and the loop over them ends.
            for (size_t k = c; k <= e; ++k) deeper = deeper || level(k) > lvl;
            if (e > c) {
                segment(c, e, 0, 0, lvl);
            } else {
                // A chord alone at this level: a stub toward its neighbour, or flags.
                int stub = 0;  // -1 left, 1 right, 0 none, 2 flags
                // An end chord points its stub at its one neighbour if that is short, else it gets
                // flags. A chord in between, with a short neighbour, points right unless the next
                // chord is shorter than the previous one: 72 before and 24 after give a stub to
                // the left. Testing n == 1 first avoids asking for a chord 1 that does not exist.
                if (c == 0)
                    stub = (n == 1 || shortish(1)) ? 1 : 2;
                else if (c == n - 1)
                    stub = shortish(c - 1) ? -1 : 2;
                else if (!shortish(c - 1) && !shortish(c + 1))
                    stub = 0;
                else
                    stub = g.m_Chords[c + 1].front()->m_nDuration <
                                   g.m_Chords[c - 1].front()->m_nDuration
                               ? -1
                               : 1;
                if (stub == 1)
                    segment(c, c, 0, 6, lvl);
                else if (stub == -1)
                    segment(c, c, -6, 0, lvl);
                else if (stub == 2 && !flagged[c] && !g.m_Chords[c].front()->IsRest()) {
                    // DrawFlags draws all flags of the chord at once, so a lone chord of value 7
                    // has its three flags after level 5. The mark stops levels 6 and 7 from
                    // drawing them again.
                    flagged[c] = true;
                    const int x = g.StemX(c);
                    DrawFlags(x, RoundHalfUp(g.BeamY(x)), g.ChordValue(c), g.m_bStemUp);
                }
            }
            c = e + 1;
        }
        if (!deeper) break;
    }
    m_dc.SelectPen(old);
}

// Lists the notes of all chords in order and numbers each run of neighbours with the same tuplet
// number. A run inside one chord has just the number at the stem's end; a run over several chords
// has a bracket outside the beam.
void CScoreDrawer::DrawTuplets(const CNoteGroup& g) {
    struct Item {
        const CNote* note;
        size_t chord;
    };
    std::vector<Item> notes;
    for (size_t c = 0; c < g.m_Chords.size(); ++c)
        for (const CNote* n : g.m_Chords[c]) notes.push_back({n, c});
    const CFontSpec oldFont = m_dc.SelectFont(CFontSpec{kSansSerifFace, 2});
    size_t i = 0;
    while (i < notes.size()) {
        const int tuplet = notes[i].note->m_nTuplet;
        size_t e = i;
        while (e + 1 < notes.size() && notes[e + 1].note->m_nTuplet == tuplet) ++e;
        if (tuplet != 0) {
            const std::string text = std::to_string(tuplet);
            if (notes[i].chord == notes[e].chord) {
                const CNote* last = notes[e].note;
                const int len = g.m_nStemLength;
                const int y = g.m_bStemUp ? last->m_Loc.y - len - 8 : last->m_Loc.y + 8 + len - 8;
                m_dc.TextOut(notes[i].note->m_Loc.x, y, text);
            } else {
                const int xs = g.StemX(notes[i].chord);
                const int xe = g.StemX(notes[e].chord);
                const int out = g.m_bStemUp ? -8 : 8;
                const int hook = g.m_bStemUp ? 4 : -4;
                const CSize ext = m_dc.GetTextExtent(text);
                const int mid = (xs + xe) / 2;
                // The bracket follows the slope of the beam 8 units outside it, and its hooks turn
                // 4 units back toward the beam.
                auto by = [&](int x) { return RoundHalfUp(g.BeamY(x)) + out; };
                const CPen old =
                    m_dc.SelectPen(CPen{EPenStyle::Solid, 1, m_dc.GetTextColor(), EPenCap::Flat});
                m_dc.MoveTo(xs, by(xs) + hook);
                m_dc.LineTo(xs, by(xs));
                // Leaves a gap for the number, as wide as the text is high. With stems at 100 and
                // 160 and a text 12 high, the line stops at 124 and goes on at 136. The pen is
                // lifted there by the MoveTo.
                m_dc.LineTo(mid - ext.cy / 2, by(mid - ext.cy / 2));
                m_dc.MoveTo(mid + ext.cy / 2, by(mid + ext.cy / 2));
                m_dc.LineTo(xe, by(xe));
                m_dc.LineTo(xe, by(xe) + hook);
                m_dc.SelectPen(old);
                const int oldAlign = m_dc.SetTextAlign(kAlignCenter);
                m_dc.TextOut(mid, by(mid) - ext.cy / 2, text);
                m_dc.SetTextAlign(oldAlign);
            }
        }
        i = e + 1;
    }
    m_dc.SelectFont(oldFont);
}

namespace {
// The words of a text in lines no wider than a width (a word wider than that has a line of
// its own).
std::vector<std::string> WrapWords(CTextMeasure& measure, const std::string& text, int width) {
    // Fills each line with words until the next one would make it too wide. Several spaces in a
    // row count as one, because the empty words between them are skipped. An empty text gives no
    // lines.
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        const std::string word =
            text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The test for an empty line lets a word that is too wide start its line anyway; without
        // it an empty line would be stored before the word.
        if (!line.empty() && measure.GetTextExtent(longer).cx > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
}  // namespace

// Draws the tempo marks, text blocks and controller icons of a measure, with the origin at the
// measure's corner. It leaves its own font and text colour selected, and DrawMeasure restores the
// former ones.
void CScoreDrawer::DrawMarks(const CMeasure& m) {
    const int dpi = m_dc.LogPixelsY();
    m_dc.SetTextColor(m_Score.m_Colors[CColorSet::kTempo]);
    m_dc.SelectFont(CFontSpec{kArialFace, FontHeight(8, dpi)});
    // Tempo marks and automatically placed text blocks share the line above the staff; a text
    // block at the time of a tempo mark stands on top of it, so neither covers the other.
    for (POSITION p = m.m_pTempoTrack->GetHeadPosition(); p; p = p->pNext) {
        const auto* t = static_cast<const CTempo*>(p->pObject);
        m_dc.TextOut(t->m_Loc.x, t->m_Loc.y, "T: " + std::to_string(t->m_nTempo));
    }
    const COLORREF textColor = m_Score.m_Colors[CColorSet::kText];
    m_dc.SetTextColor(textColor);
    // Must be selected before the blocks are drawn: wrapping and line heights below are measured
    // with the font that is current on the canvas.
    m_dc.SelectFont(CFontSpec{kArialFace, FontHeight(10, dpi)});
    for (POSITION p = m.m_pTextTrack->GetHeadPosition(); p; p = p->pNext) {
        const auto* tb = static_cast<const CTextBlock*>(p->pObject);
        const CRect area{layout::ClampCoord(tb->m_Rect.left), layout::ClampCoord(tb->m_Rect.top),
                         layout::ClampCoord(tb->m_Rect.right),
                         layout::ClampCoord(tb->m_Rect.bottom)};
        CRect rc = TextBlockBox(m_dc, *tb, m);
        const int x = tb->m_bAutoSize ? rc.left : rc.left - area.left;
        const int y = tb->m_bAutoSize ? rc.top : rc.top - area.top;
        // A line longer than the system's room wraps at its words within that room.
        std::vector<std::string> lines;
        if (tb->m_bAutoSize && m_nTextRight > 0) {
            // m_nTextRight counts from the base origin, so the measure's x and the block's left
            // are taken off, with 4 units to spare: 700 - 400 - 20 - 4 leaves 276. With 40 units
            // or less the text stays on one line, as wrapping would leave a column too narrow.
            const int room = m_nTextRight - m.m_nLoc[m_nSlot].x - rc.left - 4;
            if (rc.right - rc.left > room && room > 40) {
                lines = WrapWords(m_dc, tb->m_Text, room);
                const int lineHeight = std::max(1, m_dc.GetTextExtent("Ag").cy);
                int widest = 0;
                for (const std::string& line : lines)
                    widest = std::max(widest, m_dc.GetTextExtent(line).cx);
                // The box shrinks to the widest line and grows to the number of lines, so the
                // frame drawn next fits the wrapped text. This is why wrapping comes before the
                // frame.
                rc.right = rc.left + widest;
                rc.bottom = rc.top + lineHeight * static_cast<int>(lines.size());
            }
        }
        // The frame stands 2 units outside the text and is drawn before it, so that the shading
        // does not cover the words.
        if (tb->m_nEncl != TextBox::None) {
            CRect box{rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2};
            const CPen oldPen = m_dc.SelectPen(CPen{EPenStyle::Solid, 1, textColor});
            const CBrush oldBrush = m_dc.SelectBrush(CBrush{true, 0});
            m_dc.Rectangle(box);
            if (tb->m_nEncl == TextBox::ShadowBox) {
                m_dc.SelectPen(CPen{EPenStyle::Solid, 2, textColor});
                // The shadow is two thicker lines along the right and bottom edges. They start 2
                // units in from the corners, so the box seems to lie above a shadow shifted down
                // and right.
                m_dc.MoveTo(box.right, box.top + 2);
                m_dc.LineTo(box.right, box.bottom);
                m_dc.MoveTo(box.left + 2, box.bottom);
                m_dc.LineTo(box.right, box.bottom);
            } else if (tb->m_nEncl == TextBox::Shaded) {
                // Filled 1 unit inside the frame, since the fill comes after the rectangle and
                // would otherwise paint over its border.
                m_dc.FillRect(CRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                              kShadeColor);
            }
            m_dc.SelectPen(oldPen);
            m_dc.SelectBrush(oldBrush);
        }
        if (!lines.empty()) {
            // The same height as used for the box above, and at least 1, so each line falls inside
            // the frame.
            const int lineHeight = std::max(1, m_dc.GetTextExtent("Ag").cy);
            for (size_t i = 0; i < lines.size(); ++i)
                m_dc.TextOut(x, y + lineHeight * static_cast<int>(i), lines[i]);
        } else if (tb->m_bAutoSize)
            m_dc.TextOut(x, y, tb->m_Text);
        else
            m_dc.DrawTextWrapped(
                CRect{x, y, x + area.right - area.left, y + area.bottom - area.top}, tb->m_Text);
    }
    for (POSITION p = m.m_pMidiTrack->GetHeadPosition(); p; p = p->pNext) {
        const auto* ev = static_cast<const CMidiEvent*>(p->pObject);
        // The icon is chosen by the second byte of the stored event, so events with the same
        // controller look alike whatever their value.
        m_dc.DrawIcon(ev->m_Loc.x, ev->m_Loc.y, icon::ForController(ev->m_nMidiEvent[1]));
    }
}
