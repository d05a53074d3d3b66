// The pitches an edit leaves to be heard: what a student hears right after entering a
// note or changing its pitch.
#pragma once
#include <vector>

class CEditAction;

// The MIDI keys of the notes an action wrote or re-pitched, low to high, without repeats:
// after an entry, every note of the chord the new notes belong to; after a pitch change
// (sharp, flat, moves), the changed notes. Rests and other actions give nothing.
std::vector<int> SoundingPitchesOf(const CEditAction& record);
