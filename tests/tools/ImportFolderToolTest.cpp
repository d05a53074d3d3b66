// lorvane import with an analysis, over a folder, and --check: what a teacher sees and what
// is written (nothing when checking, nothing for a refused score).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace {

// The files below a folder, relative, one per line in name order.
std::string Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    std::string s;
    for (const std::string& n : names) s += n + "\n";
    return s;
}

// A folder of scores: two with analyses (one beside as NAME.rntxt, one as analysis.txt in a
// piece folder of its own), one without, and one the importer refuses.
void MakeCorpus(const CToolFolder& dir) {
    const std::string chorale = ReadFileBytes(TestData("romantext/pickup-chorale.musicxml"));
    dir.Write("in/a chorale.musicxml", chorale);
    dir.Write("in/a chorale.rntxt", ReadFileBytes(TestData("romantext/pickup-chorale.rntxt")));
    dir.Write("in/b broken.musicxml", ReadFileBytes(TestData("musicxml/three-voices.musicxml")));
    dir.Write("in/c plain.musicxml", ReadFileBytes(TestData("musicxml/chorale.musicxml")));
    dir.Write("in/pieces/007/score.musicxml",
              ReadFileBytes(TestData("romantext/split-measure.musicxml")));
    dir.Write("in/pieces/007/analysis.txt",
              ReadFileBytes(TestData("romantext/split-measure.rntxt")));
    dir.Write("in/notes.txt", "not a score");
}
}  // namespace

TEST(ImportFolderTool, ABadScoreAmongGoodOnesIsRefusedAndTheOthersImported) {
    CToolFolder dir;
    MakeCorpus(dir);
    ToolRun r = RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("set.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    // One line per score in name order, then the summary; no progress without a terminal.
    EXPECT_NE(r.out.find("a chorale: warned: imported with 5 warnings (8 measures, 20 "
                         "analysis symbols from a chorale.rntxt); the first: "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("b broken: refused: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("staff 1 has a third voice"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("c plain: imported ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pieces - 007 - score: warned: imported with 4 warnings (4 measures, "
                         "7 analysis symbols from analysis.txt)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("4 scores: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 imported, 2 warned (imported with warnings), 1 refused; the exercise "
                         "set is "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    EXPECT_EQ(Listing(dir.Path("set.lvq")),
              "a chorale.lvq\nc plain.lvq\npieces - 007 - score.lvq\n");
    // The exercise holds the analysis of its RomanText file.
    ToolRun dump = RunTool("dump " + Quote(dir.Path("set.lvq/a chorale.lvq")));
    EXPECT_NE(dump.out.find("ipD:IV"), std::string::npos) << dump.out;

    // A folder where nothing imports ends with 1.
    CToolFolder bad;
    bad.Write("x.musicxml", ReadFileBytes(TestData("musicxml/three-voices.musicxml")));
    r = RunTool("import " + Quote(bad.Path("")) + " -o " + Quote(bad.Path("out.lvq")));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("0 imported, 0 warned (imported with warnings), 1 refused"),
              std::string::npos);
}

TEST(ImportFolderTool, CheckWritesNothing) {
    CToolFolder dir;
    MakeCorpus(dir);
    const std::string before = Listing(dir.Path(""));
    ToolRun r = RunTool("import --check " + Quote(dir.Path("in")));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("a chorale: would be warned: imported with 5 warnings (8 measures, 20 "
                         "analysis symbols"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("b broken: would be refused: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nothing written"), std::string::npos) << r.out;
    // One score, with its analysis: every warning listed.
    r = RunTool("import --check " + Quote(dir.Path("in/a chorale.musicxml")) + " --analysis " +
                Quote(dir.Path("in/a chorale.rntxt")));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("would be warned"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  warning: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("'Ger65': augmented sixth"), std::string::npos) << r.out;
    r = RunTool("import --check " + Quote(dir.Path("in/b broken.musicxml")));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("refused"), std::string::npos) << r.out;
    EXPECT_EQ(Listing(dir.Path("")), before);
}

TEST(ImportFolderTool, AnalysisOfOneScoreAndItsRefusals) {
    CToolFolder dir;
    ToolRun r = RunTool("import " + Quote(TestData("romantext/pickup-chorale.musicxml")) +
                        " --analysis " + Quote(TestData("romantext/pickup-chorale.rntxt")) +
                        " --source " + Quote(dir.Path("c.lvs")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("pickup-chorale.rntxt:11:"), std::string::npos) << r.out;
    const std::string source = ReadFileBytes(dir.Path("c.lvs"));
    EXPECT_NE(source.find("G:V"), std::string::npos) << source;
    EXPECT_NE(source.find("ipD:IV"), std::string::npos) << source;
    // A missing analysis is a file that cannot be read: the import is refused, nothing is
    // written.
    r = RunTool("import " + Quote(TestData("romantext/pickup-chorale.musicxml")) + " --analysis " +
                Quote(dir.Path("none.rntxt")) + " -o " + Quote(dir.Path("x.lvq")));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("cannot find this analysis file"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("x.lvq")));
}

TEST(ImportFolderTool, TheSummaryCountsTheWarningsOfTheSetByKind) {
    CToolFolder dir;
    MakeCorpus(dir);
    // a chorale: 3 on its analysis, 2 on measures (pickup, short last measure); pieces - 007 -
    // score: 1 on its analysis, 2 on measures (a measure divided at a repeat), 1 on what is
    // changed (the repeat played once).
    const std::string byKind =
        "; 9 warnings: 4 on the analysis, 4 on measures, 1 on what is changed\n";
    ToolRun r = RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("set.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Contains(
        r.out, "1 refused; the exercise set is " + dir.Path("set.lvq") + " (3 exercises)" + byKind))
        << r.out;
    r = RunTool("import --check " + Quote(dir.Path("in")));
    EXPECT_TRUE(Contains(r.out, "1 refused; nothing written" + byKind)) << r.out;
    // A set without warnings says none.
    CToolFolder plain;
    plain.Write("in/c plain.musicxml", ReadFileBytes(TestData("musicxml/chorale.musicxml")));
    r = RunTool("import " + Quote(plain.Path("in")) + " -o " + Quote(plain.Path("set.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Contains(
        r.out, "0 refused; the exercise set is " + plain.Path("set.lvq") + " (1 exercise)\n"))
        << r.out;
    EXPECT_FALSE(Contains(r.out, "warnings:")) << r.out;
}
