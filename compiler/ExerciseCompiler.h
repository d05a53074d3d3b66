// CExerciseCompiler: builds an exercise (".lvq") or an answer (".lvz") from its
// source text through the notation model, and checks it against the exercise rules.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/ExerciseSource.h"
#include "evaluate/Evaluator.h"

class CMusicDoc;

// What a compilation produced.
struct CompileResult {
    bool ok = false;
    bool answer = false;      // the source was an answer source
    bool unreadable = false;  // the source file itself could not be read
    std::vector<SourceError> errors;
    std::unique_ptr<CMusicDoc> score;     // the exercise score, or the answer score
    std::unique_ptr<CMusicDoc> exercise;  // for an answer: the exercise it belongs to
    CEvaluator options;                   // the exercise's options
    std::string exercisePath;             // for an answer: the path stored in the state file
    std::vector<std::string> inputs;      // other files read: an answer's exercise (and its own)
    std::vector<uint8_t> bytes;           // the file to write, when ok
    CompileResult();
    ~CompileResult();
    CompileResult(CompileResult&&) noexcept;
    CompileResult& operator=(CompileResult&&) noexcept;
};

class CExerciseCompiler {
  public:
    // Compiles a source text; `file` names it in messages and anchors relative paths.
    // A non-empty exercisePath replaces the path an answer's state file records.
    static CompileResult CompileText(const std::string& text, const std::string& file,
                                     const std::string& exercisePath = {});
    // Reads and compiles a source file.
    static CompileResult CompileFile(const std::string& path, const std::string& exercisePath = {});
    // Builds an exercise from a source made by another reader (an import), with the same
    // checks as a written source; errors name src.m_strFile.
    static CompileResult CompileExercise(CExerciseSource& src);
    // The output path used when none is given: the source with ".lvq" or ".lvz".
    static std::string DefaultOutputPath(const std::string& source, bool answer);

  private:
    static std::unique_ptr<CMusicDoc> BuildExercise(CExerciseSource& src,
                                                    std::vector<SourceError>& errors);
    static std::unique_ptr<CMusicDoc> BuildAnswer(CExerciseSource& src, CompileResult& result,
                                                  int depth);
    static CompileResult Compile(const std::string& text, const std::string& file, int depth,
                                 const std::string& exercisePath);
};
