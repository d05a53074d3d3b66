// Hearing aids a teacher can allow: one line of the exercise alone ("Play Voice"), and the
// cadence I-IV-V-I in the exercise's key, alone ("Play Cadence") or before the exercise. Each
// is a score made to be played, built here for the document.
#pragma once
#include <memory>

class CGlobalPlayer;
class CMusicDoc;

// The exercise with only the notes of one staff and layer; null when there is no such line.
std::unique_ptr<CMusicDoc> MakeVoiceScore(const CMusicDoc& exercise, int staff, int layer,
                                          CGlobalPlayer* player);
// Whether the exercise has a key to play a cadence in (not a rhythm on a percussion staff).
bool CanPlayCadence(const CMusicDoc& exercise);
// The cadence I-IV-V-I (V major in minor) in the key of the exercise's first staff, four
// quarter-note chords at its tempo; with `thenExercise` a beat's pause and the whole exercise
// follow. Null for an exercise without a key or without measures.
std::unique_ptr<CMusicDoc> MakeCadenceScore(const CMusicDoc& exercise, bool thenExercise,
                                            CGlobalPlayer* player);
