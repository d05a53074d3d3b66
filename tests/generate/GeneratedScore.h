// Reads a generated exercise back from its bytes into plain voices (one per staff layer
// that holds notes), so the property tests can check the music without the generator's own
// representation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "generate/ScaleKey.h"
#include "notation/Clef.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

struct ReadNote {
    int measure = 0;
    int time = 0;  // ticks from the start of the measure
    int duration = 0;
    bool rest = false;
    bool tieStarts = false;
    CSpelledPitch pitch;  // as written: step from its position, alteration from its sound
    int Midi() const { return pitch.Midi(); }
    int Start(int measureTicks) const { return measure * measureTicks + time; }
};

struct ReadVoice {
    int staff = 0;
    int layer = 0;
    int clef = Clef::Treble;
    std::vector<ReadNote> notes;
};

struct ReadScore {
    bool ok = false;
    std::string error;
    int measures = 0;
    int measureTicks = 0;
    std::vector<int> measureLengths;
    std::vector<std::vector<int>> filled;  // per voice, per measure: the ticks its notes fill
    std::vector<ReadVoice> voices;
    CEvaluator options;
};

inline ReadScore ReadGenerated(const std::vector<uint8_t>& bytes) {
    ReadScore r;
    CMusicDoc score;
    if (!ReadExerciseBytes(bytes, score, r.options, &r.error)) return r;
    r.measures = score.GetMeasureCount();
    if (r.measures == 0) return r;
    r.measureTicks = score.GetMeasure(0)->Length();
    const int staffs = static_cast<int>(score.GetMeasure(0)->GetSize());
    for (int s = 0; s < staffs; ++s)
        for (int layer = 0; layer < 2; ++layer) {
            ReadVoice v;
            v.staff = s;
            v.layer = layer;
            const CClef* clef = score.GetMeasure(0)->GetStaff(s)->m_ClefTrack.FirstClef();
            v.clef = clef ? clef->m_nClef : Clef::Treble;
            std::vector<int> filled;
            for (int m = 0; m < r.measures; ++m) {
                const CNoteTrack* track = score.GetMeasure(m)->GetStaff(s)->GetLayer(layer);
                int sum = 0;
                POSITION pos = nullptr;
                for (CNoteObject* o = track->GetFirst(pos); o; o = track->GetNext(pos)) {
                    const CNote* n = static_cast<const CNote*>(o);
                    ReadNote rn;
                    rn.measure = m;
                    rn.time = n->m_nAbsTime;
                    rn.duration = n->m_nDuration;
                    rn.rest = n->IsRest();
                    rn.tieStarts = Tie::TiesOn(n->m_nTie);
                    rn.pitch.step = 28 - n->m_nPos;
                    CSpelledPitch natural{rn.pitch.step, 0};
                    rn.pitch.alter = n->m_nMidiVal - natural.Midi();
                    // Notes of one chord count once.
                    if (!v.notes.empty() && v.notes.back().measure == m &&
                        v.notes.back().time == rn.time)
                        continue;
                    sum += rn.duration;
                    v.notes.push_back(rn);
                }
                filled.push_back(sum);
            }
            if (v.notes.empty()) continue;
            r.voices.push_back(v);
            r.filled.push_back(filled);
        }
    for (int m = 0; m < r.measures; ++m) r.measureLengths.push_back(score.GetMeasure(m)->Length());
    r.ok = true;
    return r;
}
