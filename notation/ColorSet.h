// CColorSet: the ten colours of one colour set (the notation colours of the student's
// score and the window, or the answer colours of the exercise shown after an evaluation),
// in the order of the Colors dialog's list, with their defaults. The application keeps
// both sets and each score the set it is drawn in.
#pragma once
#include <array>
#include <cstdint>

// A colour as 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

class CColorSet {
  public:
    static constexpr int kSlots = 10;
    enum ESlot : int {
        kActiveStaff = 0,
        kLines,
        kNotes1,
        kInactiveNotes1,
        kNotes2,
        kInactiveNotes2,
        kHarmony,
        kText,
        kTempo,
        kBackground
    };

    // Every colour at its default.
    CColorSet();

    // The default of a slot: light grey for the inactive layers, white for the
    // background, black for the rest.
    static COLORREF DefaultColor(int slot);
    // The slot's name as the dialog lists it ("Staff Elements: Selected" ...).
    static const char* SlotName(int slot);
    // Sets one slot, or all of them, to the default.
    void SetDefault(int slot) { m_cr[slot] = DefaultColor(slot); }
    void SetAllDefault();

    COLORREF& operator[](int slot) { return m_cr[slot]; }
    COLORREF operator[](int slot) const { return m_cr[slot]; }

    std::array<COLORREF, kSlots> m_cr;
};
