// CEvaluator: options block and options text.
#include "Evaluator.h"

#include "Archive.h"

CEvaluator::CEvaluator() { SetDefaultOptions(); }

void CEvaluator::SetDefaultOptions() {
    m_bCadential64 = 1;
    m_bAnalysis = 1;
    m_bRootCase = 0;
    m_bCheckKeys = 0;
    m_bPivots = 0;
    m_bPitch = 1;
    m_bIgnoreEnharmonic = 0;
    m_bRhythm = 1;
    static const int32_t kSolo[7] = {1, 0, 0, 0, 0, 0, 1};
    static const int32_t kSoloVoices[7] = {0, 0, 0, 0, 0, 0, 3};
    for (int i = 0; i < 7; ++i) {
        m_bSoloClefs[i] = kSolo[i];
        m_nSoloVoices[i] = kSoloVoices[i];
    }
    m_bAllVoices = 0;
    m_bVoices[0] = 1;
    m_bVoices[1] = 0;
    m_bVoices[2] = 0;
    m_bVoices[3] = 1;
    m_nRhythmLevel = 0;
    m_bOptionsEditable = 1;
}

int32_t* CEvaluator::OptionSlot(int i) {
    return const_cast<int32_t*>(static_cast<const CEvaluator*>(this)->OptionSlot(i));
}

const int32_t* CEvaluator::OptionSlot(int i) const {
    if (i < 0 || i >= kOptionCount) return nullptr;
    if (i < 8) {
        const int32_t* first8[8] = {&m_bCadential64, &m_bAnalysis, &m_bRootCase,
                                    &m_bCheckKeys,   &m_bPivots,   &m_bPitch,
                                    &m_bIgnoreEnharmonic, &m_bRhythm};
        return first8[i];
    }
    if (i < 15) return &m_bSoloClefs[i - 8];
    if (i == 15) return &m_bAllVoices;
    if (i < 20) return &m_bVoices[i - 16];
    if (i == 20) return &m_nRhythmLevel;
    if (i < 28) return &m_nSoloVoices[i - 21];
    return &m_bOptionsEditable;
}

const char* CEvaluator::OptionName(int i) {
    static const char* const kNames[kOptionCount] = {
        "m_bCadential64",   "m_bAnalysis",      "m_bRootCase",      "m_bCheckKeys",
        "m_bPivots",        "m_bPitch",         "m_bIgnoreEnharmonic", "m_bRhythm",
        "m_bSoloClefs[0]",  "m_bSoloClefs[1]",  "m_bSoloClefs[2]",  "m_bSoloClefs[3]",
        "m_bSoloClefs[4]",  "m_bSoloClefs[5]",  "m_bSoloClefs[6]",  "m_bAllVoices",
        "m_bVoices[0]",     "m_bVoices[1]",     "m_bVoices[2]",     "m_bVoices[3]",
        "m_nRhythmLevel",   "m_nSoloVoices[0]", "m_nSoloVoices[1]", "m_nSoloVoices[2]",
        "m_nSoloVoices[3]", "m_nSoloVoices[4]", "m_nSoloVoices[5]", "m_nSoloVoices[6]",
        "m_bOptionsEditable"};
    return i >= 0 && i < kOptionCount ? kNames[i] : "";
}

void CEvaluator::Serialize(CArchive& ar) {
    for (int i = 0; i < kOptionCount; ++i) {
        if (ar.IsStoring())
            ar.WriteInt(*OptionSlot(i));
        else
            *OptionSlot(i) = ar.ReadInt();
    }
}

void CEvaluator::BuildOptionsText() {
    m_OptionsText.clear();
    auto append = [this](const char* word) {
        if (!m_OptionsText.empty()) m_OptionsText += ", ";
        m_OptionsText += word;
    };
    if (m_bPitch) append("pitch");
    if (m_bRhythm) append("rhythm");
    if (m_bAnalysis) append("analysis");
    if (m_bAllVoices) {
        append("all");
    } else {
        static const char* const kVoices[4] = {"sop", "alt", "ten", "bass"};
        for (int v = 0; v < 4; ++v)
            if (m_bVoices[v]) append(kVoices[v]);
    }
}
