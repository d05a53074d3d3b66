// Layer swaps: staffs where the student wrote every note of his own in the other layer
// than the one the exercise uses. The grade counts such notes as missing; the summary
// names the swap so the student knows why.
#pragma once
#include <string>
#include <vector>

class CMusicDoc;

struct CLayerSwap {
    int nStaff = 0;          // staff index, 0 at the top
    int nStudentLayer = 0;   // 0 upper, 1 lower: where the student's notes are
    int nExerciseLayer = 0;  // where the exercise has them
};

// The staffs of the two scores whose notes (given notes left out) lie all in one layer in
// the exercise and all in the other layer in the student's score, in staff order.
std::vector<CLayerSwap> FindLayerSwaps(const CMusicDoc& exercise, const CMusicDoc& student);
// The summary's line for a swap, e.g. "Staff 1: your notes are in Layer 2 (lower); the
// exercise has them in Layer 1 (upper)."
std::string LayerSwapText(const CLayerSwap& swap);
