/*
 * Builds playable scores from an exercise: one staff and layer of it, or a four-chord cadence,
 * optionally followed by the exercise itself. Both builders append measures to a fresh CMusicDoc,
 * number each by the score's size before insertion, and link and lay out the score once, after the
 * last measure. CanPlayCadence guards the cadence builder, which dereferences the first measure's
 * first staff. Running out of memory comes back as null, like a request that cannot be met.
 */
#include "app/HearingAids.h"

#include <new>

#include "analysis/KeyTables.h"
#include "app/CompareMeasures.h"
#include "notation/Clef.h"
#include "notation/Key.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/PitchMath.h"
#include "notation/Staff.h"

namespace {

// The staff position (diatonic steps from middle C, positive downward) nearest a key number,
// for notes that are only played.
int PositionOf(int midi) {
    const int octave = FloorDiv(midi - 60, 12);
    const int pc = Mod(midi - 60, 12);
    int letter = 0;
    // The last letter not above the pitch class wins, so a black key takes the letter below it.
    // Key 55 gives octave -1 and pitch class 7, letter 4, hence position 3: the G three steps
    // below middle C.
    for (int l = 0; l < 7; ++l)
        if (kLetterSemitones[l] <= pc) letter = l;
    return -(octave * 7 + letter);
}

}  // namespace

// A rhythm on a percussion staff has no key to cadence in (a signature without accidentals is
// C major or A minor, so the signature does not tell).
bool CanPlayCadence(const CMusicDoc& score) {
    if (score.GetMeasureCount() == 0) return false;
    const CStaff* staff = score.GetMeasure(0)->GetStaff(0);
    const CClef* clef = staff ? staff->m_ClefTrack.FirstClef() : nullptr;
    // A first staff without a clef still counts as having a key.
    return staff && (!clef || clef->m_nClef != Clef::Percussion);
}

std::unique_ptr<CMusicDoc> MakeVoiceScore(const CMusicDoc& exercise, int staff, int layer,
                                          CGlobalPlayer* player) {
    if (exercise.GetMeasureCount() == 0 || staff < 0 || layer < 0 || layer > 1) return nullptr;
    try {
        auto score = std::make_unique<CMusicDoc>(nullptr, player);
        score->m_nDefaultTempo = exercise.m_nDefaultTempo;
        for (int i = 0; i < exercise.GetMeasureCount(); ++i) {
            // Checked for each measure: a single one without the staff gives up the whole score.
            if (staff >= exercise.GetMeasure(i)->GetSize()) return nullptr;
            std::unique_ptr<CMeasure> m =
                CopyMeasureForPlay(exercise, i, TempoAtMeasure(exercise, i), *score, staff, layer);
            m->m_nNum = score->GetSize();
            if (!score->InsertChild(m.release())) throw std::bad_alloc();
        }
        score->LinkChildren();
        score->RecalcLayoutAll();
        return score;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<CMusicDoc> MakeCadenceScore(const CMusicDoc& exercise, bool thenExercise,
                                            CGlobalPlayer* player) {
    if (!CanPlayCadence(exercise)) return nullptr;
    const CStaff& first = *exercise.GetMeasure(0)->GetStaff(0);
    int letter = 0, accidental = 0;
    CKeyTables::UpdateTonic(CKeyTables::KeyIndex(first.m_Key.m_nKey, first.m_Key.m_nMode), letter,
                            accidental);
    const bool minor = first.m_Key.m_nMode == KeyMode::Minor;
    // Mod wraps a flat on C, where 0 - 1 becomes 11. B flat gives 11 - 1 = 10, so r is 58; r stays
    // within 48 to 59.
    const int pc = Mod(kLetterSemitones[letter] + (accidental == CKeyTables::kTonicSharp  ? 1
                                                   : accidental == CKeyTables::kTonicFlat ? -1
                                                                                          : 0),
                       12);
    const int r = 48 + pc;  // the tonic in the octave below middle C
    // With r = 48 in major the chords are 48 60 64 67, 53 60 65 69, 43 59 62 67 and the first
    // again. The third chord does not use this value, so its r + 11 is the leading tone in minor
    // too.
    const int third = minor ? 3 : 4;
    // Bass and three upper voices of each chord, in close position.
    const int chords[4][4] = {{r, r + 12, r + 12 + third, r + 19},
                              {r + 5, r + 12, r + 17, r + 17 + third},
                              {r - 5, r + 11, r + 14, r + 19},
                              {r, r + 12, r + 12 + third, r + 19}};
    try {
        auto score = std::make_unique<CMusicDoc>(nullptr, player);
        score->m_nDefaultTempo = TempoAtMeasure(exercise, 0);
        std::unique_ptr<CMeasure> cadence = exercise.GetMeasure(0)->CreateMeasureLike();
        if (!cadence) throw std::bad_alloc();
        cadence->m_pOwner = score.get();
        // Clearing all beats first keeps a longer first measure from leaving extra beats behind
        // the four set here. ComputeBeatStarts has to come after the values it works from.
        for (int32_t& v : cadence->m_Meter.m_nBeatValue) v = 0;
        for (int b = 0; b < 4; ++b) cadence->m_Meter.m_nBeatValue[b] = 480;
        cadence->m_Meter.m_nMeterType = 0;
        cadence->m_Meter.ComputeBeatStarts();
        CNoteTrack* layer = cadence->GetStaff(0)->GetLayer(0);
        for (int c = 0; c < 4; ++c)
            for (int midi : chords[c]) {
                auto note = std::make_unique<CNote>(layer, c * 480, NoteValue::Quarter,
                                                    PositionOf(midi), 0);
                // The position cannot tell a black key from the white key below it (63 and 62 both
                // give -1), so the key number is stored as well.
                note->m_nMidiVal = static_cast<uint8_t>(midi);
                note->m_pOwner = layer;
                layer->InsertByTime(note.get());
                // Released only after the insertion, so a throw inside it still frees the note.
                note.release();
            }
        cadence->m_nNum = 0;
        if (!score->InsertChild(cadence.release())) throw std::bad_alloc();
        if (thenExercise) {
            // A one-beat measure that gets no notes. Numbering runs on: cadence 0, pause 1, the
            // exercise from 2.
            std::unique_ptr<CMeasure> pause = exercise.GetMeasure(0)->CreateMeasureLike();
            if (!pause) throw std::bad_alloc();
            pause->m_pOwner = score.get();
            for (int32_t& v : pause->m_Meter.m_nBeatValue) v = 0;
            pause->m_Meter.m_nBeatValue[0] = 480;
            pause->m_Meter.ComputeBeatStarts();
            pause->m_nNum = score->GetSize();
            if (!score->InsertChild(pause.release())) throw std::bad_alloc();
            for (int i = 0; i < exercise.GetMeasureCount(); ++i) {
                std::unique_ptr<CMeasure> m =
                    CopyMeasureForPlay(exercise, i, TempoAtMeasure(exercise, i), *score);
                m->m_nNum = score->GetSize();
                if (!score->InsertChild(m.release())) throw std::bad_alloc();
            }
        }
        score->LinkChildren();
        score->RecalcLayoutAll();
        return score;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
