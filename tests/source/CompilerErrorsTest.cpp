// Every class of source error is reported at its line and column with what was
// expected, and a source with errors yields no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "tests/source/CompilerTestUtil.h"

namespace {
// Feeds faulty exercise and answer texts to the compiler and checks the line, column and message
// of the errors that come back. Two tables of ErrorCase drive most of it: kErrors holds exercises
// compiled from a string alone, and the table in the AnswerErrors fixture holds answers that refer
// to an exercise on disk. A case passes when one reported error matches its place and contains its
// message, and when the result carries no bytes. The last test runs the built command-line tool
// instead and checks its exit codes and the files it leaves.
struct ErrorCase {
    const char* source;
    int line, column;
    const char* message;  // a part of the expected message
};

// The cases lean on this header. Its 4/4 makes a measure 1920 ticks, so C4:1 D4:4 gives 1920 + 480
// = 2400, and 3{C4:8 C4} C4:4 C4:2 gives 320 + 480 + 960 = 1760. Declaring staff 1 alone is what
// makes the tenor line fail for want of staff 2. Another line here would shift every expected line
// number of the cases that use it.
const char* const kHead = "meter 4/4\nstaff 1 clef treble\n";

// Sources that follow kHead (lines 1-2) unless they start with "!", which replaces it.
const ErrorCase kErrors[] = {
    {"soprano: C4:1 D4:4 |", 3, 10,
     "measure 1 of staff 1 (soprano) holds 2400 ticks; the meter allows 1920"},
    {"soprano: C4:2 |", 3, 10,
     "measure 1 of staff 1 (soprano) holds 960 ticks; the meter needs 1920"},
    {"alto: C4:1 | C4:1 C4:4 |", 3, 14,
     "measure 2 of staff 1, layer 2 (alto) holds 2400 ticks; the meter allows 1920"},
    {"soprano: 3{C4:8 C4} C4:4 C4:2 |", 3, 10, "holds 1760 ticks; the meter needs 1920"},
    {"soprano: F###4:1 |", 3, 10, "impossible spelling 'F###'"},
    {"soprano: C:1 |", 3, 10, "expected an octave number after 'C'"},
    {"soprano: H4:1 |", 3, 10, "expected a note"},
    {"soprano: C12:1 |", 3, 10, "out of range"},
    {"tempo 80\nsoprano: C4:1 |", 3, 1, "unknown statement 'tempo'"},
    {"!meter 4/4\nstaff 1 clef violin\nsoprano: C4:1 |", 2, 14, "unknown clef 'violin'"},
    {"key H major\nsoprano: C4:1 |", 3, 5, "unknown key 'H major'"},
    {"key 9\nsoprano: C4:1 |", 3, 5, "a key code is 0 to 7 (flats) or 10 to 17 (sharps)"},
    {"option loudness 1\nsoprano: C4:1 |", 3, 8, "unknown option 'loudness'"},
    {"option rhythm-level 3\nsoprano: C4:1 |", 3, 21, "the rhythm level is 0, 1 or 2"},
    {"option pitch maybe\nsoprano: C4:1 |", 3, 14, "expected a value"},
    {"voices sopranos\nsoprano: C4:1 |", 3, 8, "unknown voice 'sopranos'"},
    {"!staff 1 clef treble\nsoprano: C4:1 |", 1, 1, "the exercise needs its meter"},
    {"!meter 4/4\nstaff 1\nsoprano: C4:1 |", 2, 1, "staff 1 needs its clef"},
    {"!meter 5/6\nstaff 1 clef treble\nsoprano: C4:1 |", 1, 7, "the lower number of a meter"},
    {"!meter 4/4 beats 480 480\nstaff 1 clef treble\nsoprano: C4:1 |", 1, 7,
     "the beats of 4/4 add up to 960 ticks; the meter needs 1920"},
    {"!meter 7/8 2+2+2\nstaff 1 clef treble\nsoprano: C4:1 |", 1, 7,
     "add up to 1440 ticks; the meter needs 1680"},
    {"!meter 4/4\nsoprano: C4:1 |", 1, 1, "the exercise needs at least one staff"},
    {"!meter 4/4\nstaff 1 clef treble\n", 1, 1, "the exercise has no notes"},
    {"tenor: C3:1 |", 3, 1, "voice tenor writes on staff 2, which is not declared"},
    {"!meter 4/4\nstaff 2 clef bass\nbass: C3:1 |", 1, 1, "staff 1 is not declared"},
    {"soprano: C4:2 D4:2! |", 3, 15,
     "a given note (!) must come before the notes the student writes"},
    {"soprano: C4:2~ D4:2 |", 3, 10, "the tie has no note on the same line or space"},
    {"soprano: C4:2~ C#4:2 |", 3, 10, "a tie joins notes of the same pitch"},
    {"soprano: C4:1~ |", 3, 10, "the tie has no note"},
    {"soprano: r:1~ |", 3, 10, "a rest cannot be tied"},
    {"soprano: C4:1 | C4:1 |\nalto: C4:1 |", 4, 1, "voice alto has 1 measure; the score has 2"},
    {"soprano: C4 D4 |", 3, 10, "the first note of voice soprano needs a duration"},
    {"soprano: C4:3 |", 3, 10, "expected a duration after ':'"},
    {"soprano: C4:4.... |", 3, 10, "expected a duration after ':'"},
    {"soprano: 3{C4:8 C4 C4 C4:4 C4:2 |", 3, 10,
     "the tuplet is not closed with '}' before the barline"},
    {"soprano: 9{C4:8 C4} |", 3, 10, "a tuplet number is 2 to 7"},
    {"soprano: C4:1 } |", 3, 15, "'}' closes no tuplet"},
    {"soprano: <C4 E4 |", 3, 10, "the chord is not closed with '>'"},
    {"soprano: <C4 C4>:1 |", 3, 14, "the chord holds C4 twice"},
    {"soprano: <C4 r>:1 |", 3, 14, "a chord holds notes only"},
    {"soprano: C4:2 _ |", 3, 15, "'_' marks a whole measure"},
    {"soprano: _ C4:1 |", 3, 12, "this measure was marked empty"},
    {"soprano: C4:1 |||", 3, 15, "unknown barline '|||'"},
    {"soprano: C4:1 ||\nalto: C4:1 |.", 4, 12, "the voices end measure 1 with different barlines"},
    {"soprano: |: C4:1 || C4:1 |", 3, 18,
     "starts a repeat; it can end only with a single barline or an end repeat"},
    {"measure 1 barline final\nsoprano: C4:1 ||", 3, 1, "gets another barline in the voice lines"},
    {"measure 3 tempo 90\nsoprano: C4:1 |", 3, 1, "measure 3 is beyond the last measure (1)"},
    {"measure 1 @1920 text \"x\"\nsoprano: C4:1 |", 3, 1,
     "tick 1920 lies beyond the end of measure 1"},
    {"measure 1 text x\nsoprano: C4:1 |", 3, 16, "written in double quotes"},
    {"measure 1 text \"x\nsoprano: C4:1 |", 3, 16, "the text in quotes is not closed"},
    {"measure 1 clef bass\nsoprano: C4:1 |", 3, 11, "a clef change names its staff"},
    {"measure 1 staff 1 meter 3/4\nsoprano: C4:1 |", 3, 19, "belongs to the whole measure"},
    {"measure 1 @480 staff 1 clef bass\nmeasure 1 @480 barline double\nsoprano: C4:1 |", 4, 16,
     "takes no @time"},
    {"measure 1 midi 7 200\nsoprano: C4:1 |", 3, 16,
     "a controller number and its value are 0 to 127"},
    {"measure 1 midi breath 20\nsoprano: C4:1 |", 3, 16, "unknown controller 'breath'"},
    {"measure 1 frobnicate\nsoprano: C4:1 |", 3, 11, "unknown measure item 'frobnicate'"},
    {"soprano: C4:1 |\nanalysis: I:2 V:2 I:2 |", 4, 19,
     "the symbol 'I' lies at tick 1920, beyond the end of measure 1"},
    {"soprano: C4:1 |\nanalysis: I V |", 4, 11, "the first analysis symbol needs a duration"},
    {"soprano: C4:1 |\nanalysis: I:1 | V:1 |", 4, 1,
     "the analysis has 2 measures; the score has 1"},
    {"soprano: C4:1 |\nharmony-fields 1 @480 1 2 3 4 5 6 7 8 9 10 1 2 3 4 5 6", 4, 1,
     "there is no analysis symbol in measure 1 at tick 480"},
    {"exercise-path\nsoprano: C4:1 |", 3, 1, "'exercise-path' expects"},
};

TEST(CompilerErrors, EachErrorClassNamesItsPlaceAndWhatWasExpected) {
    for (const ErrorCase& c : kErrors) {
        // Only a "!" as the very first character is a marker, and c.source + 1 drops it before
        // compiling, so it doesn't shift the columns. A "!" further on, as in D4:2!, reaches the
        // compiler as the mark of a given note.
        const std::string src =
            c.source[0] == '!' ? std::string(c.source + 1) : std::string(kHead) + c.source;
        // The name passed here reads no file. It serves as the prefix of the error texts, which
        // the loop below checks.
        CompileResult r = CompileSource(src, "lesson.lvs");
        SCOPED_TRACE(src);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(r.score, nullptr);
        bool found = false;
        // One matching error is enough, so a case still passes if the same mistake also brings up
        // other errors. Line and column must be exact, while the message need only contain the
        // expected part.
        for (const SourceError& e : r.errors)
            if (e.at.line == c.line && e.at.column == c.column &&
                e.message.find(c.message) != std::string::npos) {
                found = true;
                EXPECT_EQ(e.Text().rfind("lesson.lvs:" + std::to_string(c.line) + ":" +
                                             std::to_string(c.column) + ": ",
                                         0),
                          0u);
            }
        EXPECT_TRUE(found) << "expected " << c.line << ":" << c.column << " " << c.message
                           << "\ngot:\n"
                           << ErrorList(r);
    }
}

// An error in one statement must not hide an error in a later one.
TEST(CompilerErrors, SeveralErrorsAreAllReported) {
    CompileResult r =
        CompileSource(std::string(kHead) + "option loudness 1\nsoprano: C4:1 D4:4 | F###4:1 |\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors.size(), 2u) << ErrorList(r);  // the parse stops before the measure check
}

// An exercise and answers to it in a temporary folder.
class AnswerErrors : public ::testing::Test {
  protected:
    // Runs before each test of the fixture. The expectations below depend on this exercise: one
    // staff, two measures, and D4 and E4 given at ticks 0 and 480 while the student writes the
    // rest. Changing any of it means revising the messages and positions in the answer cases.
    void SetUp() override {
        m_Folder.Write("ex.lvs",
                       "meter 4/4\nkey D major\nstaff 1 clef treble\n"
                       "soprano: D4:4! E4! F#4 G4 | A4:1 |\nanalysis: I:1 | V:1 |\n");
    }
    // The body is compiled from memory and answer.lvs is not written to disk. Its path still
    // matters, because it places the answer in the folder where the exercise it names by bare file
    // name is stored.
    CompileResult Answer(const std::string& body) {
        return CExerciseCompiler::CompileText(body, m_Folder.Path("answer.lvs"));
    }
    // Googletest builds a new fixture object for each test, so the folder exists before SetUp
    // writes to it, and each test starts with its own.
    CTempFolder m_Folder;
};

TEST_F(AnswerErrors, AnswerMistakesArePointedAt) {
    const ErrorCase cases[] = {
        {"answer \"ex.lvs\"\nmeter 4/4\nsoprano: D4:4! E4! |", 2, 1, "an answer takes its staffs"},
        {"answer \"ex.lvs\"\nsoprano: D4:4 E4 F#4 G4 |", 2, 10,
         "the exercise gives a given note at tick 0 in measure 1 of staff 1 (soprano); write it "
         "with '!'"},
        {"answer \"ex.lvs\"\nsoprano: D4:4! F#4! F#4 G4 |", 2, 16,
         "the exercise gives no F#4 of this value at tick 480"},
        {"answer \"ex.lvs\"\nsoprano: D4:4! E4:2! F#4:4 |", 2, 16,
         "the exercise gives no E4 of this value"},
        {"answer \"ex.lvs\"\nsoprano: D4:4! E4! F#4 G4 A4 |", 2, 10,
         "holds 2400 ticks; the meter allows 1920"},
        {"answer \"ex.lvs\"\nsoprano: D4:4! E4! | _ | G4:1 |", 2, 26,
         "voice soprano has 3 measures; the exercise has 2"},
        {"answer \"ex.lvs\"\ntenor: D3:1 |", 2, 1, "writes on staff 2; the exercise has 1 staffs"},
        {"answer \"nothere.lvs\"\nsoprano: D4:4! E4! |", 1, 1, "cannot read the exercise source"},
        {"answer \"nothere.lvq\"\nsoprano: D4:4! E4! |", 1, 1, "cannot read the exercise"},
        {"answer \"ex.lvs\"\nsoprano: D4:4! E4! |\nanalysis: I:1 | V:1 | I:1 |", 3, 23,
         "the symbol 'I' lies in measure 3; the exercise has 2"},
    };
    for (const ErrorCase& c : cases) {
        CompileResult r = Answer(c.source);
        SCOPED_TRACE(c.source);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.bytes.empty());
        bool found = false;
        for (const SourceError& e : r.errors)
            if (e.at.line == c.line && e.at.column == c.column &&
                e.message.find(c.message) != std::string::npos)
                found = true;
        EXPECT_TRUE(found) << "expected " << c.line << ":" << c.column << " " << c.message
                           << "\ngot:\n"
                           << ErrorList(r);
    }
}

// The same tie in an exercise is an error, since G4 doesn't lie on the line or space of F#4. In an
// answer it compiles: F#4 keeps its tie start and G4 gets no tie.
TEST_F(AnswerErrors, AnOpenTieIsKeptAsTheStudentLeftIt) {
    CompileResult r = Answer("answer \"ex.lvs\"\nsoprano: D4:4! E4! F#4:2~ | G4:1 |");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    EXPECT_EQ(NoteAt(*r.score, 0, 0, 0, 2)->m_nTie, Tie::Start);
    EXPECT_EQ(NoteAt(*r.score, 1, 0, 0, 0)->m_nTie, Tie::None);
}

TEST_F(AnswerErrors, ErrorsInTheNamedExerciseAreReportedInItsFile) {
    const std::string bad =
        m_Folder.Write("bad.lvs", "meter 4/4\nstaff 1 clef treble\nsoprano: C4:2 |\n");
    CompileResult r = Answer("answer \"bad.lvs\"\nsoprano: C4:2 |");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0].file, bad);
    EXPECT_EQ(r.errors[0].at.line, 3);
}

TEST_F(AnswerErrors, AnAnswerNamingAnAnswerIsRefused) {
    // This file names answer.lvs, which isn't on disk. The expected message is therefore about
    // other.lvs being an answer itself, not about a file that can't be read.
    m_Folder.Write("other.lvs", "answer \"answer.lvs\"\n");
    CompileResult r = Answer("answer \"other.lvs\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(ErrorList(r).find("is an answer, not an exercise"), std::string::npos)
        << ErrorList(r);
}

// The command writes nothing for a source with errors and the compiled bytes otherwise.
TEST(CompileCommand, WritesOnlyWhenTheSourceIsSound) {
    const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "the lorvane tool is not built";
    CTempFolder folder;
    const std::string good = folder.Write("good.lvs", std::string(kHead) + "soprano: C4:1 |\n");
    const std::string bad = folder.Write("bad.lvs", std::string(kHead) + "soprano: C4:2 |\n");
    auto run = [&](const std::string& args) {
        // The shell drops the tool's error output to keep the test log short. std::system returns
        // a wait status rather than the exit code, so WEXITSTATUS extracts the code. The calls
        // below expect 0 for success, 1 for a source with errors and 2 for a source that doesn't
        // exist.
        const int status = std::system((tool + " compile " + args + " 2>/dev/null").c_str());
        return WEXITSTATUS(status);
    };
    EXPECT_EQ(run("'" + bad + "' -o '" + folder.Path("bad.lvq") + "'"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("bad.lvq")));
    // A failed compile leaves an earlier file of that name as it was.
    folder.Write("keep.lvq", "old");
    EXPECT_EQ(run("'" + bad + "' -o '" + folder.Path("keep.lvq") + "'"), 1);
    std::ifstream keep(folder.Path("keep.lvq"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keep), {}), "old");

    EXPECT_EQ(run("'" + good + "'"), 0);  // default output: good.lvq beside the source
    std::vector<uint8_t> bytes;
    std::string error;
    // Stops the test here if the file can't be read, as comparing its bytes would then say
    // nothing.
    ASSERT_TRUE(ReadWholeFile(folder.Path("good.lvq"), bytes, &error)) << error;
    // The tool must write exactly the bytes that the library gives for the same source, so this
    // also needs two compiles of one source to agree.
    EXPECT_EQ(bytes, CExerciseCompiler::CompileFile(good).bytes);
    EXPECT_EQ(run("'" + folder.Path("missing.lvs") + "'"), 2);
}
}  // namespace
