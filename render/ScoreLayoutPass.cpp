// The layout pass: staff headers, margins, accidentals, note groups and marks, measured
// through the canvas's measuring half before anything is drawn.
#include "render/ScoreLayoutPass.h"

#include <algorithm>
#include <unordered_map>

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
#include "render/FixedTextMeasure.h"
#include "render/Glyphs.h"
#include "render/NoteGroup.h"
#include "render/ScoreLayout.h"
#include "render/ShortMeasures.h"

namespace {

int KeyRow(int clef) {
    switch (clef) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        case 4:
            return 4;
        case 5:
        case 6:
            return 5;
        case 7:
            return 6;
        default:
            return 0;
    }
}

// Number of accidentals of a key code and whether they are sharps.
int KeyAccidentals(int key, bool* sharps) {
    *sharps = key >= 11 && key <= 17;
    if (key >= 1 && key <= 7) return key;
    if (*sharps) return key - 10;
    return 0;
}

int ClefCode(const CStaff& staff) {
    const CClef* c = staff.m_ClefTrack.FirstClef();
    return c ? c->m_nClef : 0;
}

}  // namespace

CScoreLayoutPass::CScoreLayoutPass(CTextMeasure& measure, CMusicDoc& score, bool recompute)
    : m_Measure(measure), m_Score(score), m_bRecompute(recompute) {
    m_nSlot = layout::LayoutSlot(score);
    m_bMusicFont = score.m_strMusicFont == kMusicFace;
}

void CScoreLayoutPass::LayOutAll() {
    LayOut(0, m_Score.GetMeasureCount() - 1);
}

void CScoreLayoutPass::LayOut(int first, int last) {
    const int count = m_Score.GetMeasureCount();
    if (count == 0) return;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last) return;
    const int size = std::clamp(m_Score.m_nMusicFontSize, 1, 400);
    const CFontSpec old = m_Measure.SelectFont(
        CFontSpec{m_Score.m_strMusicFont, FontHeight(size, m_Measure.LogPixelsY())});
    m_nGlyphOffset = GlyphOffset(m_Measure.GetTextMetrics());
    FitPickup();
    for (int i = first; i <= last; ++i) LayOutMeasure(i);
    m_Measure.SelectFont(old);
}

const CStaff* CScoreLayoutPass::PrevStaff(const CMusicDoc& score, int index, int staffIndex) {
    if (index <= 0) return nullptr;
    const CMeasure* prev = score.GetMeasure(index - 1);
    if (!prev || prev->GetSize() == 0) return nullptr;
    return prev->GetStaff(std::min(staffIndex, prev->GetSize() - 1));
}

CKeySignature CScoreLayoutPass::KeySignature(const CMusicDoc& score, int index, int staffIndex) {
    const CStaff& staff = *score.GetMeasure(index)->GetStaff(staffIndex);
    CKeySignature sig;
    const int clef = ClefCode(staff);
    if (clef == Clef::Percussion) return sig;
    const CStaff* prev = PrevStaff(score, index, staffIndex);
    if (prev && prev->m_Key == staff.m_Key) return sig;
    int count = KeyAccidentals(staff.m_Key.m_nKey, &sig.bSharps);
    sig.nGlyph = sig.bSharps ? glyph::kSharp : glyph::kFlat;
    if (count == 0 && prev) {
        // A change to no accidentals cancels the previous signature with naturals.
        count = KeyAccidentals(prev->m_Key.m_nKey, &sig.bSharps);
        sig.nGlyph = glyph::kNatural;
    }
    sig.nCount = count;
    sig.nRow = KeyRow(clef);
    return sig;
}

CKeySignature CScoreLayoutPass::FullKey(int key, int clef) {
    CKeySignature sig;
    if (clef == Clef::Percussion) return sig;
    sig.nCount = KeyAccidentals(key, &sig.bSharps);
    sig.nGlyph = sig.bSharps ? glyph::kSharp : glyph::kFlat;
    sig.nRow = KeyRow(clef);
    return sig;
}

CStaffHeader CScoreLayoutPass::StaffHeader(CTextMeasure& measure, const CMusicDoc& score, int index,
                                           int staffIndex) {
    const CMeasure& m = *score.GetMeasure(index);
    const CStaff& staff = *m.GetStaff(staffIndex);
    CStaffHeader header;
    int margin = 4;
    // The first clef, when it shows, pushes the header to the right.
    const POSITION head = staff.m_ClefTrack.GetHeadPosition();
    if (head) {
        const auto* clef = static_cast<const CClef*>(head->pObject);
        const unsigned char g = glyph::ForClef(clef->m_nClef, score.m_strMusicFont == kMusicFace);
        if (clef->m_bShown && g) margin += measure.GetTextExtent(layout::GlyphText(g)).cx + 4;
    }
    const CKeySignature key = KeySignature(score, index, staffIndex);
    if (key.nCount > 0) {
        const int w = measure.GetTextExtent(layout::GlyphText(key.nGlyph)).cx;
        header.nKeyCount = std::min(key.nCount, 7);
        header.nKeyGlyph = key.nGlyph;
        header.bKeySharps = key.bSharps;
        header.nKeyRow = std::clamp(key.nRow, 0, 6);
        header.nKeyX = margin + 2;
        header.nKeyStep = w + 2;
        const int lastX = header.nKeyX + (key.nCount - 1) * header.nKeyStep;
        margin = lastX + w + w + 2;
    }
    header.nMeterMeasure = layout::MeterShownAt(score, index);
    header.bMeter = header.nMeterMeasure >= 0;
    if (header.bMeter) {
        const CMeter& meter = score.GetMeasure(header.nMeterMeasure)->m_Meter;
        header.nMeterLeft = margin;
        header.nMeterWidth = std::max(measure.GetTextExtent(meter.UpperText()).cx,
                                      measure.GetTextExtent(meter.LowerText()).cx);
        margin += header.nMeterWidth;
    }
    header.nMargin = margin;
    return header;
}

int CScoreLayoutPass::HeaderMargin(int index) {
    CMeasure& m = *m_Score.GetMeasure(index);
    int widest = 4;
    for (int s = 0; s < m.GetSize(); ++s) {
        LayOutStaff(*m.GetStaff(s), s, index);
        widest = std::max(widest, m.GetStaff(s)->m_nLeftMargin);
    }
    const int d = widest + 8;
    for (int s = 0; s < m.GetSize(); ++s) m.GetStaff(s)->m_nLeftMargin = d;
    return d;
}

void CScoreLayoutPass::FitPickup() {
    if (m_Score.GetMeasureCount() < 2 || !layout::IsShortMeasure(m_Score, 0)) return;
    const int need = layout::PickupWidth(m_Score, m_nSlot, HeaderMargin(0), HeaderMargin(1));
    CMeasure& pickup = *m_Score.GetMeasure(0);
    const int delta = need - pickup.m_nWidth[m_nSlot];
    // A pickup only narrows: a width the exercise gives that is already small enough stays.
    if (need <= 0 || delta >= 0) return;
    const int row = pickup.m_nLoc[m_nSlot].y;
    pickup.m_nWidth[m_nSlot] = need;
    pickup.RecalcBounds(m_nSlot);
    // The measures on the pickup's row move left with it; later rows start on their own.
    for (int i = 1; i < m_Score.GetMeasureCount(); ++i) {
        CMeasure& m = *m_Score.GetMeasure(i);
        if (m.m_nLoc[m_nSlot].y != row) break;
        m.m_nLoc[m_nSlot].x = layout::SatAdd(m.m_nLoc[m_nSlot].x, delta);
        m.RecalcBounds(m_nSlot);
    }
}

void CScoreLayoutPass::LayOutMeasure(int index) {
    CMeasure& m = *m_Score.GetMeasure(index);
    if (m.m_rcBounds[m_nSlot].IsEmpty()) m.RecalcBounds(m_nSlot);
    // Every staff's notes start at the same margin, after the widest header.
    const int d = HeaderMargin(index);
    for (int s = 0; s < m.GetSize(); ++s) LayOutNoteTracks(*m.GetStaff(s), m);
    LayOutMarks(m, d);
}

void CScoreLayoutPass::LayOutStaff(CStaff& staff, int staffIndex, int index) {
    staff.m_nGlyphOffset = m_nGlyphOffset;
    staff.m_bTwoLayers = staff.Layers().size() >= 2 && !staff.GetLayer(0)->IsEmpty() &&
                         !staff.GetLayer(1)->IsEmpty();
    // A clef shows at the start of the score, where it changes, and where it is forced.
    const CStaff* prev = PrevStaff(m_Score, index, staffIndex);
    const CClef* before = prev ? prev->m_ClefTrack.LastClef() : nullptr;
    for (POSITION p = staff.m_ClefTrack.GetHeadPosition(); p; p = p->pNext) {
        auto* clef = static_cast<CClef*>(p->pObject);
        clef->m_bShown =
            index == 0 || !before || before->m_nClef != clef->m_nClef || clef->m_bForceShow;
        before = clef;
    }
    staff.m_Header = StaffHeader(m_Measure, m_Score, index, staffIndex);
    staff.m_nLeftMargin = staff.m_Header.nMargin;
}

void CScoreLayoutPass::LayOutNoteTracks(CStaff& staff, CMeasure& m) {
    const int clefOffset = layout::StaffClefOffset(staff);
    const auto& layers = staff.Layers();
    for (size_t li = 0; li < layers.size(); ++li) {
        CNoteTrack& track = *layers[li];
        if (track.IsEmpty()) continue;
        LayOutAccidentals(track);
        // Every group is placed before accidental offsets are set: seconds move notes aside.
        std::vector<CNoteGroup> groups = BuildNoteGroups(track, m.m_Meter);
        for (CNoteGroup& g : groups) {
            CGroupPlacement place;
            place.nMargin = staff.m_nLeftMargin;
            place.nWidth = layout::ClampCoord(m.m_nWidth[m_nSlot]);
            place.nLength = m.Length();
            place.nClefOffset = clefOffset;
            place.bTwoLayers = staff.m_bTwoLayers;
            place.nLayer = li == 0 ? 0 : 1;
            place.bRecompute = m_bRecompute;
            g.Layout(place);
        }
        // A shown accidental moves aside of the lower note of its chord when that note's head
        // stands to the left, and again when the lower note's own accidental shows close by
        // without having moved.
        for (const CNoteGroup& g : groups)
            for (const auto& chord : g.m_Chords)
                for (size_t idx = 0; idx < chord.size(); ++idx) {
                    CNote& note = *chord[idx];
                    if (note.m_nValue >= NoteValue::RestOffset || !note.m_bShowAcc) continue;
                    int offset = 0;
                    if (idx > 0) {
                        const CNote* lower = chord[idx - 1];
                        if (lower->m_Loc.x < note.m_Loc.x) offset = 8;
                        if (lower->m_bShowAcc && lower->m_nPos - note.m_nPos < 5 &&
                            lower->m_nAccOffset == 0)
                            offset += 8;
                    }
                    note.m_nAccOffset = offset;
                }
    }
}

void CScoreLayoutPass::LayOutAccidentals(CNoteTrack& track) {
    // Accidentals show at the start of the measure and where the chromatic status changes
    // from the last earlier note on the same position.
    std::unordered_map<int, int> last;
    POSITION p = track.GetHeadPosition();
    while (p) {
        POSITION end = p;
        const int time = static_cast<CNote*>(p->pObject)->m_nAbsTime;
        for (; end && static_cast<CNote*>(end->pObject)->m_nAbsTime == time; end = end->pNext) {
            auto* n = static_cast<CNote*>(end->pObject);
            if (n->m_nAbsTime == 0) {
                n->m_bShowAcc = n->m_nChromStat != 0;
            } else {
                auto it = last.find(n->m_nPos);
                n->m_bShowAcc = n->m_nChromStat != (it == last.end() ? 0 : it->second);
            }
        }
        for (; p != end; p = p->pNext) {
            auto* n = static_cast<CNote*>(p->pObject);
            if (!n->IsRest()) last[n->m_nPos] = n->m_nChromStat;
        }
    }
}

void CScoreLayoutPass::LayOutMarks(CMeasure& m, int d) {
    const int width = layout::ClampCoord(m.m_nWidth[m_nSlot]);
    const int length = m.Length();
    // Tempo marks and automatically placed text blocks stand on the line above the staff,
    // controller icons below them, each at its time.
    for (POSITION p = m.m_pTempoTrack->GetHeadPosition(); p; p = p->pNext) {
        auto* t = static_cast<CTempo*>(p->pObject);
        t->m_Loc = CPoint{layout::TimeToX(t->m_nAbsTime, width, d, length), -36};
    }
    for (POSITION p = m.m_pTextTrack->GetHeadPosition(); p; p = p->pNext) {
        auto* tb = static_cast<CTextBlock*>(p->pObject);
        if (tb->m_bAutoLoc)
            tb->m_Loc = CPoint{layout::TimeToX(tb->m_nAbsTime, width, d, length), 0};
    }
    for (POSITION p = m.m_pMidiTrack->GetHeadPosition(); p; p = p->pNext) {
        auto* ev = static_cast<CMidiEvent*>(p->pObject);
        ev->m_Loc = CPoint{layout::TimeToX(ev->m_nAbsTime, width, d, length, -2), -24};
    }
    // Harmony symbols are placed on the line below the last staff, which needs a staff.
    if (m.GetSize() == 0) return;
    for (POSITION p = m.m_pHarmonyTrack->GetHeadPosition(); p; p = p->pNext) {
        auto* h = static_cast<CHarmony*>(p->pObject);
        h->m_Loc = CPoint{layout::TimeToX(h->m_nAbsTime, width, d, length), 0};
    }
}

void LayOutWithFixedMetrics(CMusicDoc& score) {
    CFixedTextMeasure metrics;
    CScoreLayoutPass(metrics, score, true).LayOutAll();
}
