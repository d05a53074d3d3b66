// Copy of notes to the clipboard.
#include "ClipCopy.h"

#include <new>

#include "ClipPayload.h"
#include "Clipboard.h"
#include "Measure.h"
#include "MusicDoc.h"
#include "Staff.h"

namespace {
// Height of a staff's band from its top line to its bottom line.
constexpr int kStaffBand = 32;

bool Meets(long long left, long long top, long long right, long long bottom, const CRect& r) {
    return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
}

// The measure's rectangle in a slot: its corner, its width, down to its last staff's bottom.
bool MeasureMeets(const CMeasure& m, int slot, const CRect& select) {
    const CPoint loc = m.m_nLoc[slot];
    long long bottom = static_cast<long long>(loc.y) + 1;
    if (m.GetSize() > 0) {
        const CStaff* last = m.GetStaff(m.GetSize() - 1);
        bottom = static_cast<long long>(loc.y) + last->m_nTop[slot] + last->m_nHeight[slot];
    }
    return Meets(loc.x, loc.y, static_cast<long long>(loc.x) + m.m_nWidth[slot], bottom, select);
}

// The staff's band: the measure's width, from the staff's top line to its bottom line.
bool StaffMeets(const CMeasure& m, const CStaff& s, int slot, const CRect& select) {
    const long long x = m.m_nLoc[slot].x;
    const long long top = static_cast<long long>(m.m_nLoc[slot].y) + s.m_nTop[slot];
    return Meets(x, top, x + m.m_nWidth[slot], top + kStaffBand, select);
}

// A new clip appended to the set.
CTrackClip* NewClip(CClipSet& clips) {
    clips.m_Clips.push_back(std::make_unique<CTrackClip>());
    return clips.m_Clips.back().get();
}

// A new, empty plain track list standing for a track, appended to a clip.
CTrackList* NewList(CTrackClip& clip, const CNoteTrack& track) {
    auto list = std::make_unique<CTrackList>(track.m_pOwner);
    clip.m_Objects.push_back(list.get());
    return list.release();
}
}  // namespace

void GatherClips(const CMusicDoc& score, const CEditCursor& cursor, CClipSet& clips) {
    const CRect& select = cursor.m_rcSelect;
    if (select.IsEmpty()) {
        if (!cursor.m_pMeasure || !cursor.m_pTrack || !cursor.m_pNote) return;
        CTrackClip* clip = NewClip(clips);
        NewList(*clip, *cursor.m_pTrack)->InsertByTime(cursor.m_pNote);
        return;
    }
    const int slot = score.m_nLayoutSlot >= 0 && score.m_nLayoutSlot < CMeasure::kSlots
                         ? score.m_nLayoutSlot
                         : 0;
    for (CTrackArray* c : score.Children()) {
        const auto& m = static_cast<const CMeasure&>(*c);
        if (!MeasureMeets(m, slot, select)) continue;
        CTrackClip* clip = NewClip(clips);  // even when nothing of the measure is taken
        for (CTrackArray* s : m.Children()) {
            const auto& staff = static_cast<const CStaff&>(*s);
            const CNoteTrack* track = staff.GetLayer(score.m_nCurrentLayer);
            if (!track || !StaffMeets(m, staff, slot, select)) continue;
            CTrackList* list = NewList(*clip, *track);
            const CPoint origin{m.m_nLoc[slot].x, m.m_nLoc[slot].y + staff.m_nTop[slot]};
            for (CNote* n : track->ElementsAs<CNote>())
                if (n->IntersectsRect(select, origin)) list->InsertByTime(n);
        }
    }
}

int CopyToClipboard(CMusicDoc& score, const CEditCursor& cursor) {
    CClipSet clips(false);
    std::vector<uint8_t> bytes;
    try {
        GatherClips(score, cursor, clips);
        if (clips.m_Clips.empty()) return 0;  // the clipboard keeps what it holds
    } catch (const std::bad_alloc&) {
        Prompts().Message(kGenericMemoryError, EPromptIcon::Error);
        return 0;
    }
    try {
        bytes = WriteClipPayload(clips);
    } catch (const std::bad_alloc&) {
        Prompts().Message(kClipWriteError);
        return 0;
    }
    // A clipboard that cannot be opened or given the data ends the copy without a message.
    if (Clipboard().SetData(bytes)) score.m_nClipFormat = RegisterClipFormat();
    return 0;
}
