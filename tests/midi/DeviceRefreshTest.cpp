// Ports that come and go: the player follows the chosen input and output by name when the
// lists change, closes an input whose port went (and tells), and opens it again when the
// port comes back.
#include "tests/midi/MidiTestSupport.h"

namespace {
// A system whose input list the test rewrites; Refresh reports a change once.
class CChangingSystem : public TestMidiSystem {
  public:
    unsigned InputCount() override { return static_cast<unsigned>(inputs.size()); }
    CMidiResult InputCaps(unsigned i, MIDIINCAPS& caps) override {
        if (i >= inputs.size()) return CMidiResult::Error(kBadDeviceIdText);
        caps.szPname = inputs[i];
        return {};
    }
    CMidiResult OpenInput(unsigned i, CMidiInProc proc, void* context,
                          std::unique_ptr<CMidiInPort>& port) override {
        if (i >= inputs.size()) return CMidiResult::Error(kBadDeviceIdText);
        opened.push_back(inputs[i]);
        return TestMidiSystem::OpenInput(i, proc, context, port);
    }
    bool Refresh() override { return std::exchange(changed, false); }
    void Set(std::vector<std::string> now) {
        inputs = std::move(now);
        changed = true;
    }
    std::vector<std::string> inputs{"virtual", "Keyboard A", "Keyboard B"};
    std::vector<std::string> opened;
    bool changed = false;
};

class DeviceRefresh : public ::testing::Test {
  protected:
    DeviceRefresh() : scope(&prompts) {
        player = std::make_unique<CGlobalPlayer>(&midi, &clock);
        player->m_nInputPort = 2;  // Keyboard B
        player->ResumeInput();
        player->m_OnDevices = [this](const std::string& port, bool present) {
            told.push_back((present ? "back " : "gone ") + port);
        };
    }
    CScriptedPrompts prompts;
    CPromptsScope scope;
    CChangingSystem midi;
    CManualClock clock;
    std::unique_ptr<CGlobalPlayer> player;
    std::vector<std::string> told;
};
}  // namespace

TEST_F(DeviceRefresh, TheChosenInputIsFollowedByNameClosedWhenGoneAndOpenedWhenBack) {
    EXPECT_FALSE(player->RefreshDevices());  // nothing changed
    ASSERT_EQ(midi.opened, (std::vector<std::string>{"Keyboard B"}));
    // A port before it goes: the keyboard moves up one, and is opened where it is now.
    midi.Set({"virtual", "Keyboard B"});
    ASSERT_TRUE(player->RefreshDevices());
    EXPECT_EQ(player->m_nInputPort, 1u);
    EXPECT_EQ(midi.opened.back(), "Keyboard B");
    EXPECT_NE(player->m_hMidiIn, nullptr);
    // Unplugged while a key is held: closed, the key let go, the window told once.
    midi.lastInput->Deliver(MidiMessage(0x90, 60, 100));
    ASSERT_EQ(player->GetHeldKeys().size(), 1u);
    midi.Set({"virtual"});
    ASSERT_TRUE(player->RefreshDevices());
    EXPECT_EQ(player->m_hMidiIn, nullptr);
    EXPECT_TRUE(player->GetHeldKeys().empty());
    midi.Set({"virtual", "Keyboard A"});
    ASSERT_TRUE(player->RefreshDevices());
    EXPECT_EQ(player->m_hMidiIn, nullptr) << "another keyboard is not taken for the chosen one";
    EXPECT_EQ(told, (std::vector<std::string>{"gone Keyboard B"}));
    // Plugged in again: opened and told.
    midi.Set({"virtual", "Keyboard A", "Keyboard C", "Keyboard B"});
    ASSERT_TRUE(player->RefreshDevices());
    EXPECT_EQ(player->m_nInputPort, 3u);
    EXPECT_NE(player->m_hMidiIn, nullptr);
    EXPECT_EQ(midi.opened.back(), "Keyboard B");
    EXPECT_EQ(told, (std::vector<std::string>{"gone Keyboard B", "back Keyboard B"}));
}
