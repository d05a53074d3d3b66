// The lorvane evaluate command: its printed summary and marks, unreadable files, and
// recording the result in a report. Runs the built tool; skipped when it is not built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "notation/Archive.h"
#include "tests/evaluate/EvalScore.h"

namespace fs = std::filesystem;

namespace {

// Runs the built tool as a separate process on files written for each test, then checks its exit
// code, printed text and report file. SetUp makes a private folder, WriteFixture fills it with an
// exercise and a student's answer, and Run starts the tool there and captures both output streams.
// TearDown removes the folder.
class EvaluateCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        m_Tool = fs::path(LORVANE_BIN_DIR) / "lorvane";
        // The skip leaves SetUp at once, so m_Dir stays empty and no folder is made.
        if (!fs::exists(m_Tool)) GTEST_SKIP() << "lorvane is not built";
        // Process id and test name together keep tests that run at the same time out of each
        // other's files.
        m_Dir = fs::temp_directory_path() /
                ("lorvane-evaluate-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Dir);
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown also runs after a skip, hence the test for an empty path. The error code
        // overload keeps a failed removal from throwing.
        if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
    }

    std::string Path(const char* name) const { return (m_Dir / name).string(); }

    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The score section comes first and the evaluation options follow it in the same archive.
    void WriteExercise(const std::string& path, const CMusicDoc& score, CEvaluator& options) {
        std::vector<uint8_t> bytes;
        CArchive ar(bytes);
        score.WriteScoreSection(ar);
        options.Serialize(ar);
        WriteBytes(path, bytes);
    }
    // An answer file starts with the path of its exercise, then holds the score section; it
    // carries no options.
    void WriteState(const std::string& path, const std::string& exercise, const CMusicDoc& score) {
        std::vector<uint8_t> bytes;
        CArchive ar(bytes);
        ar.WriteString(exercise);
        score.WriteScoreSection(ar);
        WriteBytes(path, bytes);
    }

    // Runs the tool; returns its exit code, with standard output and error.
    int Run(const std::string& arguments, std::string& out, std::string& err) {
        // popen captures standard output only, so standard error goes through a file, which the
        // shell truncates on each run.
        const std::string errFile = Path("stderr.txt");
        const std::string command = m_Tool.string() + " evaluate " + arguments + " 2>" + errFile;
        FILE* pipe = popen(command.c_str(), "r");
        // Here out and err keep what they held before the call.
        if (!pipe) return -1;
        out.clear();
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        // pclose waits for the tool to end, so the error file is complete when it is read below.
        const int status = pclose(pipe);
        std::ifstream in(errFile);
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A tool ended by a signal has no exit code and gives -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // An exercise of two measures with analysis, and an answer with errors in both.
    void WriteFixture() {
        CTestScore exercise(2), answer(2);
        exercise.Layer(0, 0, 0)
            .N(NoteValue::Quarter, 60)
            .N(NoteValue::Quarter, 62)
            .N(NoteValue::Quarter, 64)
            .N(NoteValue::Quarter, 65);
        exercise.Layer(1, 0, 0).N(NoteValue::Whole, 67);
        exercise.Symbol(0, 0, {33});
        exercise.Symbol(0, 960, {37});
        exercise.Symbol(1, 0, {33});
        // Two slips in measure 0: the third quarter, at time 2 * 480 = 960, is 63 instead of 64,
        // and the symbol there has root 36 instead of 37.
        answer.Layer(0, 0, 0)
            .N(NoteValue::Quarter, 60)
            .N(NoteValue::Quarter, 62)
            .N(NoteValue::Quarter, 63)
            .N(NoteValue::Quarter, 65);
        // Two halves for one whole note: the second starts at 960, where the exercise has no note.
        // This measure also gets no symbol, so both root and inversion are missed.
        answer.Layer(1, 0, 0).N(NoteValue::Half, 67).N(NoteValue::Half, 67);
        answer.Symbol(0, 0, {33});
        answer.Symbol(0, 960, {36});
        // The notes were added after the constructor's layout, so both scores are laid out again
        // before they are written.
        exercise.Layout();
        answer.Layout();
        CEvaluator options;  // the defaults
        WriteExercise(Path("ex.lvq"), *exercise.Doc(), options);
        WriteState(Path("ans.lvz"), Path("ex.lvq"), *answer.Doc());
    }

    fs::path m_Tool;
    fs::path m_Dir;
};

TEST_F(EvaluateCommand, PrintsSummaryAndMarks) {
    WriteFixture();
    std::string out, err;
    ASSERT_EQ(Run(Path("ex.lvq") + " " + Path("ans.lvz"), out, err), 0) << err;
    // The 16 items are 5 pitches, 5 rhythms, and a root and an inversion for each of 3 symbols.
    // With 5 errors, 11 / 16 gives 68.75.
    EXPECT_EQ(
        out,
        "Total Errors: 5\n"
        "Pitch: 1\n"
        "Rhythm: 1\n"
        "Root: 2\n"
        "Inversion: 1\n"
        "Key: -\n"
        "Items: 16\n"
        "%: 68.75\n"
        "4 of 5 notes you had to write are right; 1 more stands where the exercise has no note\n"
        "error pitch measure=0 staff=0 layer=0 time=960\n"
        "error rhythm measure=1 staff=0 layer=0 time=960\n"
        "error root measure=0 time=960\n"
        "error root measure=1 time=0\n"
        "error inversion measure=1 time=0\n");
}

TEST_F(EvaluateCommand, UnreadableFilesAndUsage) {
    WriteFixture();
    WriteBytes(Path("bad.lvq"), {1, 2, 3});
    WriteBytes(Path("bad.lvz"), {4, 0, 0});
    std::string out, err;
    // Exit code 2 stands for a file that can't be read, 1 for wrong usage such as a missing answer
    // or a --report without its path.
    EXPECT_EQ(Run(Path("bad.lvq") + " " + Path("ans.lvz"), out, err), 2);
    EXPECT_NE(err.find("Unexpected file format."), std::string::npos) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(Run(Path("ex.lvq") + " " + Path("bad.lvz"), out, err), 2);
    EXPECT_NE(err.find("Failed to open document."), std::string::npos) << err;
    EXPECT_EQ(Run(Path("ex.lvq") + " " + Path("missing.lvz"), out, err), 2);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(Run(Path("ex.lvq"), out, err), 1);
    EXPECT_EQ(Run(Path("ex.lvq") + " " + Path("ans.lvz") + " --report", out, err), 1);
}

TEST_F(EvaluateCommand, ReportKeepsDuplicates) {
    WriteFixture();
    std::string out, err;
    const std::string report = Path("student.lvr");
    ASSERT_EQ(Run(Path("ex.lvq") + " " + Path("ans.lvz") + " --report " + report, out, err), 0)
        << err;
    const auto once = fs::file_size(report);
    EXPECT_GT(once, 0u);
    ASSERT_EQ(Run(Path("ex.lvq") + " " + Path("ans.lvz") + " --report " + report, out, err), 0)
        << err;
    // The second run records the same result again, so the file must grow rather than be replaced
    // or left alone.
    EXPECT_GT(fs::file_size(report), once);
    EXPECT_EQ(out.substr(0, 16), "Total Errors: 5\n");
}

TEST_F(EvaluateCommand, DamagedReportIsSetAsideAndUnopenableReportGetsNothing) {
    WriteFixture();
    const std::string report = Path("damaged.lvr");
    WriteBytes(report, {'j', 'u', 'n', 'k'});
    std::string out, err;
    EXPECT_EQ(Run(Path("ex.lvq") + " " + Path("ans.lvz") + " --report " + report, out, err), 2);
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    // The four damaged bytes survive under the .bak name.
    EXPECT_EQ(fs::file_size(report + ".bak"), 4u);
    EXPECT_GT(fs::file_size(report), 4u);  // the new report holds the result

    const std::string nowhere = Path("missing-folder/x.lvr");
    // The parent folder doesn't exist, so the report can't be opened. The exit code says so, yet
    // the summary is still printed.
    EXPECT_EQ(Run(Path("ex.lvq") + " " + Path("ans.lvz") + " --report " + nowhere, out, err), 2);
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(out.substr(0, 16), "Total Errors: 5\n");
}

}  // namespace
