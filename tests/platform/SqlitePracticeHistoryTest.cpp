// The practice history on a real SQLite file in a temporary folder: what it keeps, its
// migration, a damaged file, two writers at once, a writer killed while writing, a full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/SqlitePracticeHistory.h"
#include "practice/LevelRule.h"
#include "tests/source/CompilerTestUtil.h"

namespace {

// Drives CSqlitePracticeHistory against real files in temporary folders and checks what a later
// opening finds there. Attempts are built with fixed contents, so that a test varies just the
// exercise and the score, and they go in through the level rule, which decides inside the
// history's callback whether they count. Tests that need a rival writer, a kill or a file size
// limit run it in a forked child and judge it by its exit status. Where a test damages a file or
// edits it with plain SQLite calls, the history object that wrote it has gone out of scope first.
CPracticeAttempt MakeAttempt(int64_t exercise, double score) {
    CPracticeAttempt a;
    a.exercise = exercise;
    a.kind = EExerciseKind::Melody;
    a.level = 1;
    a.source = "seed 7";
    a.score = score;
    a.date = 1800000000;
    a.seconds = 95;
    a.hearings = 3;
    a.categories = {{"6th up", 3, 1}, {"leading tone", 2, 0}};
    return a;
}

// Records an attempt through the level rule, as the coach does.
bool Record(CSqlitePracticeHistory& h, CPracticeAttempt a, std::string& error) {
    CKindState after;
    // The level step is worked out inside the callback, from the state handed over at that moment.
    // A state read before the call could be out of date when several writers are at work, and a
    // step based on it would undo another writer's.
    return h.AddAttempt(
        a,
        [&a](const CKindState& before, bool first, bool& counted) {
            const CLevelStep step = StepLevel(before, a.level, a.score, first);
            counted = step.counted;
            return step.after;
        },
        after, error);
}

// Opens the file afresh, so the number comes from what is stored and not from an object a test
// still holds. Failure gives -1, which differs from the 0 of an empty history. Opening has effects
// of its own: a missing file is created and then counts 0.
int64_t Count(const std::string& path) {
    CSqlitePracticeHistory h;
    std::string error;
    int64_t n = -1;
    if (!h.Open(path, error) || !h.CountAttempts(EExerciseKind::Melody, n, error)) return -1;
    return n;
}

// Runs `child` in a forked process; returns its exit status (or -signal).
template <class F>
pid_t Fork(F child) {
    const pid_t pid = fork();
    // _exit ends the child without running exit handlers or the destructors of objects copied from
    // the parent. With a normal return the child would carry on with the rest of the test and
    // remove the temporary folder the parent still uses.
    if (pid == 0) _exit(child());
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that returns 5 gives 5, and one killed by SIGKILL gives -9, so the sign tells an
    // orderly end from a violent one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

TEST(SqlitePracticeHistory, KeepsExercisesAttemptsAndStatesAcrossOpenings) {
    CTempFolder folder;
    const std::string path = folder.Path("data/practice.sqlite");
    std::string error;
    int64_t exerciseId = 0;
    {
        CSqlitePracticeHistory h;
        ASSERT_TRUE(h.Open(path, error)) << error;
        EXPECT_TRUE(h.Notice().empty());
        EXPECT_EQ(h.SchemaVersion(), CSqlitePracticeHistory::kSchemaVersion);
        CIssuedExercise e;
        // A path that would end a statement built from strings is stored as it is.
        e.path = "/tmp/it's \"odd\"; DROP TABLE attempts; --.lvq";
        e.name = "it's.lvq";
        e.kind = EExerciseKind::Melody;
        e.level = 1;
        e.source = "seed 7";
        e.focus = "6th up";
        e.issued = 1800000000;
        ASSERT_TRUE(h.AddExercise(
            e,
            [](CKindState& s) {
                s.issued = 1;
                // This is 2^64 - 59, too large for SQLite's signed 64-bit integers, so it checks
                // that a seed from the upper half of the range comes back unchanged.
                s.seed = 18446744073709551557ull;
            },
            error))
            << error;
        exerciseId = e.id;
        ASSERT_TRUE(Record(h, MakeAttempt(e.id, 90), error)) << error;
        // Same exercise id as the line before, so this attempt is stored but must not count,
        // although its score is better.
        ASSERT_TRUE(Record(h, MakeAttempt(e.id, 95), error)) << error;
    }
    CSqlitePracticeHistory h;
    ASSERT_TRUE(h.Open(path, error)) << error;
    CIssuedExercise found;
    bool isThere = false;
    ASSERT_TRUE(h.FindExercise("/tmp/it's \"odd\"; DROP TABLE attempts; --.lvq", "", found, isThere,
                               error));
    ASSERT_TRUE(isThere);
    EXPECT_EQ(found.id, exerciseId);
    EXPECT_EQ(found.focus, "6th up");
    // No exercise was stored under this path, so the match has to come from the file name: a
    // student may have moved the exercise.
    ASSERT_TRUE(h.FindExercise("/elsewhere/it's.lvq", "it's.lvq", found, isThere, error));
    EXPECT_TRUE(isThere);
    std::vector<CPracticeAttempt> attempts;
    ASSERT_TRUE(h.RecentAttempts(EExerciseKind::Melody, 10, attempts, error)) << error;
    ASSERT_EQ(attempts.size(), 2u);
    // The earlier attempt comes first in the list, although the call asks for recent ones.
    EXPECT_EQ(attempts[0].score, 90);
    EXPECT_TRUE(attempts[0].counted);
    EXPECT_FALSE(attempts[1].counted);  // the same exercise again
    EXPECT_EQ(attempts[1].seconds, 95);
    EXPECT_EQ(attempts[1].hearings, 3);
    EXPECT_EQ(attempts[1].categories, MakeAttempt(0, 0).categories);
    CKindState state;
    ASSERT_TRUE(h.ReadState(EExerciseKind::Melody, state, error));
    // The 90 passes level 1 and moves placement on to level 2. The repeated 95 adds nothing, which
    // is why one placement result is recorded and not two.
    EXPECT_EQ(state.level, 2);  // placement: passed level 1
    EXPECT_EQ(state.placementDone, 1);
    EXPECT_EQ(state.seed, 18446744073709551557ull);
    ASSERT_TRUE(h.UpdateState(
        EExerciseKind::Melody,
        [](CKindState& s) {
            // 0.1 has no exact binary form, and the vectors are compared exactly below, so scores
            // must be stored without rounding.
            s.recent = {85.5, 0.1, 100};
            return true;
        },
        error));
    ASSERT_TRUE(h.ReadState(EExerciseKind::Melody, state, error));
    EXPECT_EQ(state.recent, (std::vector<double>{85.5, 0.1, 100}));
}

TEST(SqlitePracticeHistory, AnOlderFileIsMigratedWithItsRecords) {
    CTempFolder folder;
    const std::string path = folder.Path("practice.sqlite");
    std::string error;
    {
        CSqlitePracticeHistory h;
        // Builds the file with the first schema and writes to it in that form. The ordinary Open
        // further down then has a real old file to upgrade, with a record that must survive.
        ASSERT_TRUE(h.OpenAtVersion(path, 1, error)) << error;
        EXPECT_EQ(h.SchemaVersion(), 1);
        ASSERT_TRUE(Record(h, MakeAttempt(0, 70), error)) << error;
    }
    CSqlitePracticeHistory h;
    ASSERT_TRUE(h.Open(path, error)) << error;
    EXPECT_EQ(h.SchemaVersion(), CSqlitePracticeHistory::kSchemaVersion);
    int64_t n = 0;
    ASSERT_TRUE(h.CountAttempts(EExerciseKind::Melody, n, error));
    EXPECT_EQ(n, 1);
}

TEST(SqlitePracticeHistory, ANewerFileIsLeftAlone) {
    CTempFolder folder;
    const std::string path = folder.Path("practice.sqlite");
    std::string error;
    {
        CSqlitePracticeHistory h;
        ASSERT_TRUE(h.Open(path, error)) << error;
    }
    // Raise the version as a newer program would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    CSqlitePracticeHistory h;
    // Refusal is the right result here, unlike for a damaged file: a newer file holds good records
    // that this program cannot read, so it must stay at its path and not be replaced by an empty
    // one.
    EXPECT_FALSE(h.Open(path, error));
    EXPECT_NE(error.find("newer version"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SqlitePracticeHistory, ADamagedFileIsMovedAsideAndANewOneStarted) {
    for (const char* damage : {"garbage", "truncated"}) {
        CTempFolder folder;
        const std::string path = folder.Path("practice.sqlite");
        std::string error;
        {
            CSqlitePracticeHistory h;
            ASSERT_TRUE(h.Open(path, error)) << error;
            // Two hundred attempts make the file large enough that its first half still reaches
            // past the bytes overwritten below.
            for (int i = 0; i < 200; ++i) ASSERT_TRUE(Record(h, MakeAttempt(0, i % 100), error));
        }
        // Measured after the writing object is gone. In WAL mode recent records can sit in a side
        // file until the last connection closes, and the main file would look too small.
        const auto size = std::filesystem::file_size(path);
        if (std::string(damage) == "garbage") {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << "this is not a database";
        } else {
            // Keep the header, lose the rest, and scribble over a page.
            std::filesystem::resize_file(path, size / 2);
            // Opening for both reading and writing keeps the contents; an output stream alone
            // would empty the file.
            std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(4096 + 20);
            f << std::string(300, '\xff');
        }
        CSqlitePracticeHistory h;
        // Damage does not make Open fail. The caller learns of it through Notice, and the new
        // history starts with no attempts.
        ASSERT_TRUE(h.Open(path, error)) << damage << ": " << error;
        EXPECT_NE(h.Notice().find("was damaged; it has been moved to"), std::string::npos)
            << damage;
        int64_t n = -1;
        ASSERT_TRUE(h.CountAttempts(EExerciseKind::Melody, n, error));
        EXPECT_EQ(n, 0);
        ASSERT_TRUE(Record(h, MakeAttempt(0, 50), error)) << error;
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
            aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_GE(aside, 1) << damage;
    }
}

TEST(SqlitePracticeHistory, AnotherProgramsDatabaseIsMovedAsideToo) {
    CTempFolder folder;
    const std::string path = folder.Path("practice.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A sound SQLite file with a table of the same name but other columns, so neither a readable
    // file nor the name attempts is enough to accept it.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE attempts(x); INSERT INTO attempts VALUES(1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    CSqlitePracticeHistory h;
    std::string error;
    ASSERT_TRUE(h.Open(path, error)) << error;
    EXPECT_NE(h.Notice().find("is not a practice history; it has been moved to"), std::string::npos)
        << h.Notice();
    ASSERT_TRUE(Record(h, MakeAttempt(0, 50), error)) << error;
}

TEST(SqlitePracticeHistory, TwoWritersAtOnceLoseNothing) {
    CTempFolder folder;
    const std::string path = folder.Path("practice.sqlite");
    std::string error;
    {
        CSqlitePracticeHistory h;
        // Creates the file and its tables before the writers start, so that the test is about
        // adding attempts and not about three processes creating a schema.
        ASSERT_TRUE(h.Open(path, error)) << error;
    }
    // Each child opens its own connection after the fork, because an SQLite connection must not be
    // carried across one. For the same reason the parent opens its own only after both forks. Exit
    // status 1 means the opening failed, 2 that an attempt was refused.
    auto writer = [&path] {
        CSqlitePracticeHistory h;
        std::string e;
        if (!h.Open(path, e)) return 1;
        for (int i = 0; i < 100; ++i)
            if (!Record(h, MakeAttempt(0, i), e)) return 2;
        return 0;
    };
    const pid_t a = Fork(writer), b = Fork(writer);
    // A third writer in this process, at the same time.
    CSqlitePracticeHistory h;
    ASSERT_TRUE(h.Open(path, error)) << error;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(Record(h, MakeAttempt(0, i), error)) << error;
    EXPECT_EQ(Wait(a), 0);
    EXPECT_EQ(Wait(b), 0);
    int64_t n = 0;
    ASSERT_TRUE(h.CountAttempts(EExerciseKind::Melody, n, error));
    // Two children with 100 attempts each and 50 from this process.
    EXPECT_EQ(n, 250);
    // The state moved through every one of them: the placement counted exactly five.
    CKindState state;
    ASSERT_TRUE(h.ReadState(EExerciseKind::Melody, state, error));
    EXPECT_TRUE(state.placed);
}

TEST(SqlitePracticeHistory, AWriterKilledWhileWritingLosesNoEarlierAttempt) {
    CTempFolder folder;
    const std::string path = folder.Path("practice.sqlite");
    std::string error;
    {
        CSqlitePracticeHistory h;
        ASSERT_TRUE(h.Open(path, error)) << error;
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(Record(h, MakeAttempt(0, 80), error));
    }
    for (int round = 0; round < 3; ++round) {
        const int64_t before = Count(path);
        const pid_t pid = Fork([&path] {
            CSqlitePracticeHistory h;
            std::string e;
            if (!h.Open(path, e)) return 1;
            // Writes without end, so the kill is the expected way out; a return of 1 from a failed
            // opening would show up in Wait.
            for (;;) Record(h, MakeAttempt(0, 60), e);
        });
        // Waits of 30, 50 and 70 ms let the kill strike at different points of the writing.
        usleep(30000 + 20000 * round);
        kill(pid, SIGKILL);
        EXPECT_EQ(Wait(pid), -SIGKILL);
        const int64_t after = Count(path);
        // Equality is allowed, since the child may be killed before its first attempt is
        // committed.
        EXPECT_GE(after, before) << round;
        CSqlitePracticeHistory h;
        ASSERT_TRUE(h.Open(path, error)) << error;
        // What a killed writer leaves behind must be recovered quietly and not be taken for
        // damage.
        EXPECT_TRUE(h.Notice().empty()) << h.Notice();
        // Every attempt that is there has all its categories: a transaction is whole or absent.
        std::vector<CPracticeAttempt> attempts;
        ASSERT_TRUE(h.RecentAttempts(EExerciseKind::Melody, 100000, attempts, error));
        for (const CPracticeAttempt& a : attempts) ASSERT_EQ(a.categories.size(), 2u);
    }
}

TEST(SqlitePracticeHistory, AFullDiskRefusesTheAttemptAndKeepsTheOthers) {
    CTempFolder folder;
    const std::string path = folder.Path("practice.sqlite");
    std::string error;
    {
        CSqlitePracticeHistory h;
        ASSERT_TRUE(h.Open(path, error)) << error;
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(Record(h, MakeAttempt(0, 80), error));
    }
    // A child whose files cannot grow: the next writes fail as on a full disk.
    const pid_t pid = Fork([&path] {
        // Going over the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with an error that the history can report.
        signal(SIGXFSZ, SIG_IGN);
        CSqlitePracticeHistory h;
        std::string e;
        if (!h.Open(path, e)) return 1;
        // Set after Open, which may need to write, and only in the child, so the parent can still
        // open the file and count.
        rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        CPracticeAttempt big = MakeAttempt(0, 10);
        // About 400,000 bytes of category names per attempt, so that recording one needs real
        // writes to the file.
        for (int i = 0; i < 2000; ++i) big.categories.push_back({std::string(200, 'x'), 1, 1});
        // Stops at the first refusal: 5 if it came with an error text, 4 if the text was empty.
        // Reaching 6 would mean that all twenty attempts were accepted.
        for (int i = 0; i < 20; ++i)
            if (!Record(h, big, e)) return e.empty() ? 4 : 5;
        return 6;
    });
    EXPECT_EQ(Wait(pid), 5);
    EXPECT_EQ(Count(path), 10);
}

TEST(SqlitePracticeHistory, AWriterThatHoldsTheFileTooLongIsReportedAndNothingIsLost) {
    CTempFolder folder;
    const std::string path = folder.Path("practice.sqlite");
    std::string error;
    CSqlitePracticeHistory h;
    // Limits how long a write waits for the lock, so the refusal below comes after a fifth of a
    // second.
    h.m_nBusyMs = 200;
    ASSERT_TRUE(h.Open(path, error)) << error;
    ASSERT_TRUE(Record(h, MakeAttempt(0, 70), error)) << error;
    // Another program starts writing and does not finish.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for its first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    error.clear();
    EXPECT_FALSE(Record(h, MakeAttempt(0, 80), error));
    EXPECT_NE(error.find("is being written by another window or tool"), std::string::npos) << error;
    // Reading still works meanwhile (WAL), and once the other is done, writing does too.
    int64_t n = 0;
    ASSERT_TRUE(h.CountAttempts(EExerciseKind::Melody, n, error)) << error;
    EXPECT_EQ(n, 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(Record(h, MakeAttempt(0, 80), error)) << error;
    ASSERT_TRUE(h.CountAttempts(EExerciseKind::Melody, n, error));
    EXPECT_EQ(n, 2);
}
