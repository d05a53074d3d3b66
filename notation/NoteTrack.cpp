// CNoteTrack: track order, gapless times, ties and the entry actions.
#include "notation/NoteTrack.h"

#include <algorithm>

#include "notation/Archive.h"
#include "notation/EditAction.h"
#include "notation/EditCursor.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

// Keeps the notes of one layer in a time-ordered list, in which a run of neighbouring notes with
// equal m_nAbsTime is a chord. Entry actions arrive at DoAction; AddNote builds the notes, tests
// the room left, records the change, places them with InsertSorted and then moves the cursor.
// RecalcLayout restores the derived state: it sorts each chord, closes gaps in time and corrects
// tie codes. The navigation methods and RemainingTime depend on equal times being adjacent, so any
// change to times or order must keep that. Key and measure length come through the owner links,
// with defaults for a free-standing track.
CNoteTrack::CNoteTrack(CNoteObject* owner, int layer) : CTrackList(owner) {
    m_nLayer = static_cast<uint8_t>(layer);
}

void CNoteTrack::Serialize(CArchive& ar) {
    // The layer byte precedes the list data, and reading must follow the same order as writing.
    if (ar.IsStoring())
        ar.WriteByte(m_nLayer);
    else
        m_nLayer = ar.ReadByte();
    CTrackList::Serialize(ar);
}

void CNoteTrack::CopyFrom(const CNoteObject& src) {
    CTrackList::CopyFrom(src);
    // The cast is unchecked, so src must be a CNoteTrack.
    m_nLayer = static_cast<const CNoteTrack&>(src).m_nLayer;
}

std::unique_ptr<CNoteObject> CNoteTrack::Clone() const {
    std::unique_ptr<CNoteTrack> p;
    if (!TryAllocate([&] {
            p = std::make_unique<CNoteTrack>(m_pOwner, m_nLayer);
            p->CopyFrom(*this);
        })) {
        // A container's copy is shallow, so a partly filled copy can list notes that belong to
        // this track. It is emptied before it is destroyed to keep those notes out of its
        // destruction.
        if (p) p->RemoveAll();
        return nullptr;
    }
    return p;
}

void CNoteTrack::Dump(std::vector<std::string>& lines) const {
    lines.push_back(DumpLine("m_nLayer", m_nLayer));
    CTrackList::Dump(lines);
}

CStaff* CNoteTrack::GetStaff() const {
    // The cast gives null both for a missing owner and for an owner that is not a staff;
    // GetMeasure, KeyCode and MeasureLength all fall back on that null.
    return dynamic_cast<CStaff*>(m_pOwner);
}

CMeasure* CNoteTrack::GetMeasure() const {
    CStaff* s = GetStaff();
    return s ? dynamic_cast<CMeasure*>(s->m_pOwner) : nullptr;
}

int CNoteTrack::KeyCode() const {
    CStaff* s = GetStaff();
    return s ? s->m_Key.m_nKey : KeySignature::None;
}

int CNoteTrack::MeasureLength() const {
    CMeasure* m = GetMeasure();
    return m ? m->m_Meter.MeasureLength() : kWholeNote;
}

// ---- chord navigation -------------------------------------------------------

static int TimeAt(POSITION p) {
    // Needs a non-null position whose element is a CNote.
    return static_cast<CNote*>(p->pObject)->m_nAbsTime;
}

// Moves pos only on success, so a loop calling this until it returns null ends with pos on the
// chord's last note.
CNote* CNoteTrack::NextInChord(POSITION& pos) const {
    if (!pos || !pos->pNext || TimeAt(pos->pNext) != TimeAt(pos)) return nullptr;
    pos = pos->pNext;
    return static_cast<CNote*>(pos->pObject);
}

CNote* CNoteTrack::PrevInChord(POSITION& pos) const {
    if (!pos || !pos->pPrev || TimeAt(pos->pPrev) != TimeAt(pos)) return nullptr;
    pos = pos->pPrev;
    return static_cast<CNote*>(pos->pObject);
}

CNote* CNoteTrack::FirstOfChord(POSITION& pos) const {
    if (!pos) return nullptr;
    while (pos->pPrev && TimeAt(pos->pPrev) == TimeAt(pos)) pos = pos->pPrev;
    return static_cast<CNote*>(pos->pObject);
}

CNote* CNoteTrack::LastOfChord(POSITION& pos) const {
    if (!pos) return nullptr;
    while (pos->pNext && TimeAt(pos->pNext) == TimeAt(pos)) pos = pos->pNext;
    return static_cast<CNote*>(pos->pObject);
}

// Works on a copy of pos, so the caller's position is unchanged when no later chord exists.
CNote* CNoteTrack::FirstOfNextChord(POSITION& pos) const {
    POSITION p = pos;
    if (!LastOfChord(p) || !p->pNext) return nullptr;
    pos = p->pNext;
    return static_cast<CNote*>(pos->pObject);
}

CNote* CNoteTrack::FirstOfPrevChord(POSITION& pos) const {
    POSITION p = pos;
    if (!FirstOfChord(p) || !p->pPrev) return nullptr;
    // This step lands on the last note of the previous chord, so a second walk back is needed to
    // reach its first note.
    p = p->pPrev;
    CNote* n = FirstOfChord(p);
    pos = p;
    return n;
}

CNote* CNoteTrack::LastChord(POSITION& pos) const {
    POSITION p = GetTailPosition();
    if (!p) return nullptr;
    CNote* n = FirstOfChord(p);
    pos = p;
    return n;
}

// ---- model operations -------------------------------------------------------

int CNoteTrack::InsertSorted(CNote* note) {
    if (IsEmpty()) {
        AddTail(note);
        return kInsertOnly;
    }
    // A note later than the tail starts a new last chord; from here on the tail's time is at or
    // after the note's, which the loop relies on.
    if (TimeAt(GetTailPosition()) < note->m_nAbsTime) {
        AddTail(note);
        return kInsertAppend;
    }
    bool sawEqual = false;
    for (POSITION p = GetHeadPosition(); p; p = p->pNext) {
        auto* n = static_cast<CNote*>(p->pObject);
        if (n->m_nAbsTime > note->m_nAbsTime) {
            InsertBefore(p, note);
            return sawEqual ? kInsertChord : kInsertBefore;
        }
        if (n->m_nAbsTime == note->m_nAbsTime) {
            // Only the first note met at this time gives its rhythm. All notes of a chord thus
            // share one duration, which RemainingTime and SortChordsAndTimes read from a single
            // note.
            if (!sawEqual) {
                // The chord gives the new note its rhythm.
                note->m_nValue = n->m_nValue;
                note->m_nDuration = n->m_nDuration;
                note->m_nDot = n->m_nDot;
                note->m_nTie = n->m_nTie;
                note->m_nTuplet = n->m_nTuplet;
                sawEqual = true;
            }
            // Within a chord the order here is descending m_nPos, then ascending MIDI value. With
            // positions 5 and 3 present, a new note at 4 passes the 5 and goes in before the 3.
            if (n->m_nPos < note->m_nPos ||
                (n->m_nPos == note->m_nPos && n->m_nMidiVal > note->m_nMidiVal)) {
                InsertBefore(p, note);
                return kInsertChord;
            }
        }
    }
    // Reached only when the last chord has the note's time and the note belongs after all its
    // members, so the result is a chord insertion.
    AddTail(note);
    return kInsertChord;
}

int CNoteTrack::RemainingTime() const {
    POSITION pos;
    CNote* last = LastChord(pos);
    // The sum is done in 64 bits so that extreme times or durations cannot overflow, then clamped.
    // A last chord at 1440 lasting 480 in a measure of 1920 leaves 0; an overfull measure gives a
    // negative result.
    const long long length = MeasureLength();
    if (!last) return static_cast<int>(length);
    const long long rest = length - (static_cast<long long>(last->m_nAbsTime) + last->m_nDuration);
    return static_cast<int>(std::clamp<long long>(rest, INT32_MIN, INT32_MAX));
}

bool CNoteTrack::Fits(const CNote& note) const {
    POSITION pos;
    CNote* last = LastChord(pos);
    // The duration is not tested for a note at or before the last chord's time; only a note after
    // it must fit in the remaining ticks.
    if (last && note.m_nAbsTime <= last->m_nAbsTime) return true;
    return RemainingTime() >= note.m_nDuration;
}

void CNoteTrack::ShiftFrom(int time, int amount) {
    // The start must match a note's time exactly; if no note has that time, nothing moves. With
    // notes at 0, 480 and 960, ShiftFrom(480, 240) gives 0, 720 and 1200.
    POSITION p = GetHeadPosition();
    while (p && TimeAt(p) != time) p = p->pNext;
    for (; p; p = p->pNext) static_cast<CNote*>(p->pObject)->m_nAbsTime += amount;
}

bool CNoteTrack::ShiftMovesLocked(int time) const {
    // Uses the same exact search as ShiftFrom, so both cover the same notes; keep the two in step.
    POSITION p = GetHeadPosition();
    while (p && TimeAt(p) != time) p = p->pNext;
    for (; p; p = p->pNext)
        if (static_cast<CNote*>(p->pObject)->m_bLocked) return true;
    return false;
}

bool CNoteTrack::CopyLockedNotes(const CNoteTrack& source) {
    for (CNote* n : source.ElementsAs<CNote>()) {
        if (!n->m_bLocked) continue;
        std::unique_ptr<CNoteObject> copy = n->Clone();
        if (!copy) return false;
        copy->m_pOwner = this;
        // The copy is released only after the insertion has succeeded, so a failed one is still
        // freed here. Copies inserted before a failure remain in the track.
        if (!TryAllocate([&] { InsertByTime(copy.get()); })) return false;
        copy.release();
    }
    return true;
}

CNote* CNoteTrack::FindNoteAt(int time, int pos) const {
    CNote* lastLocked = nullptr;
    bool inRun = false;
    for (POSITION p = GetHeadPosition(); p; p = p->pNext) {
        auto* n = static_cast<CNote*>(p->pObject);
        if (n->m_nAbsTime == time && n->m_nPos == pos) {
            inRun = true;
            // An unlocked match wins at once; a locked one is only remembered, in case the rest of
            // the run holds an unlocked note.
            if (!n->m_bLocked) return n;
            lastLocked = n;
        } else if (inRun) {
            break;  // the run of matching notes has ended
        }
    }
    return lastLocked;
}

void CNoteTrack::SortChordsAndTimes() {
    // Running start time of the next chord, the sum of the durations so far. Chords at 0 and 960,
    // the first lasting 480, end up at 0 and 480.
    long long t = 0;
    POSITION p = GetHeadPosition();
    while (p) {
        const int chordTime = TimeAt(p);
        POSITION first = p;
        POSITION end = p;
        while (end && TimeAt(end) == chordTime) end = end->pNext;
        // Read before the sort, which may put another note at the head of the run.
        const int d = static_cast<CNote*>(first->pObject)->m_nDuration;
        // Stable exchange sort of the run by MIDI value (swapping the element pointers).
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (POSITION q = first; q->pNext != end; q = q->pNext) {
                auto* a = static_cast<CNote*>(q->pObject);
                auto* b = static_cast<CNote*>(q->pNext->pObject);
                // The strict comparison leaves notes of equal MIDI value in their order and lets
                // the loop end.
                if (a->m_nMidiVal > b->m_nMidiVal) {
                    std::swap(q->pObject, q->pNext->pObject);
                    swapped = true;
                }
            }
        }
        const int32_t newTime =
            static_cast<int32_t>(std::clamp<long long>(t, INT32_MIN, INT32_MAX));
        // The run's end was found from the old times, so they may be overwritten only now.
        for (POSITION q = first; q != end; q = q->pNext)
            static_cast<CNote*>(q->pObject)->m_nAbsTime = newTime;
        t += d;
        p = end;
    }
}

void CNoteTrack::NormaliseTies() {
    for (POSITION p = GetHeadPosition(); p; p = p->pNext) {
        auto* n = static_cast<CNote*>(p->pObject);
        // The walk goes forward, so a predecessor earlier in this track already has its corrected
        // code. A note with no predecessor keeps its code as it is.
        const CNote* pred = n->FindTiePredecessorAt(p);
        if (!pred) continue;
        const bool predTies = Tie::TiesOn(pred->m_nTie);
        if (n->m_nTie == Tie::None && predTies)
            n->m_nTie = Tie::End;
        else if (n->m_nTie == Tie::Start && predTies)
            n->m_nTie = Tie::Middle;
        else if (Tie::Continues(n->m_nTie) && !predTies)
            n->m_nTie = Tie::None;
    }
}

void CNoteTrack::RecalcLayout() {
    if (IsEmpty()) return;
    // Owner links are renewed first, since notes find their track through them. Sorting then
    // precedes the tie pass because it moves notes between list positions, and that pass searches
    // from a position.
    for (POSITION p = GetHeadPosition(); p; p = p->pNext) p->pObject->m_pOwner = this;
    SortChordsAndTimes();
    NormaliseTies();
}

// ---- entry actions ----------------------------------------------------------

int CNoteTrack::DoAction(CEditAction& action) {
    switch (action.m_nAction) {
        case kActAddNote:
        case kActAddNoteToChord:
            return AddNote(action, false);
        case kActInsertNote:
            return AddNote(action, true);
        case kActCut:
        case kActReplaceEntries:
            // The track closes the gaps its deleted notes leave.
            action.RecordChange(this);
            // The remaining notes are recorded too, because closing the gaps rewrites their times
            // and may alter their ties.
            for (CNote* n : ElementsAs<CNote>()) action.RecordChange(n);
            action.AddRelayout(this);
            ++action.m_nChanges;
            return 1;
        default:
            return 0;
    }
}

int CNoteTrack::AddNote(CEditAction& action, bool insert) {
    const int time = action.m_nParam[0];
    const int value = action.m_nParam[1];
    const int posParam = action.m_nParam[2];
    const int tuplet = action.m_nParam[3] < 0 ? 0 : action.m_nParam[3];
    const int key = KeyCode();

    // Build the notes: one from the cursor's position, or one per played MIDI value.
    std::vector<std::unique_ptr<CNote>> notes;
    // Played values count only for adding, not inserting. Requiring a non-zero first value
    // guarantees at least one note, as 0 ends the list in the loop below.
    const bool midi = !insert && !action.m_MidiValues.empty() && action.m_MidiValues[0] != 0;
    // All notes are built before the track is touched, so running out of memory here returns 0
    // with nothing changed.
    if (!TryAllocate([&] {
            if (midi) {
                for (int v : action.m_MidiValues) {
                    if (v == 0) break;
                    auto n = std::make_unique<CNote>(this, time, value, 0, tuplet);
                    n->ComputeDuration();
                    n->SetFromMidiEntry(v, key);
                    notes.push_back(std::move(n));
                }
            } else {
                auto n = std::make_unique<CNote>(this, time, value, posParam, tuplet);
                n->ComputeDuration();
                n->SetNaturalPitch();
                n->ApplyKeySignature(key);
                notes.push_back(std::move(n));
            }
        }))
        return 0;

    CNote& first = *notes.front();
    if (insert) {
        // Every later note is pushed on by the full duration, so the space must exist at the
        // measure's end. If the last chord ends at 1440 of 1920, a quarter (480) can be inserted
        // but a half (960) cannot.
        if (RemainingTime() < first.m_nDuration) {
            Prompts().Notice("The note is too long. It cannot be inserted.");
            return 0;
        }
        // A given note stays where the exercise put it: nothing is inserted before it.
        if (ShiftMovesLocked(time)) {
            Prompts().Notice(kInsertMovesGivenNote);
            return 0;
        }
        action.RecordChange(this);
        // Recorded before ShiftFrom changes their times.
        for (CNote* n : ElementsAs<CNote>()) action.RecordChange(n);
        action.AddRelayout(this);
        ShiftFrom(time, first.m_nDuration);
    } else {
        // Testing the first note is enough, since all notes built here share time, value and
        // tuplet and so have the same duration.
        if (!Fits(first)) {
            Prompts().Notice("This note is too long to fit in this measure.");
            return 0;
        }
        action.RecordChange(this);
        action.AddRelayout(this);
    }

    int result = kInsertOnly;
    for (auto& n : notes) {
        CNote* raw = n.get();
        // The pointer is listed before ownership is released, so if the list cannot grow the note
        // is still freed by its unique_ptr.
        if (!TryAllocate([&] { action.m_Added.push_back(raw); })) break;
        result = InsertSorted(n.release());
    }
    ++action.m_nChanges;

    CEditCursor* cursor = action.m_pCursor;
    if (!cursor) return 1;
    int measureIndex = cursor->MeasureIndex();
    int cursorTime = time;
    if (midi) cursor->m_nPos = static_cast<CNote*>(action.m_Added.back())->m_nPos;

    // Detects an entry that exactly fills the measure. A single note joining a chord does not move
    // the cursor on, but played notes do: from the second one they report kInsertChord themselves,
    // and result holds only the last outcome.
    if (!insert && (midi || result != kInsertChord) && RemainingTime() == 0) {
        CMusicDoc* score = cursor->Score();
        CMeasure* measure = GetMeasure();
        const bool hasNext = score && measure && score->GetNextOf(measure->m_nNum) != nullptr;
        if (score && score->m_bJumpNextMeasure && hasNext) {
            measureIndex = measure->m_nNum + 1;
            cursorTime = 0;
        } else if (score && score->m_bAutoAddMeasure) {
            // The measure is not added here; the request is left on the cursor, which stays at the
            // entered time.
            cursor->m_nFollowUp = kActAddMeasure;
        }
    }
    cursor->SetCursor(measureIndex, cursor->StaffIndex(), cursorTime);
    return 1;
}

CNoteObject* CNoteTrack::CollectTargets(CEditCursor& cursor, CQueue& targets, int command, int time,
                                        const CRect& select, CPoint origin) {
    targets.Push(this);
    if (select.IsEmpty()) {
        // The owner test matters because the cursor's note may belong to another track.
        if (cursor.m_pNote && cursor.m_pNote->m_pOwner == this) targets.Push(cursor.m_pNote);
        return this;
    }
    for (POSITION p = GetHeadPosition(); p; p = p->pNext) {
        auto* n = static_cast<CNote*>(p->pObject);
        if (!n->IntersectsRect(select, origin)) continue;
        // The first note hit becomes the cursor's note if it has none, so the order in which
        // tracks are visited decides which one it is.
        if (!cursor.m_pNote) cursor.m_pNote = n;
        targets.Push(n);
    }
    return this;
}
