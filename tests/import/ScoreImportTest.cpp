// The import door: what a request gives for scores that import cleanly, with warnings, that
// are refused while read or by their analysis, and that cannot be read; the options and the
// analysis are the request's alone.
#include <gtest/gtest.h>

#include <fstream>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "import/ScoreImport.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "tests/import/ImportTestUtil.h"

namespace {

// Only joins strings and does not check that the file exists, so the none.rntxt case can pass a
// missing path through to the importer.
std::string RomanText(const std::string& name) {
    return std::string(LORVANE_TEST_DATA) + "/romantext/" + name;
}

// Builds a fresh request on each call, so two calls share nothing on the caller's side. An
// analysis left empty stands for a score imported without one, and options maps an EvalOption id
// to its value.
CImportOutcome ImportThroughTheDoor(const std::string& score, const std::string& analysis = {},
                                    std::map<int, int> options = {}) {
    CImportRequest request;
    request.score = score;
    request.analysis = analysis;
    request.options = std::move(options);
    return ImportScore(request);
}

}  // namespace

TEST(ScoreImport, EachKindOfOutcomeSaysWhyAndEndsAsTheToolDoes) {
    struct Case {
        std::string score, analysis;
        EImportOutcome kind;
        // Compared only for outcomes that made nothing. The Imported and Warned rows fill it in,
        // but the loop leaves them before the stage check.
        EImportStage stage;
        int exitCode;
        const char* says;  // in the first warning or error
    };
    const Case cases[] = {
        {MusicXmlDataFile("chorale.musicxml"), "", EImportOutcome::Imported, EImportStage::Reading,
         0, ""},
        {MusicXmlDataFile("melody-pickup.musicxml"), "", EImportOutcome::Warned,
         EImportStage::Reading, 0, "is a pickup"},
        {MusicXmlDataFile("three-voices.musicxml"), "", EImportOutcome::Refused,
         EImportStage::Reading, 1, "third voice"},
        {RomanText("pickup-chorale.musicxml"), RomanText("none.rntxt"), EImportOutcome::Refused,
         EImportStage::Analysis, 1, "cannot find this analysis file"},
        {MusicXmlDataFile("hostile/truncated.mxl"), "", EImportOutcome::Unreadable,
         EImportStage::Reading, 2, "not a readable archive"},
        {MusicXmlDataFile("no-such-score.musicxml"), "", EImportOutcome::Unreadable,
         EImportStage::Reading, 2, "no-such-score"},
    };
    for (const Case& c : cases) {
        // Every row runs through the same lines, so the trace names the score that a failure
        // belongs to.
        SCOPED_TRACE(c.score);
        const CImportOutcome o = ImportThroughTheDoor(c.score, c.analysis);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.ExitCode(), c.exitCode);
        // Bytes must be there exactly when an exercise was made, so a refused or unreadable score
        // may not leave a partial one behind.
        EXPECT_EQ(o.Made(), !o.bytes.empty());
        if (o.Made()) {
            EXPECT_TRUE(o.errors.empty());
            EXPECT_EQ(o.warnings.empty(), c.kind == EImportOutcome::Imported);
            if (!o.warnings.empty()) {
                EXPECT_NE(o.warnings[0].message.find(c.says), std::string::npos);
            }
            CMusicDoc score;
            CEvaluator options;
            std::string error;
            // Reads the produced bytes back, so the measure count below is checked against the
            // exercise itself and not only against what the outcome reports.
            ASSERT_TRUE(ReadExerciseBytes(o.bytes, score, options, &error)) << error;
            EXPECT_EQ(static_cast<size_t>(score.GetMeasureCount()), o.measures);
            EXPECT_FALSE(o.source.m_Voices.empty());
            continue;
        }
        EXPECT_EQ(o.stage, c.stage);
        // Fatal, because errors[0] below is undefined on an empty vector. It ends the whole test,
        // so later rows do not run.
        ASSERT_FALSE(o.errors.empty());
        const std::string text = ImportErrorText(o, o.errors[0]);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // An analysis that cannot be read refuses before the score's warnings count.
        if (c.stage == EImportStage::Analysis) {
            EXPECT_TRUE(o.warnings.empty());
        }
    }
}

TEST(ScoreImport, TheAnalysisAndTheOptionsAreTheRequestsAlone) {
    const std::string score = RomanText("pickup-chorale.musicxml");
    // Pitch 0 and RhythmLevel 2 are read back from the bytes further down, which shows that the
    // request's options travel inside the exercise.
    const CImportOutcome with =
        ImportThroughTheDoor(score, RomanText("pickup-chorale.rntxt"),
                             {{EvalOption::Pitch, 0}, {EvalOption::RhythmLevel, 2}});
    ASSERT_TRUE(with.Made());
    const CImportOutcome without = ImportThroughTheDoor(score);
    ASSERT_TRUE(without.Made());
    // The bytes also carry the options, so a difference in them alone would not show that the
    // analysis counted. The symbols are therefore compared separately.
    EXPECT_NE(with.symbols, without.symbols);
    EXPECT_NE(with.bytes, without.bytes);
    // The same request again gives the same exercise: nothing is left over from the last.
    EXPECT_EQ(ImportThroughTheDoor(score).bytes, without.bytes);
    CMusicDoc doc;
    CEvaluator options;
    std::string error;
    ASSERT_TRUE(ReadExerciseBytes(with.bytes, doc, options, &error)) << error;
    EXPECT_EQ(options.m_bPitch, 0);
    EXPECT_EQ(options.m_nRhythmLevel, 2);
    // The same options object is reused and still holds m_bPitch 0 from the first read, so the
    // nonzero value expected next must come from reading the second exercise.
    ASSERT_TRUE(ReadExerciseBytes(without.bytes, doc, options, &error)) << error;
    EXPECT_NE(options.m_bPitch, 0);
}
