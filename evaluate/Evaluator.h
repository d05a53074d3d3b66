// CEvaluator: the evaluation options of an exercise and the results of the
// last evaluation.
#pragma once
#include <cstdint>
#include <string>

class CArchive;

class CEvaluator {
public:
    static constexpr int kOptionCount = 29;

    // Options at their defaults, results cleared.
    CEvaluator();

    // Reads or writes the 29-integer options block, in file order.
    void Serialize(CArchive& ar);
    // Fills m_OptionsText from the options, e.g. "pitch, rhythm, analysis, sop, bass".
    void BuildOptionsText();
    // Sets every option to its default.
    void SetDefaultOptions();
    // The 29 option values in file order (pointers into this object).
    int32_t* OptionSlot(int index);
    const int32_t* OptionSlot(int index) const;
    // The name of option i in file order, for dumps and exercise sources.
    static const char* OptionName(int index);

    // Options (32-bit signed; a flag is 0 or non-zero).
    int32_t m_bCadential64;
    int32_t m_bAnalysis;
    int32_t m_bRootCase;
    int32_t m_bCheckKeys;
    int32_t m_bPivots;
    int32_t m_bPitch;
    int32_t m_bIgnoreEnharmonic;
    int32_t m_bRhythm;
    int32_t m_bSoloClefs[7];
    int32_t m_bAllVoices;
    int32_t m_bVoices[4];
    int32_t m_nRhythmLevel;
    int32_t m_nSoloVoices[7];
    int32_t m_bOptionsEditable;

    // Results of the last evaluation.
    std::string m_OptionsText;
};
