// A report in a folder several users share (a class folder of mode 0770): whoever records
// results in it, the report keeps its owner's access and its group, or the writer refuses
// and keeps his records beside it. The users are played by child processes that take other
// user and group ids, so these tests need the superuser.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "notation/FileIO.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"
#include "progress/ReportLock.h"
#include "tests/progress/TempFolder.h"

namespace fs = std::filesystem;

namespace {
// Ids no account of the system has: the system knows nothing of these users' groups.
constexpr gid_t kClass = 64100;
struct CUser {
    const char* name;
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
const CUser kAnna{"anna", 64001, 64001, {64001, kClass}};
const CUser kTeacher{"teacher", 64002, 64002, {64002, kClass}};
const CUser kOutsider{"outsider", 64003, 64003, {64003}};

// Runs f in a child process as the user (with umask 077, the strictest a user may have);
// f's result is the child's exit status, 99 when the user could not be taken on.
int AsUser(const CUser& user, const std::function<int()>& f) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setgid(user.gid) != 0 ||
            ::setuid(user.uid) != 0)
            ::_exit(99);
        ::umask(077);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// Records one result in the report: 0 when saved, 1 when kept beside it, 2 when not at all.
int RecordResult(const std::string& path, const std::string& exercise) {
    CProgressReport report;
    if (!report.AttachFile(path)) return 3;
    report.AppendRecord(std::make_unique<CProgressNode>(exercise, 80, 1000, "pitch"));
    const bool saved = report.Save();
    const bool kept = !saved && !report.HasUnsavedChanges();
    report.m_FilePath.clear();
    return saved ? 0 : kept ? 1 : 2;
}

// How many records the report holds as the user reads it; 255 when he cannot read it.
int RecordsAsSeenBy(const CUser& user, const std::string& path) {
    return AsUser(user, [&] {
        std::vector<uint8_t> bytes;
        CProgressReport::Records records;
        if (!ReadInputFile(path, bytes).Ok() ||
            !CProgressReport::ReadBytes(bytes.data(), bytes.size(), records))
            return 255;
        return static_cast<int>(records.size());
    });
}

class ReportOwnership : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "other users are played by the superuser";
        // The class folder: its group may write in it, no one else may enter.
        fs::permissions(m_Dir.Path(), fs::perms(0755));
        ASSERT_EQ(::mkdir(m_Folder.c_str(), 0770), 0);
        ASSERT_EQ(::chown(m_Folder.c_str(), 0, kClass), 0);
        ASSERT_EQ(::chmod(m_Folder.c_str(), 0770), 0);
    }
    // The report with one record, owned as given.
    void MakeReport(uid_t owner, gid_t group, mode_t mode) {
        CProgressReport r;
        r.AppendRecord(std::make_unique<CProgressNode>("/lib/first.lvq", 70, 900, "pitch"));
        WriteFileBytes(m_Path, r.WriteBytes());
        ASSERT_EQ(::chown(m_Path.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(m_Path.c_str(), mode), 0);
    }
    struct stat Status() const {
        struct stat st {};
        ::stat(m_Path.c_str(), &st);
        return st;
    }

    CTempFolder m_Dir;
    std::string m_Folder = m_Dir / "class";
    std::string m_Path = m_Folder + "/anna.lvr";
    CScriptedPrompts m_Prompts;
    CPromptsScope m_Scope{&m_Prompts};
};
}  // namespace

// Another writer's copy of the report keeps its group and mode (and, written by the superuser,
// its owner), so that its owner still reads and writes it; and so does the owner's own.
TEST_F(ReportOwnership, EveryWriterLeavesTheOwnerHisReportAndTheGroupTheirs) {
    struct Case {
        const char* what;
        std::optional<CUser> writer;  // none: the superuser
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool ownerKept;  // the file still belongs to anna afterwards
        bool groupKept;
        mode_t folder = 0770;
    } cases[] = {
        {"the teacher records into a student's report", kTeacher, kAnna.uid, kClass, 0660, false,
         true},
        {"the student saves her own report of the class's group", kAnna, kAnna.uid, kClass, 0640,
         true, true},
        {"the superuser records into a report only its owner may read", std::nullopt, kAnna.uid,
         kAnna.gid, 0600, true, true},
        // Written through the permissions everyone has: the writer cannot give the copy the
        // group, but everyone keeps what the file gave them.
        {"a user outside the group writes a report everyone may write", kOutsider, kAnna.uid,
         kClass, 0666, false, false, 0777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(m_Folder.c_str(), c.folder), 0);
        MakeReport(c.owner, c.group, c.mode);
        const int written =
            c.writer ? AsUser(*c.writer, [&] { return RecordResult(m_Path, "/lib/second.lvq"); })
                     : RecordResult(m_Path, "/lib/second.lvq");
        ASSERT_EQ(written, 0);
        const struct stat st = Status();
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid == kAnna.uid, c.ownerKept);
        EXPECT_EQ(st.st_gid == c.group, c.groupKept);
        // The student reads her report and records her next result in it.
        EXPECT_EQ(RecordsAsSeenBy(kAnna, m_Path), 2);
        EXPECT_EQ(AsUser(kAnna, [&] { return RecordResult(m_Path, "/lib/third.lvq"); }), 0);
        EXPECT_EQ(RecordsAsSeenBy(kAnna, m_Path), 3);
        EXPECT_EQ(Status().st_mode & 07777, c.mode);
        if (c.groupKept) {
            EXPECT_EQ(Status().st_gid, c.group);
        }
        fs::remove(m_Path);
    }
    EXPECT_TRUE(KeptFiles(m_Folder).empty());
}

// A report whose owner the system knows to be outside its group: the teacher's copy would
// belong to the teacher and give the owner only what everyone gets (nothing), so the teacher
// does not replace it and keeps his record beside it, where the owner's group may read it.
TEST_F(ReportOwnership, AWriterWhoseCopyWouldLockTheOwnerOutRefusesAndKeepsHisRecords) {
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "the system has no user \"nobody\"";
    MakeReport(nobody->pw_uid, kClass, 0660);
    const std::vector<uint8_t> before = ReadFileBytes(m_Path);

    EXPECT_EQ(AsUser(kTeacher, [&] { return RecordResult(m_Path, "/lib/second.lvq"); }), 1);
    EXPECT_EQ(ReadFileBytes(m_Path), before);
    EXPECT_EQ(Status().st_uid, nobody->pw_uid);
    const std::vector<std::string> kept = KeptFiles(m_Folder);
    ASSERT_EQ(kept.size(), 1u);
    struct stat side {};
    ASSERT_EQ(::stat(kept[0].c_str(), &side), 0);
    EXPECT_EQ(side.st_gid, kClass);
    EXPECT_EQ(side.st_mode & 07777, 0660u);
    // The superuser (or the owner) takes the record in later.
    CProgressReport report;
    report.AttachFile(m_Path);
    EXPECT_EQ(report.m_Records.size(), 2u);
    EXPECT_TRUE(report.MergeKept());
    EXPECT_EQ(Status().st_uid, nobody->pw_uid);
    EXPECT_EQ(Status().st_gid, kClass);
    EXPECT_TRUE(KeptFiles(m_Folder).empty());
    report.m_FilePath.clear();
}

// A writer of another user that died while it held the report's lock left the lock file
// behind, made under the strictest umask: the owner can still take the lock and write.
TEST_F(ReportOwnership, ALockFileLeftByAnotherUsersWriterDoesNotStopTheOwner) {
    MakeReport(kAnna.uid, kClass, 0660);
    EXPECT_EQ(AsUser(kTeacher,
                     [&] {
                         // Never released: the process ends holding it, as a killed writer does.
                         auto* lock = new CReportLock(m_Path);
                         return lock->Locked() ? 0 : 1;
                     }),
              0);
    ASSERT_TRUE(fs::exists(CReportLock::LockPath(m_Path)));
    EXPECT_EQ(AsUser(kAnna, [&] { return RecordResult(m_Path, "/lib/second.lvq"); }), 0);
    EXPECT_EQ(RecordsAsSeenBy(kAnna, m_Path), 2);
}
