// CTransposition: written pitch to sounding pitch of a transposing instrument.
#include "import/Transposition.h"

#include <cstdlib>

#include "notation/PitchMath.h"
#include "notation/SpelledPitch.h"

CTransposition::CTransposition(int diatonic, int chromatic, int octaveChange)
    : m_nDiatonic(diatonic + 7 * octaveChange), m_nChromatic(chromatic + 12 * octaveChange) {}

bool CTransposition::Sounding(int& pos, int& alter) const {
    // Positions count downward from middle C (step 28 from C0), so a step up is one position
    // less.
    const CSpelledPitch written = {28 - pos, alter};
    CSpelledPitch sounding;
    if (!written.Transposed(m_nDiatonic, m_nChromatic, sounding)) return false;
    pos = 28 - sounding.step;
    alter = sounding.alter;
    return true;
}

int CTransposition::SoundingFifths(int fifths) const {
    // Where C goes: its letter and alteration give the key's move on the line of fifths.
    const int letter = Mod(m_nDiatonic, 7);
    const int natural = kLetterSemitones[letter] + 12 * FloorDiv(m_nDiatonic, 7);
    const int shift = kNaturalMajorFifths[letter] + 7 * (m_nChromatic - natural);
    int sounding = fifths + shift;
    while (sounding > 7) sounding -= 12;
    while (sounding < -7) sounding += 12;
    return sounding;
}

std::string CTransposition::Describe() const {
    static const char* const kSteps[7] = {"unison", "second", "third",  "fourth",
                                          "fifth",  "sixth",  "seventh"};
    const CInterval interval = CInterval::OfSize(std::abs(m_nDiatonic), std::abs(m_nChromatic));
    const int octaves = interval.number / 7;
    const int simple = interval.Simple();
    std::string text;
    if (simple == 0 && octaves > 0 && interval.semitones == 12 * octaves)
        text = octaves == 1 ? "an octave" : std::to_string(octaves) + " octaves";
    else {
        const std::string quality = interval.QualityName();
        text = (quality.empty() ? "" : quality + " ") + kSteps[simple];
        text = (text[0] == 'a' || text[0] == 'u' ? "an " : "a ") + text;
        if (octaves > 0)
            text += " and " + (octaves == 1 ? std::string("an octave")
                                            : std::to_string(octaves) + " octaves");
    }
    const bool lower = m_nDiatonic < 0 || (m_nDiatonic == 0 && m_nChromatic < 0);
    return text + (lower ? " lower" : " higher");
}
