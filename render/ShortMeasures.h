// Short measures: a pickup, a last measure that completes it, and the two halves of one written
// measure split at a repeat sign, a double bar or an invisible barline. Each keeps a
// meter of its own length, but engraved music shows no time signature for them: the
// meter in force is shown at the first full measure only.
#pragma once

class CMusicDoc;

namespace layout {

// True when measure index is a short measure of one of the kinds above.
bool IsShortMeasure(const CMusicDoc& score, int index);
// True when measure index shows its time signature: it is a full measure whose meter
// differs from the last full measure before it (or has none before it).
bool ShowsMeter(const CMusicDoc& score, int index);
// The width a pickup needs: its header, then the room the first full measure gives its
// notes, in proportion to the two lengths (at least room for one note). Returns 0 when
// measure 0 is no pickup. margin0 and margin1 are the left margins of measures 0 and 1.
int PickupWidth(const CMusicDoc& score, int slot, int margin0, int margin1);

}  // namespace layout
