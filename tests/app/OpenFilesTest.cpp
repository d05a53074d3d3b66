// What the document says about files it cannot use (the file's name and the reader's reason
// under the program's message; an exercise without measures), and scores of notation
// programs opened through an importer as new exercises.
#include <filesystem>

#include "evaluate/ExerciseFile.h"
#include "import/ExerciseImporter.h"
#include "notation/FileIO.h"
#include "progress/ProgressReport.h"
#include "tests/app/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Slurp(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes, nullptr);
    return bytes;
}

// Binary mode keeps the bytes as they are on every platform, and an existing file is replaced, so
// a test can write the same path again.
void Spill(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// An importer that hands out a prepared exercise, or refuses with a message.
class CFakeImporter : public CExerciseImporter {
  public:
    // The suffix has nine characters. Asking for more than nine demands a name before it and also
    // keeps the unsigned subtraction from wrapping on a short path. The comparison is
    // case-sensitive.
    bool Handles(const std::string& path) const override {
        return path.size() > 9 && path.compare(path.size() - 9, 9, ".musicxml") == 0;
    }
    // The call is noted before the refusal is decided, so the two lists count refused imports as
    // well. A refusal sets only the error and leaves the exercise and the warnings as the caller
    // passed them.
    bool Import(const std::string& path, const std::string& analysis,
                std::vector<uint8_t>& exercise, std::vector<std::string>& warnings,
                std::string& error) override {
        m_Imported.push_back(path);
        m_Analyses.push_back(analysis);
        if (!m_strRefusal.empty()) {
            error = m_strRefusal;
            return false;
        }
        exercise = m_Bytes;
        warnings = m_Warnings;
        return true;
    }
    // Handed out whatever the score contains, so a test's score file can be a mere stub.
    std::vector<uint8_t> m_Bytes;
    std::vector<std::string> m_Warnings;
    // While this holds a text, each import fails with it.
    std::string m_strRefusal;
    std::vector<std::string> m_Imported;
    std::vector<std::string> m_Analyses;  // the analysis each import was given
};

// A window that remembers the import warnings it was asked to list.
class CListingHost : public CTestHost {
  public:
    void ShowImportWarnings(const std::string& title,
                            const std::vector<std::string>& warnings) override {
        m_Lists.push_back({title, warnings});
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> m_Lists;
};

class OpenFiles : public CDocTest {
  public:
    // Replaces the host of the document the base class made, so that import warnings can be
    // counted. The progress report gets a file in the test's own folder; the tests read its
    // records to see which evaluations were entered.
    OpenFiles() {
        m_pDoc->m_pHost = &m_ListingHost;
        m_App.m_pProgressReport = std::make_unique<CProgressReport>();
        m_App.m_pProgressReport->AttachFile(m_strFolder + "/user/student.lvr");
    }
    CListingHost m_ListingHost;
};

// Each damaged file is read twice: first directly, to learn the reader's reason, then through the
// document, whose message must carry that same reason. The exercise already open has to survive.
TEST_F(OpenFiles, ADamagedFileIsNamedWithTheReadersReason) {
    const std::string melody = Compile(kTwoMeasureMelody, "Melody");
    const std::vector<uint8_t> good = Slurp(melody);
    ASSERT_TRUE(Doc().OnOpenDocument(melody));
    Enter({{4, 0}});
    std::vector<uint8_t> state = WriteStateBytes(melody, Answer());
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint8_t> bytes;
        std::string message;  // the first line
    };
    // The damage is done by cutting good bytes: an exercise after 60 bytes, one without its last
    // 8, and a state at half its length. The two exercises share one first line; the state has
    // another.
    const std::vector<Case> cases = {
        {"a truncated exercise", m_strFolder + "/cut.lvq",
         std::vector<uint8_t>(good.begin(), good.begin() + 60), kUnexpectedFormat},
        {"an exercise without its options", m_strFolder + "/short.lvq",
         std::vector<uint8_t>(good.begin(), good.end() - 8), kUnexpectedFormat},
        {"a truncated state", m_strFolder + "/cut.lvz",
         std::vector<uint8_t>(state.begin(), state.begin() + state.size() / 2), kFailedToOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spill(c.file, c.bytes);
        std::string error, detail;
        // The direct read fills these throwaway objects, so that it cannot touch the open
        // document.
        CMusicDoc scratch;
        CEvaluator options;
        std::string named;
        // The last letter of the extension picks the reader: .lvz is a state, .lvq an exercise.
        const bool read = c.file.back() == 'z'
                              ? ReadStateFile(c.file, named, scratch, &error, &detail)
                              : ReadExerciseFile(c.file, scratch, options, &error, &detail);
        ASSERT_FALSE(read);
        // With an empty reason the comparison of the messages below would pass without showing
        // that a reason is given.
        ASSERT_FALSE(detail.empty());
        const std::string before = ModelDump(Answer());
        TakeTexts();
        EXPECT_FALSE(Doc().OnOpenDocument(c.file));
        EXPECT_EQ(TakeTexts(), std::vector<std::string>{c.message + "\n" + c.file + ": " + detail});
        // A failed open must change neither the answer, with its entered quarter, nor the path.
        EXPECT_EQ(ModelDump(Answer()), before);
        EXPECT_EQ(Doc().GetPathName(), melody);
    }
}

TEST_F(OpenFiles, AnExerciseWithoutMeasuresIsRefusedAndNothingIsRecorded) {
    const std::string melody = Compile(kTwoMeasureMelody, "Melody");
    // An exercise file of zero bytes of the right size, and one of the compiler's form.
    const std::string zeros = m_strFolder + "/z.lvq";
    Spill(zeros, std::vector<uint8_t>(124, 0));
    CMusicDoc empty;
    CEvaluator options;
    options.SetDefaultOptions();
    const std::string written = m_strFolder + "/empty.lvq";
    // A new CMusicDoc has no measures, so this file is well formed and its only trouble is that it
    // is empty, unlike the zeros above.
    Spill(written, WriteExerciseBytes(empty, options));
    for (const std::string& file : {zeros, written}) {
        SCOPED_TRACE(file);
        // Opened again for each file, so that both rounds start from the same melody with one
        // entered note.
        ASSERT_TRUE(Doc().OnOpenDocument(melody));
        Enter({{4, 0}});
        TakeTexts();
        EXPECT_FALSE(Doc().OnOpenDocument(file));
        EXPECT_EQ(TakeTexts(), std::vector<std::string>{std::string(kNoMeasures) + "\n" + file});
        EXPECT_EQ(Doc().GetPathName(), melody);
        // The entered note is still there to be evaluated after the refusal.
        EXPECT_TRUE(Enabled(ID_EVALUATE));

        // A state that names it cannot be restored either.
        const std::string state = m_App.m_strUserFolder + "/Empty 010203 040506PM.lvz";
        // A state holds the path of its exercise beside the answer, so restoring this one leads
        // back to the file without measures.
        Spill(state, WriteStateBytes(file, Answer()));
        // The state was written directly to the folder and not by the document, so the application
        // has to look for state files again before the restore.
        m_App.UpdateStateFilesExist();
        ASSERT_TRUE(Doc().OnOpenDocument(melody));  // unchanged: nothing to keep first
        m_Prompts.m_Answers = {EPromptAnswer::Yes};
        ASSERT_TRUE(Run(ID_RESTORE_STATE));
        const std::vector<std::string> texts = TakeTexts();
        // The first text is the question answered with Yes; the reason and the failed restore
        // follow as two separate messages.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[1], std::string(kNoMeasures) + "\n" + file);
        EXPECT_EQ(texts[2], "There was an error in attempting to restore the exercise.");
        // A failed restore must not use up the state file. It is removed by hand so that the next
        // round begins without it.
        EXPECT_TRUE(fs::exists(state));
        fs::remove(state);
    }
    // Neither the refused opens nor the failed restores may enter anything in the student's
    // progress.
    EXPECT_TRUE(m_App.m_pProgressReport->m_Records.empty());

    // The reader refuses it wherever it is read.
    std::string error, detail;
    CMusicDoc score;
    EXPECT_FALSE(ReadExerciseFile(zeros, score, options, &error, &detail));
    EXPECT_EQ(error, kNoMeasures);
}

// Follows one score through opening, saving, restoring, evaluating, a refusal and finally the loss
// of the importer. The document keeps the score's path throughout, not that of any exercise file
// made from it.
TEST_F(OpenFiles, AScoreOpensThroughTheImporterAsANewExercise) {
    CFakeImporter importer;
    importer.m_Bytes = Slurp(Compile(kTwoMeasureMelody, "Melody"));
    importer.m_Warnings = {"measure 1: grace notes are left out",
                           "measure 2: the repeat is drawn but played once"};
    Doc().m_pImporter = &importer;
    const std::string score = m_strFolder + "/Bach Chorale.musicxml";
    Spill(score, {'<', 'x', '/', '>'});

    ASSERT_TRUE(Doc().OnOpenDocument(score));
    // The title is the file name without folder and extension.
    EXPECT_EQ(Doc().GetTitle(), "Bach Chorale");
    EXPECT_EQ(Doc().GetPathName(), score);
    EXPECT_EQ(Exercise().GetMeasureCount(), 2);
    // A new import counts as unchanged, though it never came from an exercise file.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(TakeTexts().empty());
    ASSERT_EQ(m_ListingHost.m_Lists.size(), 1u);
    EXPECT_EQ(m_ListingHost.m_Lists[0].first, "Bach Chorale");
    EXPECT_EQ(m_ListingHost.m_Lists[0].second, importer.m_Warnings);

    // Its state comes back through the importer, without the warnings a second time.
    Enter({{4, 0}});
    const std::string answer = ModelDump(Answer());
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    // The state names the score and not the imported exercise, so the restore has to import it
    // again: two imports in all, but still one list of warnings.
    ASSERT_TRUE(Run(ID_RESTORE_STATE));
    EXPECT_EQ(Doc().GetPathName(), score);
    EXPECT_EQ(DumpDiff(answer, ModelDump(Answer())), "");
    EXPECT_EQ(m_ListingHost.m_Lists.size(), 1u);
    EXPECT_EQ(importer.m_Imported.size(), 2u);
    ASSERT_TRUE(Run(ID_EVALUATE));
    ASSERT_EQ(m_App.m_pProgressReport->m_Records.size(), 1u);
    // The evaluation is recorded under the score's own path.
    EXPECT_EQ(m_App.m_pProgressReport->m_Records[0]->m_Exercise, score);

    // A refusal shows the importer's message and keeps what is open.
    importer.m_strRefusal = score + ":108:8: measure 1: staff 1 has a third voice (voice 3)";
    ASSERT_TRUE(Doc().OnOpenDocument(Compile(kThreeMeasures, "Other")));
    TakeTexts();
    EXPECT_FALSE(Doc().OnOpenDocument(score));
    // The importer's text stands alone, without the program's message and file name that are put
    // before a reader's reason; it already names the file itself.
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{importer.m_strRefusal});
    EXPECT_EQ(Doc().GetTitle(), "Other");
    EXPECT_EQ(m_ListingHost.m_Lists.size(), 1u);

    // Without an importer the document reads only its own files.
    Doc().m_pImporter = nullptr;
    EXPECT_FALSE(Doc().OnOpenDocument(score));
    // rfind from position 0 tests how the text begins. The score is now read as an exercise file
    // and fails like a damaged one; the reason after the message is left open here.
    EXPECT_EQ(TakeTexts().at(0).rfind(kUnexpectedFormat, 0), 0u);
}

// The analysis must not stay with the document: the list of what each import was given shows the
// path for the first open and an empty one for the plain open after it.
TEST_F(OpenFiles, AScoreWithAnalysisHandsTheAnalysisToThatImportAlone) {
    CFakeImporter importer;
    importer.m_Bytes = Slurp(Compile(kTwoMeasureMelody, "Melody"));
    Doc().m_pImporter = &importer;
    const std::string score = m_strFolder + "/Chorale.musicxml";
    const std::string analysis = m_strFolder + "/Chorale.rntxt";
    Spill(score, {'<', 'x', '/', '>'});

    ASSERT_TRUE(Doc().OnOpenScoreWithAnalysis(score, analysis));
    EXPECT_EQ(Doc().GetPathName(), score);
    EXPECT_EQ(Exercise().GetMeasureCount(), 2);
    // The next open of the same score takes the score's own analysis.
    ASSERT_TRUE(Doc().OnOpenDocument(score));
    EXPECT_EQ(importer.m_Analyses, (std::vector<std::string>{analysis, ""}));

    // A refusal keeps what is open, and the analysis goes with the refused import.
    importer.m_strRefusal = analysis + ": cannot find this analysis file";
    ASSERT_TRUE(Doc().OnOpenDocument(Compile(kThreeMeasures, "Other")));
    TakeTexts();
    EXPECT_FALSE(Doc().OnOpenScoreWithAnalysis(score, analysis));
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{importer.m_strRefusal});
    EXPECT_EQ(Doc().GetTitle(), "Other");
    // The refused import was given the analysis too, so the refusal came from the importer and not
    // from the document before it.
    EXPECT_EQ(importer.m_Analyses.back(), analysis);
}
}  // namespace
