// CEvaluationPageValues: the values the five pages of the "Evaluation Options" sheet hold,
// copied from the evaluator when the sheet opens and back into it on OK.
#pragma once
#include <cstdint>

class CEvaluator;

struct CEvaluationPageValues {
    // Pitch page.
    int nPitch = 1, nIgnoreEnharmonic = 0;
    // Rhythm page; the level is the combo's index (-1: none selected).
    int nRhythm = 1, nRhythmLevel = 0;
    // Voices page: radio 0 "&Evaluate all voices", 1 "Evaluate &only these voices:".
    int nVoicesRadio = 1;
    int nVoices[4] = {1, 0, 0, 1};  // Soprano, Alto, Tenor, Bass
    // Solo Voices page: a check box and a voice combo (-1: none selected) per clef row.
    int nSoloClefs[7] = {1, 0, 0, 0, 0, 0, 1};
    int nSoloVoices[7] = {0, 0, 0, 0, 0, 0, 3};
    // Analysis page.
    int nAnalysis = 1, nCadential64 = 1, nRootCase = 0, nCheckKeys = 0, nPivots = 0;

    // The evaluator's options as the pages take them. Values are copied as they are; a page
    // that is shown exchanges them with its controls (check box 0 or 1, combo index or -1).
    static CEvaluationPageValues From(const CEvaluator& evaluator);
    // Copies every value back (OK); m_bOptionsEditable is left alone.
    void StoreInto(CEvaluator& evaluator) const;
    // A combo's index as its page shows it: -1 when the stored value has no entry.
    static int ComboIndex(int value, int count) { return value >= 0 && value < count ? value : -1; }
};

// The texts of the pages, in control order.
inline constexpr const char* kRhythmLevels[3] = {
    "1 - Starting times only", "2 - Duration and starting times", "3 - Require identical notation"};
inline constexpr const char* kVoiceNames[4] = {"Soprano", "Alto", "Tenor", "Bass"};
inline constexpr const char* kVoiceBoxes[4] = {"&Soprano", "&Alto", "&Tenor", "&Bass"};
inline constexpr const char* kSoloClefBoxes[7] = {
    "Solo &treble clef voice is",        "Solo &soprano clef voice is",
    "Solo &mezzo-soprano clef voice is", "Solo &alto clef voice is",
    "Solo teno&r clef voice is",         "Solo barito&ne clef voice is",
    "Solo &bass clef voice is"};
