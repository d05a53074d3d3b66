// A fault the music-rule checker finds: which rule, where, in which voices, and what is wrong;
// made by every rule family and printed by `lorvane check`.
#pragma once
#include <string>

class CCheckScore;

// One fault the checker found.
struct CRuleFault {
    std::string rule;     // a stable id of the rule, e.g. "parallel-octaves", "harmony-mismatch"
    int measure = 0;      // 1-based measure number; 0 for a pickup measure
    int beat = 1;         // 1-based beat of the measure the fault is on (the beat it starts on)
    std::string voices;   // the voices involved: "soprano", "soprano–bass", "" for the whole
    std::string message;  // what is wrong, with the notes: "parallel octaves (C5/C3 → B4/B2)"
};

// A fault at a place of the score: measure index and ticks into it, numbered as the score
// numbers its measures and beats.
CRuleFault MakeFault(const CCheckScore& score, const char* rule, int measure, int time,
                     const std::string& voices, const std::string& message);

// The fault as `lorvane check` prints it: "m. 2 b. 3 soprano–bass: parallel octaves (C5/C3 →
// B4/B2)".
std::string FaultText(const CRuleFault& fault);
