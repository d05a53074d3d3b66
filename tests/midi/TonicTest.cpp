// Tonic triad and tonic pitches: keys, offsets, clef rules and ledger counts.
#include "analysis/KeyTables.h"
#include "midi/TonicPitchPlayer.h"
#include "notation/Clef.h"
#include "tests/midi/MidiTestSupport.h"

// Each row pairs a key number with root, third, fifth and octave, lowest first. The third tells
// the mode: key 0 gives 60, 64, 67, 72, steps of 4, 7 and 12 above the root, while key 20 gives
// 57, 60, 64, 69, steps of 3, 7 and 12.
TEST(Tonic, TriadKeys) {
    struct Case {
        int key;
        std::array<int, 4> keys;
    } cases[] = {{0, {60, 64, 67, 72}},  {20, {57, 60, 64, 69}}, {2, {58, 62, 65, 70}},
                 {31, {52, 55, 59, 64}}, {16, {66, 70, 73, 78}}, {37, {58, 61, 65, 70}}};
    for (const Case& c : cases) EXPECT_EQ(TonicTriadKeys(c.key), c.keys) << c.key;
}

// The last column is the letter from which a clef drops its tonic by an octave; -1 turns the rule
// off. B-flat in treble has letter 6, not below 3, so 60 + 11 - 1 - 12 = 58, while C has letter 0
// and stays at 60.
TEST(Tonic, PitchesWithTheOctaveRule) {
    struct Case {
        int key, letter, accidental, clef;
        int pitch0;
        int octaveLetter;
    } cases[] = {
        {13, 5, 0, Clef::Treble, 57, 3},                      // treble A major: down an octave
        {2, 6, CKeyTables::kTonicFlat, Clef::Treble, 58, 3},  // treble B-flat major
        {21, 1, 0, Clef::Bass, 38, 5},                        // bass D minor: no change
        {0, 0, 0, Clef::Treble, 60, 3},                       // treble C major
        {0, 0, 0, Clef::BaritoneC, 36, -1},                   // baritone: no rule
        {12, 1, 0, Clef::Tenor, 50, 2},                       // tenor D major: 48 + 2, 1 < 2
        {14, 2, 0, Clef::Tenor, 40, 2},                       // tenor E major: 48 + 4 - 12
    };
    for (const Case& c : cases) {
        CTonicPitchPlayer p(c.key, c.letter, c.accidental, "k", c.clef, 500);
        EXPECT_EQ(p.m_nPitch[0], c.pitch0) << c.key << " " << c.clef;
        // The other two pitches are plain octaves of the first, so the drop shifts all three
        // together.
        EXPECT_EQ(p.m_nPitch[1], c.pitch0 + 12);
        EXPECT_EQ(p.m_nPitch[2], c.pitch0 + 24);
        EXPECT_EQ(p.m_nOctaveLetter, c.octaveLetter);
    }
}

// The counts follow from the lowest and highest of the three pitches. Treble C spans 60 to 84: one
// line below the staff and two above. Treble A drops to 57 and ends at 81, which swaps the counts.
TEST(Tonic, LedgerCounts) {
    struct Case {
        int clef, letter, below, above;
    } cases[] = {{Clef::Soprano, 0, 3, 0}, {Clef::MezzoSoprano, 4, 0, 3}, {Clef::Alto, 6, 2, 1},
                 {Clef::Treble, 0, 1, 2},  // treble C: row 21
                 {Clef::Treble, 5, 2, 1},  {Clef::Bass, 0, 2, 1},         {Clef::Bass, 5, 3, 0},
                 {Clef::Tenor, 0, 0, 2},   {Clef::Percussion, 3, 0, 0}};
    for (const Case& c : cases) {
        CTonicPitchPlayer p(0, c.letter, 0, "", c.clef, 0);
        EXPECT_EQ(p.m_nLedgerBelow, c.below) << c.clef << " " << c.letter;
        EXPECT_EQ(p.m_nLedgerAbove, c.above) << c.clef << " " << c.letter;
    }
}

namespace {
using TonicPlayTest = PlayerFixture;
}

TEST_F(TonicPlayTest, TriadSoundsForTheLengthAndClosesTheOutput) {
    player->m_nOutputChannel = 1;
    PlayTonicTriad(*player, 20, 2000);
    auto sent = midi.log.Sent();
    // Four note-ons come first, then four note-offs in the same order, so entry i + 4 releases
    // entry i.
    ASSERT_EQ(sent.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        // The low digit of a MIDI status byte is the channel, hence 0x91 and 0x81 for output
        // channel 1.
        EXPECT_EQ(sent[i].Status(), 0x91u);
        EXPECT_EQ(sent[i].Velocity(), 126u);
        EXPECT_EQ(sent[i + 4].Status(), 0x81u);
        EXPECT_EQ(sent[i + 4].Key(), sent[i].Key());
        EXPECT_NEAR(sent[i + 4].ms - sent[i].ms, 2000, 1e-9);
    }
    EXPECT_EQ(sent[0].Key(), 57u);
    EXPECT_FALSE(player->IsOutputOpen());
}

TEST_F(TonicPlayTest, PitchesPlayLowToHighWithTheStepHook) {
    CTonicPitchPlayer p(2, 6, CKeyTables::kTonicFlat, "B-flat Major", Clef::Treble, 500);
    std::vector<int> steps;
    p.Play(*player, [&](int i) { steps.push_back(i); });
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    auto on = midi.log.NoteOns(0x90);
    ASSERT_EQ(on.size(), 3u);
    EXPECT_EQ(on[0].Key(), 58u);
    EXPECT_EQ(on[2].Key(), 82u);
    // The gap between note-ons is the constructor's last argument, in milliseconds.
    EXPECT_NEAR(on[1].ms - on[0].ms, 500, 1e-9);
}
