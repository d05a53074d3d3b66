// CTransposition: written pitch to sounding pitch of a transposing instrument.
#include "import/Transposition.h"

#include <cstdlib>

#include "notation/Note.h"
#include "notation/PitchMath.h"

CTransposition::CTransposition(int diatonic, int chromatic, int octaveChange)
    : m_nDiatonic(diatonic + 7 * octaveChange), m_nChromatic(chromatic + 12 * octaveChange) {}

bool CTransposition::Sounding(int& pos, int& alter) const {
    const int sound = CNote::NaturalPitch(pos) + alter + m_nChromatic;
    // Positions count downward, so a step up is one position less. A sound beyond a double
    // sharp or flat on its letter (a written F double flat a tone lower) takes the letter
    // beside it.
    const int soundPos = pos - m_nDiatonic;
    for (int letter : {soundPos, soundPos - 1, soundPos + 1}) {
        const int soundAlter = sound - CNote::NaturalPitch(letter);
        if (soundAlter >= -2 && soundAlter <= 2) {
            pos = letter;
            alter = soundAlter;
            return true;
        }
    }
    return false;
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
    const int steps = std::abs(m_nDiatonic);
    const int semis = std::abs(m_nChromatic);
    const int octaves = steps / 7;
    const int simple = steps % 7;
    const int simpleSemis = semis - 12 * octaves;
    std::string quality;
    // Perfect intervals: unison, fourth, fifth; the others major or minor.
    const bool perfect = simple == 0 || simple == 3 || simple == 4;
    const int base = kLetterSemitones[simple];
    if (perfect)
        quality = simpleSemis == base       ? "perfect "
                  : simpleSemis == base + 1 ? "augmented "
                  : simpleSemis == base - 1 ? "diminished "
                                            : "";
    else
        quality = simpleSemis == base       ? "major "
                  : simpleSemis == base - 1 ? "minor "
                  : simpleSemis == base + 1 ? "augmented "
                  : simpleSemis == base - 2 ? "diminished "
                                            : "";
    std::string text;
    if (simple == 0 && octaves > 0 && simpleSemis == 0)
        text = octaves == 1 ? "an octave" : std::to_string(octaves) + " octaves";
    else {
        text = quality + kSteps[simple];
        text = (text[0] == 'a' || text[0] == 'u' ? "an " : "a ") + text;
        if (octaves > 0)
            text += " and " + (octaves == 1 ? std::string("an octave")
                                            : std::to_string(octaves) + " octaves");
    }
    const bool lower = m_nDiatonic < 0 || (m_nDiatonic == 0 && m_nChromatic < 0);
    return text + (lower ? " lower" : " higher");
}
