// CNoteBuilder: source chords into a score's tracks, and the checks on chords and ties.
#include "source/NoteBuilder.h"

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/Staff.h"

namespace {
// The staff position of the middle line of a clef, where rests are written.
int MiddleLinePos(int clef) {
    // Positions grow downwards from middle C at 0, and one unit of clef offset moves the result by
    // two steps, which is one line. An offset of 5 gives -6, six steps above middle C, which is
    // B4.
    return 4 - 2 * CClef::ClefOffset(clef);
}
}  // namespace

// Both references are kept, so the source and the error list must outlive the builder. AddNote
// fills m_NotePlaces and CheckTies reads it, so the notes have to be added before ties are
// checked.
CNoteBuilder::CNoteBuilder(CExerciseSource& src, std::vector<SourceError>& errors)
    : m_Src(src), m_Errors(errors) {}

void CNoteBuilder::Error(SourcePos at, const std::string& message) {
    m_Errors.push_back({m_Src.m_strFile, at, message});
}

std::string CNoteBuilder::Where(int measure, const SourceVoice& v) {
    std::string s =
        "measure " + std::to_string(measure + 1) + " of staff " + std::to_string(v.staff + 1);
    if (v.layer == 1) s += ", layer 2";
    // A name with a dot, such as "1.2", would only repeat the staff and layer, so it is left out.
    if (v.name.find('.') == std::string::npos) s += " (" + v.name + ")";
    return s;
}

std::string CNoteBuilder::Measures(size_t n) {
    return std::to_string(n) + (n == 1 ? " measure" : " measures");
}

void CNoteBuilder::Relayout(CMusicDoc& score) {
    score.LinkChildren();
    score.RecalcLayoutAll();
}

CNote* CNoteBuilder::AddNote(CNoteTrack* track, const SourceChord& c, const SourceNote& n, int key,
                             int clef) {
    // Adding 10 turns a note value into the rest of the same length: 4, a quarter, becomes 14.
    const int value = n.rest ? c.value + 10 : c.value;
    auto* note = new CNote(track, c.time, value, n.rest ? MiddleLinePos(clef) : n.pos, c.tuplet);
    note->m_nDot = static_cast<uint8_t>(c.dots);
    note->ComputeDuration();
    // Stores how far the written accidental departs from the key signature. Where the signature
    // sharpens F, F# gives 1 - 1 = 0 and F natural gives 0 - 1 = -1. It has to be set before
    // RestorePitch, which works out the pitch again under the key.
    note->m_nChromStat =
        static_cast<int16_t>(n.rest ? 0 : n.acc - CKey::SignatureAccidental(key, n.pos));
    note->RestorePitch(key);
    note->m_bLocked = n.locked ? 1 : 0;
    track->InsertSorted(note);
    // A chord member takes its rhythm from the chord, but its tie is its own.
    note->m_nTie = n.tie ? Tie::Start : Tie::None;
    // The pointer is the key, so an entry is of use only while the note is alive.
    m_NotePlaces[note] = n.at;
    return note;
}

// Compares each pair by position and accidental together, so F with F#, or F# with Gb, is allowed.
// The error is placed on the later of the two notes.
bool CNoteBuilder::CheckChord(const SourceChord& c) {
    for (size_t a = 0; a < c.notes.size(); ++a)
        for (size_t b = a + 1; b < c.notes.size(); ++b)
            if (c.notes[a].pos == c.notes[b].pos && c.notes[a].acc == c.notes[b].acc) {
                Error(c.notes[b].at, "the chord holds " + c.notes[b].text + " twice");
                return false;
            }
    return true;
}

// Run this once the whole score is filled, since a tie at the end of a measure is checked against
// the next one.
void CNoteBuilder::CheckTies(const CMusicDoc& score) {
    for (int m = 0; m < score.GetMeasureCount(); ++m) {
        CMeasure* meas = score.GetMeasure(m);
        for (int s = 0; s < meas->GetSize(); ++s)
            for (int l = 0; l < 2; ++l)
                if (CNoteTrack* tr = meas->GetStaff(s)->GetLayer(l))
                    CheckTiesOfLayer(score, m, s, l, *tr);
    }
}

void CNoteBuilder::CheckTiesOfLayer(const CMusicDoc& score, int m, int s, int l,
                                    CNoteTrack& track) {
    const std::vector<CNote*> notes = track.ElementsAs<CNote>();
    for (const CNote* n : notes) {
        if (!Tie::TiesOn(n->m_nTie)) continue;
        auto place = m_NotePlaces.find(n);
        if (place == m_NotePlaces.end()) continue;  // a given note of an answer
        const std::vector<CNote*> next = NextChord(score, m, s, l, notes, *n);
        const CNote* target = nullptr;
        for (const CNote* o : next)
            if (o->m_nPos == n->m_nPos) {
                target = o;
                break;
            }
        // A rest has a staff position too and may match by chance, so it is ruled out here. An
        // empty next chord, as at the end of the score, also lands here.
        if (!target || target->IsRest()) {
            Error(place->second,
                  "the tie has no note on the same line or space in the next chord to end on");
        } else if (target->m_nMidiVal != n->m_nMidiVal) {
            Error(place->second,
                  "a tie joins notes of the same pitch; the next note is spelled differently");
        }
    }
}

std::vector<CNote*> CNoteBuilder::NextChord(const CMusicDoc& score, int m, int s, int l,
                                            const std::vector<CNote*>& notes, const CNote& n) {
    // Later in this layer, or the first chord of the layer in the next measure.
    std::vector<CNote*> next;
    int nextTime = -1;
    // Relies on the notes being in time order: the first later time found is fixed as the next
    // chord. From a note at 0 among notes at 0, 480, 480 and 960, it collects the two at 480.
    for (CNote* o : notes)
        if (o->m_nAbsTime > n.m_nAbsTime && (nextTime < 0 || o->m_nAbsTime == nextTime)) {
            nextTime = o->m_nAbsTime;
            next.push_back(o);
        }
    // Reached only when nothing later is left in this measure. Times restart at 0 in each measure,
    // so a layer whose first note comes later than 0 gives no chord to tie to.
    if (nextTime < 0 && m + 1 < score.GetMeasureCount()) {
        CMeasure* nm = score.GetMeasure(m + 1);
        if (s < nm->GetSize())
            if (CNoteTrack* nt = nm->GetStaff(s)->GetLayer(l))
                for (CNote* o : nt->ElementsAs<CNote>())
                    if (o->m_nAbsTime == 0) next.push_back(o);
    }
    return next;
}
