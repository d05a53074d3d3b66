// The colour sets of the notation window: defaults and the dialog's names of the slots.
#include "notation/ColorSet.h"

namespace {
// Indexed by ESlot, so a new or moved slot needs its name at the same place here.
constexpr const char* kNames[CColorSet::kSlots] = {"Staff Elements: Selected",
                                                   "Staff Elements: Normal",
                                                   "Layer 1: Active",
                                                   "Layer 1: Inactive",
                                                   "Layer 2: Active",
                                                   "Layer 2: Inactive",
                                                   "Harmonic Analysis",
                                                   "Text Blocks",
                                                   "Tempo Changes",
                                                   "Background"};
}  // namespace

// m_cr has no initializer of its own, so without this call a new set would hold indeterminate
// colours.
CColorSet::CColorSet() {
    SetAllDefault();
}

COLORREF CColorSet::DefaultColor(int slot) {
    switch (slot) {
        case kInactiveNotes1:
        case kInactiveNotes2:
            return RGB(192, 192, 192);
        case kBackground:
            return RGB(255, 255, 255);
        // Black, which is also the answer for a slot number outside the enum.
        default:
            return 0;
    }
}

// Checks its range, so an unknown slot gives an empty text; the index operators don't check
// theirs.
const char* CColorSet::SlotName(int slot) {
    return slot >= 0 && slot < kSlots ? kNames[slot] : "";
}

void CColorSet::SetAllDefault() {
    // Goes through DefaultColor, so a full reset and SetDefault agree on every slot.
    for (int i = 0; i < kSlots; ++i) m_cr[i] = DefaultColor(i);
}
