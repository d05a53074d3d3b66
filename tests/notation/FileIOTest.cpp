// The shared input reader and atomic writer: what they refuse (folders, devices, pipes,
// sockets, links to them, files past the limit), how a write replaces a file, and that a
// writer killed in the middle leaves the old file whole and no lasting temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "notation/FileIO.h"

namespace fs = std::filesystem;

namespace {

class FileIOTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lorvane-fileio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every name in the test folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_Dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_Dir;
};

// A process id that no running process has.
pid_t DeadPid() {
    for (pid_t pid = 4000000; pid > 1000; --pid)
        if (::kill(pid, 0) != 0 && errno == ESRCH) return pid;
    return 0;
}

TEST_F(FileIOTest, InputFilesThatAreNotRegularAreRefusedAtOnce) {
    Put(Path("plain.lvq"), "abc");
    ASSERT_EQ(::mkfifo(Path("pipe.lvq").c_str(), 0600), 0);
    fs::create_directory(Path("folder.lvr"));
    fs::create_symlink("/dev/zero", Path("zero-link.lvq"));
    fs::create_symlink("/dev/full", Path("full-link.lvr"));
    fs::create_symlink(Path("nowhere"), Path("dangling.lvq"));
    fs::create_symlink(Path("plain.lvq"), Path("plain-link.lvq"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = Path("sock.lvq");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        std::string path;
        EFileProblem problem;
        std::string inMessage;
    };
    const std::vector<Case> cases = {
        {Path("plain.lvq"), EFileProblem::None, ""},
        {Path("plain-link.lvq"), EFileProblem::None, ""},
        {Path("pipe.lvq"), EFileProblem::NotRegular, "not a file"},
        {"/dev/zero", EFileProblem::NotRegular, "not a file"},
        {"/dev/full", EFileProblem::NotRegular, "not a file"},
        {Path("zero-link.lvq"), EFileProblem::NotRegular, "a device, a pipe or a socket"},
        {Path("full-link.lvr"), EFileProblem::NotRegular, "a device, a pipe or a socket"},
        {Path("sock.lvq"), EFileProblem::NotRegular, "not a file"},
        {Path("folder.lvr"), EFileProblem::Folder, "This is a folder, not a file."},
        {Path("dangling.lvq"), EFileProblem::NotFound, "Cannot find this file."},
        {Path("missing.lvq"), EFileProblem::NotFound, "Cannot find this file."},
        {Path("plain.lvq/inside"), EFileProblem::NotFound, "Cannot find this file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes = {9, 9};
        const CFileResult r = ReadInputFile(c.path, bytes);
        EXPECT_EQ(r.m_Problem, c.problem) << r.Reason();
        if (c.problem == EFileProblem::None) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
            continue;
        }
        EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 9})) << "a refused read leaves the bytes";
        std::string error;
        EXPECT_FALSE(ReadWholeFile(c.path, bytes, &error));
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    ::close(sock);
}

TEST_F(FileIOTest, InputFilesPastTheLimitAreRefusedAndEmptyOnesRead) {
    Put(Path("ten.txt"), "0123456789");
    Put(Path("empty.txt"), "");
    std::vector<uint8_t> bytes = {1};
    EXPECT_TRUE(ReadInputFile(Path("empty.txt"), bytes).Ok());
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ReadInputFile(Path("ten.txt"), bytes, 10).Ok());
    EXPECT_EQ(bytes.size(), 10u);
    const CFileResult r = ReadInputFile(Path("ten.txt"), bytes, 9);
    EXPECT_EQ(r.m_Problem, EFileProblem::TooLarge);
    EXPECT_EQ(bytes.size(), 10u);
    // A sparse file past the program's own limit is refused without being read.
    {
        std::ofstream big(Path("big.lvr"), std::ios::binary);
        big.seekp(static_cast<std::streamoff>(kMaxInputFileBytes));
        big.put('x');
    }
    std::string error;
    EXPECT_FALSE(ReadWholeFile(Path("big.lvr"), bytes, &error));
    EXPECT_NE(error.find("larger than 256 MB"), std::string::npos) << error;
}

TEST_F(FileIOTest, WritingReplacesTheFileByRenameAndKeepsItsPermissions) {
    Put(Path("out.png"), "old");
    ASSERT_EQ(::chmod(Path("out.png").c_str(), 0640), 0);
    fs::create_hard_link(Path("out.png"), Path("old-inode"));
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(Path("out.png"), std::vector<uint8_t>{'n', 'e', 'w'}, &error))
        << error;
    EXPECT_EQ(Get(Path("out.png")), "new");
    // The old file was never opened for writing: a second name of it still has its bytes.
    EXPECT_EQ(Get(Path("old-inode")), "old");
    struct stat st {};
    ASSERT_EQ(::stat(Path("out.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"old-inode", "out.png"}));

    // Through a link the file it names is replaced and the link stays a link.
    fs::create_symlink(Path("out.png"), Path("link.png"));
    ASSERT_TRUE(WriteFileAtomic(Path("link.png"), std::vector<uint8_t>{'v', '3'}, &error));
    EXPECT_TRUE(fs::is_symlink(Path("link.png")));
    EXPECT_EQ(Get(Path("out.png")), "v3");

    // A new file in the current folder, named without a folder.
    const fs::path here = fs::current_path();
    fs::current_path(m_Dir);
    EXPECT_TRUE(WriteFileAtomic("bare.wav", std::vector<uint8_t>{'w'}, &error)) << error;
    fs::current_path(here);
    EXPECT_EQ(Get(Path("bare.wav")), "w");
}

TEST_F(FileIOTest, WritingRefusesFoldersDevicesAndPipesAndLeavesThemAlone) {
    fs::create_directory(Path("folder.lvr"));
    ASSERT_EQ(::mkfifo(Path("pipe.wav").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", Path("null-link.png"));
    fs::create_symlink("/dev/full", Path("full-link.lvr"));
    struct Case {
        std::string path;
        EFileProblem problem;
    };
    const std::vector<Case> cases = {
        {Path("folder.lvr"), EFileProblem::Folder},
        {Path("folder.lvr/"), EFileProblem::Folder},
        {Path("pipe.wav"), EFileProblem::NotRegular},
        {Path("null-link.png"), EFileProblem::NotRegular},
        {Path("full-link.lvr"), EFileProblem::NotRegular},
        {"/dev/null", EFileProblem::NotRegular},
        {Path("no-such-folder/out.lvz"), EFileProblem::NotFound},
    };
    const uint8_t data[] = {1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReplaceFileAtomically(c.path, data, sizeof data).m_Problem, c.problem);
    }
    EXPECT_TRUE(fs::is_directory(Path("folder.lvr")));
    EXPECT_TRUE(fs::is_fifo(Path("pipe.wav")));
    EXPECT_TRUE(fs::is_symlink(Path("null-link.png")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.lvr", "full-link.lvr", "null-link.png",
                                                 "pipe.wav"}));
    if (::geteuid() != 0) {
        // A file the user may not write is not replaced, although its folder would allow it.
        Put(Path("locked.lvr"), "keep");
        ::chmod(Path("locked.lvr").c_str(), 0444);
        EXPECT_EQ(ReplaceFileAtomically(Path("locked.lvr"), data, sizeof data).m_nErrno, EACCES);
        EXPECT_EQ(Get(Path("locked.lvr")), "keep");
    }
}

TEST_F(FileIOTest, TemporaryFilesOfDeadWritersGoOnTheFirstWriteIntoTheirFolder) {
    const pid_t dead = DeadPid();
    ASSERT_NE(dead, 0);
    const std::string d = std::to_string(dead);
    const std::string live = std::to_string(::getppid());
    Put(Path("ex.lvq"), "old");
    // Left by killed writers of ex.lvq, of this version and of earlier ones.
    Put(Path(".ex.lvq." + d + "-0.lvtmp"), "partial");
    Put(Path(".ex.lvq." + d + "-17.lvtmp"), "partial");
    Put(Path("ex.lvq.tmp-" + d), "partial");
    // Another target's, left by a dead writer too.
    Put(Path(".other.lvq." + d + "-0.lvtmp"), "partial");
    // Not theirs to remove: a running writer's file and look-alikes.
    const std::vector<std::string> kept = {".ex.lvq." + live + "-0.lvtmp", "ex.lvq.tmp-" + d + "x",
                                           ".ex.lvq.x" + d + "-0.lvtmp", "ex.lvq.tmp-"};
    for (const std::string& name : kept) Put(Path(name), "x");
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(Path("ex.lvq"), std::vector<uint8_t>{'n'}, &error)) << error;
    std::vector<std::string> expected = kept;
    expected.push_back("ex.lvq");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    // Later writes do not read the folder again: what is left there now stays.
    Put(Path(".ex.lvq." + d + "-3.lvtmp"), "partial");
    ASSERT_TRUE(WriteFileAtomic(Path("ex.lvq"), std::vector<uint8_t>{'m'}, &error)) << error;
    EXPECT_TRUE(fs::exists(Path(".ex.lvq." + d + "-3.lvtmp")));

    // Lists shown to the user leave temporary files out, and only them.
    for (const std::string& name :
         {".ex.lvq." + live + "-0.lvtmp", "ex.lvq.tmp-" + d, std::string(".a.lvr.1-2.lvtmp")})
        EXPECT_TRUE(IsTemporaryFileName(name)) << name;
    for (const std::string& name :
         {std::string("ex.lvq"), std::string("x.lvtmp"), std::string("ex.lvq.tmp-"),
          "ex.lvq.tmp-" + d + "x", std::string("Four-Part Chorales.lvq"), std::string(".lvtmp")})
        EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

// Writes `bytes` over `path` in a child process and kills the child with SIGKILL at the
// given moment; returns whether the child was still writing when it was killed.
bool KillWriterMidWay(const std::string& path, const std::vector<uint8_t>& bytes,
                      const std::string& folder, int delayMicros) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::string error;
        WriteFileAtomic(path, bytes, &error);
        ::_exit(0);
    }
    // The child is writing while it holds open a file of the folder with some bytes in it:
    // its unnamed temporary file (shown as "FOLDER/#INODE (deleted)") or a named one.
    auto tempExists = [&] {
        std::error_code ec;
        const fs::path fds = "/proc/" + std::to_string(child) + "/fd";
        for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code linkEc;
            const std::string to = fs::read_symlink(it->path(), linkEc).string();
            if (linkEc || to.rfind(folder + "/", 0) != 0) continue;
            struct stat st {};
            if (::stat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
                return true;
        }
        return false;
    };
    if (delayMicros < 0) {
        // Until the temporary file holds some bytes (or the child is gone).
        for (int i = 0; i < 200000 && !tempExists(); ++i) {
            if (::waitpid(child, nullptr, WNOHANG) == child) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
    }
    const bool writing = tempExists();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && writing;
}

TEST_F(FileIOTest, AWriterKilledMidWayLeavesTheOldFileWhole) {
    const std::string target = Path("report.lvr");
    const std::string old(4096, 'o');
    const std::vector<uint8_t> fresh(48u << 20, 'n');
    // Moments of the kill in microseconds after the start; -1: once the temporary file
    // holds bytes, i.e. in the middle of the write.
    const std::vector<int> moments = {-1, 0, 200, 2000, 10000, 30000, -1};
    bool killedMidWrite = false;
    for (int moment : moments) {
        SCOPED_TRACE(moment);
        Put(target, old);
        killedMidWrite = KillWriterMidWay(target, fresh, m_Dir, moment) || killedMidWrite;
        // Either the old file or the complete new one; never anything in between.
        const auto size = fs::file_size(target);
        if (size == old.size()) {
            EXPECT_EQ(Get(target), old);
        } else {
            EXPECT_EQ(size, fresh.size());
        }
        // The next write of the same target removes what the dead writer left.
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(target, std::vector<uint8_t>{'x'}, &error)) << error;
        EXPECT_EQ(Names(), std::vector<std::string>{"report.lvr"});
    }
    EXPECT_TRUE(killedMidWrite) << "no kill landed while the temporary file was being written";
}

}  // namespace
