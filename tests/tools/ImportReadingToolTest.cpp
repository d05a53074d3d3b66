// lorvane import's choices of reading: the mode of keys written without one (--mode) and
// transposing instruments at written pitch (--written-pitch), as the exercise source shows.
#include <gtest/gtest.h>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace {
std::string ReadingScore(const std::string& name) {
    return MusicXmlScore("reading/" + name);
}

}  // namespace

TEST(ImportReadingTool, ModeAndWrittenPitchOptions) {
    CToolFolder dir;
    struct Case {
        const char* what;
        std::string args;
        const char* inSource;  // what the written source holds
        const char* warning;   // printed, or empty when nothing about it is
        const char* notPrinted;
    } cases[] = {
        {"minor inferred", Quote(ReadingScore("minor-without-mode.musicxml")),
         "staff 1 clef treble key a minor",
         "warning: measure 1: the key signature (no sharps or flats) has no mode; it is read as "
         "A minor",
         ""},
        {"major chosen", Quote(ReadingScore("minor-without-mode.musicxml")) + " --mode major",
         "staff 1 clef treble key C major", "", "has no mode"},
        {"concert pitch", Quote(ReadingScore("transposing.musicxml")),
         "2.1: C5:4 D5 E5 F5 | E5:2 C5 | C5:1 |",
         "warning: measure 1: part 'Clarinet in Bb' is written for a transposing instrument",
         "read as written"},
        {"written pitch", Quote(ReadingScore("transposing.musicxml")) + " --written-pitch",
         "2.1: D5:4 E5 F#5 G5 | F#5:2 D5 | Eb5:1 |",
         "warning: transposition (notes are read as written) is left out", "concert pitch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun r = RunTool("import " + c.args + " --source " + Quote(dir.Path("out.lvs")));
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string source = ReadFileBytes(dir.Path("out.lvs"));
        EXPECT_NE(source.find(c.inSource), std::string::npos) << source;
        if (*c.warning) {
            EXPECT_NE(r.out.find(c.warning), std::string::npos) << r.out;
        }
        if (*c.notPrinted) {
            EXPECT_EQ(r.out.find(c.notPrinted), std::string::npos) << r.out;
        }
    }
    // A mode that is not major or minor is a wrong use.
    ToolRun r = RunTool("import " + Quote(ReadingScore("minor-without-mode.musicxml")) +
                        " --mode dorian -o " + Quote(dir.Path("x.lvq")));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("--mode major|minor"), std::string::npos) << r.out;
}
