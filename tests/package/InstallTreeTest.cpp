// The installed layout, staged with DESTDIR as the Debian package stages it: every file the
// package must hold where Debian and the desktop look for it, metadata that agrees with itself
// and with the programs, the desktop's and AppStream's validators, manual pages that render
// without warnings and document every option, and bash completion that completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/ProgramFolders.h"
#include "generated/LorvaneVersion.h"
#include "tests/package/ProgramRun.h"

namespace fs = std::filesystem;

namespace {
const fs::path kSource = LORVANE_SOURCE_DIR;
const std::string kShare = "usr/share/lorvane-dictation";

// Every match of the pattern's first group, in order.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

std::set<std::string> AsSet(const std::vector<std::string>& v) {
    return {v.begin(), v.end()};
}

// The long options a usage text names.
std::set<std::string> LongOptions(const std::string& usage) {
    return AsSet(AllMatches(usage, R"((--[a-z][a-z-]*))"));
}

// The options a usage text names, long and short ("-o OUT", "[-o OUT]", "-h, --help").
std::set<std::string> Options(const std::string& usage) {
    std::set<std::string> options = LongOptions(usage);
    for (const std::string& o : AllMatches(usage, R"((?:^|[ \[|])(-[a-zA-Z])(?=[ ,\]]|$))"))
        options.insert(o);
    return options;
}

// The words of a line separated by spaces.
std::vector<std::string> Words(const std::string& line) {
    return AllMatches(line, R"(([^ ]+))");
}
}  // namespace

class InstallTree : public ::testing::Test {
  protected:
    // One staged install for all the cases: cmake --install with DESTDIR and prefix /usr.
    static void SetUpTestSuite() {
        s_Root = fs::temp_directory_path() / ("lorvane-install-" + std::to_string(::getpid()));
        fs::remove_all(s_Root);
        const ProgramRun r =
            RunProgram({LORVANE_CMAKE, "--install", LORVANE_BUILD_DIR, "--prefix", "/usr"},
                       "env DESTDIR=" + ShellWord(s_Root.string()));
        s_InstallLog = r.out + r.err;
        s_Installed = r.status == 0;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(s_Root, ec);
    }
    void SetUp() override { ASSERT_TRUE(s_Installed) << s_InstallLog; }

    static fs::path Staged(const std::string& relative) { return s_Root / relative; }

    static bool HaveBashCompletion() { return fs::exists(kBashCompletion); }
    // Completes the words of a command line (the last one being typed) in `folder` with the
    // staged completion file and returns the choices, sorted, each followed by a space.
    static std::string Complete(const std::string& words, const fs::path& folder) {
        const std::string script =
            ". " + ShellWord(kBashCompletion) + "; . " +
            ShellWord(Staged("usr/share/bash-completion/completions/lorvane").string()) + "; cd " +
            ShellWord(folder.string()) + "; COMP_WORDS=(" + words +
            "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"${COMP_WORDS[*]}\";"
            " COMP_POINT=${#COMP_LINE}; $(complete -p ${COMP_WORDS[0]} | sed 's/.*-F \\([^ "
            "]*\\).*/\\1/')"
            " ${COMP_WORDS[0]}; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '";
        return RunProgram({"bash", "-c", script}).out;
    }
    static inline const std::string kBashCompletion = "/usr/share/bash-completion/bash_completion";

    static inline fs::path s_Root;
    static inline std::string s_InstallLog;
    static inline bool s_Installed = false;
};

TEST_F(InstallTree, HoldsEveryFileOfThePackage) {
    const std::vector<std::string> files = {
        "usr/bin/lorvane",
        "usr/bin/lorvane-dictation",
        kShare + "/DefaultPath.txt",
        "usr/share/fonts/opentype/bravura/bravura.otf",
        "usr/share/applications/lorvane-dictation.desktop",
        "usr/share/mime/packages/lorvane-dictation.xml",
        "usr/share/icons/hicolor/scalable/apps/lorvane-dictation.svg",
        "usr/share/metainfo/org.lorvane.dictation.metainfo.xml",
        "usr/share/man/man1/lorvane.1.gz",
        "usr/share/man/man1/lorvane-dictation.1.gz",
        "usr/share/bash-completion/completions/lorvane",
        "usr/share/bash-completion/completions/lorvane-dictation",
        "usr/share/doc/lorvane-dictation/LICENSE",
        "usr/share/doc/lorvane-dictation/Bravura-OFL.txt",
        "usr/share/doc/lorvane-dictation/real-music-build-report.txt",
    };
    for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(Staged(f))) << f;

    // /usr/bin holds the two programs and nothing else (no data file beside them).
    std::set<std::string> programs;
    for (const auto& e : fs::directory_iterator(Staged("usr/bin"))) {
        programs.insert(e.path().filename().string());
        EXPECT_NE(fs::status(e.path()).permissions() & fs::perms::others_exec, fs::perms::none)
            << e.path();
    }
    EXPECT_EQ(programs, (std::set<std::string>{"lorvane", "lorvane-dictation"}));

    // Every mark icon the view draws.
    for (const auto& e : fs::directory_iterator(kSource / "resources/icons"))
        EXPECT_TRUE(fs::is_regular_file(Staged(kShare + "/resources/icons") / e.path().filename()))
            << e.path().filename();
}

TEST_F(InstallTree, TheLibraryIsWhereDefaultPathPointsAndTheProgramFindsIt) {
    // The browser's root is the installed library, named as it lies after installing.
    const std::string defaultPath = SlurpFile(Staged(kShare + "/DefaultPath.txt"));
    EXPECT_EQ(defaultPath, "/usr/share/lorvane-dictation/exercises\n");

    // Every exercise of the bundled library, compiled, with its folders; nothing else.
    std::set<std::string> expected, installed;
    const fs::path library = kSource / "exercises/library";
    for (const auto& e : fs::recursive_directory_iterator(library))
        if (e.path().extension() == ".lvs")
            expected.insert(fs::relative(e.path(), library).replace_extension(".lvq").string());
    // The real-music library as the build cut it, its sources beside its exercises, and its
    // credits (its build report is with the documents).
    const fs::path built = fs::path(LORVANE_BIN_DIR) / ".." / "exercises" / "library";
    for (const auto& e : fs::recursive_directory_iterator(built / "5 Real Music"))
        if (e.is_regular_file()) expected.insert(fs::relative(e.path(), built).string());
    expected.insert("5 Real Music - about the music.txt");
    const fs::path exercises = Staged(kShare + "/exercises");
    for (const auto& e : fs::recursive_directory_iterator(exercises))
        if (e.is_regular_file()) installed.insert(fs::relative(e.path(), exercises).string());
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(installed, expected);

    // The window program in PREFIX/bin reads DefaultPath.txt from PREFIX/share/lorvane-dictation;
    // in the build tree from beside itself.
    EXPECT_EQ(fs::path(ProgramDataFolder(Staged("usr/bin").string())),
              Staged(kShare).lexically_normal());
    EXPECT_EQ(ProgramDataFolder(LORVANE_BIN_DIR), LORVANE_BIN_DIR);
    EXPECT_EQ(ProgramDataFolder(Staged(kShare + "/exercises").string()),
              Staged(kShare + "/exercises").string());

    // The installed tool runs from the staged tree.
    const ProgramRun r = RunProgram({Staged("usr/bin/lorvane").string(), "--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("lorvane ") + LORVANE_VERSION + "\n");
}

TEST_F(InstallTree, DesktopEntryFileTypesAndMetadataAgree) {
    const std::string desktop =
        SlurpFile(Staged("usr/share/applications/lorvane-dictation.desktop"));
    const std::string mime = SlurpFile(Staged("usr/share/mime/packages/lorvane-dictation.xml"));
    const std::string meta =
        SlurpFile(Staged("usr/share/metainfo/org.lorvane.dictation.metainfo.xml"));

    // The file types: declared, opened by the desktop entry and announced to software centres.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(desktop, m, std::regex(R"(\nMimeType=([^\n]*))")));
    std::set<std::string> opened;
    for (const std::string& t : AllMatches(m[1].str(), R"(([^;]+);?)")) opened.insert(t);
    const std::set<std::string> declared = AsSet(AllMatches(mime, R"(<mime-type type="([^"]+)\")"));
    EXPECT_EQ(opened, declared);
    EXPECT_EQ(AsSet(AllMatches(meta, R"(<mediatype>([^<]+)</mediatype>)")), declared);
    for (const char* glob : {"*.lvq", "*.lvz", "*.musicxml", "*.mxl"})
        EXPECT_NE(mime.find(std::string("pattern=\"") + glob + "\""), std::string::npos) << glob;

    // The entry starts the installed program with its icon; the metadata names the entry and
    // both programs.
    EXPECT_NE(desktop.find("\nExec=lorvane-dictation "), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=lorvane-dictation\n"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">lorvane-dictation.desktop</launchable>"),
              std::string::npos);
    EXPECT_EQ(AsSet(AllMatches(meta, R"(<binary>([^<]+)</binary>)")),
              (std::set<std::string>{"lorvane", "lorvane-dictation"}));

    // The newest release named in the metadata and in the changelog is this version.
    const std::vector<std::string> releases = AllMatches(meta, R"(<release version="([^"]+)\")");
    ASSERT_FALSE(releases.empty());
    EXPECT_EQ(releases.front(), LORVANE_VERSION);
    // The Debian changelog's newest entry is this version with a Debian revision.
    const std::string changelog = SlurpFile(kSource / "debian/changelog");
    EXPECT_TRUE(std::regex_search(changelog.substr(0, changelog.find('\n')),
                                  std::regex(std::string("^lorvane-dictation \\(") +
                                             LORVANE_VERSION + "-[0-9]+\\) unstable; urgency=")))
        << changelog.substr(0, changelog.find('\n'));
}

TEST_F(InstallTree, TheDesktopsValidatorsAcceptTheInstalledFiles) {
    if (!HaveCommand("desktop-file-validate") || !HaveCommand("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed "
                        "(packages desktop-file-utils, appstream)";
    const ProgramRun desktop = RunProgram(
        {"desktop-file-validate", Staged("usr/share/applications/lorvane-dictation.desktop")});
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");
    // The metadata with the desktop entry it names, as a software centre reads them; pedantic
    // hints too, and with the network checks of every address it links.
    const ProgramRun tree =
        RunProgram({"appstreamcli", "validate-tree", "--pedantic", s_Root.string()});
    EXPECT_EQ(tree.status, 0) << tree.out << tree.err;
    EXPECT_EQ(tree.out.find("W:"), std::string::npos) << tree.out;
}

TEST_F(InstallTree, ManualPagesRenderWithoutWarningsAndDocumentEveryOption) {
    if (!HaveCommand("man")) GTEST_SKIP() << "man is not installed (package man-db)";
    // The options each program's usage names, which its page must describe.
    std::set<std::string> toolOptions =
        LongOptions(RunProgram({Staged("usr/bin/lorvane").string(), "--help"}).out);
    for (const char* command :
         {"dump", "compile", "evaluate", "render", "play", "edit", "import", "grade", "check"}) {
        const ProgramRun r = RunProgram({Staged("usr/bin/lorvane").string(), command, "--help"});
        for (const std::string& o : LongOptions(r.out)) toolOptions.insert(o);
    }
    const std::set<std::string> windowOptions = LongOptions(
        RunProgram({Staged("usr/bin/lorvane-dictation").string(), "--help"}, "env -u DISPLAY").out);
    ASSERT_TRUE(toolOptions.count("--exercise-path") && windowOptions.count("--no-splash"));

    for (const auto& [page, options] :
         {std::pair{std::string("lorvane"), toolOptions}, {"lorvane-dictation", windowOptions}}) {
        const std::string file = Staged("usr/share/man/man1/" + page + ".1.gz").string();
        const ProgramRun warnings =
            RunProgram({"sh", "-c", "man --warnings -l " + ShellWord(file) + " 2>&1 >/dev/null"},
                       "env MANWIDTH=80");
        EXPECT_EQ(warnings.out + warnings.err, "") << page;
        const ProgramRun text = RunProgram({"sh", "-c", "man -l " + ShellWord(file) + " | col -b"},
                                           "env LC_ALL=C MANWIDTH=200");
        EXPECT_NE(text.out.find("EXIT STATUS"), std::string::npos) << page;
        EXPECT_NE(text.out.find("LORVANE_SOUNDFONT"), std::string::npos) << page;
        for (const std::string& o : options)
            EXPECT_TRUE(std::regex_search(text.out, std::regex("(^|[^a-z-])" + o + "([^a-z-]|$)")))
                << page << " does not describe " << o;
    }
}

TEST_F(InstallTree, BashCompletesCommandsOptionsAndFilesByExtension) {
    if (!HaveBashCompletion()) GTEST_SKIP() << "bash-completion is not installed";
    const fs::path folder = s_Root / "work";
    fs::create_directories(folder / "class");
    for (const char* f : {"a.lvq", "b.lvz", "c.lvr", "d.lvs", "e.png", "f.txt", "g.mxl", "h.rntxt"})
        std::ofstream(folder / f) << "x";
    const auto complete = [&](const std::string& words) { return Complete(words, folder); };
    EXPECT_EQ(complete("lorvane re"), "render ");
    EXPECT_EQ(complete("lorvane --v"), "--version ");
    EXPECT_EQ(complete("lorvane render --a"), "--answer ");
    EXPECT_EQ(complete("lorvane play x.lvq --c"), "--click --compare --countoff ");
    EXPECT_EQ(complete("lorvane render ''"), "a.lvq class ");
    EXPECT_EQ(complete("lorvane render a.lvq --answer ''"), "b.lvz class ");
    EXPECT_EQ(complete("lorvane render a.lvq -o ''"), "class e.png ");
    EXPECT_EQ(complete("lorvane dump ''"), "a.lvq b.lvz c.lvr class ");
    EXPECT_EQ(complete("lorvane compile ''"), "class d.lvs ");
    EXPECT_EQ(complete("lorvane import ''"), "class g.mxl ");
    EXPECT_EQ(complete("lorvane import g.mxl --analysis ''"), "class f.txt h.rntxt ");
    EXPECT_EQ(complete("lorvane import g.mxl --mode ''"), "major minor ");
    EXPECT_EQ(complete("lorvane grade ''"), "class ");
    EXPECT_EQ(complete("lorvane check ''"), "a.lvq class d.lvs ");
    EXPECT_EQ(complete("lorvane generate ''"), "chorale melody rhythm two-part ");
    EXPECT_EQ(complete("lorvane generate melody --clef ''"), "alto bass treble ");
    EXPECT_EQ(complete("lorvane generate melody --level 3 -o ''"), "a.lvq class ");
    EXPECT_EQ(complete("lorvane practice ''"), "next status ");
    EXPECT_EQ(complete("lorvane practice --stay ''"), "off on ");
    EXPECT_EQ(complete("lorvane practice next t"), "two-part ");
    EXPECT_EQ(complete("lorvane-dictation ''"), "a.lvq b.lvz class ");
    EXPECT_EQ(complete("lorvane-dictation --no"), "--no-splash ");
}

TEST_F(InstallTree, BashCompletionOffersEveryCommandAndOptionTheHelpLists) {
    if (!HaveBashCompletion()) GTEST_SKIP() << "bash-completion is not installed";
    const std::string tool = Staged("usr/bin/lorvane").string();
    const std::string help = RunProgram({tool, "--help"}).out;
    // The commands: the first word of each line of the "Commands:" list.
    const std::string list =
        help.substr(help.find("Commands:"), help.find("Options:") - help.find("Commands:"));
    const std::set<std::string> commands = AsSet(AllMatches(list, R"(\n  ([a-z]+) )"));
    ASSERT_GE(commands.size(), 10u) << help;
    EXPECT_EQ(AsSet(Words(Complete("lorvane ''", s_Root))), commands);
    EXPECT_EQ(AsSet(Words(Complete("lorvane -", s_Root))),
              Options(help.substr(help.find("Options:"))));

    // Each command: every option its usage names, and --help.
    for (const std::string& command : commands) {
        std::set<std::string> options = Options(RunProgram({tool, command, "--help"}).out);
        options.insert("--help");
        EXPECT_EQ(AsSet(Words(Complete("lorvane " + command + " -", s_Root))), options) << command;
    }
    const std::string windowHelp =
        RunProgram({Staged("usr/bin/lorvane-dictation").string(), "--help"}, "env -u DISPLAY").out;
    ASSERT_TRUE(Options(windowHelp).count("--no-splash")) << windowHelp;
    EXPECT_EQ(AsSet(Words(Complete("lorvane-dictation -", s_Root))), Options(windowHelp));
}
