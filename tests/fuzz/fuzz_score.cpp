// libFuzzer target: arbitrary bytes read as an exercise file (state files: fuzz_state).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "notation/ScoreDump.h"
#include "notation/Staff.h"

namespace {
// Runs the model code that later stages run on a read score.
void Exercise(CMusicDoc& score) {
    DumpScore(score);
    for (CTrackArray* m : score.Children())
        for (CTrackArray* s : m->Children())
            for (CNoteTrack* t : static_cast<CStaff*>(s)->Layers()) {
                // Results are discarded here and below; the calls run so that a crash or a
                // sanitizer report can surface.
                t->RemainingTime();
                for (CNote* n : t->ElementsAs<CNote>()) {
                    n->FindTiePredecessor();
                    // The duration and pitch calls work on a copy, not on the note in the score
                    // that is written out afterwards.
                    CNote copy;
                    copy.CopyFrom(*n);
                    copy.ComputeDuration();
                    copy.RestorePitch(static_cast<CStaff*>(s)->m_Key.m_nKey);
                }
            }
    std::unique_ptr<CMusicDoc> answer = score.MakeAnswerScore(nullptr);
    if (answer) answer->RecalcLayout();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static because SetPrompts takes its address, which must stay valid after this call returns.
    // The texts are cleared for each input so that none carry over from the one before.
    static CScriptedPrompts prompts;
    SetPrompts(&prompts);
    prompts.m_Texts.clear();
    const std::vector<uint8_t> bytes(data, data + size);
    CMusicDoc score;
    CEvaluator options;
    std::string error;
    if (ReadExerciseBytes(bytes, score, options, &error)) {
        Exercise(score);
        std::vector<uint8_t> written = WriteExerciseBytes(score, options);
        CMusicDoc again;
        // The outcome of this second read is not checked, so a refusal passes; a crash is what
        // would fail the run.
        ReadExerciseBytes(written, again, options, &error);
    }
    return 0;
}
