// Exercise and exercise state files.
#include "evaluate/ExerciseFile.h"

#include "evaluate/Evaluator.h"
#include "notation/Archive.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"

// The score is read straight into the caller's object, while the options go through a local array
// and are set last, so no failing exit changes them. `trailing` is written on success only.
bool ReadExerciseBytes(const std::vector<uint8_t>& bytes, CMusicDoc& score, CEvaluator& options,
                       std::string* error, std::string* detail, size_t* trailing) {
    CArchive ar(bytes.data(), bytes.size());
    std::string why;
    if (!score.ReadScoreSection(ar, &why)) {
        // Running out of memory is reported as such, every other failure as a format error.
        if (error) *error = why == kGenericMemoryError ? why : std::string(kUnexpectedFormat);
        if (detail) *detail = why;
        return false;
    }
    // The block is read aside first so a short block leaves the options as they were.
    int32_t values[CEvaluator::kOptionCount];
    // ReadScoreSection reports failure by its return value, but ReadInt throws, so the options
    // block needs its own handler.
    try {
        for (int32_t& v : values) v = ar.ReadInt();
    } catch (const CArchiveError& e) {
        // The score section was already read in full at this point; without clearing it, a failed
        // read would hand back a usable-looking score.
        score.ClearAll();
        if (error) *error = kUnexpectedFormat;
        if (detail) *detail = std::string("options block: ") + e.what();
        return false;
    }
    // Read whole, but with nothing to answer: not an exercise the student can work on.
    if (score.GetMeasureCount() == 0) {
        if (error) *error = kNoMeasures;
        if (detail) detail->clear();
        return false;
    }
    // Nothing after this line can return false, so the options change only together with a
    // complete score.
    options.SetExerciseOptions(values);
    if (trailing) *trailing = ar.Remaining();
    return true;
}

bool ReadExerciseFile(const std::string& path, CMusicDoc& score, CEvaluator& options,
                      std::string* error, std::string* detail, size_t* trailing) {
    std::vector<uint8_t> bytes;
    // On this exit only ReadWholeFile has had `error`; `detail` and `trailing` keep whatever the
    // caller put in them.
    if (!ReadWholeFile(path, bytes, error)) return false;
    return ReadExerciseBytes(bytes, score, options, error, detail, trailing);
}

// The score section goes before the options, the order in which ReadExerciseBytes takes them back.
std::vector<uint8_t> WriteExerciseBytes(const CMusicDoc& score, const CEvaluator& options) {
    std::vector<uint8_t> out;
    CArchive ar(out);
    score.WriteScoreSection(ar);
    // Serialize is not a const member, hence the cast. The const in the signature holds only as
    // long as Serialize leaves the evaluator unchanged while writing.
    const_cast<CEvaluator&>(options).Serialize(ar);
    return out;
}

// The path is stored before the score is read, so it may already be replaced when false is
// returned. Both failures give the same message, and `detail` tells them apart. An answer without
// measures is accepted here; AnswerFitsExercise compares the counts.
bool ReadStateBytes(const std::vector<uint8_t>& bytes, std::string& exercisePath, CMusicDoc& answer,
                    std::string* error, std::string* detail, size_t* trailing) {
    CArchive ar(bytes.data(), bytes.size());
    try {
        exercisePath = ar.ReadString();
    } catch (const CArchiveError& e) {
        if (error) *error = kFailedToOpen;
        if (detail) *detail = e.what();
        return false;
    }
    std::string why;
    if (!answer.ReadScoreSection(ar, &why)) {
        if (error) *error = kFailedToOpen;
        if (detail) *detail = why;
        return false;
    }
    if (trailing) *trailing = ar.Remaining();
    return true;
}

bool ReadStateFile(const std::string& path, std::string& exercisePath, CMusicDoc& answer,
                   std::string* error, std::string* detail, size_t* trailing) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    return ReadStateBytes(bytes, exercisePath, answer, error, detail, trailing);
}

std::vector<uint8_t> WriteStateBytes(const std::string& exercisePath, const CMusicDoc& answer) {
    std::vector<uint8_t> out;
    CArchive ar(out);
    ar.WriteString(exercisePath);
    answer.WriteScoreSection(ar);
    return out;
}

bool AnswerFitsExercise(const CMusicDoc& exercise, const CMusicDoc& answer, std::string* why) {
    // Returns false itself, so each check below can record its reason and leave in one statement.
    auto differs = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    const int count = exercise.GetMeasureCount();
    // Must come before the loop, which uses one index for both scores and dereferences both
    // measures.
    if (answer.GetMeasureCount() != count)
        return differs("the answer has " + std::to_string(answer.GetMeasureCount()) +
                       " measures, the exercise " + std::to_string(count));
    for (int i = 0; i < count; ++i) {
        const CMeasure* e = exercise.GetMeasure(i);
        const CMeasure* a = answer.GetMeasure(i);
        if (a->GetSize() != e->GetSize())
            return differs("measure " + std::to_string(i + 1) + " has " +
                           std::to_string(a->GetSize()) + " staffs in the answer, " +
                           std::to_string(e->GetSize()) + " in the exercise");
        if (a->Length() != e->Length())
            return differs("measure " + std::to_string(i + 1) + " is " +
                           std::to_string(a->Length()) + " ticks long in the answer, " +
                           std::to_string(e->Length()) + " in the exercise");
    }
    // Drops text left from an earlier call, so an empty `why` goes with a true result.
    if (why) why->clear();
    return true;
}

// "Unexpected file format." with path a.lvq and reason "bad size" gives that message, then "a.lvq:
// bad size" on the second line.
std::string UnreadableFileText(const std::string& message, const std::string& path,
                               const std::string& reason) {
    if (path.empty() || message.find(path) != std::string::npos) return message;
    std::string text = message + "\n" + path;
    // The two are equal when ReadExerciseBytes runs out of memory, since it then puts the same
    // text in `error` and `detail`.
    if (!reason.empty() && reason != message) text += ": " + reason;
    return text;
}

// Noun and verb both follow the count: 1 gives "1 byte ... is not read", 3 gives "3 bytes ... are
// not read".
std::string TrailingDataWarning(const std::string& path, size_t trailing, const char* what) {
    if (trailing == 0) return {};
    return path + ": " + std::to_string(trailing) + (trailing == 1 ? " byte" : " bytes") +
           " after the end of the " + what + (trailing == 1 ? " is" : " are") + " not read";
}
