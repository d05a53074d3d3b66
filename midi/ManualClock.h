// CManualClock: a timer service whose time moves only when the caller advances
// it; callbacks run on the advancing thread exactly at their deadlines.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "midi/TimerService.h"

class CManualClock : public CTimerService {
  public:
    bool GetDevCaps(uint32_t& periodMin, uint32_t& periodMax) override;
    bool BeginPeriod(uint32_t period) override;
    bool EndPeriod(uint32_t period) override;
    double NowMs() override;
    uint32_t SetEventAt(double deadlineMs, CTimerProc proc, void* context) override;
    void KillEvent(uint32_t id) override;
    void WaitCallbacks() override {}
    // Moves the clock forward without firing anything (the sleeping thread holds the timer).
    void Sleep(uint32_t ms) override;
    bool IsRealTime() const override { return false; }

    // Fires every event due up to the given time, in deadline order, then sets the clock there.
    void AdvanceTo(double ms);
    // AdvanceTo(now + ms).
    void Advance(double ms) { AdvanceTo(NowMs() + ms); }
    // Fires events until none is pending or the clock would pass the limit; returns the number
    // fired.
    int RunUntilIdle(double limitMs = 1e12);
    // Number of pending events.
    size_t Pending();

    // Timer capabilities to report, whether they can be read, and whether a period can begin.
    uint32_t m_nCapsMin = 1, m_nCapsMax = 1000000;
    bool m_bCapsOK = true;
    bool m_bPeriodOK = true;
    int m_nPeriodsBegun = 0, m_nPeriodsEnded = 0;

  private:
    bool FireNext(double limitMs);

    struct Event {
        uint32_t id;
        CTimerProc proc;
        void* context;
    };
    std::mutex m_Lock;
    double m_dNow = 0;
    uint32_t m_nNextId = 1;
    std::multimap<std::pair<double, uint32_t>, Event> m_Events;
};
