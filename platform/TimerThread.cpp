// CTimerThread.
#include "platform/TimerThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

// Fires callbacks at absolute times from one thread that sleeps until the earliest pending event.
// SetEventAt and KillEvent change the event map under m_Lock, and Run takes events from its front,
// ordered by deadline and then by id. A callback runs with the lock released, so it may set or
// kill events itself; m_bRunning marks that time for WaitCallbacks. m_Thread is the last member,
// so everything Run uses exists before the thread starts.
CTimerThread::CTimerThread()
    : m_Epoch(std::chrono::steady_clock::now()), m_Thread([this] { Run(); }) {}

CTimerThread::~CTimerThread() {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bQuit = true;
        m_Events.clear();
    }
    m_Wake.notify_all();
    // Must not be reached from a callback: the timer thread cannot join itself.
    m_Thread.join();
}

bool CTimerThread::GetDevCaps(uint32_t& periodMin, uint32_t& periodMax) {
    periodMin = 1;
    periodMax = 1000000;
    return true;
}

// Deadlines are absolute and the thread always waits for the next one exactly,
// so there is no system resolution to raise.
bool CTimerThread::BeginPeriod(uint32_t) {
    return true;
}
bool CTimerThread::EndPeriod(uint32_t) {
    return true;
}

double CTimerThread::NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_Epoch)
        .count();
}

uint32_t CTimerThread::SetEventAt(double deadlineMs, CTimerProc proc, void* context) {
    std::lock_guard<std::mutex> lock(m_Lock);
    uint32_t id = m_nNextId++;
    if (m_nNextId == 0) m_nNextId = 1;
    // Another event's deadline leaves the thread's present wait early enough, so it is woken just
    // for a new earliest one.
    bool first = m_Events.empty() || deadlineMs < m_Events.begin()->first.first;
    m_Events.emplace(std::make_pair(deadlineMs, id), Event{proc, context});
    if (first) m_Wake.notify_all();
    return id;
}

void CTimerThread::KillEvent(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_Lock);
    for (auto it = m_Events.begin(); it != m_Events.end(); ++it) {
        if (it->first.second == id) {
            m_Events.erase(it);
            return;
        }
    }
}

void CTimerThread::WaitCallbacks() {
    // A callback waiting for its own end would wait forever.
    if (std::this_thread::get_id() == m_Thread.get_id()) return;
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Idle.wait(lock, [this] { return !m_bRunning; });
}

void CTimerThread::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool CTimerThread::TuneForDeadlines() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    // SCHED_FIFO usually needs a privilege; without it the thread keeps its normal priority and
    // Run goes on regardless.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

void CTimerThread::Run() {
    TuneForDeadlines();
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_bQuit) {
        if (m_Events.empty()) {
            m_Wake.wait(lock);
            continue;
        }
        auto it = m_Events.begin();
        auto due = m_Epoch + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double, std::milli>(it->first.first));
        if (std::chrono::steady_clock::now() < due) {
            m_Wake.wait_until(lock, due);
            continue;  // an earlier event or a cancellation may have come meanwhile
        }
        // Copied out before the erase, since the iterator is dead afterwards and the map may
        // change while the lock is released.
        Event ev = it->second;
        uint32_t id = it->first.second;
        m_Events.erase(it);
        m_bRunning = true;
        lock.unlock();
        ev.proc(id, ev.context);
        lock.lock();
        m_bRunning = false;
        m_Idle.notify_all();
    }
}
