// The notice of a missing MIDI keyboard: said as a musician would, with the system's own
// words behind "Details"; closed, it stays closed in later runs until the situation
// changes; a keyboard that appears later is listened to and the notice goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/SettingsStore.h"
#include "gui/DictationApp.h"
#include "gui/MainFrame.h"
#include "gui/NoticeBar.h"
#include "midi/GlobalPlayer.h"
#include "notation/Prompts.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"

namespace {
constexpr const char* kAlsaError =
    "MidiInAlsa::initialize: error creating ALSA sequencer client object.";
constexpr const char* kNoKeyboard =
    "No MIDI keyboard found: connect one and it will be used. Notes can be entered with the "
    "mouse and the keys.";

class CQuietInPort : public CMidiInPort {
  public:
    CMidiResult Start() override { return {}; }
    CMidiResult Stop() override { return {}; }
    CMidiResult Close() override { return {}; }
};

// A service whose input opens once a keyboard is plugged in.
class PluggableMidiSystem : public CRecordingMidiSystem {
  public:
    explicit PluggableMidiSystem(bool& plugged) : m_bPlugged(plugged) {}
    unsigned InputCount() override { return 1; }
    CMidiResult OpenInput(unsigned, CMidiInProc, void*,
                          std::unique_ptr<CMidiInPort>& port) override {
        if (!m_bPlugged) return CMidiResult::Error(kAlsaError);
        port = std::make_unique<CQuietInPort>();
        return {};
    }

  private:
    bool& m_bPlugged;
};

class KeyboardNotice : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { CMusicFont::Load(); }
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        qputenv("XDG_DATA_HOME", QDir(m_Dir.path()).filePath("data").toLocal8Bit());
        qunsetenv("HOMEDRIVE");
        m_Settings.m_Values[{"MIDISettings", "OutputPort"}] = 0;
    }
    std::unique_ptr<CDictationApp> Start() {
        CStartOptions o;
        o.bSplash = false;
        o.bUsePrompts = false;
        o.strDataFolder = LORVANE_BIN_DIR;
        o.pMidi = std::make_unique<PluggableMidiSystem>(m_bPlugged);
        o.pSettings = &m_Settings;
        o.nInputRetryMs = 20;
        auto app = std::make_unique<CDictationApp>(std::move(o));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&app->Frame()));
        QApplication::processEvents();
        return app;
    }

    QTemporaryDir m_Dir;
    CScriptedPrompts m_Prompts;
    CPromptsScope m_PromptsScope{&m_Prompts};
    CMemorySettings m_Settings;
    bool m_bPlugged = false;
};

TEST_F(KeyboardNotice, SaysItAsAMusicianWouldAndStaysClosedOnceClosed) {
    auto app = Start();
    CNoticeBar& bar = *app->Frame().NoticeBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.TextLabel()->text().startsWith(kNoKeyboard))
        << bar.TextLabel()->text().toStdString();
    EXPECT_TRUE(bar.TextLabel()->text().contains(">Details</a>"));
    EXPECT_FALSE(bar.TextLabel()->text().contains("ALSA"));
    // The system's words are behind the link.
    EXPECT_FALSE(bar.DetailsLabel()->isVisible());
    emit bar.TextLabel()->linkActivated("details");
    EXPECT_TRUE(bar.DetailsLabel()->isVisible());
    EXPECT_EQ(bar.DetailsLabel()->text(), kAlsaError);
    for (const std::string& text : m_Prompts.m_Texts)  // and no box says it on the way
        EXPECT_EQ(text.find("ALSA"), std::string::npos) << text;

    // Closed, it stays closed at the next start.
    QToolButton* close = bar.findChild<QToolButton*>("closeNotices");
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(bar.isVisible());
    app.reset();
    app = Start();
    EXPECT_FALSE(app->Frame().NoticeBar()->isVisible());

    // Another situation (a notice of another cause was closed) shows it again.
    app.reset();
    m_Settings.m_Texts[{"Notices", "Closed"}] = "No sound: something else\nwhy";
    app = Start();
    EXPECT_TRUE(app->Frame().NoticeBar()->isVisible());
}

TEST_F(KeyboardNotice, AKeyboardPluggedInLaterIsListenedToAndTheNoticeGoes) {
    auto app = Start();
    ASSERT_TRUE(app->Frame().NoticeBar()->isVisible());
    EXPECT_EQ(app->Player().m_hMidiIn, nullptr);
    m_bPlugged = true;
    QTRY_VERIFY_WITH_TIMEOUT(app->Player().m_hMidiIn != nullptr, 2000);
    EXPECT_FALSE(app->Frame().NoticeBar()->isVisible());
}
}  // namespace
