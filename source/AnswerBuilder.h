// CAnswerBuilder: builds the score of an answer source (a state, ".lvz") phase by phase: the
// exercise it answers read or compiled, the answer score made from it, the voices' notes laid
// in beside the exercise's given notes, the harmony symbols added.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "source/ExerciseCompiler.h"
#include "source/ExerciseSource.h"
#include "source/NoteBuilder.h"

class CMusicDoc;
class CNote;

class CAnswerBuilder {
  public:
    // Compiles the source of the exercise an answer names (one level deeper).
    using CompileExerciseFn =
        std::function<CompileResult(const std::string& text, const std::string& file)>;
    // The exercise, its options, its stored path and the files read go into `result`, the
    // errors into result.errors; `depth` counts the answers compiled on the way to this one.
    CAnswerBuilder(CExerciseSource& src, CompileResult& result, int depth,
                   CompileExerciseFn compileExercise);
    // The answer score, or null with the errors added. A phase that found errors stops it.
    std::unique_ptr<CMusicDoc> Build();

  private:
    // An answer holds only voice lines, analysis and its exercise; answers do not loop.
    bool CheckSource();
    // The exercise: an .lvq file, or a source compiled on the way.
    bool LoadExercise();
    // The path the state file stores: the one given, or the exercise's beside its source.
    void RecordExercisePath(const std::string& exFile);
    // Every voice line into the answer's tracks, measure by measure.
    void AddVoices(CMusicDoc& answer);
    // One measure of a voice: given notes matched where '!' marks them, the others added.
    void AddMeasure(CMusicDoc& answer, int m, const SourceVoice& v);
    // The given note of the layer that a '!' note of the source stands for, or null.
    CNote* FindGiven(const std::vector<CNote*>& given, const std::vector<CNote*>& matched,
                     const SourceChord& c, const SourceNote& n) const;
    // The harmony symbols, inside the measures of the exercise.
    void AddSymbols(CMusicDoc& answer);

    CExerciseSource& m_Src;
    CompileResult& m_Result;
    int m_nDepth;
    CompileExerciseFn m_CompileExercise;
    CNoteBuilder m_Notes;
};
