// Systems of the view: wrapping the line of measures to the page width, and the mapping
// between the line's coordinates and the page's.
#include "render/SystemLayout.h"

#include <algorithm>

#include "notation/Clef.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "render/Glyphs.h"
#include "render/ScoreLayout.h"
#include "render/ScoreLayoutPass.h"

namespace {

// Room below the last staff for the two lines of analysis symbols.
constexpr int kAnalysisRoom = 64;

}  // namespace

// The answer's own extent, floored at zero, with room added below for the analysis lines. With an
// answer 200 high and an exercise 380 high under evaluation, the height is max(400, 428) = 428,
// then 492 with the analysis room. Without an exercise the evaluated flag changes nothing.
CPoint LineExtent(const CMusicDoc& answer, const CMusicDoc* exercise, bool evaluated) {
    CPoint extent = layout::GetExtent(answer);
    // Doubled while an evaluation is shown; more when the exercise beneath stands lower
    // (its analysis lines come below its last staff, as the answer's do).
    if (evaluated && exercise)
        extent.y = std::max(layout::SatAdd(extent.y, extent.y),
                            layout::SatAdd(layout::GetExtent(*exercise).y, 48));
    extent.x = std::max(0, extent.x);
    extent.y = std::max(0, layout::SatAdd(extent.y, kAnalysisRoom));
    return extent;
}

// Leaves the wrapped flag, the band height and the label width alone, so each builder has to set
// all three itself after calling this.
void CSystemLayout::Clear() {
    m_Systems.clear();
    m_MeasureSystem.clear();
    m_MeasureLeft.clear();
    m_Extent = CPoint{};
}

void CSystemLayout::SingleLine(const CMusicDoc& score, int bandHeight) {
    Clear();
    m_bWrapped = false;
    m_nLabelWidth = 0;
    // At least 1, because SystemOfPageY divides by it.
    m_nBand = std::max(1, bandHeight);
    const int slot = layout::LayoutSlot(score);
    const int count = score.GetMeasureCount();
    CSystem sys;
    sys.nFirst = 0;
    // An empty score gives -1 here, so the one system is still stored but holds no measures.
    sys.nLast = count - 1;
    sys.nLineLeft = count > 0 ? score.GetMeasure(0)->m_nLoc[slot].x : kPageLeft;
    sys.nLineRight = sys.nLineLeft;
    sys.nPageLeft = sys.nLineLeft;
    for (int i = 0; i < count; ++i) {
        const CMeasure* m = score.GetMeasure(i);
        m_MeasureLeft.push_back(m->m_nLoc[slot].x);
        m_MeasureSystem.push_back(0);
        sys.nLineRight = std::max(sys.nLineRight, layout::MeasureBounds(*m, slot).right);
    }
    m_Systems.push_back(sys);
    // Only the width is taken from the score; the page height is the band.
    const CPoint extent = layout::GetExtent(score);
    m_Extent = CPoint{std::max(0, extent.x), m_nBand};
}

// Reads the measure and staff without checking the indexes, and measures glyphs in whatever font
// is selected. Headers takes care of both.
CSystemStaffHeader CSystemLayout::StaffHeader(CTextMeasure& measure, const CMusicDoc& score,
                                              int index, int staffIndex) {
    CSystemStaffHeader header;
    const CMeasure& m = *score.GetMeasure(index);
    const CStaff& staff = *m.GetStaff(staffIndex);
    const bool musicFont = score.m_strMusicFont == kMusicFace;
    // The clef in effect where the measure starts: its own clef at time 0, else the last
    // clef of the staff before. A clef the measure shows itself is not drawn twice.
    const CStaff* prev = CScoreLayoutPass::PrevStaff(score, index, staffIndex);
    const CClef* before = prev ? prev->m_ClefTrack.LastClef() : nullptr;
    const CClef* own = staff.m_ClefTrack.FirstClef();
    // With no clef before, the staff's first own clef serves even if it comes later in the
    // measure; -1 means there is none at all.
    int clef = before ? before->m_nClef : (own ? own->m_nClef : -1);
    bool ownShows = false;
    if (own && own->m_nAbsTime <= 0) {
        clef = own->m_nClef;
        // A clef at time 0 that merely repeats the one before, and is not forced, counts as not
        // shown by the measure, so the header draws it.
        ownShows = index == 0 || !before || before->m_nClef != own->m_nClef || own->m_bForceShow;
    }
    int margin = 4;
    if (clef >= 0 && !ownShows) {
        const unsigned char g = glyph::ForClef(clef, musicFont);
        // Without a glyph nClef stays -1 and no room is taken, though the key below is still laid
        // out for this clef.
        if (g) {
            header.nClef = clef;
            header.nClefX = margin;
            margin += measure.GetTextExtent(layout::GlyphText(g)).cx + 4;
        }
    }
    // The key signature, unless the measure shows one itself (a change of key).
    if (CScoreLayoutPass::KeySignature(score, index, staffIndex).nCount == 0) {
        const CKeySignature key =
            CScoreLayoutPass::FullKey(staff.m_Key.m_nKey, clef >= 0 ? clef : Clef::Treble);
        if (key.nCount > 0) {
            const int w = measure.GetTextExtent(layout::GlyphText(key.nGlyph)).cx;
            header.nKeyCount = key.nCount;
            header.bSharps = key.bSharps;
            header.nKeyGlyph = key.nGlyph;
            header.nKeyRow = key.nRow;
            header.nKeyX = margin + 2;
            header.nKeyStep = w + 2;
            // With a clef 12 wide the margin is 4 + 12 + 4 = 20. Three accidentals 8 wide then
            // start at 22 and step by 10, so the last covers 42 to 50, and the margin becomes 22 +
            // 20 + 8 + 8 + 2 = 60, leaving one glyph width and 2 as a gap.
            margin = header.nKeyX + (key.nCount - 1) * header.nKeyStep + w + w + 2;
        }
    }
    header.nWidth = margin;
    return header;
}

std::vector<CSystemStaffHeader> CSystemLayout::Headers(CTextMeasure& measure,
                                                       const CMusicDoc& score, int index) {
    std::vector<CSystemStaffHeader> headers;
    if (index <= 0 || index >= score.GetMeasureCount()) return headers;
    const CMeasure& m = *score.GetMeasure(index);
    const int size = std::clamp(score.m_nMusicFontSize, 1, 400);
    // StaffHeader measures in this font, so it stays selected over the whole loop and the caller's
    // font is put back afterwards.
    const CFontSpec old =
        measure.SelectFont(CFontSpec{score.m_strMusicFont, FontHeight(size, measure.LogPixelsY())});
    for (int s = 0; s < m.GetSize(); ++s) headers.push_back(StaffHeader(measure, score, index, s));
    measure.SelectFont(old);
    return headers;
}

int CSystemLayout::HeaderWidth(const std::vector<CSystemStaffHeader>& headers) {
    int widest = 0;
    for (const CSystemStaffHeader& h : headers) widest = std::max(widest, h.nWidth);
    // A header that shows nothing still ends at its starting margin of 4, so only more than that
    // counts: 4 gives 0, while 60 gives 64.
    return widest > 4 ? widest + 4 : 0;
}

int CSystemLayout::HeaderWidth(CTextMeasure& measure, const CMusicDoc& score, int index) {
    return HeaderWidth(Headers(measure, score, index));
}

// Fills systems greedily from left to right. At width 400 without labels the limit is 384;
// measures 150 wide end at 174 and 324, and the third would reach 474, so it opens a new system.
void CSystemLayout::Wrap(CTextMeasure& measure, const CMusicDoc& score, int width, int bandHeight,
                         int labelWidth) {
    Clear();
    m_bWrapped = true;
    m_nBand = std::max(1, bandHeight);
    m_nLabelWidth = std::max(0, labelWidth);
    const int slot = layout::LayoutSlot(score);
    const int count = score.GetMeasureCount();
    const int pageLeft = kPageLeft + m_nLabelWidth;
    const long long limit = static_cast<long long>(width) - kRightRoom;
    long long right = 0;  // page x where the current system's last measure ends
    long long widest = pageLeft;
    m_MeasureLeft.reserve(static_cast<size_t>(count));
    m_MeasureSystem.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CMeasure* m = score.GetMeasure(i);
        const int left = m->m_nLoc[slot].x;
        const int w = std::max(0, layout::ClampCoord(m->m_nWidth[slot]));
        m_MeasureLeft.push_back(left);
        // A measure that does not fit starts the next system; one that fits nowhere stands
        // alone.
        if (m_Systems.empty() || right + w > limit) {
            CSystem sys;
            sys.nFirst = i;
            sys.headers = Headers(measure, score, i);
            sys.nHeader = HeaderWidth(sys.headers);
            sys.nLineLeft = left;
            sys.nPageLeft = pageLeft;
            // The system is not stored yet, so the count is its own index and the first band
            // starts at 0.
            sys.nTop = static_cast<int>(std::min<long long>(
                static_cast<long long>(m_Systems.size()) * m_nBand, layout::kCoordLimit));
            // Moves the first measure from its line x to just after the header: with left 324,
            // page left 24 and header 60 the offset is -240, and 324 lands on 84.
            sys.ptOffset =
                CPoint{layout::ClampCoord(static_cast<long long>(pageLeft) + sys.nHeader - left),
                       sys.nTop};
            m_Systems.push_back(sys);
            right = static_cast<long long>(pageLeft) + sys.nHeader;
        }
        // Taken only after the push above, which may move the stored systems.
        CSystem& sys = m_Systems.back();
        sys.nLast = i;
        sys.nLineRight = layout::ClampCoord(static_cast<long long>(left) + w);
        right += w;
        widest = std::max(widest, right);
        m_MeasureSystem.push_back(static_cast<int>(m_Systems.size()) - 1);
    }
    // No measures: a placeholder keeps the list from being empty. Its nLast stays -1, which ToLine
    // checks before clamping.
    if (m_Systems.empty()) {
        CSystem sys;
        sys.nPageLeft = pageLeft;
        sys.nLineLeft = sys.nLineRight = kPageLeft;
        sys.ptOffset = CPoint{pageLeft - kPageLeft, 0};
        m_Systems.push_back(sys);
    }
    const long long height = static_cast<long long>(m_Systems.size()) * m_nBand;
    // A measure too wide for the page makes this wider than the width asked for.
    m_Extent = CPoint{layout::ClampCoord(widest + kRightRoom),
                      layout::ClampCoord(std::min<long long>(height, layout::kCoordLimit))};
}

int CSystemLayout::SystemOfMeasure(int index) const {
    if (index < 0 || index >= static_cast<int>(m_MeasureSystem.size())) return 0;
    return m_MeasureSystem[static_cast<size_t>(index)];
}

int CSystemLayout::SystemOfLineX(int x) const {
    if (m_MeasureLeft.empty()) return 0;
    // The last measure that starts at or before x.
    const auto it = std::upper_bound(m_MeasureLeft.begin(), m_MeasureLeft.end(), x);
    if (it == m_MeasureLeft.begin()) return 0;
    return SystemOfMeasure(static_cast<int>(it - m_MeasureLeft.begin()) - 1);
}

int CSystemLayout::SystemOfPageY(int y) const {
    if (m_Systems.empty() || y < 0) return 0;
    const int k = y / m_nBand;
    return std::min(k, static_cast<int>(m_Systems.size()) - 1);
}

CPoint CSystemLayout::ToView(CPoint line, int system) const {
    if (system < 0 || system >= static_cast<int>(m_Systems.size())) return line;
    const CPoint off = m_Systems[static_cast<size_t>(system)].ptOffset;
    return CPoint{layout::SatAdd(line.x, off.x), layout::SatAdd(line.y, off.y)};
}

// An x on the border between two systems goes to the later one. A right edge that must stay in the
// earlier system needs the overload that names the system.
CPoint CSystemLayout::ToView(CPoint line) const {
    return ToView(line, SystemOfLineX(line.x));
}

CPoint CSystemLayout::ToLine(CPoint page) const {
    if (!m_bWrapped || m_Systems.empty()) return page;
    const CSystem& sys = m_Systems[static_cast<size_t>(SystemOfPageY(page.y))];
    // The offset is widened before it is negated, so the negation cannot overflow an int.
    CPoint line{layout::SatAdd(page.x, -static_cast<long long>(sys.ptOffset.x)),
                layout::SatAdd(page.y, -static_cast<long long>(sys.ptOffset.y))};
    // The right end is exclusive, since that x would already resolve to the next system. The inner
    // max keeps the clamp's bounds in order when the system has no width.
    if (sys.nLast >= sys.nFirst)
        line.x = std::clamp(line.x, sys.nLineLeft, std::max(sys.nLineLeft, sys.nLineRight - 1));
    return line;
}

std::vector<CRect> CSystemLayout::ToViewRects(const CRect& line) const {
    std::vector<CRect> rects;
    if (line.IsEmpty()) return rects;
    if (!m_bWrapped) {
        rects.push_back(line);
        return rects;
    }
    const int first = SystemOfLineX(line.left);
    // The right edge is exclusive, so a rectangle ending exactly where a system starts does not
    // reach into it.
    const int last = SystemOfLineX(line.right - 1);
    for (int k = first; k <= last; ++k) {
        const CSystem& sys = m_Systems[static_cast<size_t>(k)];
        // Inner edges come from the systems' own ends. With systems covering 24 to 324 and 324 to
        // 624, a rectangle from 200 to 400 splits into 200 to 324 and 324 to 400.
        const int left = k == first ? line.left : sys.nLineLeft;
        const int right = k == last ? line.right : sys.nLineRight;
        if (right <= left) continue;
        // Both corners use system k explicitly; looked up by x, the right corner could land in the
        // next system.
        const CPoint a = ToView(CPoint{left, line.top}, k);
        const CPoint b = ToView(CPoint{right, line.bottom}, k);
        rects.push_back(CRect{a.x, a.y, b.x, b.y});
    }
    return rects;
}
