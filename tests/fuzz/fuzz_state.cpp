// libFuzzer target: arbitrary bytes read as an exercise state file (the exercise path, then
// the student's score), then dumped, laid out, evaluated and written back. What a state
// file reads as must write back to bytes that read again, with the same exercise path.
// (The bytes need not be equal: a hostile chord whose notes differ in duration is re-timed
// by its lowest note once read again, as the track's re-layout does.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "notation/ScoreDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CScriptedPrompts prompts;
    SetPrompts(&prompts);
    prompts.m_Texts.clear();
    const std::vector<uint8_t> bytes(data, data + size);
    CMusicDoc answer;
    std::string path, error;
    if (!ReadStateBytes(bytes, path, answer, &error)) return 0;
    DumpScore(answer);
    answer.RecalcLayout();
    const std::vector<uint8_t> written = WriteStateBytes(path, answer);

    CMusicDoc again;
    std::string pathAgain;
    if (!ReadStateBytes(written, pathAgain, again, &error)) std::abort();
    if (pathAgain != path) std::abort();

    // A restored answer is evaluated; against itself every comparison path runs.
    CEvaluator evaluator;
    evaluator.m_bPitch = evaluator.m_bRhythm = evaluator.m_bAnalysis = 1;
    evaluator.m_bCheckKeys = evaluator.m_bPivots = evaluator.m_bAllVoices = 1;
    evaluator.Evaluate(&again, &answer);
    return 0;
}
