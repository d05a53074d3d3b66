// SoundingPitchesOf: the notes of an entry's chord, or the notes a pitch change touched.
#include "edit/ActionPitches.h"

#include <algorithm>

#include "notation/EditAction.h"
#include "notation/NoteTrack.h"

namespace {
// Reduces an edit record to a sorted list of distinct MIDI keys. A note entry starts from the
// added notes and looks through their tracks for others at the same time, while a pitch change
// reads the changed notes alone.
bool ChangesPitch(int id) {
    return id == kActSharpNote || id == kActFlatNote || id == kActMoveNoteUp ||
           id == kActMoveNoteDown || id == kActMoveNote;
}

void AddKey(std::vector<int>& keys, const CNote& note) {
    if (!note.IsRest()) keys.push_back(note.m_nMidiVal);
}
}  // namespace

std::vector<int> SoundingPitchesOf(const CEditAction& record) {
    std::vector<int> keys;
    if (IsNoteEntryAction(record.m_nAction)) {
        for (const CNoteObject* added : record.m_Added) {
            const auto* note = dynamic_cast<const CNote*>(added);
            if (!note) continue;
            const CNoteTrack* track = note->GetTrack();
            if (!track) {
                // Without a track there is no chord to search, so the note counts alone.
                AddKey(keys, *note);
                continue;
            }
            for (const CNote* n : track->ElementsAs<CNote>())
                if (n->m_nAbsTime == note->m_nAbsTime) AddKey(keys, *n);
        }
    } else if (ChangesPitch(record.m_nAction)) {
        for (const CNoteObject* changed : record.m_Changed)
            if (const auto* note = dynamic_cast<const CNote*>(changed)) AddKey(keys, *note);
    }
    // unique() drops only neighbouring repeats, so sorting comes first. Two notes added to one
    // chord collect it twice: 60, 64, 60, 64 becomes 60, 64.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}
