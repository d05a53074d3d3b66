// CNote: durations, pitch encodings and tie lookup.
#include "notation/Note.h"

#include <algorithm>
#include <cstdint>

#include "notation/Archive.h"
#include "notation/EditAction.h"
#include "notation/EditCursor.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

// Models one note or rest whose pitch is held in linked forms: a staff position that grows
// downward from middle C, a MIDI value, an accidental code and a chromatic offset from the key.
// The pitch methods build on each other in a set order: natural pitch, key signature, then offset.
// Edits enter through DoAction, and each handler records the old state before it changes fields.
// Chord order, times and tie codes are settled by the track's RecalcLayout, which uses the tie
// lookup here. A new note's duration is zero until ComputeDuration runs.
CNote::CNote(CNoteTrack* track, int time, int value, int pos, int tuplet)
    : m_nPos(static_cast<int16_t>(pos)), m_nValue(value), m_nTuplet(static_cast<uint8_t>(tuplet)) {
    m_pOwner = track;
    m_nAbsTime = time;
}

// The read half must mirror the write half in order and width. m_nAccOffset and m_bShowAcc are not
// stored, so loading leaves them as they were.
void CNote::Serialize(CArchive& ar) {
    CTimedNode::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(m_nMidiVal);
        ar.WriteByte(m_nAcc);
        ar.WriteShort(m_nPos);
        ar.WriteInt(m_nDuration);
        ar.WriteInt(m_nValue);
        ar.WriteByte(m_nDot);
        ar.WriteByte(m_nTie);
        ar.WriteByte(m_nTuplet);
        ar.WriteShort(m_nChromStat);
        ar.WritePoint(m_ptDot);
        ar.WriteInt(m_bLocked);
        return;
    }
    m_nMidiVal = ar.ReadByte();
    m_nAcc = ar.ReadByte();
    m_nPos = ar.ReadShort();
    m_nDuration = ar.ReadInt();
    m_nValue = ar.ReadInt();
    m_nDot = ar.ReadByte();
    m_nTie = ar.ReadByte();
    m_nTuplet = ar.ReadByte();
    m_nChromStat = ar.ReadShort();
    m_ptDot = ar.ReadPoint();
    m_bLocked = ar.ReadInt();
}

void CNote::CopyFrom(const CNoteObject& src) {
    CTimedNode::CopyFrom(src);
    const auto& s = static_cast<const CNote&>(src);
    m_nMidiVal = s.m_nMidiVal;
    m_nAcc = s.m_nAcc;
    m_nPos = s.m_nPos;
    m_nDuration = s.m_nDuration;
    m_nValue = s.m_nValue;
    m_nDot = s.m_nDot;
    m_nTie = s.m_nTie;
    m_nTuplet = s.m_nTuplet;
    m_nChromStat = s.m_nChromStat;
    m_ptDot = s.m_ptDot;
    m_bLocked = s.m_bLocked;
    m_nAccOffset = s.m_nAccOffset;
    m_bShowAcc = s.m_bShowAcc;
}

std::unique_ptr<CNoteObject> CNote::Clone() const {
    return CloneLeaf(*this);
}

void CNote::Dump(std::vector<std::string>& lines) const {
    CTimedNode::Dump(lines);
    lines.push_back(DumpLine("m_nMidiVal", m_nMidiVal));
    lines.push_back(DumpLine("m_nAcc", m_nAcc));
    lines.push_back(DumpLine("m_nPos", m_nPos));
    lines.push_back(DumpLine("m_nDuration", m_nDuration));
    lines.push_back(DumpLine("m_nValue", m_nValue));
    lines.push_back(DumpLine("m_nDot", m_nDot));
    lines.push_back(DumpLine("m_nTie", m_nTie));
    lines.push_back(DumpLine("m_nTuplet", m_nTuplet));
    lines.push_back(DumpLine("m_nChromStat", m_nChromStat));
    lines.push_back(DumpLine("m_ptDot", m_ptDot));
    lines.push_back(DumpLine("m_bLocked", m_bLocked));
}

// Note and rest codes give equal lengths: a quarter note (4) and a quarter rest (14) both shift
// 3840 right by 3, giving 480. A code that is neither gives 0, whatever the tuplet and dots.
int CNote::Duration(int value, int tuplet, int dots) {
    int base = 0;
    // A breve is two whole notes; each further value code halves it.
    const int breve = 2 * kWholeNote;
    if (NoteValue::IsNote(value))
        base = breve >> (value - NoteValue::Breve);
    else if (NoteValue::IsValid(value))
        base = breve >> (value - NoteValue::Rest(NoteValue::Breve));
    static const int kNum[8] = {1, 1, 3, 2, 3, 4, 2, 8};
    static const int kDen[8] = {1, 1, 2, 3, 4, 5, 3, 7};
    // The fraction is dropped once, after the division: a triplet quarter is 480 * 2 / 3 = 320.
    // Dots then build on that scaled base, so one dot makes it 320 + 160 = 480.
    if (tuplet >= Tuplet::Min && tuplet <= Tuplet::Max)
        base = static_cast<int>(static_cast<double>(base) * kNum[tuplet] / kDen[tuplet]);
    int d = base;
    if (dots >= 1) d += base / 2;
    if (dots >= 2) d += base / 4;
    if (dots >= 3) d += base / 6;
    return d;
}

void CNote::ComputeDuration() {
    m_nDuration = Duration(m_nValue, m_nTuplet, m_nDot);
}

int CNote::NaturalPitch(int pos) {
    static const int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
    const int steps = -pos;  // diatonic steps above middle C
    int octave = steps / 7;
    int idx = steps % 7;
    // Division rounds toward zero, so a position below middle C can leave a negative remainder,
    // which must be brought into 0..6 before it indexes the scale. Position 1 gives octave 0 and
    // remainder -1; that becomes index 6 in octave -1, or 60 - 12 + 11 = 59.
    if (idx < 0) {
        idx += 7;
        --octave;
    }
    return 60 + 12 * octave + kScale[idx];
}

void CNote::SetNaturalPitch() {
    m_nMidiVal = static_cast<uint8_t>(NaturalPitch(m_nPos));
    m_nAcc = Accidental::Natural;
}

void CNote::ApplyKeySignature(int key) {
    const int acc = CKey::SignatureAccidental(key, m_nPos);
    m_nMidiVal = static_cast<uint8_t>(m_nMidiVal + acc);
    m_nAcc = static_cast<uint8_t>(m_nAcc + acc);
}

// Rebuilds the pitch from position and key, so the chromatic status survives a move. At position
// -3 the natural pitch is 65; if the signature adds 1 and the status is -1, the result is 65 with
// accidental code 3.
void CNote::RestorePitch(int key) {
    SetNaturalPitch();
    ApplyKeySignature(key);
    m_nMidiVal = static_cast<uint8_t>(m_nMidiVal + m_nChromStat);
    m_nAcc = static_cast<uint8_t>(m_nAcc + m_nChromStat);
}

void CNote::SetPosFromMidi(int key) {
    static const int kScale[7] = {60, 62, 64, 65, 67, 69, 71};
    int v = m_nMidiVal;
    int octaves = 0;
    // Folds the value into 60..71. Raising it adds to the octave count because lower notes have
    // larger positions, seven per octave.
    while (v < 60) {
        v += 12;
        ++octaves;
    }
    while (v > 71) {
        v -= 12;
        --octaves;
    }
    int step = 0;
    while (step < 6 && kScale[step] < v) ++step;
    const bool flatKey = KeySignature::IsFlat(key);
    // Step is now the first white key at or above the value. For a black key, a flat key signature
    // keeps it and others take the white key below: MIDI 73 folds to 61 and gives position -8 or
    // -7. Step cannot drop below 0, as 60 matches the first entry.
    if (kScale[step] != v && !flatKey) --step;
    m_nPos = static_cast<int16_t>(7 * octaves - step);
}

void CNote::SetFromMidiEntry(int midiValue, int key) {
    m_nMidiVal = static_cast<uint8_t>(midiValue);
    SetPosFromMidi(key);
    SetNaturalPitch();
    ApplyKeySignature(key);
    // What position and key do not explain becomes the chromatic status. For MIDI 61 at position 0
    // with no signature accidental, the pitch so far is 60, so the difference of 1 makes the
    // accidental code 4, a sharp.
    const int d = midiValue - m_nMidiVal;
    m_nChromStat = static_cast<int16_t>(m_nChromStat + d);
    m_nAcc = static_cast<uint8_t>(m_nAcc + d);
    m_nMidiVal = static_cast<uint8_t>(midiValue);
}

CNoteTrack* CNote::GetTrack() const {
    return dynamic_cast<CNoteTrack*>(m_pOwner);
}

CNote* CNote::FindTiePredecessor() const {
    CNoteTrack* track = GetTrack();
    return track ? FindTiePredecessorAt(track->Find(this)) : nullptr;
}

CNote* CNote::FindTiePredecessorAt(POSITION pos) const {
    CNoteTrack* track = GetTrack();
    if (!track) return nullptr;
    // Past time 0 the predecessor is in this track's previous chord; at time 0 it is in the last
    // chord of the same staff and layer one measure back. Notes match by staff position, not MIDI
    // value, and a match may carry no tie, so the caller must test its tie code.
    if (m_nAbsTime > 0) {
        if (!pos) return nullptr;
        CNote* prev = track->FirstOfPrevChord(pos);
        while (prev) {
            if (prev->m_nPos == m_nPos) return prev;
            prev = track->NextInChord(pos);
        }
        return nullptr;
    }
    CStaff* staff = track->GetStaff();
    CMeasure* measure = track->GetMeasure();
    auto* score = measure ? dynamic_cast<CMusicDoc*>(measure->m_pOwner) : nullptr;
    if (!staff || !score) return nullptr;
    auto* prevMeasure = static_cast<CMeasure*>(score->GetPrevOf(measure->m_nNum));
    if (!prevMeasure || staff->m_nNum < 0 || staff->m_nNum >= prevMeasure->GetSize())
        return nullptr;
    auto* prevStaff = static_cast<CStaff*>(prevMeasure->GetAt(staff->m_nNum));
    CNoteTrack* prevTrack = prevStaff->GetLayer(track->m_nLayer);
    if (!prevTrack) return nullptr;
    POSITION at;
    CNote* n = prevTrack->LastChord(at);
    while (n) {
        if (n->m_nPos == m_nPos) return n;
        n = prevTrack->NextInChord(at);
    }
    return nullptr;
}

int CNote::DoAction(CEditAction& action) {
    const int id = action.m_nAction;
    if (m_bLocked && id != kActPlayNote && id != kActStopNotePlay && id != kActUnlockNote) return 0;
    switch (id) {
        case kActDeleteNote:
        case kActCut:
        case kActReplaceEntries:
            return Delete(action);
        case kActSharpNote:
        case kActFlatNote:
            return ChangeAccidental(action, id == kActSharpNote ? 1 : -1);
        case kActDotNote:
        case kActUndotNote:
        case kActSetNoteValue:
        case kActTieNote:
        case kActUntieNote:
            return ChangeRhythm(action);
        case kActMoveNoteUp:
            return Move(action, -std::max(0, action.m_nParam[0]));
        case kActMoveNoteDown:
            return Move(action, std::max(0, action.m_nParam[0]));
        case kActMoveNote:
            return Move(action, action.m_nParam[1] == 1 ? -std::max(0, action.m_nParam[0])
                                                        : std::max(0, action.m_nParam[0]));
        default:
            return 0;
    }
}

int CNote::Delete(CEditAction& action) {
    CNoteTrack* track = GetTrack();
    if (!track) return 0;
    // Snapshot the track and every note before the change, so undo restores times too.
    action.RecordChange(track);
    for (CNote* n : track->ElementsAs<CNote>()) action.RecordChange(n);
    action.AddRelayout(track);

    POSITION pos = track->Find(this);
    POSITION probe = pos;
    // The chord walkers move the position they are given, so each probe starts from a fresh copy.
    // If another note shares the time, the caret stays there; otherwise it goes to the previous
    // chord, or to 0 when there is none.
    bool chordKeeps = track->PrevInChord(probe) != nullptr;
    probe = pos;
    chordKeeps = chordKeeps || track->NextInChord(probe) != nullptr;
    int cursorTime = m_nAbsTime;
    if (!chordKeeps) {
        probe = pos;
        CNote* prev = track->FirstOfPrevChord(probe);
        cursorTime = prev ? prev->m_nAbsTime : 0;
    }
    // The removed list takes the note first, so an allocation failure leaves it in the track.
    if (!TryAllocate([&] { action.m_Removed.push_back(this); })) return 0;
    track->Remove(this);
    track->RecalcLayout();
    ++action.m_nChanges;
    // The caret goes to the deleted note's own measure and staff (a selection may span several).
    if (action.m_pCursor) {
        const CMeasure* measure = track->GetMeasure();
        const CStaff* staff = track->GetStaff();
        action.m_pCursor->SetCursor(measure ? measure->m_nNum : action.m_pCursor->MeasureIndex(),
                                    staff ? staff->m_nNum : action.m_pCursor->StaffIndex(),
                                    cursorTime);
    }
    return 1;
}

// Records the note's track and all its notes once per action, before the first change.
static void RecordTrackOnce(CEditAction& action, CNoteTrack* track) {
    if (std::find(action.m_Changed.begin(), action.m_Changed.end(), track) ==
        action.m_Changed.end()) {
        action.RecordChange(track);
        for (CNote* n : track->ElementsAs<CNote>()) action.RecordChange(n);
    }
    action.AddRelayout(track);
}

// Records the order of a track's notes once per action: a change of pitch re-sorts its
// chord, and notes of equal pitch keep whatever order they are in, so undo needs the order
// from before the change to put the chord back exactly.
static void RecordOrderOnce(CEditAction& action, CNoteTrack* track) {
    if (std::find(action.m_Changed.begin(), action.m_Changed.end(), track) ==
        action.m_Changed.end())
        action.RecordChange(track);
}

int CNote::ChangeAccidental(CEditAction& action, int step) {
    if (step > 0 ? m_nAcc >= Accidental::DoubleSharp : m_nAcc <= Accidental::DoubleFlat) return 0;
    if (CNoteTrack* track = GetTrack()) RecordOrderOnce(action, track);
    action.RecordChange(this);
    m_nChromStat = static_cast<int16_t>(m_nChromStat + step);
    m_nAcc = static_cast<uint8_t>(m_nAcc + step);
    m_nMidiVal = static_cast<uint8_t>(m_nMidiVal + step);
    // Keep the chord in MIDI order: the note changes places with its neighbour when it passes it.
    if (CNoteTrack* track = GetTrack()) {
        POSITION pos = track->Find(this);
        POSITION other = pos;
        CNote* n = step > 0 ? track->NextInChord(other) : track->PrevInChord(other);
        // A semitone can take the note past its direct neighbour, so one swap is tried. Notes of
        // equal pitch are left in their order.
        if (n && (step > 0 ? n->m_nMidiVal < m_nMidiVal : n->m_nMidiVal > m_nMidiVal))
            std::swap(pos->pObject, other->pObject);
        action.AddRelayout(track);
    }
    ++action.m_nChanges;
    return 1;
}

// Refusals come first, so they leave no records. A new duration moves the chords after it when the
// track is retimed, which is why the whole track is recorded and not just this note.
int CNote::ChangeRhythm(CEditAction& action) {
    const int id = action.m_nAction;
    if (id == kActDotNote && m_nDot >= 3) return 0;
    if (id == kActUndotNote && m_nDot == 0) return 0;
    if (id == kActSetNoteValue && !NoteValue::IsValid(action.m_nParam[0])) return 0;
    CNoteTrack* track = GetTrack();
    if (track)
        RecordTrackOnce(action, track);
    else
        action.RecordChange(this);
    switch (id) {
        case kActDotNote:
            ++m_nDot;
            break;
        case kActUndotNote:
            --m_nDot;
            break;
        case kActSetNoteValue:
            m_nValue = action.m_nParam[0];
            break;
        case kActTieNote:
            // Start is provisional: NormaliseTies turns it into Middle when the note before ties
            // on to this one. In the same way, None below can become End.
            m_nTie = Tie::Start;
            break;
        default:
            m_nTie = Tie::None;
            break;
    }
    ComputeDuration();
    if ((id == kActTieNote || id == kActUntieNote) && track) {
        // The next measure's first chord takes its tie state from this note's.
        CStaff* staff = track->GetStaff();
        CMeasure* measure = track->GetMeasure();
        auto* score = measure ? dynamic_cast<CMusicDoc*>(measure->m_pOwner) : nullptr;
        auto* next = score ? static_cast<CMeasure*>(score->GetNextOf(measure->m_nNum)) : nullptr;
        if (next && staff && staff->m_nNum < next->GetSize())
            if (CNoteTrack* t = next->GetStaff(staff->m_nNum)->GetLayer(track->m_nLayer))
                action.AddRelayout(t);
    }
    ++action.m_nChanges;
    return 1;
}

int CNote::Move(CEditAction& action, int steps) {
    CNoteTrack* track = GetTrack();
    // The sum is taken in a wider type so a huge step count cannot overflow, and a position that
    // does not fit 16 bits is refused before anything is recorded.
    const long long pos = static_cast<long long>(m_nPos) + steps;
    if (pos < INT16_MIN || pos > INT16_MAX) return 0;
    if (track) RecordOrderOnce(action, track);
    action.RecordChange(this);
    m_nPos = static_cast<int16_t>(pos);
    RestorePitch(track ? track->KeyCode() : KeySignature::None);
    if (track) action.AddRelayout(track);  // the chord is sorted by pitch again
    ++action.m_nChanges;
    CEditCursor* cursor = action.m_pCursor;
    if (cursor) {
        if (steps == 1 || steps == -1)
            cursor->m_nPos = static_cast<int16_t>(cursor->m_nPos + steps);
        CMeasure* measure = track ? track->GetMeasure() : nullptr;
        CStaff* staff = track ? track->GetStaff() : nullptr;
        cursor->SetCursor(measure ? measure->m_nNum : cursor->MeasureIndex(),
                          staff ? staff->m_nNum : cursor->StaffIndex(), m_nAbsTime);
    }
    return 1;
}
