// CManualClock.
#include "midi/ManualClock.h"

// Keeps a simulated time and a queue of one-shot events ordered by deadline. SetEventAt queues an
// event and KillEvent removes it; AdvanceTo and RunUntilIdle call FireNext, which takes the
// earliest event, moves the time to its deadline and runs its callback. One lock guards the time,
// the id counter and the queue.
bool CManualClock::GetDevCaps(uint32_t& periodMin, uint32_t& periodMax) {
    periodMin = m_nCapsMin;
    periodMax = m_nCapsMax;
    return m_bCapsOK;
}

bool CManualClock::BeginPeriod(uint32_t) {
    if (!m_bPeriodOK) return false;
    ++m_nPeriodsBegun;
    return true;
}

bool CManualClock::EndPeriod(uint32_t) {
    ++m_nPeriodsEnded;
    return true;
}

double CManualClock::NowMs() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_dNow;
}

uint32_t CManualClock::SetEventAt(double deadlineMs, CTimerProc proc, void* context) {
    std::lock_guard<std::mutex> lock(m_Lock);
    uint32_t id = m_nNextId++;
    // Skips 0 when the counter wraps, so no event gets id 0.
    if (m_nNextId == 0) m_nNextId = 1;
    // An event due in the past fires at the current time, as a real timer would.
    if (deadlineMs < m_dNow) deadlineMs = m_dNow;
    // The id in the key breaks ties between equal deadlines: the lower id fires first.
    m_Events.emplace(std::make_pair(deadlineMs, id), Event{id, proc, context});
    return id;
}

void CManualClock::KillEvent(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_Lock);
    for (auto it = m_Events.begin(); it != m_Events.end(); ++it) {
        if (it->second.id == id) {
            m_Events.erase(it);
            return;
        }
    }
}

void CManualClock::Sleep(uint32_t ms) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_dNow += ms;
}

bool CManualClock::FireNext(double limitMs) {
    Event ev;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Events.empty()) return false;
        auto it = m_Events.begin();
        if (it->first.first > limitMs) return false;
        // Sleep may already have passed this deadline; the late event then fires without moving
        // time back.
        if (it->first.first > m_dNow) m_dNow = it->first.first;
        ev = it->second;
        m_Events.erase(it);
    }
    // Runs after the lock is released, because the callback may call SetEventAt or KillEvent,
    // which take the same non-recursive mutex.
    ev.proc(ev.id, ev.context);
    return true;
}

void CManualClock::AdvanceTo(double ms) {
    while (FireNext(ms)) {
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    if (ms > m_dNow) m_dNow = ms;
}

int CManualClock::RunUntilIdle(double limitMs) {
    int fired = 0;
    while (FireNext(limitMs)) ++fired;
    return fired;
}

size_t CManualClock::Pending() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Events.size();
}
