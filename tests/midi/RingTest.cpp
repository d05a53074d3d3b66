// The ring of score playback: room, wrap-around, full ring, measures too large
// for it, and a stress run with real producer and consumer threads.
#include <condition_variable>
#include <map>
#include <thread>

#include "tests/midi/MidiTestSupport.h"

namespace {
class RingTest : public PlayerFixture {
  protected:
    // A free-standing measure player holding n note-on events.
    struct FakeMeasure {
        // Event times count up from base, so a test can tell from the time stored in a ring slot
        // which event landed there. There is no measure behind the player (nullptr), so it serves
        // only for handing ready-made events to Append.
        FakeMeasure(CScorePlay* sp, int n, uint32_t base) : play(nullptr, sp) {
            play.m_pEvents.reset(new PLAYEVENT[n]);
            for (int i = 0; i < n; ++i) play.m_pEvents[i] = {MidiMessage(0x90, 60, 1), base + i};
            play.m_nEvents = n;
            play.m_pNext = play.m_pEvents.get();
            play.m_pEnd = play.m_pEvents.get() + n;
        }
        CMeasurePlay play;
    };
};
}  // namespace

TEST_F(RingTest, AppendKeepsOneSlotFreeAndWrapsAround) {
    MakeScore(1);
    CScorePlay& sp = Play();
    sp.MakePlayBuffer();
    ASSERT_EQ(sp.m_nEvents, kRingSize);
    struct Case {
        uint16_t read, write;
        int n;
        int result;
        uint16_t writeAfter;
    } cases[] = {
        {0, 0, 4095, 1, 4095},  // an empty ring takes 4095 events
        {0, 0, 4096, 0, 0},     // never all 4096
        {0, 4095, 1, 0, 4095},  // full
        {100, 99, 1, 0, 99},    // full, write just behind read
        {10, 4090, 10, 1, 4},   // wraps past 4095 to the start
        {10, 4090, 16, 0, 4090}, {2000, 1000, 999, 1, 1999}, {2000, 1000, 1000, 0, 1000},
    };
    // Room is (read - write - 1) modulo 4096. With read 10 and write 4090 that is 15, so 10 events
    // fit and 16 do not; with read 2000 and write 1000 it is 999. The slot kept free tells a full
    // ring from an empty one, where the two indices are equal.
    for (const Case& c : cases) {
        // The indices live in the shared player while the slots belong to the score's player. No
        // playback runs here, so nothing else moves them.
        player->m_nReadIndex = c.read;
        player->m_nWriteIndex = c.write;
        FakeMeasure m(&sp, c.n, 7);
        // A refused measure must leave the write index where it was: Append takes all of a
        // measure's events or none.
        EXPECT_EQ(sp.Append(m.play), c.result) << c.read << " " << c.write << " " << c.n;
        EXPECT_EQ(player->m_nWriteIndex, c.writeAfter) << c.read << " " << c.write << " " << c.n;
        if (c.result && c.n > 0) {
            EXPECT_EQ(sp.m_pEvents[c.write].time, 7u);
            // For the wrapping case the last event goes to (4090 + 10 - 1) % 4096 = slot 3, with
            // time 7 + 9 = 16.
            EXPECT_EQ(sp.m_pEvents[(c.write + c.n - 1) % kRingSize].time, 7u + c.n - 1);
        }
    }
}

TEST_F(RingTest, ScoresLongerThanTheRingPlayEveryEventInOrder) {
    // 300 measures of 8 eighths with clicks: 7,200 events through a 4,096-event ring.
    MakeScore(300, 0, 240);
    for (int m = 0; m < 300; ++m)
        for (int i = 0; i < 8; ++i)
            AddTestNote(score->GetMeasure(m), 0, 0, NoteValue::Eighth, i % 7);
    Play().PlayScore(0, -1);
    RunToEnd();
    auto sent = midi.log.Sent();
    // One program change, then for each measure 8 notes and 4 clicks, each with an on and an off:
    // 1 + 300 * 24 = 7201.
    EXPECT_EQ(sent.size(), 1u + 300 * (16 + 8));
    EXPECT_TRUE(
        std::is_sorted(sent.begin(), sent.end(),
                       [](const SentMessage& a, const SentMessage& b) { return a.ms < b.ms; }));
    auto on = midi.log.NoteOns(0x90);
    ASSERT_EQ(on.size(), 2400u);
    // 240 ticks at 480 to the quarter and tempo 240 make 125 ms, so the last note on is due at
    // 2399 * 125 = 299875 ms.
    const double eighth = 240 * 60000.0 / (240 * 480);
    EXPECT_NEAR(on.back().ms, eighth * 2399, 1e-6);
    EXPECT_FALSE(player->m_bPlaying);
}

TEST_F(RingTest, AFirstMeasureLargerThanTheRingIsRefusedWithAMessage) {
    MakeScore(1, 0);
    CMeasure* m = score->GetMeasure(0);
    for (int i = 0; i < 2100; ++i)
        AddTestNote(m, 0, i % 2, NoteValue::HundredTwentyEighth, 0);  // 4,200 events + clicks
    Play().PlayScore(0, -1);
    EXPECT_FALSE(player->m_bPlaying);
    ASSERT_EQ(prompts.m_Texts.size(), 1u);
    // The message counts measures from 1. The trailing space keeps "Measure 10" from matching.
    EXPECT_NE(prompts.m_Texts[0].find("Measure 1 "), std::string::npos);
    EXPECT_FALSE(player->IsOutputOpen());
}

TEST_F(RingTest, ALaterMeasureLargerThanTheRingEndsThePlaybackWithAMessage) {
    MakeScore(3, 4, 120);
    CMeasure* m = score->GetMeasure(1);
    // The 2,100 notes need an on and an off each, 4,200 events, so the measure exceeds the 4,095
    // usable slots even with the click track off.
    for (int i = 0; i < 2100; ++i) AddTestNote(m, 0, i % 2, NoteValue::HundredTwentyEighth, 0);
    player->m_bClickTrack = 0;
    Play().PlayScore(0, -1);
    RunToEnd();  // returns: the feeding thread does not retry forever
    EXPECT_FALSE(player->m_bPlaying);
    ASSERT_EQ(prompts.m_Texts.size(), 1u);
    EXPECT_NE(prompts.m_Texts[0].find("Measure 2 "), std::string::npos);
    EXPECT_EQ(midi.log.NoteOns(0x90).size(), 4u);  // the first measure was played
}

namespace {
// A real-time timer whose thread fires every event at once, in deadline order:
// the consumer runs on its own thread as fast as it can.
class RacingTimer : public CTimerService {
  public:
    RacingTimer() : m_Thread([this] { Run(); }) {}
    // The flag is set under the lock so that Run cannot miss it between testing its condition and
    // going to sleep. Events still pending are dropped, and the join ends the thread before the
    // members it uses are destroyed.
    ~RacingTimer() override {
        {
            std::lock_guard<std::mutex> g(m_Lock);
            m_bQuit = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    bool GetDevCaps(uint32_t& a, uint32_t& b) override {
        a = 1;
        b = 1000;
        return true;
    }
    bool BeginPeriod(uint32_t) override { return true; }
    bool EndPeriod(uint32_t) override { return true; }
    double NowMs() override {
        std::lock_guard<std::mutex> g(m_Lock);
        return m_dNow;
    }
    // The id is the second part of the key, so events with equal deadlines stay distinct and fire
    // in the order they were set.
    uint32_t SetEventAt(double deadline, CTimerProc proc, void* ctx) override {
        std::lock_guard<std::mutex> g(m_Lock);
        uint32_t id = m_nNext++;
        m_Events.emplace(std::make_pair(deadline, id), std::make_pair(proc, ctx));
        m_Wake.notify_all();
        return id;
    }
    // Finds only events still waiting. One that Run has already taken out may be in its callback,
    // which WaitCallbacks waits for.
    void KillEvent(uint32_t id) override {
        std::lock_guard<std::mutex> g(m_Lock);
        for (auto it = m_Events.begin(); it != m_Events.end(); ++it)
            if (it->first.second == id) {
                m_Events.erase(it);
                return;
            }
    }
    void WaitCallbacks() override {
        // A callback that waited here for itself to finish would never return.
        if (std::this_thread::get_id() == m_Thread.get_id()) return;
        std::unique_lock<std::mutex> g(m_Lock);
        m_Idle.wait(g, [this] { return !m_bRunning; });
    }
    void Sleep(uint32_t) override {}
    bool IsRealTime() const override { return true; }

  private:
    void Run() {
        std::unique_lock<std::mutex> g(m_Lock);
        for (;;) {
            m_Wake.wait(g, [this] { return m_bQuit || !m_Events.empty(); });
            if (m_bQuit) return;
            auto it = m_Events.begin();
            // Time jumps to the deadline being fired and never goes back, even when an event is
            // set for a moment already passed.
            if (it->first.first > m_dNow) m_dNow = it->first.first;
            auto ev = it->second;
            m_Events.erase(it);
            // Set under the same lock that removed the event, so another thread sees the event
            // either pending or running, with no gap between.
            m_bRunning = true;
            // The callback may set or kill events or read the time, which all take this
            // non-recursive lock; holding it here would deadlock.
            g.unlock();
            ev.first(0, ev.second);
            g.lock();
            m_bRunning = false;
            m_Idle.notify_all();
        }
    }
    std::mutex m_Lock;
    std::condition_variable m_Wake, m_Idle;
    std::multimap<std::pair<double, uint32_t>, std::pair<CTimerProc, void*>> m_Events;
    double m_dNow = 0;
    uint32_t m_nNext = 1;
    bool m_bQuit = false, m_bRunning = false;
    // Declared last: the thread starts in the constructor and uses the members above at once, so
    // they must be initialized before it.
    std::thread m_Thread;
};
}  // namespace

TEST(RingStress, ProducerAndConsumerThreadsPassEveryEventInOrder) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    TestMidiSystem midi;
    RacingTimer timer;
    CGlobalPlayer player(&midi, &timer);
    for (int round = 0; round < 3; ++round) {
        midi.log.sent.clear();
        CMusicDoc score(nullptr, &player);
        for (int m = 0; m < 400; ++m) {
            CMeasure* meas = AddTestMeasure(score);
            for (int i = 0; i < 16; ++i)
                AddTestNote(meas, 0, 0, NoteValue::Sixteenth, (m + i) % 14 - 7);
        }
        score.RecalcLayout();
        CScorePlay::Of(score, &player).PlayScore(0, -1);
        // Gives up after 20,000 sleeps of at least 1 ms, so a stalled playback fails the assertion
        // below instead of hanging the run.
        for (int i = 0; i < 20000 && player.m_bPlaying; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(player.m_bPlaying);
        player.JoinFeeder();
        auto sent = midi.log.Sent();
        // 1 + 400 * 40 = 16001 messages, so the ring wraps several times in each round.
        ASSERT_EQ(sent.size(), 1u + 400 * (32 + 8));
        // Note ons come in score order: the keys repeat the pattern of the score.
        auto on = midi.log.NoteOns(0x90);
        ASSERT_EQ(on.size(), 6400u);
        // Note 17 is measure 1, index 1: (1 + 1) % 14 - 7 = -5. Neighbouring notes differ in key,
        // so a lost, doubled or swapped event shows.
        for (int k = 0; k < 6400; ++k) {
            int m = k / 16, i = k % 16;
            ASSERT_EQ(on[k].Key(), static_cast<uint32_t>(CNote::NaturalPitch((m + i) % 14 - 7)))
                << k;
        }
        EXPECT_TRUE(
            std::is_sorted(sent.begin(), sent.end(),
                           [](const SentMessage& a, const SentMessage& b) { return a.ms < b.ms; }));
    }
}
