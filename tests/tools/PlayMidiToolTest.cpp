// lorvane play -o OUT.mid: the file holds exactly the messages the player sends (checked
// against the --events list of the same playback), split into a tempo track, one track
// per staff and a click track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace {
struct SmfEvent {
    uint32_t tick = 0;
    int track = 0;
    std::vector<uint8_t> bytes;  // a channel message, or FF type data for a meta event
};

struct Smf {
    int format = -1, division = 0;
    std::vector<std::string> names;
    std::vector<SmfEvent> events;
};

// A reader of what the writer writes (no running status), strict about chunk lengths.
bool ReadSmf(const std::string& path, Smf& smf) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto be = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | d[at + i];
        return v;
    };
    if (d.size() < 14 || std::string(d.begin(), d.begin() + 4) != "MThd") return false;
    smf.format = static_cast<int>(be(8, 2));
    const int tracks = static_cast<int>(be(10, 2));
    smf.division = static_cast<int>(be(12, 2));
    size_t p = 14;
    for (int t = 0; t < tracks; ++t) {
        if (p + 8 > d.size() || std::string(d.begin() + p, d.begin() + p + 4) != "MTrk")
            return false;
        const size_t end = p + 8 + be(p + 4, 4);
        if (end > d.size()) return false;
        p += 8;
        uint32_t tick = 0;
        smf.names.push_back("");
        bool ended = false;
        while (p < end) {
            uint32_t delta = 0;
            while (d[p] & 0x80) delta = (delta << 7) | (d[p++] & 0x7F);
            delta = (delta << 7) | d[p++];
            tick += delta;
            SmfEvent e;
            e.tick = tick;
            e.track = t;
            if (d[p] == 0xFF) {
                const size_t len = d[p + 2];
                e.bytes.assign(d.begin() + p, d.begin() + p + 3 + len);
                p += 3 + len;
                if (e.bytes[1] == 0x03)
                    smf.names.back() = std::string(e.bytes.begin() + 3, e.bytes.end());
                if (e.bytes[1] == 0x2F) ended = true;
            } else {
                const size_t len = ((d[p] & 0xF0) == 0xC0 || (d[p] & 0xF0) == 0xD0) ? 2 : 3;
                e.bytes.assign(d.begin() + p, d.begin() + p + len);
                p += len;
            }
            smf.events.push_back(e);
        }
        if (!ended || p != end) return false;
    }
    return p == d.size();
}

// Milliseconds of a tick through the file's tempo map (track 0).
double Milliseconds(const Smf& smf, uint32_t tick) {
    double ms = 0, perTick = 500.0 / smf.division;
    uint32_t at = 0;
    for (const SmfEvent& e : smf.events) {
        if (e.track != 0 || e.bytes.size() != 6 || e.bytes[1] != 0x51 || e.tick > tick) continue;
        ms += (e.tick - at) * perTick;
        at = e.tick;
        perTick = ((e.bytes[3] << 16) | (e.bytes[4] << 8) | e.bytes[5]) / 1000.0 / smf.division;
    }
    return ms + (tick - at) * perTick;
}

const char* const kExercise =
    "default-tempo 90\n"
    "meter 3/4\n"
    "staff 1 clef treble\n"
    "staff 2 clef bass\n"
    "measure 2 tempo 120\n"
    "measure 2 @480 midi pedal 127\n"
    "soprano: C5:4 E5 G5 | <C5 E5>:2 r:4 | D5:2. |\n"
    "tenor: C3:2. | G2:4 C3:2 | G2:2. |\n";
}  // namespace

TEST(PlayMidiTool, TheFileHoldsExactlyWhatThePlayerSends) {
    CToolFolder dir;
    const std::string exercise = dir.Path("two-staffs.lvq");
    ToolRun r = RunTool("compile " + Quote(dir.Write("two-staffs.lvs", kExercise)) + " -o " +
                        Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string mid = dir.Path("two-staffs.mid");
    r = RunTool("play " + Quote(exercise) + " --click --countoff 1 --events -o " + Quote(mid));
    ASSERT_EQ(r.status, 0) << r.out;

    // The sent messages, in milliseconds from the first one after the program change.
    std::vector<std::pair<double, std::vector<uint8_t>>> sent;
    std::istringstream lines(r.out);
    double ms;
    unsigned status, d1, d2;
    while (lines >> ms >> status >> d1 >> d2) {
        std::vector<uint8_t> bytes{static_cast<uint8_t>(status), static_cast<uint8_t>(d1)};
        if ((status & 0xF0) != 0xC0) bytes.push_back(static_cast<uint8_t>(d2));
        sent.push_back({ms, bytes});
    }
    ASSERT_GT(sent.size(), 20u);
    ASSERT_EQ(sent[0].second[0] & 0xF0, 0xC0);
    const double start = sent[1].first;

    Smf smf;
    ASSERT_TRUE(ReadSmf(mid, smf));
    EXPECT_EQ(smf.format, 1);
    EXPECT_EQ(smf.names, (std::vector<std::string>{"two-staffs", "Staff 1", "Staff 2", "Click"}));
    std::vector<std::pair<double, std::vector<uint8_t>>> written;
    for (const SmfEvent& e : smf.events)
        if (e.bytes[0] != 0xFF) written.push_back({Milliseconds(smf, e.tick), e.bytes});
    ASSERT_EQ(written.size(), sent.size());
    auto order = [](const auto& a, const auto& b) {
        return a.first < b.first - 0.05 ||
               (std::fabs(a.first - b.first) <= 0.05 && a.second < b.second);
    };
    for (auto& s : sent) s.first = s.first == sent[0].first ? 0 : s.first - start;
    std::sort(sent.begin(), sent.end(), order);
    std::sort(written.begin(), written.end(), order);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_NEAR(written[i].first, sent[i].first, 0.05) << i;
        EXPECT_EQ(written[i].second, sent[i].second) << i;
    }

    // Notes of the upper staff (C5 and above) in its track, of the lower staff in its own,
    // clicks on the beat channel in the click track, the pedal with the first staff.
    for (const SmfEvent& e : smf.events) {
        if (e.bytes[0] == 0xFF) continue;
        const int kind = e.bytes[0] & 0xF0;
        if ((e.bytes[0] & 0x0F) == 9) {
            EXPECT_EQ(e.track, 3);
        } else if (kind == 0x80 || kind == 0x90) {
            EXPECT_EQ(e.track, e.bytes[1] >= 60 ? 1 : 2) << int(e.bytes[1]);
        } else {
            EXPECT_EQ(e.track, 1);
        }
    }
    // The tempo map: 90, then 120 where measure 2 begins (after one countoff measure).
    std::vector<std::pair<uint32_t, uint32_t>> tempos;
    for (const SmfEvent& e : smf.events)
        if (e.bytes[0] == 0xFF && e.bytes[1] == 0x51)
            tempos.push_back({e.tick, (e.bytes[3] << 16) | (e.bytes[4] << 8) | e.bytes[5]});
    EXPECT_EQ(tempos, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 666667}, {2880, 500000}}));
}

TEST(PlayMidiTool, WithoutClicksThereIsNoClickTrack) {
    CToolFolder dir;
    const std::string exercise = dir.Path("melody.lvq");
    ASSERT_EQ(RunTool("compile " +
                      Quote(dir.Write("melody.lvs",
                                      "meter 4/4\nstaff 1 clef treble\nsoprano: C5:1 |\n")) +
                      " -o " + Quote(exercise))
                  .status,
              0);
    const std::string mid = dir.Path("melody.mid");
    ToolRun r = RunTool("play " + Quote(exercise) + " -o " + Quote(mid));
    ASSERT_EQ(r.status, 0) << r.out;
    Smf smf;
    ASSERT_TRUE(ReadSmf(mid, smf));
    EXPECT_EQ(smf.names, (std::vector<std::string>{"melody", "Staff 1"}));
}

TEST(PlayMidiTool, TimeAndKeySignaturesStandWhereTheMeasuresBegin) {
    CToolFolder dir;
    const std::string exercise = dir.Path("changes.lvq");
    ToolRun r = RunTool("compile " +
                        Quote(dir.Write("changes.lvs",
                                        "meter 3/4\nkey D major\nstaff 1 clef treble\n"
                                        "measure 2 meter 5/8 2+3\nmeasure 3 key c minor\n"
                                        "measure 4 meter 5/8 3+2\n"
                                        "soprano: D5:2. | D5:4. E5:8 F#5:8 | C5:4 D5:8 Eb5:4 | "
                                        "C5:4 D5:8 Eb5:4 |\n")) +
                        " -o " + Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string mid = dir.Path("changes.mid");
    r = RunTool("play " + Quote(exercise) + " --click --countoff 1 -o " + Quote(mid));
    ASSERT_EQ(r.status, 0) << r.out;
    Smf smf;
    ASSERT_TRUE(ReadSmf(mid, smf));
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> signatures;
    for (const SmfEvent& e : smf.events)
        if (e.bytes[0] == 0xFF && (e.bytes[1] == 0x58 || e.bytes[1] == 0x59)) {
            EXPECT_EQ(e.track, 0);
            signatures.push_back(
                {e.tick, std::vector<uint8_t>(e.bytes.begin() + 3, e.bytes.end())});
        }
    // The countoff (one 3/4 measure, 1440 ticks) and measure 1 come first, then measure 2 in
    // 5/8 (1200 ticks); a regrouped 5/8 in measure 4 is no new time signature.
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> expected = {
        {0, {3, 2, 24, 8}},
        {0, {2, 0}},            // 3/4, D major
        {2880, {5, 3, 24, 8}},  // 5/8 at measure 2
        {4080, {0xFD, 1}},      // C minor at measure 3
    };
    EXPECT_EQ(signatures, expected);
}

namespace {
// A chorale whose four voices start with a quarter rest, at the default tempo 72.
const char* const kRestFirst =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "staff 2 clef bass\n"
    "voices all\n"
    "soprano: r:4 C5:4 B4 C5 | C5:1 |.\n"
    "alto:    r:4 G4:4 G4 G4 | G4:1 |.\n"
    "tenor:   r:4 E4:4 D4 E4 | E4:1 |.\n"
    "bass:    r:4 C3:4 G3 C3 | C3:1 |.\n";

// The times (ms) of the note ons of the music channel in a --events listing.
std::vector<double> MusicOnTimes(const std::string& listing) {
    std::vector<double> times;
    std::istringstream lines(listing);
    double ms;
    unsigned status, d1, d2;
    while (lines >> ms >> status >> d1 >> d2)
        if (status == 0x90 && d2 > 0) times.push_back(ms);
    return times;
}
}  // namespace

// The countoff counts in the first measure, and its opening rest takes its beat whether the
// click track sounds or not, in the listing and in the MIDI file alike.
TEST(PlayMidiTool, AnOpeningRestAfterTheCountoffTakesItsTimeWithAndWithoutTheClick) {
    CToolFolder dir;
    const std::string exercise = dir.Path("rest-first.lvq");
    ToolRun r = RunTool("compile " + Quote(dir.Write("rest-first.lvs", kRestFirst)) + " -o " +
                        Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    const double quarter = 60000.0 / 72;
    for (const std::string click : {"", " --click"}) {
        SCOPED_TRACE(click.empty() ? "without the click" : "with the click");
        const std::string mid = dir.Path("rest-first.mid");
        r = RunTool("play " + Quote(exercise) + click + " --countoff 1 --events -o " + Quote(mid));
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<double> on = MusicOnTimes(r.out);
        ASSERT_EQ(on.size(), 16u);
        // First timer event after 1 ms, four beats of countoff, then the rest's beat.
        EXPECT_NEAR(on[0], 5 * quarter, 0.01);
        EXPECT_NEAR(on[4] - on[0], quarter, 0.01);

        Smf smf;
        ASSERT_TRUE(ReadSmf(mid, smf));
        uint32_t firstNote = ~0u;
        for (const SmfEvent& e : smf.events)
            if (e.bytes[0] == 0x90 && e.bytes[2] > 0) firstNote = std::min(firstNote, e.tick);
        EXPECT_EQ(firstNote, 1920u + 480u);
    }
}
