// lorvane import as a teacher runs it: an exercise or its source, options, and refusals
// that write nothing.
#include <gtest/gtest.h>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

// Runs the import command on MusicXML scores and checks its exit status, its printed text and the
// bytes of the files it writes. Import can write a finished exercise with -o or a text source with
// --source, and the first test ties the two together by compiling the source. Runs inside a test
// build on one another through files in its temporary folder, so their order matters. The refusal
// checks aim at an older file and read it back to see that nothing was written.
TEST(ImportTool, SourceCompilesToTheSameExerciseAndOptionsAreSet) {
    CToolFolder dir;
    ToolRun r = RunTool("import " + Quote(MusicXmlScore("chorale.musicxml")) + " -o " +
                        Quote(dir.Path("direct.lvq")) +
                        " --option rhythm-level=2 --option ignore-enharmonic=yes");
    ASSERT_EQ(r.status, 0) << r.out;
    // The same score and options go to text this time. The compile below is given no options, so
    // both settings have to travel inside the .lvs for the two exercises to match byte for byte.
    r = RunTool("import " + Quote(MusicXmlScore("chorale.musicxml")) + " --source " +
                Quote(dir.Path("chorale.lvs")) +
                " --option rhythm-level=2 --option ignore-enharmonic=yes");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(ReadFileBytes(dir.Path("chorale.lvs")).find("analysis: I:4 IV:4 V:4 I:4 |"),
              std::string::npos);
    r = RunTool("compile " + Quote(dir.Path("chorale.lvs")) + " -o " +
                Quote(dir.Path("compiled.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFileBytes(dir.Path("compiled.lvq")), ReadFileBytes(dir.Path("direct.lvq")));
    ToolRun dump = RunTool("dump " + Quote(dir.Path("direct.lvq")));
    EXPECT_NE(dump.out.find("m_nRhythmLevel = 2"), std::string::npos);
    EXPECT_NE(dump.out.find("m_bIgnoreEnharmonic = 1"), std::string::npos);
    EXPECT_NE(dump.out.find("m_bAllVoices = 1"), std::string::npos);
    // --options takes every option of an exercise.
    r = RunTool("import " + Quote(MusicXmlScore("piano.musicxml")) + " -o " +
                Quote(dir.Path("piano.lvq")) + " --options " + Quote(dir.Path("direct.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    // This import names no rhythm level itself, so the 2 has to come from direct.lvq.
    EXPECT_NE(RunTool("dump " + Quote(dir.Path("piano.lvq"))).out.find("m_nRhythmLevel = 2"),
              std::string::npos);
}

TEST(ImportTool, RefusalsWriteNothingAndLeaveOldFilesAlone) {
    CToolFolder dir;
    // One target serves the whole table, so a case that overwrote it would make the later ones
    // fail too.
    const std::string out = dir.Write("old.lvq", "an older file");
    struct Case {
        std::string args;
        // In this table 1 goes with a score that was read but refused or a wrong option, and 2
        // with a file that is missing, damaged or unpacks to too much.
        int status;
        const char* message;
    } cases[] = {
        {Quote(MusicXmlScore("three-voices.musicxml")), 1, "measure 1: staff 1 has a third voice"},
        {Quote(MusicXmlScore("hostile/bomb.mxl")), 2, "unpacks to"},
        {Quote(MusicXmlScore("hostile/truncated.mxl")), 2, "cannot read the compressed score"},
        {Quote(dir.Write("broken.musicxml", "<score-partwise><part")), 2, "not well-formed XML"},
        {Quote(dir.Path("missing.musicxml")), 2, "Cannot find this file"},
        {Quote(MusicXmlScore("piano.musicxml")) + " --option nonsense=1", 1, "--option nonsense=1"},
        {Quote(MusicXmlScore("piano.musicxml")) + " --option rhythm-level=7", 1,
         "the rhythm level is 0, 1 or 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = RunTool("import " + c.args + " -o " + Quote(out));
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(ReadFileBytes(out), "an older file");
    }
    EXPECT_EQ(RunTool("import").status, 1);
}

// --measures and --voices: the excerpt a teacher asks for, written as its source; measures the
// score lacks refuse it and leave the file there alone, and a wrong use prints the usage.
TEST(ImportTool, MeasuresAndVoicesCutTheExcerpt) {
    CToolFolder dir;
    struct Case {
        const char* voices;
        const char* lines;  // the voice lines of the source, in order
    } cases[] = {
        {"melody", "1.1: C5:4 D5 B4:2 | C5:4 C5 B4 C5 |\n"},
        {"bass", "1.1: A2:4 F3 G3:2 | C3:4 F3 G3 C3 |\n"},
        {"outer", "1.1: C5:4 D5 B4:2 | C5:4 C5 B4 C5 |\n2.1: A2:4 F3 G3:2 | C3:4 F3 G3 C3 |\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voices);
        const std::string out = dir.Path(std::string(c.voices) + ".lvs");
        ToolRun r = RunTool("import " + Quote(MusicXmlScore("chorale.musicxml")) +
                            " --measures 2-3 --voices " + c.voices + " --source " + Quote(out));
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string text = ReadFileBytes(out);
        // Keeps the lines that begin with a digit, such as "1.1: ...", and drops the rest of the
        // source. Each kept line gets its newline back, which is why the expected texts end in
        // one.
        std::string lines;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
                lines += line + "\n";
            // A last line without a newline gives npos, and npos + 1 would wrap to 0 and start the
            // loop over without end.
            at = end == std::string::npos ? text.size() : end + 1;
        }
        // Voices are numbered within the excerpt: the bass is 1.1 when it is cut alone and 2.1
        // when the melody stands above it.
        EXPECT_EQ(lines, c.lines);
        // The analysis line is expected with the outer voices and has to be absent from a single
        // voice.
        EXPECT_EQ(text.find("analysis:") != std::string::npos, std::string(c.voices) == "outer");
    }
    const std::string old = dir.Write("old.lvq", "an older file");
    ToolRun r = RunTool("import " + Quote(MusicXmlScore("chorale.musicxml")) +
                        " --measures 5-9 -o " + Quote(old));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("the score has no measure 5"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFileBytes(old), "an older file");
    for (const char* wrong : {" --voices alto", " --measures 3-", " --measures 2-3 --check"}) {
        r = RunTool("import " + Quote(MusicXmlScore("chorale.musicxml")) + wrong);
        EXPECT_EQ(r.status, 1) << wrong;
        // A missing measure also exits with 1, so the usage text is what tells a wrong use from a
        // refused score.
        EXPECT_NE(r.out.find("usage: lorvane import"), std::string::npos) << wrong;
    }
}
