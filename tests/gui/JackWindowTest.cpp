// The window started while a JACK server runs (the dummy driver): a keyboard on a second
// JACK client, connected to "Lorvane Dictation:in", enters notes into the open exercise
// with auto entry, one key for a note and held keys for a chord.
#include <algorithm>

#include "midi/GlobalPlayer.h"
#include "notation/Measure.h"
#include "notation/Staff.h"
#include "platform/RtMidiSystem.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/JackServer.h"

namespace {
class JackPortsWindow : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        if (HasFatalFailure()) return;
        m_pServer = std::make_unique<CJackServer>();
        if (!m_pServer->Why().empty())
            GTEST_SKIP() << "No JACK server for the test: " << m_pServer->Why();
        m_pTester = std::make_unique<CJackTester>();
        ASSERT_TRUE(m_pTester->Ok());
        m_Prompts.m_DefaultYesNo = EPromptAnswer::No;
        // The keyboard is the program's own JACK input, as a patchbay connects it.
        m_Settings.m_Texts[{"MIDISettings", "InputPortName"}] =
            CRtMidiSystem::JackEntry(std::string(CRtMidiSystem::kClientName) + ":in");
        auto midi = std::make_unique<CRtMidiSystem>();
        m_pRt = midi.get();
        // A busy server may refuse a client for a moment; the window looks again each second.
        ASSERT_TRUE(CJackTester::WaitFor([&] { return m_pRt->Refresh() && m_pRt->Jack(); }, 5000));
        m_pStartMidi = std::move(midi);
    }
    void TearDown() override {
        CWindowTest::TearDown();  // the window lets go of its ports first
        m_pTester.reset();
        m_pServer.reset();
    }
    CGlobalPlayer& Player() { return m_App->Player(); }
    // The MIDI values of the chords of layer 1 of staff 1 in a measure of the answer.
    std::vector<std::vector<int>> Chords(int measure) {
        std::vector<std::vector<int>> out;
        const CMeasure* m = Doc().m_pAnswer->GetMeasure(measure);
        int time = -1;
        for (const CNote* n : m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()) {
            if (n->m_nAbsTime != time) out.emplace_back();
            time = n->m_nAbsTime;
            out.back().push_back(n->m_nMidiVal);
        }
        for (auto& chord : out) std::sort(chord.begin(), chord.end());
        return out;
    }
    // Plays bytes on the keyboard and waits until the program holds these keys.
    void Keys(std::vector<uint8_t> bytes, size_t held) {
        m_pTester->Play(std::move(bytes));
        ASSERT_TRUE(CJackTester::WaitFor([&] { return Player().GetHeldKeys().size() == held; }))
            << Player().GetHeldKeys().size() << " keys held, not " << held;
    }

    std::unique_ptr<CJackServer> m_pServer;
    std::unique_ptr<CJackTester> m_pTester;
    CRtMidiSystem* m_pRt = nullptr;
};

TEST_F(JackPortsWindow, KeysPlayedOnAJackKeyboardAreEnteredAsNotesAndHeldKeysAsAChord) {
    Start();
    // "C Major, Stepwise": C4 and D4 given at the start of measure 1.
    OpenFromBrowser(kStepwisePath);
    ASSERT_TRUE(Doc().m_bAutoEntry);
    // The window opened the program's JACK input for the keyboard of the settings.
    ASSERT_TRUE(CJackTester::WaitFor(
        [&] {
            QApplication::processEvents();
            return Player().m_hMidiIn != nullptr;
        },
        5000));
    ASSERT_TRUE(m_pTester->Connect("tester:keys", std::string(CRtMidiSystem::kClientName) + ":in"));
    ASSERT_EQ(Chords(0).size(), 2u);

    // E4 held while the quarter's key is pressed: a quarter E4 goes in.
    Keys({0x90, 64, 100}, 1);
    Type("5");
    Keys({0x80, 64, 0}, 0);
    // G3, B3 and D4 held together (velocity 0 lets go as a note off does): a chord.
    Keys({0x90, 55, 90}, 1);
    Keys({0x90, 59, 90, 62, 90}, 3);  // running status: two keys in one event
    Type("5");
    Keys({0x90, 55, 0, 59, 0, 62, 0}, 0);
    EXPECT_EQ(Chords(0), (std::vector<std::vector<int>>{{60}, {62}, {64}, {55, 59, 62}}));
    // The keys entered are no longer held: the next value key enters at the cursor's line.
    EXPECT_TRUE(Player().GetHeldKeys().empty());
    EXPECT_TRUE(m_Prompts.m_Texts.empty()) << m_Prompts.m_Texts.front();
}
}  // namespace
