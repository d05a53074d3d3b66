// CScorePlay: the player of a score: the ring of events, the tempo and the
// timeline of the running playback; the timer callbacks and the feeding thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "midi/Play.h"
#include "midi/TimerService.h"
#include "notation/MusicDoc.h"

class CMeter;

class CGlobalPlayer;
class CMeasure;

class CScorePlay : public CPlay, public CScorePlayerBase {
  public:
    CScorePlay(CMusicDoc* score, CGlobalPlayer* global);
    // Stops the playback when it plays this score, and waits for the feeding thread.
    ~CScorePlay() override;

    // Stops whatever plays (and waits for the feeding thread).
    void Stop() override;
    // True while a playback of this score runs or its measures are still being fed.
    bool IsPlaying() const override;
    // Plays measures first to end - 1 (end -1: to the last); toggles: stops a running playback.
    void PlayScore(int first, int end);
    // Copies a measure's events into the ring; 1 when done (or none), 0 when there is no room.
    int Append(CMeasurePlay& measure);
    // Sets the current tempo in quarter notes per minute.
    void SetTempo(int tempo);
    // Sets the score's default tempo (72 when it is not positive).
    void SetDefaultTempo();

    // Ring timer callback of score playback.
    static void RingTimerProc(uint32_t id, void* context);
    // Timer callback of measure and staff playback.
    static void BufferTimerProc(uint32_t id, void* context);
    // The feeding thread: builds and appends the following measures.
    static void FeedMeasures(CScorePlay* player);

    // Starts the timeline of a playback at the clock's time now (first event one period later).
    void StartTimeline();
    // Plays a prepared linear buffer (measure or staff playback); the scheduling result.
    int PlayLinear(std::vector<PLAYEVENT>&& events, const CMeasure* tempoMeasure, bool countoff,
                   const CMeter* meter);
    // The ideal clock time (ms) of the playback's first timer event.
    double StartMs() const { return m_dStartMs; }
    // Where the music of the running playback is at a clock time, in ticks from the start of
    // the score: the time of the first measure played until the music starts (during the
    // countoff), then running on with the tempo. Any thread may ask.
    double PlayheadTick(double nowMs) const;
    // The player of a score, created on first use.
    static CScorePlay& Of(CMusicDoc& score, CGlobalPlayer* global);

    int32_t m_nCurTempo = 72;
    double m_dMsPerTick = 60000.0 / (72 * 480);
    double m_dTickUnit = 1.0 / 480;
    int32_t m_nTicksPerQuarter = 480;
    CMusicDoc* m_pScore;
    CGlobalPlayer* m_pGlobal;

    // Measures that cannot be played because they hold more events than the ring.
    static constexpr const char* kOversizeMeasure =
        "Measure %d holds more events than the player can hold (4095); the playback stops.";

  private:
    // Clock time (ms) of a musical time in ticks on the current timeline.
    double Deadline(uint32_t tick) const;
    // Applies a tempo event at its time or sends any other event.
    void Apply(const PLAYEVENT& ev);
    // The countoff part of both callbacks; true when it scheduled the next event.
    bool RunCountoff(CTimerProc proc);
    // Schedules the proc at a clock time and stores the event id.
    void ScheduleAt(double deadlineMs, CTimerProc proc);
    // Schedules the proc that sends the messages due at a clock time, early by the output's
    // lead.
    void ScheduleSend(double deadlineMs, CTimerProc proc) {
        ScheduleAt(deadlineMs - m_dLeadMs, proc);
    }
    // Anchors the music's timeline: its tick `tick` sounds at the music's start time.
    void AnchorMusic(uint32_t tick);
    // After a countoff, true (once) when the first due event lies later than the start of
    // the first measure played; then it has been scheduled at its own time.
    bool WaitsAfterCountoff(uint32_t tick, CTimerProc proc);
    // Applies the first measure's tempo mark at time 0, if any.
    void ApplyStartTempo(const CMeasure* measure);

    double m_dStartMs = 0;             // ideal time of the first timer event
    double m_dLeadMs = 0;              // how early the output takes a scheduled message
    double m_dAnchorMs = 0;            // clock time of m_nAnchorTick
    uint32_t m_nAnchorTick = 0;        // tick at which the current tempo segment starts
    bool m_bAnchored = false;          // the music's timeline has been anchored
    double m_dMusicStartMs = 0;        // ideal time at which the music's first event sounds
    uint32_t m_nFirstMeasureTick = 0;  // tick at which the first measure played begins
    bool m_bCountedIn = false;         // a countoff ended and no music event was sent yet
    std::atomic<int> m_nOversize{-1};  // measure the feeding thread could not append
    std::vector<PLAYEVENT> m_Linear;   // the buffer of a measure or staff playback
    // The timeline as other threads read it: the anchor's clock time and tick, the length of
    // a tick, and whether the music has begun (written where the timer thread moves them).
    std::atomic<double> m_aAnchorMs{0};
    std::atomic<double> m_aAnchorTick{0};
    std::atomic<double> m_aMsPerTick{60000.0 / (72 * 480)};
    std::atomic<bool> m_aAnchored{false};
    // Publishes the timeline for PlayheadTick.
    void PublishTimeline();
};
