// Error, pivot and placeholder icons.
#include "render/MarkDrawing.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "notation/TextBlock.h"
#include "render/Glyphs.h"
#include "render/ScoreLayout.h"
#include "render/SystemLayout.h"
#include "render/TextBlockBox.h"

namespace {

// Index of an object within its owner's array, or -1 when the owner does not hold it. The
// index the child keeps (m_nNum) is tried first: marking every measure stays linear.
template <typename T>
int IndexIn(const CTrackArray* owner, const T* child) {
    // A null owner or child gives -1, so callers can pass the result of a failed cast straight in.
    if (!owner || !child) return -1;
    const auto& v = owner->Children();
    const long long kept = child->m_nNum;
    // The kept index is only a hint: it is used when it lies in the array and that slot really
    // holds this child, and a stale number falls through to the search below. Comparing in long
    // long keeps a negative number from turning into a huge unsigned one.
    if (kept >= 0 && kept < static_cast<long long>(v.size()) &&
        v[static_cast<size_t>(kept)] == child)
        return static_cast<int>(kept);
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == child) return static_cast<int>(i);
    return -1;
}

// x of a symbol in its measure: its drawn position, or where the layout puts it when it
// was never drawn (the margin taken from the same measure of the other score).
int SymbolX(const CHarmony& h, const CMeasure& m, const CMeasure* twin, int slot) {
    // An x of 0 stands for "not drawn yet", so a symbol really placed at 0 also gets its x from
    // its time below.
    if (h.m_Loc.x != 0) return layout::ClampCoord(h.m_Loc.x);
    int d = 12;
    // The twin is used only when it has a staff to take a margin from; otherwise the symbol's own
    // measure is tried, and with no staff in either the margin stays 12. Width and length come
    // from the symbol's own measure in every case.
    const CMeasure* from = twin && twin->GetSize() > 0 ? twin : &m;
    if (from->GetSize() > 0) d = from->GetStaff(0)->m_nLeftMargin;
    return layout::TimeToX(h.m_nAbsTime, layout::ClampCoord(m.m_nWidth[slot]),
                           layout::ClampCoord(d), m.Length());
}

}  // namespace

// The offset shifts the icon from the marked object's x and works together with ErrorTagBox. For
// an object at x 100, a pitch icon starts at 84 and its tag covers 85 to 100, while a rhythm icon
// starts at 101 and its tag covers 118 to 133, so both marks fit on one note, left and right of
// its head. For an unknown kind neither output is written.
bool ErrorMarkIcon(int kind, int* iconId, int* offset) {
    switch (kind) {
        case 0:
            *iconId = icon::kErrorPitch;
            *offset = -16;
            return true;
        case 1:
            *iconId = icon::kErrorRhythm;
            *offset = 1;
            return true;
        case 2:
            *iconId = icon::kMark2;
            *offset = 0;
            return true;
        case 3:
            *iconId = icon::kErrorRoot;
            *offset = -16;
            return true;
        case 4:
            *iconId = icon::kErrorInversion;
            *offset = 1;
            return true;
        case 5:
            *iconId = icon::kErrorKey;
            *offset = -24;
            return true;
        default:
            return false;
    }
}

namespace {

// The default top-left corner of a mark's icon, or false when the mark has no place.
// *stop is set for a harmony mark whose measure has no staff.
bool DefaultIconPoint(const CMusicDoc& student, int slot, const CMarkRef& mark, int* iconId,
                      CPoint* at, bool* stop, int* measureIndex) {
    int offset = 0;
    if (!mark.pObject || !ErrorMarkIcon(mark.nKind, iconId, &offset)) return false;
    // Kinds 0 and 1 must point to a note; the remaining known kinds, 2 included, are taken as
    // harmony symbols further down. An object of the wrong class gives false and the mark is
    // skipped.
    if (mark.nKind == 0 || mark.nKind == 1) {
        const auto* note = dynamic_cast<const CNote*>(mark.pObject);
        if (!note) return false;
        // Climbs the owners from the note to its layer, staff, measure and score. A link of
        // another type makes each later pointer null, which IndexIn turns into -1, so the one test
        // on the indices covers every broken chain.
        const auto* track = dynamic_cast<const CNoteTrack*>(note->m_pOwner);
        const auto* staff = track ? dynamic_cast<const CStaff*>(track->m_pOwner) : nullptr;
        const auto* measure = staff ? dynamic_cast<const CMeasure*>(staff->m_pOwner) : nullptr;
        const int si = IndexIn(measure, staff);
        const auto* score = measure ? dynamic_cast<const CMusicDoc*>(measure->m_pOwner) : nullptr;
        const int mi = IndexIn(score, measure);
        if (mi < 0 || si < 0 || mi >= student.GetMeasureCount()) return false;
        // The marked note may belong to another score than the student's: only its measure and
        // staff numbers carry over. The origin and staff top are then read from the student's
        // measure of that number, which may have fewer staves, hence the check.
        const CMeasure* sm = student.GetMeasure(mi);
        if (si >= sm->GetSize()) return false;
        const CPoint loc = sm->m_nLoc[slot];
        // Adds up measure origin, note position and offset. A pitch mark on a note at x 40 in a
        // measure at 300 gets 300 + 40 - 16 = 324.
        const int x = layout::SatAdd(layout::SatAdd(note->m_Loc.x, loc.x), offset);
        const int y =
            layout::SatAdd(layout::SatAdd(note->m_Loc.y, loc.y), sm->GetStaff(si)->m_nTop[slot]);
        *at = CPoint{x, layout::SatAdd(y, -8)};
        *measureIndex = mi;
        return true;
    }
    const auto* h = dynamic_cast<const CHarmony*>(mark.pObject);
    if (!h) return false;
    const auto* track = dynamic_cast<const CHarmonyTrack*>(h->m_pOwner);
    const auto* measure = track ? dynamic_cast<const CMeasure*>(track->m_pOwner) : nullptr;
    const auto* score = measure ? dynamic_cast<const CMusicDoc*>(measure->m_pOwner) : nullptr;
    const int mi = IndexIn(score, measure);
    if (mi < 0 || mi >= student.GetMeasureCount()) return false;
    const CMeasure* sm = student.GetMeasure(mi);
    // Unlike the other failures, this one sets *stop, which makes PlaceErrorMarks give up on the
    // remaining marks instead of skipping just this one. It also comes before LastStaffTop is
    // asked about the measure.
    if (sm->GetSize() == 0) {
        *stop = true;
        return false;
    }
    const CPoint loc = sm->m_nLoc[slot];
    const int x = layout::SatAdd(layout::SatAdd(h->m_Loc.x, loc.x), offset);
    // The height is that of the harmony line under the last staff; the symbol's own y does not
    // enter here, whereas the pivot and placeholder icons do add it.
    const int y = layout::SatAdd(loc.y, layout::LastStaffTop(*sm, slot) + layout::kHarmonyLine);
    *at = CPoint{x, layout::SatAdd(y, -8)};
    *measureIndex = mi;
    return true;
}

CRect Moved(const CRect& rc, int dx, int dy) {
    return CRect{layout::SatAdd(rc.left, dx), layout::SatAdd(rc.top, dy),
                 layout::SatAdd(rc.right, dx), layout::SatAdd(rc.bottom, dy)};
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not meet: 0 to 16 and
// 16 to 32 are apart.
bool RectsMeet(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The rectangles a mark must not cover, filed by system and by a stretch of the line, so
// a mark looks only at what stands near it in its own system: placing every mark costs in
// proportion to the score, not to the score times its marks.
class CObstacleGrid {
  public:
    void Add(int system, const CRect& rc) {
        // Empty rectangles cover nothing and are dropped, which also guarantees that the last
        // bucket is not before the first.
        if (rc.right <= rc.left || rc.bottom <= rc.top) return;
        // The right edge is exclusive, so its bucket is taken from right - 1: a rectangle from 0
        // to 64 is filed in bucket 0 alone, one from 60 to 70 in buckets 0 and 1.
        const long long first = Bucket(rc.left), last = Bucket(rc.right - 1);
        // A rectangle spanning thousands of buckets would be copied into each of them; it goes to
        // a separate list instead, which Meets searches in full.
        if (last - first > kMaxSpan) {
            m_Wide.push_back({system, rc});
            return;
        }
        for (long long b = first; b <= last; ++b) m_Cells[Key(system, b)].push_back(rc);
    }
    bool Meets(int system, const CRect& rc) const {
        for (const auto& [s, o] : m_Wide)
            if (s == system && RectsMeet(rc, o)) return true;
        // Must use the same bucket rule as Add, or obstacles would be missed. An error tag is 15
        // wide and a bucket 64, so a query for one looks into two buckets at most.
        const long long first = Bucket(rc.left), last = Bucket(rc.right - 1);
        for (long long b = first; b <= last; ++b) {
            const auto it = m_Cells.find(Key(system, b));
            if (it == m_Cells.end()) continue;
            for (const CRect& o : it->second)
                if (RectsMeet(rc, o)) return true;
        }
        return false;
    }

  private:
    static constexpr int kCell = 64;
    static constexpr long long kMaxSpan = 4096;
    // Rounds down for negative x too, where plain division would round toward zero and make bucket
    // 0 almost twice as wide. With 64 units, -1 and -64 both give -1, and -65 gives -2.
    static long long Bucket(long long x) { return x >= 0 ? x / kCell : (x - kCell + 1) / kCell; }
    static long long Key(int system, long long bucket) {
        // The system fills the upper 32 bits and the bucket the lower ones. The mask cuts off the
        // sign bits of a negative bucket, which would otherwise change the system part.
        return (static_cast<long long>(system) << 32) ^ (bucket & 0xFFFFFFFFLL);
    }
    std::unordered_map<long long, std::vector<CRect>> m_Cells;
    std::vector<std::pair<int, CRect>> m_Wide;
};

// What a mark must not cover in one score: its noteheads and rests, the accidentals shown
// before them, and its text blocks with their frames. Measure i belongs to systemOf(i).
template <typename SystemOf>
void CollectObstacles(CTextMeasure& measure, const CMusicDoc& score, int slot,
                      const SystemOf& systemOf, CObstacleGrid& out) {
    for (int i = 0; i < score.GetMeasureCount(); ++i) {
        const CMeasure* m = score.GetMeasure(i);
        const int system = systemOf(i);
        const CPoint loc = m->m_nLoc[slot];
        for (int s = 0; s < m->GetSize(); ++s) {
            const CStaff* staff = m->GetStaff(s);
            const int top = layout::SatAdd(loc.y, staff->m_nTop[slot]);
            for (const CNoteTrack* layer : staff->Layers())
                for (POSITION p = layer->GetHeadPosition(); p; p = p->pNext) {
                    // The cast is unchecked: a layer's list must hold nothing but notes and rests.
                    const auto* n = static_cast<const CNote*>(p->pObject);
                    const int x = layout::SatAdd(loc.x, n->m_Loc.x);
                    const int y = layout::SatAdd(top, n->m_Loc.y);
                    if (n->IsRest()) {
                        out.Add(system, CRect{x, y - 12, x + 10, y + 12});
                        continue;
                    }
                    out.Add(system, CRect{x - 1, y - 5, x + 11, y + 5});
                    if (n->m_bShowAcc) {
                        // The accidental's box runs up to x - 1, where the head's box begins, and
                        // grows leftward with the accidental's offset. For a head at x 100 it
                        // covers 86 to 99 without an offset and 78 to 99 with an offset of 8.
                        const int ax = x - 10 - layout::ClampCoord(n->m_nAccOffset);
                        out.Add(system, CRect{ax - 4, y - 10, x - 1, y + 8});
                    }
                }
        }
        for (POSITION p = m->m_pTextTrack->GetHeadPosition(); p; p = p->pNext) {
            const CRect box =
                TextBlockBox(measure, *static_cast<const CTextBlock*>(p->pObject), *m);
            // The text box is relative to the measure, so only the measure's origin is added and
            // no staff top; 3 units on each side make room for the frame.
            out.Add(
                system,
                CRect{layout::SatAdd(loc.x, box.left - 3), layout::SatAdd(loc.y, box.top - 3),
                      layout::SatAdd(loc.x, box.right + 3), layout::SatAdd(loc.y, box.bottom + 3)});
        }
    }
}

}  // namespace

// Tags are narrower than their 32 by 32 icons and sit at the left, middle or right. Placement and
// hit testing use the tag alone, so the empty parts of icons may overlap notes or each other.
CRect ErrorTagBox(int iconId) {
    switch (iconId) {
        case icon::kErrorRhythm:
        case icon::kErrorInversion:
            return CRect{17, 4, 32, 30};
        case icon::kMark2:
            return CRect{9, 4, 24, 30};
        default:
            return CRect{1, 4, 16, 30};
    }
}

// Reads the stored positions of notes and symbols, so both scores must be laid out before the
// call. Obstacles of both are gathered first, then the marks are placed in list order, each one
// becoming an obstacle for those after it.
std::vector<CPlacedMark> PlaceErrorMarks(CTextMeasure& measure, const CMusicDoc& student,
                                         const CMusicDoc* exercise, int slot,
                                         const std::vector<CMarkRef>& marks,
                                         const CSystemLayout* systems) {
    slot = std::clamp(slot, 0, CMeasure::kSlots - 1);
    std::vector<CPlacedMark> placed;
    if (marks.empty()) return placed;
    // Measures of both scores share their index's system: the exercise stands beneath the
    // answer's measures.
    auto systemOf = [systems](int index) {
        // Unwrapped, everything shares system 0. Wrapped, the coordinates are still those of the
        // single line, where the end of one system adjoins the start of the next; the system
        // number keeps such neighbours from blocking each other.
        return systems && systems->IsWrapped() ? systems->SystemOfMeasure(index) : 0;
    };
    CObstacleGrid obstacles;
    CollectObstacles(measure, student, slot, systemOf, obstacles);
    // The exercise is read in its own layout slot, which need not be the one passed in for the
    // student's score.
    if (exercise)
        CollectObstacles(measure, *exercise, layout::LayoutSlot(*exercise), systemOf, obstacles);
    // Nearest places first: straight up or down, then a little aside as well.
    std::vector<CPoint> moves{CPoint{0, 0}};
    // The order of this list decides which free place wins: smaller steps first, up before down,
    // straight before left and right. Step 1 tries (0, -8), (-8, -8), (8, -8) and then the same
    // with +8; step 12 reaches 96 units away, making 73 places with the default one.
    for (int step = 1; step <= 12; ++step)
        for (int dy : {-8 * step, 8 * step})
            for (int dx : {0, -8, 8}) moves.push_back(CPoint{dx, dy});
    for (size_t i = 0; i < marks.size(); ++i) {
        int iconId = 0;
        CPoint at;
        bool stop = false;
        int index = 0;
        if (!DefaultIconPoint(student, slot, marks[i], &iconId, &at, &stop, &index)) {
            // Marks already placed are kept and returned.
            if (stop) break;
            continue;
        }
        const int system = systemOf(index);
        const CRect box{at.x, at.y, layout::SatAdd(at.x, 32), layout::SatAdd(at.y, 32)};
        const CRect tag = Moved(ErrorTagBox(iconId), at.x, at.y);
        // When none of the places is free, the mark stays at its default place and overlaps what
        // is there.
        CPoint chosen{0, 0};
        for (const CPoint& move : moves)
            if (!obstacles.Meets(system, Moved(tag, move.x, move.y))) {
                chosen = move;
                break;
            }
        // Marks without a place are left out, so positions in this list can differ from those in
        // marks; the stored index i leads back to the original mark.
        placed.push_back(CPlacedMark{i, marks[i].nKind, iconId, Moved(box, chosen.x, chosen.y),
                                     Moved(tag, chosen.x, chosen.y)});
        // Later marks keep clear of this one as of a notehead.
        obstacles.Add(system, placed.back().rcTag);
    }
    return placed;
}

void DrawPlacedMarks(CCanvas& dc, const std::vector<CPlacedMark>& placed) {
    for (const CPlacedMark& p : placed) dc.DrawIcon(p.rcIcon.left, p.rcIcon.top, p.nIcon);
}

std::vector<CPlacedMark> DrawErrorMarks(CCanvas& dc, const CMusicDoc& student, int slot,
                                        const std::vector<CMarkRef>& marks,
                                        const CMusicDoc* exercise) {
    // No systems are passed, so both scores are treated as one unbroken line. The canvas itself
    // serves as the text measure.
    std::vector<CPlacedMark> placed = PlaceErrorMarks(dc, student, exercise, slot, marks);
    DrawPlacedMarks(dc, placed);
    return placed;
}

int MarkAtPoint(const std::vector<CPlacedMark>& placed, CPoint point) {
    // Goes backward because DrawPlacedMarks paints in list order, so the last match is the one on
    // top. The test comes before the decrement, which lets the unsigned index reach 0 and stop,
    // and an empty list gives -1. The result is a position in placed, not in the list of marks.
    for (size_t i = placed.size(); i-- > 0;) {
        const CRect& r = placed[i].rcTag;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void DrawPivotMarks(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer, int first,
                    int last) {
    const int slot = layout::LayoutSlot(exercise);
    first = std::max(first, 0);
    // Both ends of the range are inclusive. An exercise without measures makes last -1, and the
    // loop does not run.
    last = std::min(last, exercise.GetMeasureCount() - 1);
    for (int i = first; i <= last; ++i) {
        const CMeasure* m = exercise.GetMeasure(i);
        // The answer may have fewer measures than the exercise; SymbolX then works without a twin.
        const CMeasure* twin = i < answer.GetMeasureCount() ? answer.GetMeasure(i) : nullptr;
        const CPoint loc = m->m_nLoc[slot];
        for (POSITION p = m->m_pHarmonyTrack->GetHeadPosition(); p; p = p->pNext) {
            const auto* h = static_cast<const CHarmony*>(p->pObject);
            if (h->m_strSymbol.find('p') == std::string::npos) continue;
            // The 8LL makes the subtraction run in 64 bits, so it cannot overflow before the sum
            // is formed.
            dc.DrawIcon(layout::SatAdd(SymbolX(*h, *m, twin, slot) - 8LL, loc.x),
                        layout::SatAdd(layout::SatAdd(h->m_Loc.y, loc.y),
                                       layout::LastStaffTop(*m, slot) + 40),
                        icon::kPivot);
        }
    }
}

// The result is relative to the measure; the caller adds the measure's origin, as DrawPlaceholders
// does.
CPoint PlaceholderLoc(const CHarmony& symbol, const CMeasure& measure, const CMeasure* twin,
                      int slot) {
    return CPoint{layout::SatAdd(SymbolX(symbol, measure, twin, slot), 2),
                  layout::SatAdd(symbol.m_Loc.y, layout::LastStaffTop(measure, slot) + 48)};
}

void DrawPlaceholders(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer) {
    DrawPlaceholders(dc, exercise, answer, 0, exercise.GetMeasureCount() - 1);
}

// Clamps its range as DrawPivotMarks does, but draws an icon for each symbol, whatever its text.
void DrawPlaceholders(CCanvas& dc, const CMusicDoc& exercise, const CMusicDoc& answer, int first,
                      int last) {
    const int slot = layout::LayoutSlot(exercise);
    first = std::max(first, 0);
    last = std::min(last, exercise.GetMeasureCount() - 1);
    for (int i = first; i <= last; ++i) {
        const CMeasure* m = exercise.GetMeasure(i);
        const CMeasure* twin = i < answer.GetMeasureCount() ? answer.GetMeasure(i) : nullptr;
        const CPoint loc = m->m_nLoc[slot];
        for (POSITION p = m->m_pHarmonyTrack->GetHeadPosition(); p; p = p->pNext) {
            const CPoint at =
                PlaceholderLoc(*static_cast<const CHarmony*>(p->pObject), *m, twin, slot);
            dc.DrawIcon(layout::SatAdd(loc.x, at.x), layout::SatAdd(loc.y, at.y),
                        icon::kPlaceholder);
        }
    }
}
