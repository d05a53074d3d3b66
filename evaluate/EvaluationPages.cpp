// The values of the evaluation options sheet.
#include "evaluate/EvaluationPages.h"

#include "evaluate/Evaluator.h"

// Moves the evaluation options between the evaluator and the plain values edited on the option
// pages, once in each direction. Both functions walk the same fields, so an option added to one
// needs its line in the other or an edit is lost. Apart from the voices radio, values pass through
// unchanged and unchecked.
CEvaluationPageValues CEvaluationPageValues::From(const CEvaluator& e) {
    CEvaluationPageValues v;
    v.nPitch = e.m_bPitch;
    v.nIgnoreEnharmonic = e.m_bIgnoreEnharmonic;
    v.nRhythm = e.m_bRhythm;
    v.nRhythmLevel = e.m_nRhythmLevel;
    v.nVoicesRadio = e.m_bAllVoices != 0 ? 0 : 1;
    for (int i = 0; i < 4; ++i) v.nVoices[i] = e.m_bVoices[i];
    for (int i = 0; i < 7; ++i) {
        v.nSoloClefs[i] = e.m_bSoloClefs[i];
        v.nSoloVoices[i] = e.m_nSoloVoices[i];
    }
    v.nAnalysis = e.m_bAnalysis;
    v.nCadential64 = e.m_bCadential64;
    v.nRootCase = e.m_bRootCase;
    v.nCheckKeys = e.m_bCheckKeys;
    v.nPivots = e.m_bPivots;
    return v;
}

void CEvaluationPageValues::StoreInto(CEvaluator& e) const {
    e.m_bPitch = nPitch;
    e.m_bIgnoreEnharmonic = nIgnoreEnharmonic;
    e.m_bRhythm = nRhythm;
    e.m_nRhythmLevel = nRhythmLevel;
    // The radio runs opposite to the flag: button 0 means all voices. A stored flag of 5 would
    // therefore come back as 1.
    e.m_bAllVoices = nVoicesRadio == 0 ? 1 : 0;
    for (int i = 0; i < 4; ++i) e.m_bVoices[i] = nVoices[i];
    for (int i = 0; i < 7; ++i) {
        e.m_bSoloClefs[i] = nSoloClefs[i];
        e.m_nSoloVoices[i] = nSoloVoices[i];
    }
    e.m_bAnalysis = nAnalysis;
    e.m_bCadential64 = nCadential64;
    e.m_bRootCase = nRootCase;
    e.m_bCheckKeys = nCheckKeys;
    e.m_bPivots = nPivots;
}
