// The two programs' arguments as a user types them: --help and --version answered with exit
// status 0 without a display, an unknown option or command refused with 2, and every command
// of the tool explaining itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/LorvaneVersion.h"
#include "gui/ProgramArguments.h"
#include "tests/package/ProgramRun.h"

namespace {
const std::string kTool = std::string(LORVANE_BIN_DIR) + "/lorvane";
const std::string kWindow = std::string(LORVANE_BIN_DIR) + "/lorvane-dictation";
// As over ssh: no display, and no platform chosen for Qt.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

const std::vector<std::string> kCommands = {"dump", "compile", "evaluate", "render",
                                            "play", "edit",    "import",   "grade"};

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct ArgumentCase {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string out;  // standard output starts with it ("" : empty)
    std::string err;  // standard error holds it ("" : empty)
};
}  // namespace

TEST(ProgramArguments, HelpVersionAndUnknownOptionsWithoutADisplay) {
    const std::string version = std::string(LORVANE_VERSION);
    const std::vector<ArgumentCase> cases = {
        {kTool, {"--help"}, 0, "usage: lorvane COMMAND", ""},
        {kTool, {"-h"}, 0, "usage: lorvane COMMAND", ""},
        {kTool, {"--version"}, 0, "lorvane " + version + "\n", ""},
        {kTool, {"--bogus"}, 2, "", "lorvane: unknown option '--bogus'"},
        {kTool, {"-x", "render"}, 2, "", "lorvane: unknown option '-x'"},
        {kTool, {"frobnicate"}, 2, "", "lorvane: unknown command 'frobnicate'"},
        {kTool, {}, 2, "", "usage: lorvane COMMAND"},
        {kWindow, {"--help"}, 0, "usage: lorvane-dictation [OPTION...] [FILE]", ""},
        {kWindow, {"-h"}, 0, "usage: lorvane-dictation", ""},
        {kWindow, {"--version"}, 0, "lorvane-dictation " + version + "\n", ""},
        // Arguments are read in order: a file or Qt's options before them change nothing.
        {kWindow, {"exercise.lvq", "--help"}, 0, "usage: lorvane-dictation", ""},
        {kWindow, {"-platform", "offscreen", "--version"}, 0, "lorvane-dictation " + version, ""},
        {kWindow, {"-style=fusion", "--no-splash", "--version"}, 0, "lorvane-dictation", ""},
        {kWindow, {"--bogus"}, 2, "", "lorvane-dictation: unknown option '--bogus'"},
        {kWindow, {"exercise.lvq", "-platformx"}, 2, "", "unknown option '-platformx'"},
    };
    for (const ArgumentCase& c : cases) {
        std::string shown = c.program.substr(c.program.rfind('/') + 1);
        for (const std::string& a : c.args) shown += " " + a;
        std::vector<std::string> command = {c.program};
        command.insert(command.end(), c.args.begin(), c.args.end());
        const ProgramRun r = RunProgram(command, kNoDisplay);
        EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
        if (c.out.empty()) {
            EXPECT_EQ(r.out, "") << shown;
        } else {
            EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << shown << "\n" << r.out;
        }
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "") << shown;
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << "\n" << r.err;
        }
        // A refusal tells where the help is.
        if (c.status == 2 && !c.args.empty()) {
            EXPECT_NE(r.err.find("--help' for more information"), std::string::npos) << shown;
        }
    }
}

TEST(ProgramArguments, EveryCommandPrintsItsOwnUsageOnRequest) {
    for (const std::string& command : kCommands) {
        for (const char* help : {"--help", "-h"}) {
            const ProgramRun r = RunProgram({kTool, command, help});
            EXPECT_EQ(r.status, 0) << command << " " << help << "\n" << r.err;
            EXPECT_EQ(r.err, "") << command;
            EXPECT_EQ(r.out.rfind("usage: lorvane " + command + " ", 0), 0u) << command << "\n"
                                                                             << r.out;
        }
        // --help among other arguments is still a request for the usage, and nothing is done.
        const ProgramRun mixed = RunProgram({kTool, command, "missing.lvq", "--help"});
        EXPECT_EQ(mixed.status, 0) << command << "\n" << mixed.err;
        EXPECT_EQ(mixed.out.rfind("usage: lorvane " + command + " ", 0), 0u) << command;
        // The usage a wrong use shows (exit 1, on standard error) is the same.
        const ProgramRun wrong = RunProgram({kTool, command});
        EXPECT_EQ(wrong.status, 1) << command;
        EXPECT_EQ(wrong.out, "") << command;
        EXPECT_EQ(FirstLine(wrong.err), FirstLine(mixed.out)) << command;
    }
}

TEST(ProgramArguments, TheWindowOpensForFilesAndTheSwitchesItKnows) {
    const std::vector<std::vector<std::string>> runs = {
        {"lorvane-dictation"},
        {"lorvane-dictation", "exercise.lvq"},
        {"lorvane-dictation", "--no-splash", "state.lvz"},
        {"lorvane-dictation", "-Embedding"},
        {"lorvane-dictation", "--AUTOMATION"},
        {"lorvane-dictation", "--quit-after-first-paint", "exercise.lvq"},
        {"lorvane-dictation", "-platform", "offscreen", "-style", "fusion", "exercise.lvq"},
        {"lorvane-dictation", "--platform=offscreen", "-reverse", "-"},
    };
    for (const auto& args : runs) {
        const CArgumentAnswer a = CheckProgramArguments(args);
        EXPECT_TRUE(a.bRun) << args.back() << ": " << a.strErr;
        EXPECT_EQ(a.strOut + a.strErr, "") << args.back();
    }
}
