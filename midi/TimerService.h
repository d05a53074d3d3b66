// The timer service the playback runs on: one-shot events at absolute
// deadlines with callbacks on a service thread, the timer period and a sleep.
#pragma once
#include <cstdint>

// Timer callback: the event's identifier and the context given when it was set.
using CTimerProc = void (*)(uint32_t id, void* context);

class CTimerService {
  public:
    virtual ~CTimerService() = default;
    // Smallest and largest timer period in ms; false when they cannot be read.
    virtual bool GetDevCaps(uint32_t& periodMin, uint32_t& periodMax) = 0;
    // Raises the timer resolution to a period for a playback; false on failure.
    virtual bool BeginPeriod(uint32_t period) = 0;
    // Ends a period begun by BeginPeriod; false on failure.
    virtual bool EndPeriod(uint32_t period) = 0;
    // The service clock in milliseconds (with a fraction).
    virtual double NowMs() = 0;
    // Schedules a one-shot callback at an absolute time of NowMs(); returns its id, 0 on failure.
    virtual uint32_t SetEventAt(double deadlineMs, CTimerProc proc, void* context) = 0;
    // Cancels a pending event; an event that has fired or is unknown is ignored.
    virtual void KillEvent(uint32_t id) = 0;
    // Returns once no callback runs on the service thread (at once on that thread itself).
    virtual void WaitCallbacks() = 0;
    // Blocks the calling thread for some milliseconds.
    virtual void Sleep(uint32_t ms) = 0;
    // False for a clock that only moves when told to (tests, offline rendering).
    virtual bool IsRealTime() const = 0;

    // Schedules a one-shot callback after a delay in ms (the resolution is the period).
    uint32_t SetEvent(uint32_t delayMs, uint32_t resolution, CTimerProc proc, void* context) {
        return SetEventAt(NowMs() + delayMs, proc, context);
    }
};
