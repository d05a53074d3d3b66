// lorvane import under memory pressure: the peak memory of the process is measured
// (wait4's maximum resident set) and its address space limited (RLIMIT_AS) as `ulimit -v`
// would. Hostile files are refused within a bounded memory; a large score of the kind
// notation programs write is read within ten times its size; running out of memory ends
// the command with the program's message and exit code 2, never with an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace {
struct Measured {
    int status = -1;    // exit status, -1 when ended by a signal
    int signal = 0;     // the signal that ended it
    long maxRssKb = 0;  // the most memory it held
    std::string out;    // standard output and error
};

// Runs lorvane with arguments, optionally with its address space limited to `limitKb`.
Measured RunMeasured(const std::vector<std::string>& args, long limitKb = 0) {
    Measured m;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return m;
    const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (limitKb > 0) {
            const rlimit limit{static_cast<rlim_t>(limitKb) * 1024,
                               static_cast<rlim_t>(limitKb) * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) m.out.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int st = 0;
    rusage usage{};
    if (::wait4(pid, &st, 0, &usage) != pid) return m;
    m.maxRssKb = usage.ru_maxrss;
    if (WIFEXITED(st)) m.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) m.signal = WTERMSIG(st);
    return m;
}

std::string Hostile(const std::string& name) {
    return std::string(LORVANE_TEST_DATA) + "/musicxml/hostile/" + name;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

constexpr long kMaxImportKb = 512 * 1024;    // the most an import may take, in KiB
constexpr long kUnpackedKb = 127 * 1024;     // what the flood files unpack to
constexpr long kSmallAddressSpace = 250000;  // KiB: room to start, not to read a flood

class ImportMemory : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
        if (!std::filesystem::exists(std::string(LORVANE_BIN_DIR) + "/lorvane"))
            GTEST_SKIP() << "no lorvane";
    }
    CToolFolder m_Folder;
};

// A melody as a notation program writes it: every note with its place, voice, type and
// stem, indented; 10000 measures of four quarter notes, about 10 MB.
std::string LargeMelody() {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n"
        "  <part-list>\n    <score-part id=\"P1\">\n      <part-name>Melody</part-name>\n"
        "      </score-part>\n    </part-list>\n  <part id=\"P1\">\n";
    const char* steps = "CDEFGAB";
    for (int m = 1; m <= 10000; ++m) {
        s += "    <measure number=\"" + std::to_string(m) + "\" width=\"210.50\">\n";
        if (m == 1)
            s += "      <attributes>\n        <divisions>1</divisions>\n        <time>\n"
                 "          <beats>4</beats>\n          <beat-type>4</beat-type>\n"
                 "          </time>\n        <clef>\n          <sign>G</sign>\n"
                 "          <line>2</line>\n          </clef>\n        </attributes>\n";
        for (int i = 0; i < 4; ++i)
            s += std::string("      <note default-x=\"") + std::to_string(20 + 45 * i) +
                 ".25\" default-y=\"-20.00\">\n        <pitch>\n          <step>" +
                 steps[(m + i) % 7] +
                 "</step>\n          <octave>4</octave>\n          </pitch>\n"
                 "        <duration>1</duration>\n        <voice>1</voice>\n"
                 "        <type>quarter</type>\n        <stem>up</stem>\n        </note>\n";
        s += "      </measure>\n";
    }
    return s + "    </part>\n  </score-partwise>\n";
}

// As many notes as an import reads, each in as few bytes as a note can be written: 10000
// measures of 32 thirty-second notes, about 26 MB that take some 200 MB to read.
std::string DenseNotes() {
    std::string s =
        "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part "
        "id=\"P1\"><part-name>M</part-name></score-part></part-list><part id=\"P1\">";
    const std::string note =
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration></note>";
    for (int m = 1; m <= 10000; ++m) {
        s += "<measure number=\"" + std::to_string(m) + "\">";
        if (m == 1)
            s += "<attributes><divisions>8</divisions><time><beats>4</beats><beat-type>4"
                 "</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
        for (int i = 0; i < 32; ++i) s += note;
        s += "</measure>";
    }
    return s + "</part></score-partwise>";
}
}  // namespace

// 127 MiB of empty elements and 127 MiB of line breaks, each in a 130 KB archive.
TEST_F(ImportMemory, FloodsAreRefusedWithinBoundedMemory) {
    struct Case {
        const char* file;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"markup-flood.mxl", 2, "the score holds too many XML elements to be read"},
        {"newline-flood.mxl", 1, "the score has no parts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = m_Folder.Path("out.lvq");
        Measured m = RunMeasured({"import", Hostile(c.file), "-o", out});
        EXPECT_EQ(m.status, c.status) << m.out;
        EXPECT_NE(m.out.find(c.message), std::string::npos) << m.out;
        EXPECT_LT(m.maxRssKb, kMaxImportKb);
        EXPECT_LT(m.maxRssKb, 10 * kUnpackedKb);
        EXPECT_FALSE(std::filesystem::exists(out));
        // With 1.5 GB of address space, as a small machine has, the same answer.
        m = RunMeasured({"import", Hostile(c.file), "-o", out}, 1500000);
        EXPECT_EQ(m.signal, 0) << m.out;
        EXPECT_EQ(m.status, c.status) << m.out;
    }
}

TEST_F(ImportMemory, ALargeScoreIsReadWithinTenTimesItsSize) {
    const std::string score = m_Folder.Write("large.musicxml", LargeMelody());
    const long sizeKb = static_cast<long>(std::filesystem::file_size(score) / 1024);
    ASSERT_GT(sizeKb, 8 * 1024);
    const std::string out = m_Folder.Path("large.lvq");
    const Measured m = RunMeasured({"import", score, "-o", out});
    ASSERT_EQ(m.status, 0) << m.out;
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_LT(m.maxRssKb, 10 * sizeKb);
    EXPECT_LT(m.maxRssKb, kMaxImportKb);
}

// Too little memory to read what is asked: the command says so and ends with code 2.
TEST_F(ImportMemory, RunningOutOfMemoryEndsWithTheProgramsMessage) {
    const std::string dense = m_Folder.Write("dense.musicxml", DenseNotes());
    for (const std::string& score : {Hostile("markup-flood.mxl"), dense}) {
        SCOPED_TRACE(score);
        const std::string out = m_Folder.Path("out.lvq");
        const Measured m = RunMeasured({"import", score, "-o", out}, kSmallAddressSpace);
        EXPECT_EQ(m.signal, 0) << m.out;
        EXPECT_EQ(m.status, 2) << m.out;
        EXPECT_NE(Lower(m.out).find("memory"), std::string::npos) << m.out;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
