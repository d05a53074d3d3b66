// The levels of the chorale dictations: what each level adds to the one before it, and the
// length, tempo, meters and keys it uses.
#pragma once

struct ChoraleLevel {
    int level = 1;
    bool inversions = false;        // I6, IV6, V6
    bool supertonic = false;        // ii and ii6
    bool submediant = false;        // vi and the deceptive cadence
    bool cadential64 = false;       // the cadential six-four
    bool dominantSeventh = false;   // V7 and its inversions
    bool leadingToneChord = false;  // viio6
    bool minorKeys = false;         // minor keys besides major ones
    bool secondary = false;         // V/V, V7/IV, V/vi
    bool modulation = false;        // to the dominant or relative key through a pivot chord
    int measures = 4;               // the usual length
    int tempo = 60;                 // the default tempo, quarter notes per minute
    int maxAccidentals = 2;         // keys chosen at random have at most this many
    bool tripleMeter = false;       // 3/4 besides 4/4
};

// The plan of a level from 1 to ChoraleLevelCount(); levels outside give the nearest one.
const ChoraleLevel& ChoraleLevelPlan(int level);
int ChoraleLevelCount();
