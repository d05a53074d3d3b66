// Records kept beside a report for a later writer: taken in exactly once, whatever moment a
// writer dies at; shown by readers and deletable like the others; a side file that cannot be
// read is left alone; a full disk keeps the changes for another try.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "notation/Prompts.h"
#include "progress/KeptRecords.h"
#include "progress/ProgressReport.h"
#include "tests/progress/TempFolder.h"
#include "tests/support/ReportOnDisk.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<CProgressNode> KeptTestRecord(const std::string& exercise, std::time_t time) {
    return std::make_unique<CProgressNode>(exercise, 75, time, "pitch");
}

std::vector<uint8_t> KeptReportBytes(
    std::initializer_list<std::pair<const char*, std::time_t>> records) {
    CProgressReport r;
    for (const auto& [exercise, time] : records) r.AppendRecord(KeptTestRecord(exercise, time));
    return r.WriteBytes();
}

class KeptRecords : public ::testing::Test {
  protected:
    std::vector<std::string> OnDisk() const { return ReportExercisesOnDisk(m_Path); }
    std::unique_ptr<CProgressReport> Open() {
        auto report = std::make_unique<CProgressReport>();
        report->AttachFile(m_Path);
        return report;
    }
    // A side file as a writer leaves it: under its first name, or under its second when the
    // writer stopped while taking it in.
    std::string PutSideFile(bool merging, const std::string& stamp,
                            const std::vector<uint8_t>& bytes) const {
        const std::string path = m_Path + "." + (merging ? kKeptMerging : kKeptUnsaved) + stamp;
        WriteFileBytes(path, bytes);
        return path;
    }

    CTempFolder m_Dir;
    std::string m_Path = m_Dir / "anna.lvr";
    CScriptedPrompts m_Prompts;
    CPromptsScope m_Scope{&m_Prompts};
};
}  // namespace

// What a writer that died while taking a side file in leaves, and what the next writer makes
// of it: the report holds the kept record once in every case.
TEST_F(KeptRecords, EachKeptRecordIsTakenInOnceWhereverTheWriterBeforeStopped) {
    struct Case {
        const char* what;
        bool reportHoldsIt;  // the report was replaced before the writer stopped
        bool merging;        // the side file has its second name
        std::vector<std::string> expected;
    } cases[] = {
        {"kept, never taken", false, false, {"/x.lvq", "/kept.lvq", "/own.lvq"}},
        {"renamed, report not yet replaced", false, true, {"/x.lvq", "/kept.lvq", "/own.lvq"}},
        {"report replaced, side file not yet removed",
         true,
         true,
         {"/x.lvq", "/kept.lvq", "/own.lvq"}},
        // A record of equal value already in the report is another evaluation: a side file
        // under its first name was never taken in, so its record goes in as well.
        {"an equal record of another writer",
         true,
         false,
         {"/x.lvq", "/kept.lvq", "/kept.lvq", "/own.lvq"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(m_Path, c.reportHoldsIt
                                   ? KeptReportBytes({{"/x.lvq", 10}, {"/kept.lvq", 20}})
                                   : KeptReportBytes({{"/x.lvq", 10}}));
        const std::string side =
            PutSideFile(c.merging, "7-0", KeptReportBytes({{"/kept.lvq", 20}}));
        // A reader already sees the report as it will be.
        auto reader = Open();
        std::vector<std::string> seen;
        for (const auto& r : reader->m_Records) seen.push_back(r->m_Exercise);
        EXPECT_EQ(seen, std::vector<std::string>(c.expected.begin(), c.expected.end() - 1));
        reader.reset();
        EXPECT_EQ(KeptFiles(m_Dir.Path()), std::vector<std::string>{side});

        auto writer = Open();
        writer->AppendRecord(KeptTestRecord("/own.lvq", 30));
        ASSERT_TRUE(writer->Save());
        EXPECT_EQ(OnDisk(), c.expected);
        EXPECT_TRUE(KeptFiles(m_Dir.Path()).empty());
        EXPECT_FALSE(writer->HasKeptRecords());
        EXPECT_EQ(writer->m_Records.size(), c.expected.size());
    }
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

// Writers killed at every moment of taking kept records in: each kept record ends up in the
// report exactly once, and the killed writer's own record at most once.
TEST_F(KeptRecords, AWriterKilledAtAnyMomentNeitherLosesNorRepeatsAKeptRecord) {
    int taken = 0, left = 0;
    for (int round = 0; round < 100; ++round) {
        WriteFileBytes(m_Path, KeptReportBytes({{"/x.lvq", 10}}));
        PutSideFile(false, "7-" + std::to_string(round), KeptReportBytes({{"/kept.lvq", 20}}));
        const pid_t child = ::fork();
        if (child == 0) {
            CProgressReport writer;
            writer.AttachFile(m_Path);
            writer.AppendRecord(KeptTestRecord("/own.lvq", 30));
            writer.Save(false);
            writer.m_FilePath.clear();
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(round * 40));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        (KeptFiles(m_Dir.Path()).empty() ? taken : left)++;

        auto next = Open();
        next->AppendRecord(KeptTestRecord("/next.lvq", 40));
        ASSERT_TRUE(next->Save());
        next.reset();
        const std::vector<std::string> disk = OnDisk();
        EXPECT_EQ(std::count(disk.begin(), disk.end(), "/kept.lvq"), 1) << "round " << round;
        EXPECT_LE(std::count(disk.begin(), disk.end(), "/own.lvq"), 1) << "round " << round;
        EXPECT_TRUE(KeptFiles(m_Dir.Path()).empty()) << "round " << round;
        for (const auto& e : fs::directory_iterator(m_Dir.Path()))
            if (e.path() != m_Path) fs::remove(e.path());
    }
    // Both ends of the range were reached: writers killed before and after their work.
    EXPECT_GT(taken, 0);
    EXPECT_GT(left, 0);
}

// The report window deletes a record still kept beside the report: it is not taken in.
TEST_F(KeptRecords, AKeptRecordDeletedInTheReportWindowStaysDeleted) {
    WriteFileBytes(m_Path, KeptReportBytes({{"/x.lvq", 10}}));
    PutSideFile(false, "7-0", KeptReportBytes({{"/kept.lvq", 20}, {"/also.lvq", 21}}));
    auto window = Open();
    ASSERT_EQ(window->m_Records.size(), 3u);
    CProgressReport::Records copies;
    for (const auto& r : window->m_Records)
        if (r->m_Exercise != "/kept.lvq") copies.push_back(r->Clone());
    window->DeleteRecords();
    for (auto& r : copies) window->AppendRecord(std::move(r));
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/x.lvq", "/also.lvq"}));
    EXPECT_TRUE(KeptFiles(m_Dir.Path()).empty());
}

// A side file that cannot be read is neither taken in nor removed, and does not stop saving.
TEST_F(KeptRecords, ADamagedSideFileIsLeftAlone) {
    WriteFileBytes(m_Path, KeptReportBytes({{"/x.lvq", 10}}));
    const std::string damaged = PutSideFile(false, "7-0", {0x05, 0x00, 0xff});
    // Names that only look alike are not side files.
    WriteText(m_Path + ".unsaved-notes", "mine");
    WriteText(m_Dir / "other.lvr.unsaved-7-0", "another report's");
    auto writer = Open();
    EXPECT_FALSE(writer->HasKeptRecords());
    writer->AppendRecord(KeptTestRecord("/own.lvq", 30));
    ASSERT_TRUE(writer->Save());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/x.lvq", "/own.lvq"}));
    EXPECT_EQ(ReadFileBytes(damaged), (std::vector<uint8_t>{0x05, 0x00, 0xff}));
    EXPECT_TRUE(fs::exists(m_Path + ".unsaved-notes"));
    EXPECT_TRUE(fs::exists(m_Dir / "other.lvr.unsaved-7-0"));
    // Nothing is kept that could be taken in; the damaged file stays.
    EXPECT_TRUE(writer->MergeKept());
    EXPECT_TRUE(fs::exists(damaged));
}

// A writer killed while it wrote a side file left its hidden temporary file: the next writer
// of the report removes it, but not one of a writer still running.
TEST_F(KeptRecords, TheTemporaryFileOfAKilledKeeperGoesWithTheNextWrite) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), live = std::to_string(::getppid());
    WriteFileBytes(m_Path, KeptReportBytes({{"/x.lvq", 10}}));
    const std::string deadTemp =
        m_Dir / (".anna.lvr." + std::string(kKeptUnsaved) + dead + "-0." + dead + "-0.lvtmp");
    const std::string liveTemp =
        m_Dir / (".anna.lvr." + std::string(kKeptUnsaved) + live + "-0." + live + "-0.lvtmp");
    WriteText(deadTemp, "partial");
    WriteText(liveTemp, "partial");
    auto writer = Open();
    writer->AppendRecord(KeptTestRecord("/own.lvq", 30));
    ASSERT_TRUE(writer->Save());
    EXPECT_FALSE(fs::exists(deadTemp));
    EXPECT_TRUE(fs::exists(liveTemp));
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/x.lvq", "/own.lvq"}));
}

// The side files of a report reached through a link lie beside the file it leads to, and a
// report of the longest name a user may give still gets side files within the system's limit.
TEST_F(KeptRecords, SideFilesLieBesideTheRealReportWithinTheNameLimit) {
    const std::string real = m_Dir / (std::string(251, 'n') + ".lvr");
    WriteFileBytes(real, KeptReportBytes({{"/x.lvq", 10}}));
    fs::create_symlink(real, m_Path);
    CKeptRecords kept(m_Path);
    std::string why;
    const CProgressNode record("/kept.lvq", 50, 20, "pitch");
    const std::string side = kept.Keep({&record}, why);
    ASSERT_FALSE(side.empty()) << why;
    EXPECT_EQ(fs::path(side).parent_path(), fs::path(m_Dir.Path()));
    EXPECT_LE(fs::path(side).filename().string().size(), 255u);
    EXPECT_TRUE(kept.Any());
    auto writer = Open();
    writer->AppendRecord(KeptTestRecord("/own.lvq", 30));
    ASSERT_TRUE(writer->Save());
    CProgressReport::Records records;
    const std::vector<uint8_t> bytes = ReadFileBytes(real);
    ASSERT_TRUE(CProgressReport::ReadBytes(bytes.data(), bytes.size(), records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1]->m_Exercise, "/kept.lvq");
    EXPECT_FALSE(fs::exists(side));
    EXPECT_TRUE(fs::is_symlink(m_Path));
}

// A full disk: neither the report nor a side file can be written; the changes stay unsaved,
// the student is told that they could not be kept, and the next try after space was made
// saves them.
TEST_F(KeptRecords, OnAFullDiskTheChangesStayForTheNextTry) {
    CSmallDisk disk(m_Dir / "disk");
    m_Path = m_Dir / "disk/anna.lvr";
    WriteFileBytes(m_Path, KeptReportBytes({{"/x.lvq", 10}}));
    auto report = Open();
    report->AddResult("/own.lvq", 80, "pitch");
    std::string reason;
    bool saved = false;
    if (disk.Mounted()) {
        disk.Fill();
        saved = report->Save();
        reason = std::strerror(ENOSPC);
    } else {
        saved = WithFileSizeLimit(1, [&] { return report->Save(); });
        reason = std::strerror(EFBIG);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"/x.lvq"});
    EXPECT_TRUE(KeptFiles(m_Dir / "disk").empty());
    EXPECT_TRUE(report->HasUnsavedChanges());
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Subst(kReportSaveFailed, m_Path, reason) + "\n" +
                                        Subst(kReportResultsNotKept, reason));
    EXPECT_EQ(report->LastSaveMessage(), m_Prompts.m_Texts[0]);

    disk.Free();
    ASSERT_TRUE(report->Save());
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"/x.lvq", "/own.lvq"}));
    EXPECT_TRUE(report->LastSaveMessage().empty());
    report.reset();
    // Only the report is left (and the filler's folder is the disk itself).
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_Dir / "disk"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"anna.lvr"});
}
