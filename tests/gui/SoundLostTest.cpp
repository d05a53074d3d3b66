// The window when the sound stops (the built-in synthesizer after its sound server
// restarted): Space plays, the output cannot be opened again, and the banner above the view
// says why; once the sound is back, the next Space takes the banner away. The output is a
// recording port whose revival the test decides.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/SettingsStore.h"
#include "app/TesmaraDoc.h"
#include "gui/DictationApp.h"
#include "gui/MainFrame.h"
#include "gui/TesmaraView.h"
#include "midi/GlobalPlayer.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"

namespace {
// What the test makes the output answer when a Play asks it to bring its sound back.
struct ReviveAnswer {
    std::string failure;  // empty: it sounds
    int asked = 0;
};

class RevivingRecordingPort : public CRecordingPort {
  public:
    RevivingRecordingPort(CMidiRecording& recording, ReviveAnswer& answer)
        : CRecordingPort(recording), m_Answer(answer) {}
    CMidiResult Revive() override {
        ++m_Answer.asked;
        return m_Answer.failure.empty() ? CMidiResult{} : CMidiResult::Error(m_Answer.failure);
    }

  private:
    ReviveAnswer& m_Answer;
};

class RevivingMidiSystem : public CRecordingMidiSystem {
  public:
    explicit RevivingMidiSystem(ReviveAnswer& answer) : m_Answer(answer) {}
    CMidiResult OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) override {
        if (i != 0) return CMidiResult::Error(kBadDeviceIdText);
        port = std::make_unique<RevivingRecordingPort>(m_Recording, m_Answer);
        return {};
    }

  private:
    ReviveAnswer& m_Answer;
};
}  // namespace

TEST(SoundLost, TheBannerSaysSoUntilAPlaySoundsAgain) {
    CMusicFont::Load();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("XDG_DATA_HOME", QDir(dir.path()).filePath("data").toLocal8Bit());
    qunsetenv("HOMEDRIVE");
    CScriptedPrompts prompts;
    CPromptsScope promptsScope(&prompts);
    CMemorySettings settings;
    settings.m_Values[{"MIDISettings", "OutputPort"}] = 0;
    ReviveAnswer answer;

    CStartOptions o;
    o.bSplash = false;
    o.bUsePrompts = false;
    o.strDataFolder = LORVANE_BIN_DIR;
    o.strFile = QString(LORVANE_BIN_DIR) +
                "/../exercises/library/2 Melodic Dictation/1 Treble Clef.lvq/"
                "01 C Major, Stepwise.lvq";
    o.pMidi = std::make_unique<RevivingMidiSystem>(answer);
    o.pSettings = &settings;
    CDictationApp app(std::move(o));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app.Frame()));
    QTRY_VERIFY_WITH_TIMEOUT(app.Doc().m_pExercise->GetMeasureCount() > 0, 5000);
    QLabel* banner = app.Frame().NoticeLabel();
    CTesmaraView& view = *app.Frame().View();
    CGlobalPlayer& player = app.Player();
    QApplication::processEvents();
    // The service has no MIDI input: the banner says only that no keyboard was found.
    EXPECT_FALSE(banner->text().contains("No sound"));
    prompts.m_Texts.clear();  // the recording service has no MIDI input to open

    // The sound server went away and the output cannot be opened again.
    answer.failure =
        "The built-in synthesizer's sound output stopped and could not be opened "
        "again: Failed to create PulseAudio connection";
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(player.m_bPlaying.load());  // it plays on, silently
    EXPECT_EQ(answer.asked, 1);
    QTRY_VERIFY_WITH_TIMEOUT(banner->text().contains("No sound"), 3000);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->text().contains(
        "No sound: the built-in synthesizer's sound output stopped and could not be "
        "opened again: Failed to create PulseAudio connection. Playback runs silently; "
        "each Play tries to open the sound again."))
        << banner->text().toStdString();
    QTest::keyClick(&view, Qt::Key_Space);  // stop
    EXPECT_FALSE(player.m_bPlaying.load());

    // Still gone: the next Play tries again and the banner says it once.
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(answer.asked, 2);
    QApplication::processEvents();
    EXPECT_EQ(banner->text().count("No sound"), 1);
    QTest::keyClick(&view, Qt::Key_Space);

    // The server is back: the next Play sounds and the banner goes.
    answer.failure.clear();
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(answer.asked, 3);
    QTRY_VERIFY_WITH_TIMEOUT(!banner->text().contains("No sound"), 3000);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(prompts.m_Texts.empty());  // no message box on the way
}
