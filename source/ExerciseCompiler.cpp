// CExerciseCompiler: from a parsed source to a score built with the model's own
// operations, checked, and written as an exercise or exercise state file.
#include "source/ExerciseCompiler.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "analysis/HarmonyParser.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "source/AnswerBuilder.h"
#include "source/ExerciseBuilder.h"

namespace fs = std::filesystem;

CompileResult::CompileResult() = default;
CompileResult::~CompileResult() = default;
CompileResult::CompileResult(CompileResult&&) noexcept = default;
CompileResult& CompileResult::operator=(CompileResult&&) noexcept = default;

namespace {
// The parser is a shared hook on CHarmony, so one that is already set stays in place and repeated
// calls do nothing. Compile and CompileExercise both call this, which lets either be the first way
// in.
void InstallParser() {
    if (!CHarmony::Parser()) InstallHarmonyParser();
}
}  // namespace

// Only the last extension is swapped, so "a/b.txt" gives "a/b.lvq" for an exercise and "a/b.lvz"
// for an answer. A name without an extension gets one added.
std::string CExerciseCompiler::DefaultOutputPath(const std::string& source, bool answer) {
    fs::path p(source);
    p.replace_extension(answer ? ".lvz" : ".lvq");
    return p.string();
}

CompileResult CExerciseCompiler::CompileFile(const std::string& path,
                                             const std::string& exercisePath) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, &error)) {
        CompileResult r;
        r.unreadable = true;
        // Position 0:0 stands for the file as a whole, since lines and columns of the text count
        // from 1.
        r.errors.push_back({path, {0, 0}, error});
        return r;
    }
    return CompileText(std::string(bytes.begin(), bytes.end()), path, exercisePath);
}

CompileResult CExerciseCompiler::CompileText(const std::string& text, const std::string& file,
                                             const std::string& exercisePath) {
    CompileResult r = Compile(text, file, 0, exercisePath);
    return r;
}

CompileResult CExerciseCompiler::Compile(const std::string& text, const std::string& file,
                                         int depth, const std::string& exercisePath) {
    InstallParser();
    CompileResult result;
    CExerciseSource src;
    src.m_strFile = file;
    // The directory comes from the name alone and is empty when the name has no directory part.
    src.m_strDir = fs::path(file).parent_path().string();
    CSourceParser parser(src, result.errors);
    parser.Parse(text);
    result.answer = src.m_bAnswer;
    // Nothing is built from a source that failed to parse, so the builders may count on lines that
    // are correct one by one.
    if (!result.errors.empty()) return result;

    // This comes after Parse, so a path from the caller wins over an exercise-path statement,
    // while an empty one leaves the statement's path alone.
    if (!exercisePath.empty()) src.m_strExercisePath = exercisePath;
    if (src.m_bAnswer) {
        // The answer builder receives the whole result, not just its errors. WriteStateBytes below
        // reads result.exercisePath, so the build has to run first.
        result.score = BuildAnswer(src, result, depth);
        if (!result.errors.empty() || !result.score) {
            result.score.reset();
            return result;
        }
        result.bytes = WriteStateBytes(result.exercisePath, *result.score);
    } else {
        return CompileExercise(src);
    }
    result.ok = true;
    return result;
}

CompileResult CExerciseCompiler::CompileExercise(CExerciseSource& src) {
    InstallParser();
    CompileResult result;
    result.score = BuildExercise(src, result.errors);
    if (!result.errors.empty() || !result.score) {
        // A partly built score is dropped, so a caller never gets a score together with errors.
        result.score.reset();
        return result;
    }
    int32_t values[CEvaluator::kOptionCount];
    // The values start as the defaults of a fresh result, and the source's options are laid over
    // them. An option the source does not name therefore keeps its default, and an index outside
    // the array is skipped.
    for (int i = 0; i < CEvaluator::kOptionCount; ++i) values[i] = *result.options.OptionSlot(i);
    for (const auto& [index, value] : src.m_Options)
        if (index >= 0 && index < CEvaluator::kOptionCount) values[index] = value.second;
    result.options.SetExerciseOptions(values);
    result.bytes = WriteExerciseBytes(*result.score, result.options);
    result.ok = true;
    return result;
}

std::unique_ptr<CMusicDoc> CExerciseCompiler::BuildExercise(CExerciseSource& src,
                                                            std::vector<SourceError>& errors) {
    return CExerciseBuilder(src, errors).Build();
}

std::unique_ptr<CMusicDoc> CExerciseCompiler::BuildAnswer(CExerciseSource& src,
                                                          CompileResult& result, int depth) {
    return CAnswerBuilder(src, result, depth,
                          [depth](const std::string& text, const std::string& file) {
                              // An exercise given as source is compiled one level deeper, so the
                              // depth grows with each nesting. The empty path keeps the outer
                              // caller's path from replacing the nested source's own.
                              return Compile(text, file, depth + 1, {});
                          })
        .Build();
}
