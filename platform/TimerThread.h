// CTimerThread: the timer service of the running program: one thread firing
// one-shot events at absolute deadlines on the steady clock.
#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "midi/TimerService.h"

class CTimerThread : public CTimerService {
  public:
    CTimerThread();
    // Stops the thread; pending events are dropped.
    ~CTimerThread() override;
    bool GetDevCaps(uint32_t& periodMin, uint32_t& periodMax) override;
    bool BeginPeriod(uint32_t period) override;
    bool EndPeriod(uint32_t period) override;
    double NowMs() override;
    uint32_t SetEventAt(double deadlineMs, CTimerProc proc, void* context) override;
    void KillEvent(uint32_t id) override;
    void WaitCallbacks() override;
    void Sleep(uint32_t ms) override;
    bool IsRealTime() const override { return true; }
    // Makes the calling thread wake as close to its deadlines as the system allows
    // (smallest timer slack, real-time priority when permitted); true when raised to real time.
    static bool TuneForDeadlines();

  private:
    void Run();

    struct Event {
        CTimerProc proc;
        void* context;
    };
    const std::chrono::steady_clock::time_point m_Epoch;
    std::mutex m_Lock;
    std::condition_variable m_Wake, m_Idle;
    std::multimap<std::pair<double, uint32_t>, Event> m_Events;
    uint32_t m_nNextId = 1;
    bool m_bQuit = false;
    bool m_bRunning = false;
    std::thread m_Thread;
};
