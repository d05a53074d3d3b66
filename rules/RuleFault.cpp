/*
 * Turns what a rule finds, given as a measure index and ticks, into a fault carrying the score's
 * own measure and beat numbers, and prints a fault as one line of text.
 */
#include "rules/RuleFault.h"

#include "rules/CheckScore.h"

CRuleFault MakeFault(const CCheckScore& score, const char* rule, int measure, int time,
                     const std::string& voices, const std::string& message) {
    CRuleFault f;
    f.rule = rule;
    f.measure = score.MeasureNumber(measure);
    f.beat = score.BeatOf(measure, time);
    f.voices = voices;
    f.message = message;
    return f;
}

std::string FaultText(const CRuleFault& fault) {
    std::string s = "m. " + std::to_string(fault.measure) + " b. " + std::to_string(fault.beat);
    // A fault without voices prints as "m. 2 b. 3: ...", with no space left before the colon.
    if (!fault.voices.empty()) s += " " + fault.voices;
    return s + ": " + fault.message;
}
