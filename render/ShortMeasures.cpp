// Which measures are short and what that changes in their drawing.
#include "render/ShortMeasures.h"

#include <algorithm>

#include "notation/Barline.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"

namespace {

// Room for one note after the margin: a notehead, its dot and a little air.
constexpr int kOneNoteRoom = 24;

int LengthOf(const CMusicDoc& score, int index) {
    return std::max(0, score.GetMeasure(index)->Length());
}

// Measures a and a + 1 are the two halves of one written measure: a barline that is not a
// plain single one (repeat, double, invisible) divides them, each is shorter than the full
// measures around them, and together they fill exactly one of those.
bool HalvesOfOneMeasure(const CMusicDoc& score, int a) {
    const int count = score.GetMeasureCount();
    if (a < 0 || a + 1 >= count) return false;
    if (score.GetMeasure(a)->m_Barline.m_nBarline == Barline::Single) return false;
    const bool before = a - 1 >= 0, after = a + 2 < count;
    if (!before && !after) return false;
    const int full = before ? LengthOf(score, a - 1) : LengthOf(score, a + 2);
    if (before && after && LengthOf(score, a + 2) != full) return false;
    const int first = LengthOf(score, a), second = LengthOf(score, a + 1);
    return first > 0 && second > 0 && first < full && second < full &&
           static_cast<long long>(first) + second == full;
}

}  // namespace

namespace layout {

bool IsShortMeasure(const CMusicDoc& score, int index) {
    const int count = score.GetMeasureCount();
    if (count < 2 || index < 0 || index >= count) return false;
    if (index == 0 && LengthOf(score, 0) < LengthOf(score, 1)) return true;
    // A last measure is short when it completes the pickup: a last measure that merely is
    // shorter may be a real change of meter, and keeps its time signature.
    if (index == count - 1 && count >= 3) {
        const int last = LengthOf(score, index), full = LengthOf(score, index - 1);
        const int pickup = LengthOf(score, 0);
        if (last < full && pickup < LengthOf(score, 1) &&
            static_cast<long long>(last) + pickup == full)
            return true;
    }
    return HalvesOfOneMeasure(score, index - 1) || HalvesOfOneMeasure(score, index);
}

int MeterShownAt(const CMusicDoc& score, int index) {
    const int count = score.GetMeasureCount();
    if (index < 0 || index >= count) return -1;
    if (IsShortMeasure(score, index)) {
        if (index != 0) return -1;
        // The pickup: the meter of the first full measure, where the music starts.
        for (int i = 1; i < count; ++i)
            if (!IsShortMeasure(score, i)) return i;
        return -1;
    }
    int before = index - 1;
    while (before >= 0 && IsShortMeasure(score, before)) --before;
    // The first full measure after a pickup: the pickup showed its meter.
    if (before < 0) return index > 0 ? -1 : index;
    return score.GetMeasure(before)->m_Meter.SameMeter(score.GetMeasure(index)->m_Meter, true)
               ? -1
               : index;
}

bool ShowsMeter(const CMusicDoc& score, int index) {
    return MeterShownAt(score, index) >= 0;
}

int PickupWidth(const CMusicDoc& score, int slot, int margin0, int margin1) {
    if (score.GetMeasureCount() < 2 || !IsShortMeasure(score, 0)) return 0;
    const CMeasure& full = *score.GetMeasure(1);
    const long long fullLength = std::max(1, full.Length());
    const long long room = std::max(0, full.m_nWidth[slot] - margin1 - 4);
    const long long share = (room * LengthOf(score, 0) + fullLength - 1) / fullLength;
    return margin0 + 4 + static_cast<int>(std::max<long long>(share, kOneNoteRoom));
}

}  // namespace layout
