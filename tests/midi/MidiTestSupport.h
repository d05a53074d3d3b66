// Test doubles for the MIDI tests: a recording output port, an input port the
// test drives, a MIDI system holding them, and score helpers.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/GlobalPlayer.h"
#include "midi/ManualClock.h"
#include "midi/ScorePlay.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"
#include "tests/support/ScoreBuilder.h"

struct SentMessage {
    double ms;
    uint32_t message;
    unsigned device = 0;  // the output device that received it
    bool live = false;    // sent to sound at once (SendNow), not on a playback's schedule
    double sentMs = -1;   // the clock's time when it was sent (a port given the clock)
    uint32_t Status() const { return message & 0xFF; }
    uint32_t Key() const { return (message >> 8) & 0xFF; }
    uint32_t Velocity() const { return (message >> 16) & 0xFF; }
};

// What the ports of the test system saw, shared by every port it opens.
struct PortLog {
    std::mutex lock;
    std::vector<SentMessage> sent;
    int resets = 0, opens = 0, closes = 0;
    int schedules = 0;  // StartSchedule calls
    std::vector<SentMessage> Sent() {
        std::lock_guard<std::mutex> g(lock);
        return sent;
    }
    // Note ons with a velocity on a channel (status 0x90 + channel).
    std::vector<SentMessage> NoteOns(uint32_t status) {
        std::vector<SentMessage> v;
        for (const SentMessage& m : Sent())
            if (m.Status() == status && m.Velocity() > 0) v.push_back(m);
        return v;
    }
};

class TestOutPort : public CMidiOutPort {
  public:
    TestOutPort(PortLog& log, unsigned device, double lead = 0, CTimerService* clock = nullptr)
        : m_Log(log), m_nDevice(device), m_dLead(lead), m_pClock(clock) {}
    void Send(uint32_t message, double timeMs) override {
        std::lock_guard<std::mutex> g(m_Log.lock);
        m_Log.sent.push_back(
            {timeMs, message, m_nDevice, false, m_pClock ? m_pClock->NowMs() : -1.0});
    }
    double LeadMs() const override { return m_dLead; }
    void StartSchedule() override {
        std::lock_guard<std::mutex> g(m_Log.lock);
        ++m_Log.schedules;
    }
    void SendNow(uint32_t message, double timeMs) override {
        std::lock_guard<std::mutex> g(m_Log.lock);
        m_Log.sent.push_back({timeMs, message, m_nDevice, true});
    }
    CMidiResult Reset() override {
        std::lock_guard<std::mutex> g(m_Log.lock);
        ++m_Log.resets;
        return {};
    }
    CMidiResult Close() override {
        std::lock_guard<std::mutex> g(m_Log.lock);
        ++m_Log.closes;
        return {};
    }
    PortLog& m_Log;
    unsigned m_nDevice;
    double m_dLead;
    CTimerService* m_pClock;
};

class TestInPort : public CMidiInPort {
  public:
    TestInPort(CMidiInProc proc, void* context) : m_Proc(proc), m_pContext(context) {}
    CMidiResult Start() override {
        m_bStarted = true;
        return {};
    }
    CMidiResult Stop() override {
        m_bStarted = false;
        return {};
    }
    CMidiResult Close() override {
        m_bClosed = true;
        return {};
    }
    // Delivers a short message as the platform's MIDI thread would.
    void Deliver(uint32_t message) {
        if (m_bStarted) m_Proc(this, MIM_DATA, m_pContext, message, 0);
    }
    CMidiInProc m_Proc;
    void* m_pContext;
    bool m_bStarted = false, m_bClosed = false;
};

// Two outputs and one input; output 1 fails to open with a text.
class TestMidiSystem : public CMidiSystem {
  public:
    unsigned OutputCount() override { return m_nOutputs; }
    CMidiResult OutputCaps(unsigned i, MIDIOUTCAPS& caps) override {
        if (i >= m_nOutputs) return CMidiResult::Error(kBadDeviceIdText);
        caps.szPname = "Out " + std::to_string(i);
        return {};
    }
    unsigned InputCount() override { return 1; }
    CMidiResult InputCaps(unsigned i, MIDIINCAPS& caps) override {
        caps.szPname = "In " + std::to_string(i);
        return {};
    }
    CMidiResult OpenOutput(unsigned i, std::unique_ptr<CMidiOutPort>& port) override {
        if (i >= m_nOutputs) return CMidiResult::Error(kBadDeviceIdText);
        if (i == m_nFailingOutput) return CMidiResult::Error("device busy");
        ++log.opens;
        port = std::make_unique<TestOutPort>(log, i, lead, clock);
        return {};
    }
    CMidiResult OpenInput(unsigned i, CMidiInProc proc, void* context,
                          std::unique_ptr<CMidiInPort>& port) override {
        if (m_bInputFails) return CMidiResult::Error("input busy");
        auto p = std::make_unique<TestInPort>(proc, context);
        lastInput = p.get();
        port = std::move(p);
        return {};
    }
    PortLog log;
    TestInPort* lastInput = nullptr;
    unsigned m_nOutputs = 2;
    unsigned m_nFailingOutput = 99;
    bool m_bInputFails = false;
    // The outputs' lead (a device that schedules by the stamp) and the clock they record.
    double lead = 0;
    CTimerService* clock = nullptr;
};

// A player on a manual clock with the test MIDI system, output port 0, scripted prompts.
class PlayerFixture : public ::testing::Test {
  protected:
    PlayerFixture() : scope(&prompts) {}
    void SetUp() override {
        player = std::make_unique<CGlobalPlayer>(&midi, &clock);
        player->m_nOutputPort = 0;
    }
    void TearDown() override {
        if (player) player->StopPlayback();
        score.reset();
        player.reset();
    }
    // A score of measures of quarter notes (value 4) at middle C, default tempo given.
    CMusicDoc& MakeScore(int measures, int notesPerMeasure = 4, int tempo = 72) {
        score = std::make_unique<CMusicDoc>(nullptr, player.get());
        score->m_nDefaultTempo = tempo;
        for (int m = 0; m < measures; ++m) {
            CMeasure* meas = AddTestMeasure(*score);
            for (int i = 0; i < notesPerMeasure; ++i)
                AddTestNote(meas, 0, 0, NoteValue::Quarter, 0);
        }
        score->RecalcLayout();
        return *score;
    }
    CScorePlay& Play() { return CScorePlay::Of(*score, player.get()); }
    // Plays to the end on the manual clock.
    void RunToEnd() { clock.RunUntilIdle(); }

    CScriptedPrompts prompts;
    CPromptsScope scope;
    TestMidiSystem midi;
    CManualClock clock;
    std::unique_ptr<CGlobalPlayer> player;
    std::unique_ptr<CMusicDoc> score;
};
