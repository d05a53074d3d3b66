// CEntrySound: sounds the pitches of a note just entered or changed, briefly, through
// the player's output; the next one cuts it short.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

class CGlobalPlayer;

class CEntrySound {
  public:
    // How long the pitches sound when nothing cuts them, in milliseconds.
    static constexpr int kLengthMs = 450;
    // The velocity of their note ons.
    static constexpr int kVelocity = 96;

    explicit CEntrySound(CGlobalPlayer& player) : m_Player(player) {}
    // Silences what still sounds and waits for a note off running on the timer thread.
    ~CEntrySound();
    CEntrySound(const CEntrySound&) = delete;
    CEntrySound& operator=(const CEntrySound&) = delete;

    // Cuts what sounds, then sounds these MIDI keys (0 to 127; others are skipped) for
    // kLengthMs. Nothing sounds while a score plays, or when the output cannot open (it is
    // tried again only once something else has opened it). The output stays open after.
    void Sound(const std::vector<int>& keys);
    // Ends what sounds now.
    void Silence();
    // The keys sounding now (tests).
    std::vector<int> Sounding() const;

  private:
    // The note off at the end of the length, on the timer's thread.
    static void OnTimer(uint32_t id, void* context);
    // Sends the note offs of what sounds and forgets it (lock held).
    void CutLocked();
    // Takes the pending note-off event, to be killed outside the lock.
    uint32_t TakeEventLocked();

    CGlobalPlayer& m_Player;
    mutable std::mutex m_Lock;
    std::vector<int> m_Sounding;
    uint32_t m_nEvent = 0;
    bool m_bOpenFailed = false;
};
