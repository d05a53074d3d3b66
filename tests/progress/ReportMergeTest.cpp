// Several writers of one report: each save lays its own changes (records added, records
// deleted) over what the file holds at that moment, under the report's writer lock, so that
// no writer's records are lost. Also what a save leaves when it fails.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "notation/Prompts.h"
#include "progress/ProgressReport.h"
#include "progress/ReportLock.h"
#include "tests/progress/TempFolder.h"
#include "tests/support/ReportLockHolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
class ReportMerge : public ::testing::Test {
  protected:
    // A writer as the tool and the program make one: the report attached to the file.
    std::unique_ptr<CProgressReport> Open() {
        auto report = std::make_unique<CProgressReport>();
        report->AttachFile(m_Path);
        return report;
    }
    // The exercises of the records the file holds now, in order.
    std::vector<std::string> OnDisk() const {
        const std::vector<uint8_t> bytes = ReadFileBytes(m_Path);
        CProgressReport::Records records;
        EXPECT_TRUE(CProgressReport::ReadBytes(bytes.data(), bytes.size(), records));
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(r->m_Exercise);
        return out;
    }
    static std::vector<std::string> InMemory(const CProgressReport& report) {
        std::vector<std::string> out;
        for (const auto& r : report.m_Records) out.push_back(r->m_Exercise);
        return out;
    }
    static void Add(CProgressReport& report, const std::string& exercise, std::time_t time = 1000) {
        report.AppendRecord(std::make_unique<CProgressNode>(exercise, 50, time, "pitch"));
    }
    // Another writer (the tool, a second window) records results in the file.
    void OtherWriterAdds(std::initializer_list<const char*> exercises) {
        auto tool = Open();
        for (const char* e : exercises) Add(*tool, e);
        ASSERT_TRUE(tool->Save());
    }
    size_t FilesInFolder() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(m_Dir.Path()), fs::directory_iterator()));
    }

    CTempFolder m_Dir;
    std::string m_Path = m_Dir / "anna.lvr";
    CScriptedPrompts m_Prompts;
    CPromptsScope m_Scope{&m_Prompts};
};
}  // namespace

TEST_F(ReportMerge, RecordsOfTwoWritersAreBothKept) {
    auto window = Open();
    Add(*window, "/lib/one.lvq");
    ASSERT_TRUE(window->Save());
    // The tool adds records while the window keeps the report open.
    OtherWriterAdds({"/lib/tool1.lvq", "/lib/tool2.lvq"});
    // The window's next evaluation keeps them and adds its own after them.
    window->AddResult("/lib/two.lvq", 80, "pitch");
    ASSERT_TRUE(window->Save());
    const std::vector<std::string> all = {"/lib/one.lvq", "/lib/tool1.lvq", "/lib/tool2.lvq",
                                          "/lib/two.lvq"};
    EXPECT_EQ(OnDisk(), all);
    EXPECT_EQ(InMemory(*window), all);
    // Nothing is left beside the report: no temporary file, no lock file.
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

TEST_F(ReportMerge, DeletionsAreTakenFromTheFileAsItIsNow) {
    {
        auto first = Open();
        for (const char* e : {"/lib/a.lvq", "/lib/b.lvq", "/lib/c.lvq"}) Add(*first, e);
        ASSERT_TRUE(first->Save());
    }
    // The report window: a copy of every record, "b" deleted, the list put back.
    auto window = Open();
    std::vector<std::unique_ptr<CProgressNode>> kept;
    for (const auto& r : window->m_Records)
        if (r->m_Exercise != "/lib/b.lvq") kept.push_back(r->Clone());
    // Meanwhile the tool records a result, and one equal to a deleted record's value stays
    // (only as many as were deleted go).
    OtherWriterAdds({"/lib/tool.lvq", "/lib/b.lvq"});

    window->DeleteRecords();
    for (auto& r : kept) window->AppendRecord(std::move(r));
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/lib/a.lvq", "/lib/c.lvq", "/lib/tool.lvq",
                                                  "/lib/b.lvq"}));
}

TEST_F(ReportMerge, TheDuplicateQuestionSeesRecordsOfOtherWritersAndReplacesInTheFile) {
    auto window = Open();
    auto tool = Open();
    tool->AppendRecord(std::make_unique<CProgressNode>("/lib/a.lvq", 40, 1000, "pitch"));
    ASSERT_TRUE(tool->Save());
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    window->AddResult("/lib/a.lvq", 90, "pitch");
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kDuplicateScoreQuestion, "40.00"));
    ASSERT_TRUE(window->Save());
    auto again = Open();
    ASSERT_EQ(again->m_Records.size(), 1u);
    EXPECT_EQ(again->m_Records[0]->m_dScore, 90);
}

TEST_F(ReportMerge, RefreshShowsOtherWritersRecordsAndKeepsItsOwnChanges) {
    auto window = Open();
    Add(*window, "/lib/mine.lvq");
    EXPECT_TRUE(window->HasUnsavedChanges());
    OtherWriterAdds({"/lib/tool.lvq"});
    ASSERT_TRUE(window->Refresh());
    EXPECT_EQ(InMemory(*window), (std::vector<std::string>{"/lib/tool.lvq", "/lib/mine.lvq"}));
    EXPECT_TRUE(window->HasUnsavedChanges());
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"/lib/tool.lvq"});
    ASSERT_TRUE(window->Save());
    EXPECT_FALSE(window->HasUnsavedChanges());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/lib/tool.lvq", "/lib/mine.lvq"}));
}

TEST_F(ReportMerge, AWriterWaitsForTheLockWhileAnotherHoldsIt) {
    auto report = Open();
    Add(*report, "/lib/waiting.lvq");
    std::optional<CReportLock> held(std::in_place, m_Path);
    ASSERT_TRUE(held->Locked()) << held->Error();
    EXPECT_TRUE(fs::exists(CReportLock::LockPath(m_Path)));
    // A second lock on the same report is refused while the first is held.
    {
        CReportLock second(m_Path, 100ms);
        EXPECT_FALSE(second.Locked());
        EXPECT_EQ(second.Error(), kReportLockBusy);
    }
    // A save waits for the lock instead of writing beside the holder.
    std::atomic<bool> done{false};
    auto saving = std::async(std::launch::async, [&] {
        const bool ok = report->Save();
        done = true;
        return ok;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(done);
    EXPECT_TRUE(OnDisk().empty());
    held.reset();
    ASSERT_EQ(saving.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(saving.get());
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"/lib/waiting.lvq"});
    EXPECT_FALSE(fs::exists(CReportLock::LockPath(m_Path)));
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

// Another program keeps the lock: the writers that cannot wait keep their records beside the
// report, every reader sees them, and the first writer after the lock is freed takes them in,
// once each.
TEST_F(ReportMerge, RecordsALockedReportCannotTakeAreKeptBesideItForTheNextWriter) {
    auto window = Open();
    Add(*window, "/lib/a.lvq", 1000);
    window->SetLockWait(200ms);
    CReportLockHolder holder(m_Path);
    ASSERT_TRUE(holder.Held());

    EXPECT_FALSE(window->Save());
    const std::vector<std::string> kept = KeptFiles(m_Dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kReportSaveFailed, m_Path, kReportLockBusy) + "\n" +
                                        Subst(kReportResultsKept, kept[0]));
    EXPECT_FALSE(window->HasUnsavedChanges());
    EXPECT_TRUE(window->HasKeptRecords());
    EXPECT_EQ(InMemory(*window), std::vector<std::string>{"/lib/a.lvq"});
    EXPECT_TRUE(OnDisk().empty());
    // The tool, locked out as well, keeps its record too; a reader sees both.
    {
        auto tool = Open();
        tool->SetLockWait(100ms);
        Add(*tool, "/lib/tool.lvq", 2000);
        EXPECT_FALSE(tool->Save());
        EXPECT_EQ(KeptFiles(m_Dir.Path()).size(), 2u);
    }
    EXPECT_EQ(InMemory(*Open()), (std::vector<std::string>{"/lib/a.lvq", "/lib/tool.lvq"}));

    holder.Release();
    // The next writer takes both in before its own record, and removes the side files.
    auto next = Open();
    Add(*next, "/lib/b.lvq", 3000);
    ASSERT_TRUE(next->Save());
    const std::vector<std::string> all = {"/lib/a.lvq", "/lib/tool.lvq", "/lib/b.lvq"};
    EXPECT_EQ(OnDisk(), all);
    EXPECT_TRUE(KeptFiles(m_Dir.Path()).empty());
    // The window's own later saves do not add its kept record again.
    window->AddResult("/lib/c.lvq", 60, "pitch");
    ASSERT_TRUE(window->Save());
    window.reset();
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/lib/a.lvq", "/lib/tool.lvq", "/lib/b.lvq",
                                                  "/lib/c.lvq"}));
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReportMerge, AReportThatVanishedGetsEveryRecordAndADamagedOneIsSetAside) {
    auto report = Open();
    Add(*report, "/lib/a.lvq");
    ASSERT_TRUE(report->Save());
    Add(*report, "/lib/b.lvq");
    fs::remove(m_Path);
    ASSERT_TRUE(report->Save());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/lib/a.lvq", "/lib/b.lvq"}));

    // Another program damages the file; the next save keeps it aside and writes the records.
    WriteText(m_Path, "not a report");
    Add(*report, "/lib/c.lvq");
    ASSERT_TRUE(report->Save());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/lib/a.lvq", "/lib/b.lvq", "/lib/c.lvq"}));
    EXPECT_EQ(ReadFileBytes(m_Path + ".bak").size(), 12u);
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kReportDamagedOnSave, m_Path, m_Path + ".bak"));
}

TEST_F(ReportMerge, NothingChangedNothingWritten) {
    auto report = Open();
    Add(*report, "/lib/a.lvq");
    ASSERT_TRUE(report->Save());
    // The file replaced by another writer is not written back by a report without changes.
    OtherWriterAdds({"/lib/tool.lvq"});
    const std::vector<uint8_t> after = ReadFileBytes(m_Path);
    EXPECT_TRUE(report->Save());
    report.reset();  // destruction saves, with nothing to save
    EXPECT_EQ(ReadFileBytes(m_Path), after);
}

// A new report that cannot be written leaves no empty file behind, and the message does not
// speak of a previous file.
TEST_F(ReportMerge, ANewReportThatCannotBeWrittenLeavesNothing) {
    auto report = Open();
    ASSERT_EQ(report->m_bNew, 1);
    ASSERT_TRUE(fs::exists(m_Path));
    report->AddResult("/lib/a.lvq", 70, "all");

    const bool ok = WithFileSizeLimit(4, [&] { return report->Save(); });

    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(m_Path));
    EXPECT_EQ(FilesInFolder(), 0u);
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kReportSaveFailedNoFile, m_Path, "File too large") +
                                        "\n" + Subst(kReportResultsNotKept, "File too large"));
    // The record is still there for the next try.
    EXPECT_TRUE(report->Save());
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"/lib/a.lvq"});
}

// An empty report file that another writer has filled meanwhile is not removed by a failing
// save of the report that made it.
TEST_F(ReportMerge, AFailedSaveRemovesOnlyItsOwnEmptyFile) {
    auto report = Open();
    ASSERT_EQ(report->m_bNew, 1);
    OtherWriterAdds({"/lib/tool.lvq"});
    const std::vector<uint8_t> toolBytes = ReadFileBytes(m_Path);
    report->AddResult("/lib/a.lvq", 70, "all");
    const bool ok = WithFileSizeLimit(toolBytes.size() + 2, [&] { return report->Save(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(m_Path), toolBytes);
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    ASSERT_EQ(KeptFiles(m_Dir.Path()).size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kReportSaveFailed, m_Path, "File too large") + "\n" +
                                        Subst(kReportResultsKept, KeptFiles(m_Dir.Path())[0]));
}

// Where the user's folder cannot be used the report goes to the current folder, and the
// student is told where and why.
TEST(ReportFolderFallback, TheStudentIsToldWhereTheReportIsKept) {
    CTempFolder dir;
    WriteText(dir / "file", "x");
    struct Case {
        const char* what;
        std::optional<std::string> xdg, home;
        std::string why;  // empty: no message
    } cases[] = {
        {"HOME unset", std::nullopt, std::nullopt, "HOME is not set"},
        {"HOME empty", std::nullopt, "", "HOME is not set"},
        {"folder cannot be made", std::nullopt, dir / "file",
         "the folder " + (dir / "file") +
             "/.local/share/lorvane-dictation could not be made (Not a "
             "directory)"},
        {"a usable folder", dir / "xdg", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        CScriptedPrompts prompts;
        CPromptsScope scope(&prompts);
        CReportEnvironment env;
        env.m_XdgDataHome = c.xdg;
        env.m_Home = c.home;
        env.m_CurrentDir = dir / "cwd";
        env.m_UserName = "anna";
        fs::create_directories(env.m_CurrentDir);
        {
            CProgressReport report(env);
            if (c.why.empty()) {
                EXPECT_TRUE(prompts.m_Texts.empty()) << c.what;
                continue;
            }
            EXPECT_EQ(report.m_FilePath, dir / "cwd/anna.lvr") << c.what;
            ASSERT_EQ(prompts.m_Texts.size(), 1u) << c.what;
            EXPECT_EQ(prompts.m_Texts[0], Subst(kReportInCurrentFolder, dir / "cwd", c.why))
                << c.what;
        }
        fs::remove_all(dir / "cwd");
    }
}

// The lock file's name stays within the system's limit for the longest report name a user may
// give.
TEST_F(ReportMerge, AReportOfTheLongestNameIsSavedUnderItsLock) {
    m_Path = m_Dir / (std::string(251, 'n') + ".lvr");
    auto report = Open();
    Add(*report, "/lib/a.lvq");
    EXPECT_TRUE(report->Save()) << (m_Prompts.m_Texts.empty() ? "" : m_Prompts.m_Texts[0]);
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"/lib/a.lvq"});
    EXPECT_EQ(FilesInFolder(), 1u);
}
