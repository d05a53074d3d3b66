// The window's results when its progress report cannot be written: another program keeps the
// report's lock at an evaluation (the window goes on, says the result is kept and takes it in
// once the lock is free), the window is closed while the lock is still kept (the next start
// takes the result in), and the disk is full (the window offers to try again when it is
// closed and stays open on Cancel, and saves the result by itself once there is room).
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/TesmaraApp.h"
#include "gui/SummaryWindow.h"
#include "progress/ProgressReport.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/ReportLockHolder.h"
#include "tests/support/ReportOnDisk.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

class ReportKeptWindow : public CWindowTest {
  protected:
    CProgressReport& Report() { return *m_App->App().m_pProgressReport; }
    // The melody typed whole and evaluated with Ctrl+F.
    void AnswerAndEvaluate() {
        OpenFromBrowser(kStepwisePath);
        Type(kStepwiseKeys);
        QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // The exercises of the records the report file holds, by file name.
    static std::vector<std::string> OnDisk(const std::string& path) {
        return ReportExerciseNamesOnDisk(path);
    }
    // The side files beside the report.
    QStringList Kept() const {
        return QDir(UserFolder()).entryList({"*.lvr.unsaved-*", "*.lvr.merging-*"}, QDir::Files);
    }
};

const std::string kStepwiseFile = "01 C Major, Stepwise.lvq";

}  // namespace

TEST_F(ReportKeptWindow, AnEvaluationWhileAnotherProgramLocksTheReportIsKeptAndTakenInLater) {
    Start();
    const std::string report = Report().m_FilePath;
    CReportLockHolder holder(report);
    ASSERT_TRUE(holder.Held());

    AnswerAndEvaluate();
    // The summary is up and paints; the student is told where the result is kept.
    CEvaluationSummary* summary = Frame().Summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(summary));
    EXPECT_EQ(summary->FieldText(1049), "100.00");
    ASSERT_EQ(Kept().size(), 1);
    const std::string side = QDir(UserFolder()).filePath(Kept()[0]).toStdString();
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0],
              QString::fromUtf8(kReportSaveFailed)
                      .replace("%1", QString::fromStdString(report))
                      .replace("%2", kReportLockBusy)
                      .toStdString() +
                  "\n" + QString::fromUtf8(kReportResultsKept).arg(side.c_str()).toStdString());
    EXPECT_FALSE(Report().HasUnsavedChanges());
    ASSERT_EQ(Report().m_Records.size(), 1u);
    EXPECT_TRUE(View().isVisible());

    // The lock is freed: the window takes the result in by itself and says so.
    holder.Release();
    QTRY_VERIFY_WITH_TIMEOUT(Kept().isEmpty(), 10000);
    EXPECT_EQ(OnDisk(report), std::vector<std::string>{kStepwiseFile});
    EXPECT_EQ(StatusText(), kReportKeptAdded);
    m_Prompts.m_Texts.clear();
    Frame().close();
    EXPECT_FALSE(Frame().isVisible());
    m_App.reset();
    EXPECT_EQ(OnDisk(report), std::vector<std::string>{kStepwiseFile});
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

TEST_F(ReportKeptWindow, AResultKeptWhenTheWindowClosesIsTakenInAtTheNextStart) {
    Start();
    const std::string report = Report().m_FilePath;
    {
        CReportLockHolder holder(report);
        ASSERT_TRUE(holder.Held());
        AnswerAndEvaluate();
        ASSERT_EQ(Kept().size(), 1);
        // Closing while the lock is still kept: nothing more to ask, the result stays kept.
        m_Prompts.m_Texts.clear();
        Frame().close();
        EXPECT_FALSE(Frame().isVisible());
        EXPECT_TRUE(m_Prompts.m_Texts.empty());
        m_App.reset();
        EXPECT_EQ(Kept().size(), 1);
    }
    Start();
    EXPECT_TRUE(Kept().isEmpty());
    EXPECT_EQ(OnDisk(report), std::vector<std::string>{kStepwiseFile});
    ASSERT_EQ(Report().m_Records.size(), 1u);
}

TEST_F(ReportKeptWindow, ClosingWithResultsThatCouldNotBeKeptOffersToTryAgain) {
    CSmallDisk disk(UserFolder().toStdString());
    Start();
    const std::string report = Report().m_FilePath;
    // The disk full (or, where no disk can be mounted, every write stopped at its first byte).
    disk.Fill();
    auto withFullDisk = [&](auto f) {
        if (disk.Mounted()) return f();
        return WithFileSizeLimit(1, f);
    };
    withFullDisk([&] {
        AnswerAndEvaluate();
        return true;
    });
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_NE(m_Prompts.m_Texts[0].find(
                  QString::fromUtf8(kReportResultsNotKept).section('(', 0, 0).toStdString()),
              std::string::npos)
        << m_Prompts.m_Texts[0];
    EXPECT_TRUE(Report().HasUnsavedChanges());

    // Closing: the question; Cancel stays, and trying again on a full disk asks again.
    m_Prompts.m_Texts.clear();
    m_Prompts.m_Answers = {EPromptAnswer::Yes, EPromptAnswer::Cancel};
    withFullDisk([&] { return Frame().close(); });
    EXPECT_TRUE(Frame().isVisible());
    ASSERT_EQ(m_Prompts.m_Texts.size(), 2u);
    EXPECT_EQ(m_Prompts.m_Texts[0], Report().LastSaveMessage() + "\n" + kReportRetryAtExit);
    EXPECT_TRUE(Report().HasUnsavedChanges());

    // With room again the window saves the result by itself and says so; closing asks nothing.
    disk.Free();
    QTRY_VERIFY_WITH_TIMEOUT(!Report().HasUnsavedChanges(), 10000);
    EXPECT_EQ(OnDisk(report), std::vector<std::string>{kStepwiseFile});
    EXPECT_EQ(StatusText(), kReportKeptAdded);
    m_Prompts.m_Texts.clear();
    m_Prompts.m_Answers.clear();
    EXPECT_TRUE(Frame().close());
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
    m_App.reset();
    EXPECT_EQ(OnDisk(report), std::vector<std::string>{kStepwiseFile});
}
