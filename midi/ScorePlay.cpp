// CScorePlay: score, measure and staff playback from the timer.
//
// Every timer event is scheduled at an absolute clock time computed from the
// playback's start and the exact milliseconds of the musical time, so neither
// the rounding of each delay nor the lateness of each wake-up accumulates.
#include "midi/ScorePlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <thread>

#include "midi/GlobalPlayer.h"
#include "notation/Measure.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"

// Sends note and tempo events to the output through one-shot timer callbacks, where a callback
// sends what is due at one tick and then schedules the next. PlayScore puts the first measure into
// the ring itself, a feeding thread appends the following ones and RingTimerProc drains them.
// Measure and staff playback hand a finished vector to PlayLinear, which BufferTimerProc walks
// with a cursor. Both callbacks run the countoff first and then anchor the music's timeline, from
// which later deadlines are computed. The ring indexes, the playing and feeding flags and the
// countoff live in the shared CGlobalPlayer, so an earlier playback must have ended and its feeder
// been joined before they are set anew.
CScorePlay::CScorePlay(CMusicDoc* score, CGlobalPlayer* global)
    : m_pScore(score), m_pGlobal(global) {
    SetTempo(72);
}

// Stops the playback just when this object is the active player, so deleting one score's player
// leaves another score's playback running.
CScorePlay::~CScorePlay() {
    if (!m_pGlobal) return;
    if (m_pGlobal->m_pActivePlayer.load(std::memory_order_acquire) == this)
        m_pGlobal->StopPlayback();
    // The feeding thread reads this player's score: it must be gone before the score is.
    m_pGlobal->JoinFeeder();
}

// The global argument counts only when the player is created here; an existing CScorePlay is
// returned with the global player it already has. A player of another type in m_pPlayer is
// replaced.
CScorePlay& CScorePlay::Of(CMusicDoc& score, CGlobalPlayer* global) {
    if (auto* p = dynamic_cast<CScorePlay*>(score.m_pPlayer.get())) return *p;
    score.m_pPlayer = std::make_unique<CScorePlay>(&score, global ? global : score.m_pGlobalPlayer);
    return static_cast<CScorePlay&>(*score.m_pPlayer);
}

void CScorePlay::Stop() {
    if (m_pGlobal) m_pGlobal->StopPlayback();
}

bool CScorePlay::IsPlaying() const {
    return m_pGlobal && m_pGlobal->IsPlaying(this);
}

void CScorePlay::SetTempo(int tempo) {
    if (tempo <= 0) return;  // a tempo of 0 would stop time altogether
    m_nCurTempo = tempo;
    // Minutes per quarter times quarters per tick, turned into milliseconds: a tempo of 125 gives
    // 60000 / (125 * 480) = 1 ms per tick. PlayheadTick does not see the new value until
    // PublishTimeline runs.
    m_dMsPerTick = (1.0 / tempo) * m_dTickUnit * 60 * 1000;
}

void CScorePlay::SetDefaultTempo() {
    int tempo = m_pScore ? m_pScore->m_nDefaultTempo : 0;
    SetTempo(tempo > 0 ? tempo : 72);
}

// Looks at the first mark of the tempo track alone. A mark later in the measure leaves the tempo
// set by SetDefaultTempo, which therefore has to run before this.
void CScorePlay::ApplyStartTempo(const CMeasure* measure) {
    if (!measure || !measure->m_pTempoTrack || measure->m_pTempoTrack->IsEmpty()) return;
    POSITION pos;
    auto* mark = static_cast<CTempo*>(measure->m_pTempoTrack->GetFirst(pos));
    if (mark && mark->m_nAbsTime == 0) SetTempo(mark->m_nTempo);
}

// Copies the whole measure or nothing, and leaves the measure's own pointers alone, so the feeder
// can simply call again with the same object after a 0.
int CScorePlay::Append(CMeasurePlay& measure) {
    int n = measure.m_nEvents;
    if (n <= 0) return 1;
    CGlobalPlayer& g = *m_pGlobal;
    int w = g.m_nWriteIndex.load(std::memory_order_relaxed);
    int r = g.m_nReadIndex.load(std::memory_order_acquire);
    // One slot stays free, because equal indexes mean an empty ring. With 4096 slots, w = 4090 and
    // r = 10 there are 16 unused slots and room for 15 events.
    int room = w < r ? r - w - 1 : kRingSize - w + r - 1;
    if (n > room || !m_pEvents) return 0;
    for (int i = 0; i < n; ++i) m_pEvents[(w + i) % kRingSize] = measure.m_pNext[i];
    // Release order makes the copied events visible before the new index; RingTimerProc reads the
    // index with acquire and may use the slots at once.
    g.m_nWriteIndex.store(static_cast<uint16_t>((w + n) % kRingSize), std::memory_order_release);
    return 1;
}

void CScorePlay::StartTimeline() {
    // The first events go at once: the timer thread wakes for a deadline already due.
    m_dStartMs = m_pGlobal->Timer()->NowMs();
    // The first messages sound at once; the later ones are sent ahead of their time by the
    // output's lead and sound at their distance from the first.
    m_dLeadMs = std::max(0.0, m_pGlobal->OutputLeadMs());
    m_dMusicStartMs = m_dStartMs;
    m_bAnchored = false;
    m_bCountedIn = false;
    m_aAnchorTick.store(m_nFirstMeasureTick, std::memory_order_relaxed);
    m_aAnchored.store(false, std::memory_order_release);
}

// After a countoff the tick is the start of the first measure; without one it is the tick of the
// first event, so leading rests are skipped and that event sounds at the start time.
void CScorePlay::AnchorMusic(uint32_t tick) {
    m_dAnchorMs = m_dMusicStartMs;
    m_nAnchorTick = tick;
    m_bAnchored = true;
    PublishTimeline();
}

void CScorePlay::PublishTimeline() {
    m_aAnchorMs.store(m_dAnchorMs, std::memory_order_relaxed);
    m_aAnchorTick.store(m_nAnchorTick, std::memory_order_relaxed);
    m_aMsPerTick.store(m_dMsPerTick, std::memory_order_relaxed);
    // Stored last and with release, so a reader that finds the flag set also finds an anchor and a
    // tick length that were stored before it.
    m_aAnchored.store(m_bAnchored, std::memory_order_release);
}

// Reads the published atomics and not the plain members, which belong to the timer thread while a
// playback runs. With tick 480 anchored at 1000 ms and 1 ms per tick, the answer at 1250 ms is
// 730; before 1000 ms it stays 480.
double CScorePlay::PlayheadTick(double nowMs) const {
    const bool anchored = m_aAnchored.load(std::memory_order_acquire);
    const double tick = m_aAnchorTick.load(std::memory_order_relaxed);
    if (!anchored) return tick;
    const double msPerTick = m_aMsPerTick.load(std::memory_order_relaxed);
    if (!(msPerTick > 0)) return tick;
    const double elapsed = nowMs - m_aAnchorMs.load(std::memory_order_relaxed);
    return elapsed > 0 ? tick + elapsed / msPerTick : tick;
}

bool CScorePlay::WaitsAfterCountoff(uint32_t tick, CTimerProc proc) {
    if (!m_bCountedIn) return false;
    m_bCountedIn = false;
    if (tick <= m_nAnchorTick) return false;
    // Leading rests of the first measure take their time after the countoff, as the click
    // track would count them.
    ScheduleSend(Deadline(tick), proc);
    return true;
}

double CScorePlay::Deadline(uint32_t tick) const {
    // The ticks are converted before the subtraction because an unsigned difference would wrap for
    // a tick that lies before the anchor.
    return m_dAnchorMs +
           (static_cast<double>(tick) - static_cast<double>(m_nAnchorTick)) * m_dMsPerTick;
}

void CScorePlay::ScheduleAt(double deadlineMs, CTimerProc proc) {
    uint32_t id = m_pGlobal->Timer()->SetEventAt(deadlineMs, proc, this);
    // SetEventAt gives 0 when it fails, and PlayLinear returns this stored id as its result.
    m_pGlobal->m_nTimerEvent.store(id, std::memory_order_release);
}

void CScorePlay::Apply(const PLAYEVENT& ev) {
    if (IsTempoEvent(ev.message)) {
        int tempo = TempoOfEvent(ev.message);
        if (tempo <= 0) return;
        // The new tempo counts from the event's own time.
        m_dAnchorMs = Deadline(ev.time);
        m_nAnchorTick = ev.time;
        SetTempo(tempo);
        if (m_bAnchored) PublishTimeline();
        if (m_pGlobal->m_pTap)
            m_pGlobal->m_pTap->OnTempo(CPlaybackTap::Music, ev.time, m_nCurTempo);
        return;
    }
    m_pGlobal->SendTapped(CPlaybackTap::Music, ev.time, ev.message, Deadline(ev.time));
}

bool CScorePlay::RunCountoff(CTimerProc proc) {
    CGlobalPlayer& g = *m_pGlobal;
    const PLAYEVENT* cof = g.m_pCountoff.get();
    int events = g.m_nCountoffEvents;
    if (!cof || events <= 0 || g.m_nCountoffIndex >= events) {
        g.m_bCountoffPlaying = 0;
        return false;
    }
    // One countoff measure lasts until its last click off, where the next one begins.
    double length = cof[events - 1].time;
    auto deadline = [&](uint32_t t) {
        return m_dStartMs + ((g.m_nCountoffPass - 1) * length + t) * m_dMsPerTick;
    };
    uint32_t t = cof[g.m_nCountoffIndex].time;
    // The countoff's own tick, over all its measures, for the tap.
    auto tick = [&](uint32_t time) {
        return static_cast<uint32_t>((g.m_nCountoffPass - 1) * static_cast<uint32_t>(length)) +
               time;
    };
    for (;;) {
        g.SendTapped(CPlaybackTap::Countoff, tick(t), cof[g.m_nCountoffIndex].message, deadline(t));
        ++g.m_nCountoffIndex;
        if (g.m_nCountoffIndex >= events) {
            double endMs = deadline(t);
            ++g.m_nCountoffPass;
            if (g.m_nCountoffPass > g.m_nCountoffMeasures.load(std::memory_order_relaxed)) {
                // The first measure played starts together with the last click off; a rest
                // at its start is counted from there.
                g.m_bCountoffPlaying = 0;
                m_dMusicStartMs = endMs;
                AnchorMusic(m_nFirstMeasureTick);
                m_bCountedIn = true;
                return false;
            }
            t = 0;
            g.SendTapped(CPlaybackTap::Countoff, tick(0), cof[0].message, deadline(0));
            g.m_nCountoffIndex = 1;
        }
        if (cof[g.m_nCountoffIndex].time == t) continue;
        ScheduleSend(deadline(cof[g.m_nCountoffIndex].time), proc);
        return true;
    }
}

void CScorePlay::RingTimerProc(uint32_t, void* context) {
    auto* p = static_cast<CScorePlay*>(context);
    CGlobalPlayer& g = *p->m_pGlobal;
    if (!g.m_bPlaying.load(std::memory_order_acquire)) return;
    if (g.m_bCountoffPlaying && p->RunCountoff(&RingTimerProc)) return;
    CTimerService& timer = *g.Timer();
    uint16_t r = g.m_nReadIndex.load(std::memory_order_relaxed);
    bool started = false;
    uint32_t t0 = 0;
    for (;;) {
        if (r == g.m_nWriteIndex.load(std::memory_order_acquire)) {
            // The ring is empty: either the feeding thread is behind, or all is played.
            if (g.m_bFeeding.load(std::memory_order_acquire)) {
                if (timer.IsRealTime()) {
                    p->ScheduleAt(timer.NowMs() + g.m_nPeriod, &RingTimerProc);
                    return;
                }
                // On a manual clock time stands still while the feeder catches up.
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                if (!g.m_bPlaying.load(std::memory_order_acquire)) return;
                continue;
            }
            if (r != g.m_nWriteIndex.load(std::memory_order_acquire)) continue;
            timer.Sleep(100);  // lets the last notes sound before the reset
            g.StopTimer();
            return;
        }
        const PLAYEVENT& ev = p->m_pEvents[r];
        if (!started) {
            t0 = ev.time;
            started = true;
            if (!p->m_bAnchored) p->AnchorMusic(t0);
            if (p->WaitsAfterCountoff(t0, &RingTimerProc)) return;
        }
        if (ev.time != t0) {
            p->ScheduleSend(p->Deadline(ev.time), &RingTimerProc);
            return;
        }
        p->Apply(ev);
        r = static_cast<uint16_t>((r + 1) % kRingSize);
        g.m_nReadIndex.store(r, std::memory_order_release);
    }
}

void CScorePlay::BufferTimerProc(uint32_t, void* context) {
    auto* p = static_cast<CScorePlay*>(context);
    CGlobalPlayer& g = *p->m_pGlobal;
    if (!g.m_bPlaying.load(std::memory_order_acquire)) return;
    if (g.m_bCountoffPlaying && p->RunCountoff(&BufferTimerProc)) return;
    const PLAYEVENT*& cursor = g.m_pPlayCursor;
    if (cursor != g.m_pPlayEnd) {
        uint32_t t0 = cursor->time;
        if (!p->m_bAnchored) p->AnchorMusic(t0);
        if (p->WaitsAfterCountoff(t0, &BufferTimerProc)) return;
        while (cursor != g.m_pPlayEnd && cursor->time == t0) {
            p->Apply(*cursor);
            ++cursor;
        }
    }
    if (cursor == g.m_pPlayEnd) {
        g.Timer()->Sleep(500);  // lets the last notes sound before the reset
        g.StopTimer();
        return;
    }
    p->ScheduleSend(p->Deadline(cursor->time), &BufferTimerProc);
}

namespace {
void ReportOversize(int measureIndex) {
    char text[160];
    std::snprintf(text, sizeof text, CScorePlay::kOversizeMeasure, measureIndex + 1);
    Prompts().Message(text);
}
}  // namespace

void CScorePlay::FeedMeasures(CScorePlay* p) {
    CGlobalPlayer& g = *p->m_pGlobal;
    int count = p->m_pScore->GetMeasureCount();
    int end = g.m_nEndMeasure.load(std::memory_order_relaxed);
    if (end == -1 || end > count) end = count;
    g.m_nEndMeasure.store(end, std::memory_order_relaxed);
    // Starts one past m_nFeedMeasure because PlayScore has appended that measure itself: for
    // PlayScore(2, 5) this loop feeds measures 3 and 4.
    for (int i = g.m_nFeedMeasure.load(std::memory_order_relaxed) + 1;
         i < end && g.m_bPlaying.load(std::memory_order_acquire); ++i) {
        CMeasure* m = p->m_pScore->GetMeasure(i);
        if (!m) continue;
        CMeasurePlay mp(m, p);
        mp.Build();
        if (mp.m_nEvents > kRingSize - 1) {
            // It can never fit: the playback ends once the ring has been played.
            p->m_nOversize.store(i, std::memory_order_relaxed);
            ReportOversize(i);
            break;
        }
        while (!p->Append(mp)) {
            // A stopped playback no longer drains the ring, so without this test the wait for room
            // could go on forever and block whoever joins the thread.
            if (!g.m_bPlaying.load(std::memory_order_acquire)) {
                g.m_bFeeding.store(0, std::memory_order_release);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    // Cleared after the last Append and with release, so a timer callback that reads 0 also sees
    // the final write index.
    g.m_bFeeding.store(0, std::memory_order_release);
}

void CScorePlay::PlayScore(int first, int end) {
    CGlobalPlayer& g = *m_pGlobal;
    if (!g.m_bOutputOK) return;
    if (g.m_bPlaying) {
        g.StopPlayback();
        return;
    }
    g.WaitForStop();
    // The previous feeder writes the ring and its index, so it must be gone before both are reset
    // below.
    g.JoinFeeder();
    if (!g.OpenOutput()) return;
    int count = m_pScore->GetMeasureCount();
    if (first < 0) first = 0;
    if (count == 0 || count < first) {
        g.CloseOutput();
        return;
    }
    MakePlayBuffer();
    if (m_nEvents == 0) {
        g.CloseOutput();
        return;
    }
    g.SendProgramChange();
    SetDefaultTempo();
    g.m_nFeedMeasure = first;
    g.m_nReadIndex = 0;
    g.m_nWriteIndex = 0;
    g.m_nEndMeasure = end;
    auto* measure = static_cast<CMeasure*>(m_pScore->GetAt(first));
    if (!measure) {
        g.CloseOutput();
        return;
    }
    CMeasurePlay mp(measure, this);
    mp.Build();
    if (mp.m_nEvents > kRingSize - 1) {
        ReportOversize(measure->m_nNum);
        g.CloseOutput();
        return;
    }
    Append(mp);
    m_nOversize = -1;
    // Clamped before the cast, as a negative start would turn into a huge unsigned tick.
    m_nFirstMeasureTick = static_cast<uint32_t>(std::max(0, measure->m_nAbsTime));
    g.MakeCountoff(measure->m_Meter);
    g.StartTimer();
    if (!g.m_bPlaying) {
        g.m_bCountoffPlaying = 0;
        g.m_pCountoff.reset();
        g.CloseOutput();
        return;
    }
    g.m_pActivePlayer.store(this, std::memory_order_release);
    bool feed = first < count - 1;
    // Set before the first callback can run; otherwise an emptied ring after the first measure
    // would be taken for the end of the piece. The thread may find nothing to add, as with end =
    // first + 1, and then just clears the flag.
    if (feed) g.m_bFeeding.store(1, std::memory_order_release);
    // Comes before the first event is scheduled, so a tempo mark at the measure's start also sets
    // the pace of the countoff.
    ApplyStartTempo(measure);
    if (g.m_pTap) g.m_pTap->OnTempo(CPlaybackTap::Start, 0, m_nCurTempo);
    StartTimeline();
    ScheduleAt(m_dStartMs, &RingTimerProc);
    // The feeding thread starts once the first event is scheduled: starting it earlier lets
    // it take the processor between the start time and the scheduling, and the first
    // event would come late.
    if (feed) {
        try {
            g.m_pFeedThread = std::make_unique<std::thread>(&CScorePlay::FeedMeasures, this);
        } catch (...) {
            // Without a thread nobody else would clear the flag, and the callback would keep
            // waiting for more. Cleared here, the playback ends after the first measure.
            g.m_bFeeding.store(0, std::memory_order_release);
        }
    }
}

// Expects the output open and no playback running, as PlayMeasure and PlayStaff arrange, and
// closes the output itself when the timer does not start. The events move into m_Linear, which
// must stay unchanged while the cursor points into it.
int CScorePlay::PlayLinear(std::vector<PLAYEVENT>&& events, const CMeasure* tempoMeasure,
                           bool countoff, const CMeter* meter) {
    CGlobalPlayer& g = *m_pGlobal;
    m_Linear = std::move(events);
    g.SendProgramChange();
    SetDefaultTempo();
    if (countoff && meter)
        g.MakeCountoff(*meter);
    else
        g.m_bCountoffPlaying = 0;
    g.StartTimer();
    if (!g.m_bPlaying) {
        g.m_bCountoffPlaying = 0;
        g.m_pCountoff.reset();
        g.CloseOutput();
        return 0;
    }
    g.m_pActivePlayer.store(this, std::memory_order_release);
    m_nFirstMeasureTick =
        tempoMeasure ? static_cast<uint32_t>(std::max(0, tempoMeasure->m_nAbsTime)) : 0;
    g.m_pPlayCursor = m_Linear.data();
    g.m_pPlayEnd = m_Linear.data() + m_Linear.size();
    ApplyStartTempo(tempoMeasure);
    if (g.m_pTap) g.m_pTap->OnTempo(CPlaybackTap::Start, 0, m_nCurTempo);
    StartTimeline();
    ScheduleAt(m_dStartMs, &BufferTimerProc);
    return static_cast<int>(g.m_nTimerEvent.load(std::memory_order_acquire));
}

int CMeasurePlay::PlayMeasure() {
    if (!m_pScorePlay || !m_pMeasure) return 0;
    CGlobalPlayer& g = *m_pScorePlay->m_pGlobal;
    if (!g.m_bOutputOK) return 0;
    if (g.m_bPlaying) return g.StopPlayback();
    g.WaitForStop();
    g.JoinFeeder();
    if (!g.OpenOutput()) return 0;
    if (!Build()) {
        g.CloseOutput();
        return 0;
    }
    // The playback outlasts this call, so it gets a copy of its own and does not depend on this
    // object's buffer.
    std::vector<PLAYEVENT> events(m_pNext, m_pEnd);
    return m_pScorePlay->PlayLinear(std::move(events), m_pMeasure, true, &m_pMeasure->m_Meter);
}

int CStaffPlay::PlayStaff(CScorePlay& score, int layer) {
    CGlobalPlayer& g = *m_pGlobal;
    if (!g.m_bOutputOK) return 0;
    if (g.m_bPlaying) return g.StopPlayback();
    g.WaitForStop();
    g.JoinFeeder();
    if (!g.OpenOutput()) return 0;
    if (!Build(layer)) {
        g.CloseOutput();
        return 0;
    }
    // The staff's events are measure-relative; the measure's start is added as in a measure.
    auto* measure = dynamic_cast<CMeasure*>(m_pStaff->m_pOwner);
    std::vector<PLAYEVENT> events(m_pNext, m_pEnd);
    // Puts the events on the score's ticks, which the timeline and the tap use: time 240 in a
    // measure starting at 1920 becomes 2160. Without an owning measure they stay relative and the
    // playhead rests at 0.
    if (measure && measure->m_nAbsTime > 0)
        for (PLAYEVENT& ev : events) ev.time += static_cast<uint32_t>(measure->m_nAbsTime);
    FreeBuffer();
    return score.PlayLinear(std::move(events), measure, false, nullptr);
}
