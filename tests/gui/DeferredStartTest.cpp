// The program's start leaves what the first picture does not need (the progress report,
// the saved states, MIDI input, the sound output) until the view has painted; a key or a
// click that comes first finishes the start before it is handled, so no evaluation runs
// without the report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/DictationApp.h"
#include "gui/MainFrame.h"
#include "gui/TesmaraView.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"
#include "progress/ProgressReport.h"

namespace {
// Counts the MIDI inputs the program opens.
class CCountingInputs : public CRecordingMidiSystem {
  public:
    explicit CCountingInputs(int& opened) : m_nOpened(opened) {}
    CMidiResult OpenInput(unsigned i, CMidiInProc proc, void* context,
                          std::unique_ptr<CMidiInPort>& port) override {
        ++m_nOpened;
        return CRecordingMidiSystem::OpenInput(i, proc, context, port);
    }

  private:
    int& m_nOpened;
};

class DeferredStart : public ::testing::Test {
  protected:
    void SetUp() override {
        CMusicFont::Load();
        ASSERT_TRUE(m_Dir.isValid());
        qputenv("XDG_DATA_HOME", QDir(m_Dir.path()).filePath("data").toLocal8Bit());
        qunsetenv("HOMEDRIVE");
    }
    std::unique_ptr<CDictationApp> Start(const QString& file) {
        CStartOptions o;
        o.bSplash = false;
        o.bUsePrompts = false;
        o.bDeferStart = true;
        o.strDataFolder = LORVANE_BIN_DIR;
        o.strFile = file;
        o.pMidi = std::make_unique<CCountingInputs>(m_nInputsOpened);
        o.pSettings = &m_Settings;
        return std::make_unique<CDictationApp>(std::move(o));
    }

    QTemporaryDir m_Dir;
    CScriptedPrompts m_Prompts;
    CPromptsScope m_PromptsScope{&m_Prompts};
    CMemorySettings m_Settings;
    int m_nInputsOpened = 0;
};

const QString kExercise = QString(LORVANE_BIN_DIR) +
                          "/../exercises/library/2 Melodic Dictation/1 Treble Clef.lvq/"
                          "01 C Major, Stepwise.lvq";
}  // namespace

TEST_F(DeferredStart, TheReportAndMidiInputComeAfterTheFirstPaint) {
    auto app = Start(kExercise);
    // Built and shown, not yet painted: nothing of the deferred part has run.
    EXPECT_FALSE(app->Started());
    EXPECT_EQ(app->App().m_pProgressReport, nullptr);
    EXPECT_EQ(m_nInputsOpened, 0);
    // The exercise opens and is painted; then the rest follows.
    QTRY_VERIFY_WITH_TIMEOUT(app->Doc().m_pExercise->GetMeasureCount() > 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(app->Started(), 5000);
    EXPECT_NE(app->App().m_pProgressReport, nullptr);
    EXPECT_EQ(m_nInputsOpened, 1);
}

TEST_F(DeferredStart, AKeyBeforeThePaintFinishesTheStartFirst) {
    auto app = Start(QString());
    ASSERT_FALSE(app->Started());
    // The key reaches the program before any paint: the report is there when it acts.
    QTest::keyClick(app->Frame().View(), Qt::Key_Right);
    EXPECT_TRUE(app->Started());
    EXPECT_NE(app->App().m_pProgressReport, nullptr);
    EXPECT_EQ(m_nInputsOpened, 1);
    // Later paints and timers do not start it twice.
    QTest::qWait(50);
    EXPECT_EQ(m_nInputsOpened, 1);
}

TEST_F(DeferredStart, AWindowNeverPaintedStillFinishesItsStart) {
    auto app = Start(QString());
    app->Frame().hide();
    QTRY_VERIFY_WITH_TIMEOUT(app->Started(), 3000);
    EXPECT_NE(app->App().m_pProgressReport, nullptr);
}
