/*
 * Builds a separate score that lets an answer be heard against the exercise: for each measure a
 * copy from the answer, a silent beat and a copy from the exercise, with another beat before the
 * next measure. MakeCompareScore drives this, taking each tempo from TempoAtMeasure, and keeps its
 * list of parts in step with the measures, so that a measure's index leads back to its origin.
 * DifferingNotes works apart from it, on an evaluation's marks.
 */
#include "app/CompareMeasures.h"

#include <algorithm>
#include <new>

#include "evaluate/Evaluator.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "notation/Tempo.h"

int TempoAtMeasure(const CMusicDoc& score, int measure) {
    int tempo = score.m_nDefaultTempo;
    // Marks inside the measure itself don't count: with 90 in measure 0 and 120 in measure 2,
    // measure 2 gives 90 and measure 3 gives 120.
    for (int m = 0; m < measure && m < score.GetMeasureCount(); ++m)
        for (const CTempo* t : score.GetMeasure(m)->m_pTempoTrack->ElementsAs<CTempo>())
            if (t->m_nTempo > 0) tempo = t->m_nTempo;
    return tempo;
}

std::unique_ptr<CMeasure> CopyMeasureForPlay(const CMusicDoc& score, int index, int tempo,
                                             CMusicDoc& owner, int onlyStaff, int onlyLayer) {
    const CMeasure& src = *score.GetMeasure(index);
    std::unique_ptr<CMeasure> m = src.CreateMeasureLike();
    if (!m) throw std::bad_alloc();
    m->m_pOwner = &owner;
    m->m_pMidiTrack->InsertCopiesOf(*src.m_pMidiTrack);
    m->m_pTempoTrack->InsertCopiesOf(*src.m_pTempoTrack);
    bool startsWithTempo = false;
    for (const CTempo* t : m->m_pTempoTrack->ElementsAs<CTempo>())
        startsWithTempo = startsWithTempo || t->m_nAbsTime == 0;
    // The copy gets new neighbours, so without a mark at time 0 it would go on at whatever tempo
    // came before it.
    if (!startsWithTempo) {
        auto mark = std::make_unique<CTempo>();
        mark->m_nTempo = tempo;
        mark->m_pOwner = m->m_pTempoTrack.get();
        m->m_pTempoTrack->InsertByTime(mark.get());
        mark.release();
    }
    for (int s = 0; s < src.GetSize() && s < m->GetSize(); ++s)
        for (int layer = 0; layer < 2; ++layer) {
            // A staff given without a layer leaves onlyLayer at -1, which matches no layer, so no
            // notes are copied.
            if (onlyStaff >= 0 && (s != onlyStaff || layer != onlyLayer)) continue;
            CNoteTrack* from = src.GetStaff(s)->GetLayer(layer);
            CNoteTrack* to = m->GetStaff(s)->GetLayer(layer);
            if (from && to) to->InsertCopiesOf(*from);
        }
    return m;
}

namespace {

// A silent measure of one beat, shaped like the exercise's measure.
std::unique_ptr<CMeasure> Pause(const CMusicDoc& score, int index, CMusicDoc& owner) {
    const CMeasure& src = *score.GetMeasure(index);
    std::unique_ptr<CMeasure> m = src.CreateMeasureLike();
    if (!m) throw std::bad_alloc();
    m->m_pOwner = &owner;
    const int beat = src.m_Meter.m_nBeatValue[0] > 0 ? src.m_Meter.m_nBeatValue[0] : 480;
    // The meter shrinks to its first beat, and the beat starts are computed after that because
    // they depend on these values.
    for (int32_t& v : m->m_Meter.m_nBeatValue) v = 0;
    m->m_Meter.m_nBeatValue[0] = beat;
    m->m_Meter.ComputeBeatStarts();
    return m;
}

}  // namespace

CCompareScore MakeCompareScore(const CMusicDoc& answer, const CMusicDoc& exercise, int first,
                               int last, CGlobalPlayer* player) {
    CCompareScore out;
    if (first < 0 || last < first || last >= exercise.GetMeasureCount() ||
        last >= answer.GetMeasureCount())
        return out;
    try {
        auto score = std::make_unique<CMusicDoc>(nullptr, player);
        score->m_nDefaultTempo = TempoAtMeasure(exercise, first);
        auto add = [&](std::unique_ptr<CMeasure> m, int measure, bool student) {
            m->m_nNum = score->GetSize();
            if (!score->InsertChild(m.release())) throw std::bad_alloc();
            out.parts.push_back({measure, student});
        };
        for (int i = first; i <= last; ++i) {
            const int tempo = TempoAtMeasure(exercise, i);
            add(CopyMeasureForPlay(answer, i, tempo, *score), i, true);
            add(Pause(exercise, i, *score), -1, false);
            add(CopyMeasureForPlay(exercise, i, tempo, *score), i, false);
            // No pause follows the last pair: measures 2 to 3 make the parts 2, -1, 2, -1, 3, -1,
            // 3.
            if (i < last) add(Pause(exercise, i, *score), -1, false);
        }
        score->LinkChildren();
        score->RecalcLayoutAll();
        out.score = std::move(score);
    } catch (const std::bad_alloc&) {
        // Clears the parts as well, so a failed build never leaves a list without a score.
        out = CCompareScore{};
    }
    return out;
}

// The notes stay owned by their scores, so the pointers go stale once those notes are deleted.
std::vector<const CNote*> DifferingNotes(const CEvaluator& results, int measure) {
    std::vector<const CNote*> notes;
    for (const CErrorMark& mark : results.m_Errors) {
        if (!mark.IsNoteMark()) continue;
        const auto* note = dynamic_cast<const CNote*>(mark.m_pObject);
        // A note with several marks (its pitch and its rhythm) is one note that differs.
        if (note && mark.Locate().nMeasure == measure &&
            std::find(notes.begin(), notes.end(), note) == notes.end())
            notes.push_back(note);
    }
    return notes;
}
