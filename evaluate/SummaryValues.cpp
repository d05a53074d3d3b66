// CSummaryValues.
#include "evaluate/SummaryValues.h"

#include <cstdio>

#include "evaluate/Evaluator.h"
#include "evaluate/ReducedOptions.h"

namespace {
// A disabled field keeps the defaults, count 0 and empty text, even when the evaluator holds a
// count for it.
CSummaryField CountField(int label, int field, bool enabled, int count) {
    CSummaryField f;
    f.nLabelId = label;
    f.nFieldId = field;
    f.bEnabled = enabled;
    if (enabled) {
        f.nCount = count;
        f.strText = std::to_string(count);
    }
    return f;
}
}  // namespace

CSummaryValues::CSummaryValues(const CEvaluator& e) {
    m_Total = CountField(1031, 1039, true, e.TotalErrors());
    // Filled by hand because the score is a two-decimal number, not a count: 87.5 shows as
    // "87.50". nCount stays 0 and bEnabled keeps its default, true.
    m_Percent.nLabelId = 1048;
    m_Percent.nFieldId = 1049;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", e.m_dScore);
    m_Percent.strText = buf;
    m_Pitch = CountField(1032, 1040, e.m_bPitch != 0, e.m_nErrors[ErrorPitch]);
    m_Rhythm = CountField(1033, 1041, e.m_bRhythm != 0, e.m_nErrors[ErrorRhythm]);
    // Root and inversion have separate counts but share the analysis option, so they are enabled
    // or disabled together.
    m_Root = CountField(1034, 1042, e.m_bAnalysis != 0, e.m_nErrors[ErrorRoot]);
    m_Inversion = CountField(1035, 1043, e.m_bAnalysis != 0, e.m_nErrors[ErrorInversion]);
    m_Key = CountField(1036, 1044, e.m_bCheckKeys != 0, e.m_nErrors[ErrorKey]);
    for (const CLayerSwap& swap : e.m_LayerSwaps) m_LayerLines.push_back(LayerSwapText(swap));
    m_WrittenLine = WrittenNotesText(e);
    if (!e.m_ReducedLabel.empty()) m_ReducedLine = ReducedGradeText(e.m_ReducedLabel);
}

std::string WrittenNotesText(const CEvaluator& e) {
    // With nothing to write the whole line is dropped, including any given or extra notes.
    if (e.m_nNotesToWrite == 0) return {};
    const int toWrite = e.m_nNotesToWrite;
    // The wording follows the number to write, not the number right: 1 of 16 reads "1 of 16 notes
    // you had to write are right". With 4 given and 2 extra, "; 4 were given; 2 more stand where
    // the exercise has no note" is added.
    std::string text =
        std::to_string(e.m_nNotesRight) + " of " + std::to_string(toWrite) +
        (toWrite == 1 ? " note you had to write is right" : " notes you had to write are right");
    if (e.m_nNotesGiven > 0)
        text += "; " + std::to_string(e.m_nNotesGiven) +
                (e.m_nNotesGiven == 1 ? " was given" : " were given");
    if (e.m_nExtraNotes > 0)
        text += "; " + std::to_string(e.m_nExtraNotes) +
                (e.m_nExtraNotes == 1 ? " more stands where the exercise has no note"
                                      : " more stand where the exercise has no note");
    return text;
}
