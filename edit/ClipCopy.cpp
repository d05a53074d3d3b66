// Copy of notes to the clipboard.
#include "edit/ClipCopy.h"

#include <algorithm>
#include <new>

#include "edit/ClipPayload.h"
#include "edit/Clipboard.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

namespace {
// Height of a staff's band from its top line to its bottom line.
constexpr int kStaffBand = 32;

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
    const int slot = std::clamp<int>(score.m_nLayoutSlot, 0, CMeasure::kSlots - 1);
    for (CTrackArray* c : score.Children()) {
        const auto& m = static_cast<const CMeasure&>(*c);
        // The same tests as the collection of an action's targets, so that a cut deletes
        // exactly the notes it copies.
        if (!m.m_rcBounds[slot].Intersects(select)) continue;
        CTrackClip* clip = NewClip(clips);  // even when nothing of the measure is taken
        for (CTrackArray* s : m.Children()) {
            const auto& staff = static_cast<const CStaff&>(*s);
            const CNoteTrack* track = staff.GetLayer(score.m_nCurrentLayer);
            const CPoint origin{m.m_nLoc[slot].x, m.m_nLoc[slot].y + staff.m_nTop[slot]};
            const CRect band{origin.x, origin.y, origin.x + m.m_nWidth[slot],
                             origin.y + kStaffBand};
            if (!track || !band.Intersects(select)) continue;
            CTrackList* list = NewList(*clip, *track);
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
