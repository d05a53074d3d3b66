// CColorSet: the ten colours of one colour set (the notation colours of the student's
// score and the window, or the answer colours of the exercise shown after an evaluation),
// in the order of the Colors dialog's list, with their defaults.
#pragma once
#include <array>

#include "notation/MusicDoc.h"

class CTesmaraApp;
class CTesmaraDoc;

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
    // The application's notation set, or its answer ("Source") set.
    static CColorSet FromApp(const CTesmaraApp& app, bool source);
    // Stores the set into the application (OK of the dialog).
    void StoreInto(CTesmaraApp& app, bool source) const;
    // Stores the set, copies it into the score it colours and redraws the views.
    void Apply(CTesmaraApp& app, CTesmaraDoc& doc, bool source) const;

    // The default of a slot: light grey for the inactive layers, white for the
    // background, black for the rest.
    static COLORREF DefaultColor(int slot);
    // The slot's name as the dialog lists it ("Staff Elements: Selected" ...).
    static const char* SlotName(int slot);
    // Sets one slot, or all of them, to the default.
    void SetDefault(int slot) { m_cr[slot] = DefaultColor(slot); }
    void SetAllDefault();

    std::array<COLORREF, kSlots> m_cr;
};
