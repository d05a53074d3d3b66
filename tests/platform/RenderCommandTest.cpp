// lorvane render as a user runs it: pictures of a bundled exercise and an evaluated
// answer, and the program's message for a file it cannot read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kBin = LORVANE_BIN_DIR;
const fs::path kLibrary = kBin / ".." / "exercises";

int RunRenderTool(const std::string& args, const fs::path& errFile) {
    const std::string cmd = "\"" + (kBin / "lorvane").string() + "\" render " + args + " 2>\"" +
                            errFile.string() + "\" >/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class RenderCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("lorvane-render-" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
        m_Exercise = kLibrary / "library" / "2 Melodic Dictation" / "1 Treble Clef.lvq" /
                     "01 C Major, Stepwise.lvq";
        m_Answer = kLibrary / "answers" / "perfect-c-major-stepwise.lvz";
        if (!fs::exists(kBin / "lorvane") || !fs::exists(m_Exercise))
            GTEST_SKIP() << "the tool and the compiled library are built by the full build";
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path m_Dir, m_Exercise, m_Answer;
};

int CountRed(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
        }
    return n;
}

}  // namespace

TEST_F(RenderCommandTest, DrawsTheExerciseAndTheEvaluatedAnswer) {
    const fs::path plain = m_Dir / "plain.png", evaluated = m_Dir / "evaluated.png";
    ASSERT_EQ(RunRenderTool("\"" + m_Exercise.string() + "\" -o \"" + plain.string() + "\"",
                            m_Dir / "e1"),
              0);
    QImage a(QString::fromStdString(plain.string()));
    ASSERT_FALSE(a.isNull());
    EXPECT_GT(a.width(), 1000);
    EXPECT_GT(CountRed(a), 20);  // the given notes are red
    ASSERT_EQ(RunRenderTool("\"" + m_Exercise.string() + "\" --answer \"" + m_Answer.string() +
                                "\" --evaluated -o \"" + evaluated.string() + "\"",
                            m_Dir / "e2"),
              0);
    QImage b(QString::fromStdString(evaluated.string()));
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.width(), a.width());
    EXPECT_GT(b.height(), a.height() + 100);  // the exercise lies beneath the answer
}

TEST_F(RenderCommandTest, UnreadableFileAndUsage) {
    const fs::path junk = m_Dir / "junk.lvq";
    std::ofstream(junk) << "not a score";
    EXPECT_EQ(RunRenderTool("\"" + junk.string() + "\" -o \"" + (m_Dir / "x.png").string() + "\"",
                            m_Dir / "e"),
              2);
    EXPECT_NE(Slurp(m_Dir / "e").find("Unexpected file format."), std::string::npos);
    EXPECT_FALSE(fs::exists(m_Dir / "x.png"));
    EXPECT_EQ(RunRenderTool("\"" + m_Exercise.string() + "\"", m_Dir / "e"), 1);
    EXPECT_EQ(RunRenderTool("\"" + m_Exercise.string() + "\" --scale 100 -o x.png", m_Dir / "e"),
              1);
}

namespace {

// Rows of a picture that carry a staff line: dark across most of a stretch near its left
// (below the exercise's text box at the top).
int StaffLineRows(const QImage& img, int left, int right) {
    int rows = 0;
    for (int y = 40; y < img.height(); ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x) dark += qGray(img.pixel(x, y)) < 128;
        rows += dark * 10 > (right - left) * 9;
    }
    return rows;
}

}  // namespace

TEST_F(RenderCommandTest, WidthWrapsTheMeasuresIntoSystems) {
    const fs::path line = m_Dir / "line.png", narrow = m_Dir / "narrow.png",
                   scaled = m_Dir / "scaled.png", answer = m_Dir / "answer.png";
    const std::string ex = "\"" + m_Exercise.string() + "\"";
    ASSERT_EQ(RunRenderTool(ex + " -o \"" + line.string() + "\"", m_Dir / "e1"), 0);
    ASSERT_EQ(RunRenderTool(ex + " --width 520 -o \"" + narrow.string() + "\"", m_Dir / "e2"), 0);
    ASSERT_EQ(
        RunRenderTool(ex + " --width 1040 --scale 2 -o \"" + scaled.string() + "\"", m_Dir / "e3"),
        0);
    QImage a(QString::fromStdString(line.string())), b(QString::fromStdString(narrow.string())),
        c(QString::fromStdString(scaled.string()));
    ASSERT_FALSE(a.isNull() || b.isNull() || c.isNull());
    // One staff on the single line; one a system when wrapped, each five lines.
    EXPECT_EQ(StaffLineRows(a, 30, 250), 5);
    const int lines = StaffLineRows(b, 30, 250);
    EXPECT_EQ(b.width(), 520);
    EXPECT_GE(lines, 15);
    EXPECT_EQ(lines % 5, 0);
    // The systems stand one above the other, each as tall as the single line's picture.
    EXPECT_EQ(b.height(), lines / 5 * a.height());
    // Twice the scale on twice the width draws the same systems, twice as large.
    EXPECT_EQ(c.width(), 1040);
    EXPECT_EQ(c.height(), 2 * b.height());
    // An evaluated answer keeps the exercise beneath each system of the answer.
    ASSERT_EQ(RunRenderTool(ex + " --answer \"" + m_Answer.string() +
                                "\" --evaluated --width 520 -o \"" + answer.string() + "\"",
                            m_Dir / "e4"),
              0);
    QImage d(QString::fromStdString(answer.string()));
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d.width(), 520);
    EXPECT_GT(StaffLineRows(d, 130, 300), lines);
    // A width that is no number of pixels is refused.
    EXPECT_EQ(RunRenderTool(ex + " --width wide -o x.png", m_Dir / "e5"), 1);
    EXPECT_NE(Slurp(m_Dir / "e5").find("--width"), std::string::npos);
    EXPECT_EQ(RunRenderTool(ex + " --width 10 -o x.png", m_Dir / "e5"), 1);
}
