// One rule for the numbers of every option: decimal digits only, no sign and no blanks.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

// Puts malformed numbers and then a good one into each command line of a table, and checks the
// exit status and the folder. The folder listing is the shared state: it must hold just the three
// set-up files after the bad numbers, so whatever a good run makes is removed before the next
// case.
TEST(OptionNumbers, EveryNumericOptionTakesDigitsOnly) {
    CToolFolder dir;
    const std::string source = dir.Write("ex.lvs", kToolMelody);
    const std::string ex = dir.Path("ex.lvq");
    ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(ex)).status, 0);
    const std::string out = Quote(dir.Path("out"));
    // Each command line with N where the number goes, and a number it takes there.
    struct Case {
        std::string args;
        std::string good;
    };
    // Building the table also writes empty.txt, so that file is there before the first folder
    // check.
    const std::vector<Case> cases = {
        {"generate melody --level N --seed 1 -o " + out + ".lvq", "2"},
        {"generate melody --level 1 --seed N -o " + out + ".lvq", "5"},
        {"generate melody --level 1 --seed 1 --measures N -o " + out + ".lvq", "4"},
        {"generate melody --level 1 --seed 1 --count N -o " + out + ".lvq", "2"},
        {"render " + Quote(ex) + " --width N -o " + out + ".png", "400"},
        {"play " + Quote(ex) + " --countoff N -o " + out + ".mid", "2"},
        {"play " + Quote(ex) + " --measures 1-N -o " + out + ".mid", "2"},
        {"edit " + Quote(ex) + " --width N --script " + Quote(dir.Write("empty.txt", "")), "400"},
    };
    for (const Case& c : cases) {
        // For a good value of 2 these are " 2", "+2", "2 ", "0x2", "-2" and "2.0".
        for (const std::string& bad : {" " + c.good, "+" + c.good, c.good + " ", "0x" + c.good,
                                       "-" + c.good, c.good + ".0"}) {
            std::string args = c.args;
            // The quotes keep the blanks inside the argument; without them the shell would strip "
            // 2" to a valid 2.
            args.replace(args.find('N'), 1, Quote(bad));
            const ToolRun r = RunTool(args);
            EXPECT_NE(r.status, 0) << args << "\n" << r.out;
        }
        EXPECT_EQ(FolderNames(dir.Path("")),
                  (std::vector<std::string>{"empty.txt", "ex.lvq", "ex.lvs"}))
            << c.args;
        std::string args = c.args;
        args.replace(args.find('N'), 1, c.good);
        const ToolRun r = RunTool(args);
        // A command this build lacks cannot show that the good number is taken, so the case ends
        // here.
        if (r.out.find("not part of this build") != std::string::npos) continue;
        EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
        for (const std::string& name : FolderNames(dir.Path("")))
            if (name != "ex.lvq" && name != "ex.lvs" && name != "empty.txt")
                std::filesystem::remove_all(dir.Path(name));
    }
}
