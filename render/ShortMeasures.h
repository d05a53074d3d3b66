// Short measures: a pickup, a last measure that completes it, and the two halves of one written
// measure split at a repeat sign, a double bar or an invisible barline. Each keeps a
// meter of its own length, but engraved music shows no time signature of theirs: a pickup
// shows the meter of the first full measure at the start of the score, and the other short
// measures show none.
#pragma once

class CMusicDoc;

namespace layout {

// True when measure index is a short measure of one of the kinds above.
bool IsShortMeasure(const CMusicDoc& score, int index);
// The measure whose meter measure index shows as its time signature, or -1 for none: a full
// measure shows its own when it differs from the last full measure before it (or none is
// before it and no pickup showed it already); a pickup shows that of the first full measure.
int MeterShownAt(const CMusicDoc& score, int index);
// True when measure index shows a time signature.
bool ShowsMeter(const CMusicDoc& score, int index);
// The width a pickup needs: its header, then the room the first full measure gives its
// notes, in proportion to the two lengths (at least room for one note). Returns 0 when
// measure 0 is no pickup. margin0 and margin1 are the left margins of measures 0 and 1.
int PickupWidth(const CMusicDoc& score, int slot, int margin0, int margin1);

}  // namespace layout
