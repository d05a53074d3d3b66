// Loading and saving the report file: messages, damaged files and their backups,
// safe replacement of the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include "notation/Dialogs.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"
#include "tests/progress/TempFolder.h"

namespace fs = std::filesystem;

namespace {
// Builds the file image of a one-record report in memory, with no disk involved. The time 1000 and
// the option "pitch" are fixed, so two calls with equal arguments describe the same record.
std::vector<uint8_t> OneRecordBytes(const std::string& exercise, double score) {
    CProgressReport r;
    r.AppendRecord(std::make_unique<CProgressNode>(exercise, score, 1000, "pitch"));
    return r.WriteBytes();
}

// Fixture members outlive the locals of a test body, so a report that saves itself on destruction
// still finds the folder and the scripted prompts in place.
class ReportFile : public ::testing::Test {
  protected:
    // Attaches a fresh report to the file (as the tool does) and returns it.
    std::unique_ptr<CProgressReport> Open(const std::string& path) {
        auto report = std::make_unique<CProgressReport>();
        report->AttachFile(path);
        return report;
    }

    CTempFolder m_Dir;
    CScriptedPrompts m_Prompts;
    // Takes the address of m_Prompts, so it must stay declared after it: members are destroyed in
    // reverse order, and the scope has to end before the prompts it points to.
    CPromptsScope m_Scope{&m_Prompts};
};
}  // namespace

TEST_F(ReportFile, NewReportCreatesAnEmptyFileAndSavesRecords) {
    const std::string path = m_Dir / "anna.lvr";
    {
        // The inner block destroys the first report before the file is opened again, so the second
        // one sees only what reached the disk.
        auto report = Open(path);
        EXPECT_EQ(report->m_bNew, 1);
        EXPECT_EQ(report->m_Name, "anna");
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::file_size(path), 0u);
        report->AddResult("/ex/one.lvq", 80.0, "pitch, rhythm");
        EXPECT_TRUE(report->Save());
    }
    auto again = Open(path);
    EXPECT_EQ(again->m_bNew, 0);
    ASSERT_EQ(again->m_Records.size(), 1u);
    EXPECT_EQ(again->m_Records[0]->m_Exercise, "/ex/one.lvq");
    EXPECT_EQ(again->m_Records[0]->m_dScore, 80.0);
    EXPECT_EQ(again->m_Records[0]->m_Options, "pitch, rhythm");
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
    // Saving leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir.Path()), fs::directory_iterator()), 1);
}

// No Save call appears here: the write comes from the report's destructor when the block ends. The
// expected bytes are therefore taken while the report still exists.
TEST_F(ReportFile, DestructionSavesTheReport) {
    const std::string path = m_Dir / "b.lvr";
    std::vector<uint8_t> expected;
    {
        auto report = Open(path);
        report->AppendRecord(std::make_unique<CProgressNode>("x", 1, 2, "y"));
        expected = report->WriteBytes();
    }
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// The extension is cut from the name only on an exact, case-sensitive match: "anna.lvr" gives
// "anna", while "Bob.LVR" stays whole.
TEST_F(ReportFile, NameKeepsAnExtensionOfOtherCase) {
    WriteFileBytes(m_Dir / "Bob.LVR", {});
    auto report = Open(m_Dir / "Bob.LVR");
    EXPECT_EQ(report->m_Name, "Bob.LVR");
}

TEST_F(ReportFile, OpenErrorMessages) {
    WriteText(m_Dir / "plain", "x");
    fs::create_directory(m_Dir / "dir.lvr");
    // The link itself is an ordinary directory entry, but opening it reaches a device, so the
    // check has to look at what the path resolves to.
    fs::create_symlink("/dev/full", m_Dir / "full.lvr");
    // Opening a pipe for reading normally blocks until a writer appears, so a Load that simply
    // opened this path could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((m_Dir / "pipe.lvr").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        int32_t bNew;
        std::string message;
    } cases[] = {
        {"missing file", m_Dir / "gone.lvr", 0, kReportNotFound},
        {"new file in a missing folder", m_Dir / "nofolder/new.lvr", 1, kReportBadPath},
        {"path through a plain file", m_Dir / "plain/new.lvr", 0, kReportBadPath},
        {"a folder in place of the file", m_Dir / "dir.lvr", 0,
         Subst(kReportIsFolder, m_Dir / "dir.lvr")},
        {"a link to a device", m_Dir / "full.lvr", 0, Subst(kReportNotRegular, m_Dir / "full.lvr")},
        {"a pipe", m_Dir / "pipe.lvr", 0, Subst(kReportNotRegular, m_Dir / "pipe.lvr")},
    };
    for (const Case& c : cases) {
        m_Prompts.m_Texts.clear();
        CProgressReport report;
        // Path and flag are set by hand instead of through AttachFile, so that each case chooses
        // its own m_bNew and calls Load exactly once.
        report.m_FilePath = c.path;
        report.m_bNew = c.bNew;
        // Gives the list something to lose: a failed Load must leave it empty, not holding records
        // from before the call.
        report.AppendRecord(std::make_unique<CProgressNode>());
        EXPECT_FALSE(report.Load()) << c.what;
        EXPECT_TRUE(report.m_Records.empty()) << c.what;
        ASSERT_EQ(m_Prompts.m_Texts.size(), 1u) << c.what;
        EXPECT_EQ(m_Prompts.m_Texts[0], c.message) << c.what;
        // Destruction saves a report, so the path is cleared first to keep the destructor from
        // trying to write to these paths. Other tests below end the same way for the same reason.
        report.m_FilePath.clear();
    }
    EXPECT_TRUE(fs::is_directory(m_Dir / "dir.lvr"));
    EXPECT_TRUE(fs::is_symlink(m_Dir / "full.lvr"));
    EXPECT_TRUE(fs::is_fifo(m_Dir / "pipe.lvr"));

    // Saving does not replace them either.
    for (const char* name : {"dir.lvr", "full.lvr", "pipe.lvr"}) {
        // Cleared on each pass so that the count below covers this one Save: one refusal gives one
        // message.
        m_Prompts.m_Texts.clear();
        CProgressReport report;
        report.m_FilePath = m_Dir / name;
        report.AppendRecord(std::make_unique<CProgressNode>());
        EXPECT_FALSE(report.Save()) << name;
        EXPECT_EQ(m_Prompts.m_Texts.size(), 1u) << name;
        report.m_FilePath.clear();
    }
    EXPECT_TRUE(fs::is_directory(m_Dir / "dir.lvr"));
    EXPECT_TRUE(fs::is_symlink(m_Dir / "full.lvr"));
    EXPECT_TRUE(fs::is_fifo(m_Dir / "pipe.lvr"));
}

TEST_F(ReportFile, TooManyOpenFiles) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime itself needs descriptors";
#endif
    const std::string path = m_Dir / "anna.lvr";
    const std::vector<uint8_t> old = OneRecordBytes("/ex/one.lvq", 90);
    WriteFileBytes(path, old);

    // Use up every descriptor the process may have, then load.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the process raise
    // the soft one again afterwards without privileges. A limit of 64 also keeps the loop that
    // uses up the descriptors short.
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // Runs until open fails, so no descriptor is free when Load is called. The failing call
    // returns a negative value, which ends the loop and is not stored.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
    CProgressReport report;
    report.m_FilePath = path;
    const bool loaded = report.Load();
    // Must come before the checks, because reading the kept file back needs a descriptor of its
    // own.
    for (int fd : held) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(loaded);
    ASSERT_FALSE(m_Prompts.m_Texts.empty());
    EXPECT_EQ(m_Prompts.m_Texts[0], kReportTooManyFiles);
    // The report that could not be opened is kept, whether beside or in place.
    const std::string kept = report.m_BackupPath.empty() ? path : report.m_BackupPath;
    EXPECT_EQ(ReadFileBytes(kept), old);
    report.m_FilePath.clear();
}

TEST_F(ReportFile, MissingFileIsWrittenByTheNextSave) {
    CProgressReport report;
    // AttachFile would create the missing file, so the path is set directly. The failed Load does
    // not block saving: the next Save creates the file with the new result.
    report.m_FilePath = m_Dir / "gone.lvr";
    EXPECT_FALSE(report.Load());
    report.AddResult("e", 10, "o");
    EXPECT_TRUE(report.Save());
    EXPECT_EQ(ReadFileBytes(m_Dir / "gone.lvr"), report.WriteBytes());
}

TEST_F(ReportFile, DamagedFileIsKeptAsABackup) {
    const std::string path = m_Dir / "anna.lvr";
    std::vector<uint8_t> damaged = OneRecordBytes("/ex/one.lvq", 90);
    // Dropping the last byte leaves the record incomplete. The whole file is then refused, and no
    // partly read record is kept.
    damaged.pop_back();
    WriteFileBytes(path, damaged);

    auto report = Open(path);
    EXPECT_TRUE(report->m_Records.empty());
    EXPECT_EQ(report->m_BackupPath, path + ".bak");
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    // Both facts arrive in one prompt, joined by a line break: what was wrong, then where the file
    // went.
    EXPECT_EQ(m_Prompts.m_Texts[0],
              std::string(kReportDamaged) + "\n" + Subst(kReportKeptAs, path + ".bak"));
    EXPECT_EQ(ReadFileBytes(path + ".bak"), damaged);

    // The program goes on with an empty report; saving does not touch the backup.
    report->AddResult("/ex/two.lvq", 50, "all");
    EXPECT_TRUE(report->Save());
    EXPECT_EQ(ReadFileBytes(path), report->WriteBytes());
    EXPECT_EQ(ReadFileBytes(path + ".bak"), damaged);
}

TEST_F(ReportFile, EarlierBackupIsNotOverwritten) {
    const std::string path = m_Dir / "anna.lvr";
    WriteText(path + ".bak", "first");
    WriteText(path, "second");
    auto report = Open(path);
    EXPECT_EQ(report->m_BackupPath, path + ".bak2");
    // The sizes tell the two files apart: "first" has 5 bytes and must still be in .bak, while
    // "second" has 6 and went to the next free name, .bak2.
    EXPECT_EQ(ReadFileBytes(path + ".bak").size(), 5u);
    EXPECT_EQ(ReadFileBytes(path + ".bak2").size(), 6u);
}

TEST_F(ReportFile, ForeignFileIsKeptAsABackup) {
    // A file of another kind (here a state file's leading string) is not a report.
    const std::string path = m_Dir / "carl.lvr";
    const std::vector<uint8_t> foreign = {0x05, 'a', '.', 'l', 'v', 'q', 0x48, 0, 0, 0, 0, 0};
    WriteFileBytes(path, foreign);
    auto report = Open(path);
    EXPECT_TRUE(report->m_Records.empty());
    EXPECT_EQ(ReadFileBytes(report->m_BackupPath), foreign);
    // The file is moved aside, not copied, so nothing is left under the report's own name until a
    // save writes it.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ReportFile, FailedSaveLeavesTheOldFileAndReports) {
    const std::string path = m_Dir / "anna.lvr";
    const std::vector<uint8_t> old = OneRecordBytes("/ex/one.lvq", 90);
    WriteFileBytes(path, old);
    auto report = Open(path);
    ASSERT_EQ(report->m_Records.size(), 1u);
    report->AddResult("/ex/two.lvq", 70, "all");

    // A file size limit stops the write half-way (the superuser too).
    const bool saved1 = WithFileSizeLimit(old.size() + 4, [&] { return report->Save(); });
    EXPECT_FALSE(saved1);
    // The old bytes survive because the new content goes to a temporary file first and takes the
    // report's place only once it is complete.
    EXPECT_EQ(ReadFileBytes(path), old);
    // The new record, smaller than the report, is kept beside it.
    const std::vector<std::string> kept = KeptFiles(m_Dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kReportSaveFailed, path, "File too large") + "\n" +
                                        Subst(kReportResultsKept, kept[0]));
    // The half-written temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir.Path()), fs::directory_iterator()), 2);

    // Taken in when the disk allows it.
    EXPECT_TRUE(report->MergeKept());
    EXPECT_EQ(ReadFileBytes(path), report->WriteBytes());
    // Two and not three: the kept record is already in this report's list, so merging its side
    // file must not add it a second time.
    EXPECT_EQ(report->m_Records.size(), 2u);
    EXPECT_TRUE(KeptFiles(m_Dir.Path()).empty());
}

TEST_F(ReportFile, UnreadableFileThatCannotBeSetAsideIsNeverOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
    const std::string folder = m_Dir / "locked";
    fs::create_directory(folder);
    const std::string path = folder + "/anna.lvr";
    const std::vector<uint8_t> damaged = {0x07, 0x00, 0x01};
    WriteFileBytes(path, damaged);
    // Without write permission on the folder its files can still be listed and read, but none can
    // be renamed or created. Load can thus see the damage yet cannot move the file to a backup
    // name.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    auto report = Open(path);
    EXPECT_TRUE(report->IsSaveBlocked());
    EXPECT_TRUE(report->m_BackupPath.empty());
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], std::string(kReportDamaged) + "\n" +
                                        Subst(kReportNotSetAside, path, "Permission denied"));

    // The folder is writable again, so a refusal from here on comes from the block set while
    // loading, not from permissions. It also lets the side file be created.
    fs::permissions(folder, fs::perms::owner_all);
    report->AddResult("e", 1, "o");
    EXPECT_FALSE(report->Save());
    // The new result is kept beside the file, which stays as it was.
    const std::vector<std::string> kept = KeptFiles(folder);
    ASSERT_EQ(kept.size(), 1u);
    // The last message is compared because the one from opening the file is still first in the
    // list.
    EXPECT_EQ(m_Prompts.m_Texts.back(),
              Subst(kReportSaveRefused, path) + "\n" + Subst(kReportResultsKept, kept[0]));
    EXPECT_EQ(ReadFileBytes(path), damaged);
    report->m_FilePath.clear();
}

TEST_F(ReportFile, ReadOnlyReportIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    const std::string path = m_Dir / "anna.lvr";
    const std::vector<uint8_t> old = OneRecordBytes("/ex/one.lvq", 90);
    WriteFileBytes(path, old);
    // Only the file is read-only; the folder stays writable, so a rename over the report would
    // succeed. Save has to respect the file's own mode, and the side file can still be created.
    fs::permissions(path, fs::perms::owner_read);
    auto report = Open(path);
    ASSERT_EQ(report->m_Records.size(), 1u);
    report->AddResult("/ex/two.lvq", 70, "all");
    EXPECT_FALSE(report->Save());
    EXPECT_EQ(ReadFileBytes(path), old);
    const std::vector<std::string> kept = KeptFiles(m_Dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kReportSaveFailed, path, "Permission denied") + "\n" +
                                        Subst(kReportResultsKept, kept[0]));
    report->m_FilePath.clear();
}

TEST_F(ReportFile, SaveIntoAMissingFolderReports) {
    CProgressReport report;
    // With the folder missing, neither the report nor a side file can be written. The record then
    // exists only in memory, which is why the report must still count as having unsaved changes.
    report.m_FilePath = m_Dir / "none/x.lvr";
    report.AppendRecord(std::make_unique<CProgressNode>());
    EXPECT_FALSE(report.Save());
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    // There was no earlier file to speak of.
    EXPECT_EQ(m_Prompts.m_Texts[0],
              Subst(kReportSaveFailedNoFile, report.m_FilePath, "No such file or directory") +
                  "\n" + Subst(kReportResultsNotKept, "No such file or directory"));
    EXPECT_TRUE(report.HasUnsavedChanges());
    report.m_FilePath.clear();
}

TEST_F(ReportFile, SaveReplacesTheFileALinkPointsTo) {
    const std::string real = m_Dir / "real.lvr";
    WriteFileBytes(real, {});
    // Renaming a new file onto the link's own path would replace the link and leave the real file
    // stale. The checks below require the link to survive and its target to hold the new bytes.
    fs::create_symlink(real, m_Dir / "link.lvr");
    auto report = Open(m_Dir / "link.lvr");
    report->AddResult("e", 1, "o");
    EXPECT_TRUE(report->Save());
    EXPECT_TRUE(fs::is_symlink(m_Dir / "link.lvr"));
    EXPECT_EQ(ReadFileBytes(real), report->WriteBytes());
}

TEST_F(ReportFile, DeleteRecordsThenAppendCopies) {
    const std::string path = m_Dir / "a.lvr";
    auto report = Open(path);
    report->AddResult("one", 1, "");
    report->AddResult("two", 2, "");
    std::vector<std::unique_ptr<CProgressNode>> copies;
    // The copies must be made before DeleteRecords empties the list that owns the originals. Being
    // separate objects, they can be handed back afterwards, and only the second one is.
    for (const auto& r : report->m_Records) copies.push_back(r->Clone());
    report->DeleteRecords();
    EXPECT_TRUE(report->m_Records.empty());
    report->AppendRecord(std::move(copies[1]));
    EXPECT_TRUE(report->Save());
    auto again = Open(path);
    ASSERT_EQ(again->m_Records.size(), 1u);
    EXPECT_EQ(again->m_Records[0]->m_Exercise, "two");
}
