// lorvane play --compare: the answer's measure, a beat's pause, the exercise's measure; and
// measure by measure with all. Checked by the notes of the --events list.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/source/CompilerTestUtil.h"
#include "tests/support/ToolRun.h"

namespace {

struct NoteOn {
    double ms;
    int key;
};

// The note-ons of an --events list.
std::vector<NoteOn> NoteOns(const std::string& out) {
    std::vector<NoteOn> ons;
    std::istringstream in(out);
    double ms;
    unsigned status, key, velocity;
    while (in >> ms >> status >> key >> velocity)
        if ((status & 0xF0) == 0x90 && velocity > 0) ons.push_back({ms, static_cast<int>(key)});
    return ons;
}

}  // namespace

TEST(CompareTool, TheAnswersMeasureThenAPauseThenTheExercises) {
    CTempFolder folder;
    const std::string src = folder.Write(
        "ex.lvs",
        "default-tempo 60\nmeter 2/4\nkey C major\nstaff 1 clef treble\nvoices soprano\n"
        "soprano: C4:4! D4:4 | E4:4 F4:4 |.\n");
    const std::string ex = folder.Path("ex.lvq"), ans = folder.Path("ans.lvz");
    ASSERT_EQ(RunTool("compile " + Quote(src) + " -o " + Quote(ex)).status, 0);
    const std::string answer =
        folder.Write("ans.lvs", "answer \"" + src + "\"\nsoprano: C4:4! D4:4 | E4:4 G4:4 |.\n");
    ASSERT_EQ(RunTool("compile " + Quote(answer) + " -o " + Quote(ans)).status, 0);

    const ToolRun one =
        RunTool("play " + Quote(ex) + " --answer " + Quote(ans) + " --compare 2 --events");
    ASSERT_EQ(one.status, 0) << one.out;
    const std::vector<NoteOn> m2 = NoteOns(one.out);
    ASSERT_EQ(m2.size(), 4u) << one.out;
    // The student's E4 G4, then after one beat (a second at 60) the exercise's E4 F4.
    EXPECT_EQ(m2[0].key, 64);
    EXPECT_EQ(m2[1].key, 67);
    EXPECT_EQ(m2[2].key, 64);
    EXPECT_EQ(m2[3].key, 65);
    EXPECT_NEAR(m2[1].ms - m2[0].ms, 1000, 20);
    EXPECT_NEAR(m2[2].ms - m2[1].ms, 2000, 20);  // the G4's beat and the pause

    const ToolRun all =
        RunTool("play " + Quote(ex) + " --answer " + Quote(ans) + " --compare all --events");
    ASSERT_EQ(all.status, 0) << all.out;
    std::vector<int> keys;
    for (const NoteOn& n : NoteOns(all.out)) keys.push_back(n.key);
    EXPECT_EQ(keys, (std::vector<int>{60, 62, 60, 62, 64, 67, 64, 65}));

    // A measure the exercise does not have, and --compare without an answer.
    EXPECT_EQ(
        RunTool("play " + Quote(ex) + " --answer " + Quote(ans) + " --compare 3 --events").status,
        1);
    EXPECT_EQ(RunTool("play " + Quote(ex) + " --compare 1 --events").status, 1);
    // A MIDI file of the comparison.
    const ToolRun mid = RunTool("play " + Quote(ex) + " --answer " + Quote(ans) +
                                " --compare 1 -o " + Quote(folder.Path("c.mid")));
    EXPECT_EQ(mid.status, 0) << mid.out;
    EXPECT_TRUE(std::filesystem::exists(folder.Path("c.mid")));
}
