// Hearing what is written: the document sounds entered and re-pitched notes through the
// player's output, briefly, each cut by the next, and nothing for cursor moves; checked on
// a recording output whose clock moves only when the test moves it.
#include "app/SettingsStore.h"
#include "midi/EntrySound.h"
#include "midi/GlobalPlayer.h"
#include "midi/ManualClock.h"
#include "tests/app/DocTestSupport.h"

namespace {
using Heard = std::vector<std::string>;

struct CSent {
    double ms;
    uint32_t message;
    bool live = false;  // sent to sound at once, not on a playback's schedule
};

// A MIDI service whose one output keeps every message with the time it was sent at.
class CRecordingSystem : public CMidiSystem {
  public:
    class CPort : public CMidiOutPort {
      public:
        explicit CPort(std::vector<CSent>& sent) : m_Sent(sent) {}
        void Send(uint32_t message, double ms) override { m_Sent.push_back({ms, message}); }
        void SendNow(uint32_t message, double ms) override {
            m_Sent.push_back({ms, message, true});
        }
        CMidiResult Reset() override { return {}; }
        CMidiResult Close() override { return {}; }
        std::vector<CSent>& m_Sent;
    };
    unsigned OutputCount() override { return 1; }
    CMidiResult OutputCaps(unsigned, MIDIOUTCAPS& caps) override {
        caps.szPname = "Recording";
        return {};
    }
    unsigned InputCount() override { return 0; }
    CMidiResult InputCaps(unsigned, MIDIINCAPS&) override {
        return CMidiResult::Error(kBadDeviceIdText);
    }
    CMidiResult OpenOutput(unsigned, std::unique_ptr<CMidiOutPort>& port) override {
        port = std::make_unique<CPort>(m_Sent);
        return {};
    }
    CMidiResult OpenInput(unsigned, CMidiInProc, void*, std::unique_ptr<CMidiInPort>&) override {
        return CMidiResult::Error(kBadDeviceIdText);
    }
    std::vector<CSent> m_Sent;  // the clock is manual: one thread sends
};

// The clock, the recording output and the player, made before the document that uses them.
struct CSoundRig {
    CManualClock m_Clock;
    CRecordingSystem m_Midi;
    CGlobalPlayer m_Player{&m_Midi, &m_Clock};
};

class EntrySound : public CSoundRig, public CDocTest {
  public:
    EntrySound() {
        m_pDoc = std::make_unique<CTesmaraDoc>(&m_App, &m_Player);
        m_pDoc->m_pHost = &m_Host;
    }

    // The note ons and offs sent since the last call: "on 72 @0", "off 72 @450".
    Heard TakeHeard() {
        Heard out;
        const std::vector<CSent>& all = m_Midi.m_Sent;
        for (size_t i = m_nSeen; i < all.size(); ++i) {
            const uint32_t m = all[i].message;
            const uint32_t kind = m & 0xF0, key = (m >> 8) & 0x7F, velocity = (m >> 16) & 0x7F;
            const bool on = kind == 0x90 && velocity > 0;
            const bool off = kind == 0x80 || (kind == 0x90 && velocity == 0);
            if (!on && !off) continue;
            out.push_back((on ? "on " : "off ") + std::to_string(key) + " @" +
                          std::to_string(static_cast<int>(all[i].ms)));
        }
        m_nSeen = all.size();
        return out;
    }
    size_t m_nSeen = 0;
};

const char* kSource =
    "meter 4/4\nstaff 1 clef treble\nvoices soprano\n"
    "soprano: C5:4 D5 E5 F5 | G5:1 | C5:1 |.\n";

TEST_F(EntrySound, EachEntrySoundsBrieflyAndTheNextCutsIt) {
    Open(kSource);  // the cursor's line: C5
    ASSERT_TRUE(Run(ID_LETTER_C));
    EXPECT_EQ(TakeHeard(), (Heard{"on 72 @0"}));
    m_Clock.AdvanceTo(1000);
    EXPECT_EQ(TakeHeard(), (Heard{"off 72 @450"}));
    ASSERT_TRUE(Run(ID_LETTER_D));
    m_Clock.AdvanceTo(1100);
    ASSERT_TRUE(Run(ID_LETTER_E));  // cuts the D short
    m_Clock.AdvanceTo(3000);
    EXPECT_EQ(TakeHeard(), (Heard{"on 74 @1000", "off 74 @1100", "on 76 @1100", "off 76 @1550"}));
    // The output sounds on the player's channel with its program, all of it at once: a
    // synthesizer that delays a playback's notes for its timing plays these without delay.
    ASSERT_FALSE(m_Midi.m_Sent.empty());
    EXPECT_EQ(m_Midi.m_Sent.front().message & 0xFF, 0xC0u);
    for (const CSent& sent : m_Midi.m_Sent) EXPECT_TRUE(sent.live) << std::hex << sent.message;
}

TEST_F(EntrySound, PitchChangesSoundTheirNewPitchAndCursorMovesNothing) {
    Open(kSource);
    m_Keys.m_Keys = {60, 64, 67};
    ASSERT_TRUE(Run(ID_VALUE_QUARTER));  // a chord from the MIDI keyboard
    m_Keys.m_Keys.clear();
    m_Clock.AdvanceTo(1000);
    EXPECT_EQ(TakeHeard(), (Heard{"on 60 @0", "on 64 @0", "on 67 @0", "off 60 @450", "off 64 @450",
                                  "off 67 @450"}));
    struct Case {
        const char* name;
        std::vector<int> commands;
        Heard heard;  // at 0 ms of the case
    };
    const std::vector<Case> cases = {
        {"cursor moves", {ID_CURSOR_UP, ID_CURSOR_DOWN, ID_CURSOR_RIGHT, ID_CURSOR_LEFT}, {}},
        {"Move Up on E4: F4", {ID_MOVE_UP}, {"on 65 @0"}},
        {"Sharp on that F4", {ID_SHARP}, {"on 66 @0"}},
        {"an octave down", {ID_OCTAVE_DOWN}, {"on 54 @0"}},
        {"a chord note: the whole chord",
         {ID_CURSOR_UP, ID_CURSOR_UP, ID_ADD_CHORD_NOTE},
         {"on 54 @0", "on 57 @0", "on 60 @0", "on 67 @0"}},
        {"dots and ties change no pitch", {ID_DOT_UP, ID_DOT_DOWN}, {}},
    };
    double start = 1000;
    Place(0, 0, 0, -2);  // on the E4 of the chord
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Clock.AdvanceTo(start);
        TakeHeard();
        for (int id : c.commands) ASSERT_TRUE(Run(id)) << id;
        Heard heard;
        for (std::string h : TakeHeard()) {
            const size_t at = h.find('@');
            heard.push_back(h.substr(0, at + 1) +
                            std::to_string(std::stoi(h.substr(at + 1)) - static_cast<int>(start)));
        }
        EXPECT_EQ(heard, c.heard);
        start += 1000;
    }
}

TEST_F(EntrySound, TheSettingTurnsItOffAndRefusedEntriesAreSilent) {
    Open(kSource);
    EXPECT_TRUE(Checked(ID_PLAY_WHILE_ENTERING));
    ASSERT_TRUE(Run(ID_PLAY_WHILE_ENTERING));
    EXPECT_FALSE(Checked(ID_PLAY_WHILE_ENTERING));
    EXPECT_FALSE(m_App.m_bPlayNotesWhileEntering);
    ASSERT_TRUE(Run({ID_LETTER_C, ID_SHARP}));
    m_Clock.AdvanceTo(1000);
    EXPECT_TRUE(TakeHeard().empty());
    ASSERT_TRUE(Run(ID_PLAY_WHILE_ENTERING));

    // A whole note does not fit after the quarter: refused, and nothing sounds.
    ASSERT_TRUE(Run(ID_VALUE_WHOLE));
    EXPECT_EQ(TakeTexts(),
              (std::vector<std::string>{"This note is too long to fit in this measure."}));
    m_Clock.AdvanceTo(2000);
    EXPECT_TRUE(TakeHeard().empty());

    // Turning it off cuts a sound that is still on.
    ASSERT_TRUE(Run(ID_VALUE_QUARTER));
    ASSERT_TRUE(Run(ID_PLAY_WHILE_ENTERING));
    EXPECT_EQ(TakeHeard(), (Heard{"on 72 @2000", "off 72 @2000"}));
    EXPECT_TRUE(m_pDoc->EntrySound()->Sounding().empty());
}

TEST(EntrySoundSetting, IsKeptInTheSettings) {
    CMemorySettings store;
    CTesmaraApp app;
    app.ReadSettings(store);
    EXPECT_TRUE(app.m_bPlayNotesWhileEntering);  // on by default
    app.m_bPlayNotesWhileEntering = false;
    app.WriteSettings(store);
    CTesmaraApp again;
    again.ReadSettings(store);
    EXPECT_FALSE(again.m_bPlayNotesWhileEntering);
    EXPECT_EQ((store.m_Values[{"Entry", "PlayNotes"}]), 0);
}
}  // namespace
