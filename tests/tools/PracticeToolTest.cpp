// lorvane practice and lorvane evaluate --data as a simulated student drives them: the next
// exercise, an answer made from its printed source, the attempt recorded, the status, and a
// damaged history that costs the report nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/source/CompilerTestUtil.h"
#include "tests/support/ToolRun.h"

namespace {

// Plays a student through the command line: ask for an exercise, make an answer from its printed
// source, evaluate it and read the practice status. The tests pull paths and levels out of the
// printed "name: value" lines and feed them to the next command, so each run depends on the one
// before. The practice history in the data folder carries the student's progress between runs. The
// later tests damage or block that history, or add a library of excerpts to draw from.
std::string Field(const std::string& out, const std::string& name) {
    std::smatch m;
    // The first group ties the name to the start of a line, so "level" is not found in the middle
    // of another line. The second group is the value up to the line's end, and a missing field
    // gives an empty string.
    const std::regex re("(^|\n)" + name + ": ([^\n]*)");
    return std::regex_search(out, m, re) ? m[2].str() : std::string();
}

// Writes the perfect (or an empty) answer to the exercise whose source is at `source`.
std::string Answer(const CTempFolder& folder, const std::string& source, bool perfect) {
    // The first line names the exercise's source, and the voice and analysis lines are copied
    // below it unchanged. When perfect is false the loop never reads, and the answer is that first
    // line alone.
    std::ifstream in(source);
    std::string text = "answer \"" + source + "\"\n", line;
    while (perfect && std::getline(in, line))
        for (const char* voice : {"soprano:", "alto:", "tenor:", "bass:", "analysis:"})
            if (line.rfind(voice, 0) == 0) text += line + "\n";
    const std::string src = folder.Write("answer.lvs", text);
    const ToolRun compiled =
        RunTool("compile " + Quote(src) + " -o " + Quote(folder.Path("answer.lvz")));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns a string. After a failed compile the path is still returned, and the evaluation that
    // follows shows the failure as well.
    EXPECT_EQ(compiled.status, 0) << compiled.out;
    return folder.Path("answer.lvz");
}

}  // namespace

TEST(PracticeTool, AStudentPlacedAndFollowedThroughTheTool) {
    CTempFolder folder;
    const std::string data = Quote(folder.Path("data"));
    std::string level;
    for (int i = 0; i < 4; ++i) {
        const ToolRun next = RunTool("practice next rhythm --data " + data);
        ASSERT_EQ(next.status, 0) << next.out;
        const std::string exercise = Field(next.out, "exercise"),
                          source = Field(next.out, "source");
        EXPECT_TRUE(std::filesystem::exists(exercise)) << next.out;
        EXPECT_TRUE(std::filesystem::exists(source)) << next.out;
        // Placement goes up one level for each good result: levels 1 and 2 are answered perfectly,
        // and level 3 gets the empty answer.
        EXPECT_EQ(Field(next.out, "level"), std::to_string(i + 1));
        const std::string answer = Answer(folder, source, i < 2);
        const ToolRun ev =
            RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --data " + data +
                    " --hearings 3 --report " + Quote(folder.Path("me.lvr")));
        ASSERT_EQ(ev.status, 0) << ev.out;
        EXPECT_NE(Field(ev.out, "practice"), "") << ev.out;
        // Overwritten in each round, so after the break it holds the level printed with the third
        // evaluation. That is 2, the last level answered well.
        level = Field(ev.out, "level");
        if (i == 2) break;  // the placement is over at the first poor result
    }
    EXPECT_EQ(level, "2");
    const ToolRun status = RunTool("practice status --data " + data);
    ASSERT_EQ(status.status, 0) << status.out;
    // The text ends in a blank after the second 100, so the score of the third, empty answer has
    // to follow without being fixed here.
    EXPECT_NE(status.out.find("rhythm: Level 2 of 8, 3 attempts, last scores: 100 100 "),
              std::string::npos)
        << status.out;
    // Rhythm attempts must not count for melody, which is still at the start of its own placement.
    EXPECT_NE(status.out.find("melody: Placement, level 1, 0 attempts"), std::string::npos);
    const ToolRun stay = RunTool("practice --stay on rhythm --data " + data);
    EXPECT_EQ(stay.status, 0) << stay.out;
    EXPECT_NE(RunTool("practice status --data " + data).out.find("Level 2 of 8 (staying)"),
              std::string::npos);
    const ToolRun skip = RunTool("practice --skip-placement chorale --data " + data);
    EXPECT_NE(skip.out.find("chorale: Level 1 of 10"), std::string::npos) << skip.out;
    // Wrong uses.
    EXPECT_EQ(RunTool("practice next harp --data " + data).status, 1);
    EXPECT_EQ(RunTool("practice --stay maybe rhythm").status, 1);
    EXPECT_EQ(RunTool("practice").status, 1);
}

TEST(PracticeTool, ADamagedHistoryIsSetAsideAndTheReportStillGetsItsRecord) {
    CTempFolder folder;
    const std::string data = Quote(folder.Path("data"));
    const ToolRun next = RunTool("practice next melody --data " + data);
    ASSERT_EQ(next.status, 0) << next.out;
    const std::string answer = Answer(folder, Field(next.out, "source"), true);
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before evaluate opens it. The damage comes after the exercise was handed out, so
    // the exercise and its answer are intact.
    std::ofstream(folder.Path("data/practice.sqlite"), std::ios::trunc) << "not a database at all";
    const ToolRun ev =
        RunTool("evaluate " + Quote(Field(next.out, "exercise")) + " " + Quote(answer) +
                " --data " + data + " --report " + Quote(folder.Path("me.lvr")));
    // The exercise is unknown to the new history: graded, reported, not practice.
    EXPECT_EQ(ev.status, 0) << ev.out;
    EXPECT_NE(ev.out.find("was damaged; it has been moved to"), std::string::npos) << ev.out;
    // The report has to be written even though the old history could not be used.
    EXPECT_GT(std::filesystem::file_size(folder.Path("me.lvr")), 0u);
    // A history that cannot be written at all: the report still has the record, exit 1.
    std::ofstream(folder.Path("blocked")) << "a file where the folder should be";
    // Uses a second report name, so that me.lvr from the run above cannot pass for this one's
    // report.
    const ToolRun blocked = RunTool("evaluate " + Quote(Field(next.out, "exercise")) + " " +
                                    Quote(answer) + " --data " + Quote(folder.Path("blocked")) +
                                    " --report " + Quote(folder.Path("me2.lvr")));
    EXPECT_EQ(blocked.status, 1) << blocked.out;
    EXPECT_NE(blocked.out.find("not recorded in the practice history"), std::string::npos)
        << blocked.out;
    EXPECT_GT(std::filesystem::file_size(folder.Path("me2.lvr")), 0u);
}

TEST(PracticeTool, TheSecondExerciseAfterThePlacementComesFromTheLibraryGiven) {
    CTempFolder folder;
    const std::string data = Quote(folder.Path("data"));
    const std::string set = folder.Path("library/5 Real Music/1 Melodies/Level 1.lvq");
    // "Level 1.lvq" is a folder here in spite of its ending; the excerpt lies inside it.
    std::filesystem::create_directories(set);
    const std::string excerpt = set + "/Song, mm. 1–2.lvq";
    // With --source the generated melody also gets an .lvs beside it, which the second "practice
    // next" is expected to print and the answer is made from.
    const ToolRun made =
        RunTool("generate melody --level 1 --seed 7 --source -o " + Quote(excerpt));
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string library = " --library " + Quote(folder.Path("library"));
    // A fresh history starts melody in placement, so it is skipped to reach the exercises that
    // follow it.
    ASSERT_EQ(RunTool("practice --skip-placement melody --data " + data).status, 0);
    const ToolRun first = RunTool("practice next melody --data " + data + library);
    ASSERT_EQ(first.status, 0) << first.out;
    // The first exercise is a generated one, kept in the Practice folder under the data folder,
    // although the library is already given.
    EXPECT_EQ(std::filesystem::path(Field(first.out, "exercise")).parent_path(),
              std::filesystem::path(folder.Path("data/Practice")));
    const ToolRun second = RunTool("practice next melody --data " + data + library);
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(Field(second.out, "exercise"), excerpt) << second.out;
    EXPECT_EQ(Field(second.out, "source"), set + "/Song, mm. 1–2.lvs");
    EXPECT_EQ(Field(second.out, "level"), "1");
    // Its evaluation is recorded as practice, with the excerpt as its source.
    const std::string answer = Answer(folder, Field(second.out, "source"), true);
    const ToolRun ev = RunTool("evaluate " + Quote(excerpt) + " " + Quote(answer) + " --data " +
                               data + " --report " + Quote(folder.Path("me.lvr")));
    ASSERT_EQ(ev.status, 0) << ev.out;
    EXPECT_NE(Field(ev.out, "practice"), "") << ev.out;
    // The first exercise was handed out but never evaluated, so the count is 1 and not 2.
    EXPECT_NE(RunTool("practice status --data " + data).out.find("1 attempts, last scores: 100"),
              std::string::npos);
    // --library without a folder after it is a wrong use.
    EXPECT_EQ(RunTool("practice next melody --library").status, 1);
}
