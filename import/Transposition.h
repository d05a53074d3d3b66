// CTransposition: the interval a transposing instrument's part is written away from its
// sound (<transpose>), and the sounding pitch and key of what is written.
#pragma once
#include <string>

class CTransposition {
  public:
    CTransposition() = default;
    // From <transpose>: diatonic steps and semitones from written to sounding pitch, and
    // whole octaves on top of them.
    CTransposition(int diatonic, int chromatic, int octaveChange);

    // True when the written notes do not sound as written.
    bool Active() const { return m_nDiatonic != 0 || m_nChromatic != 0; }
    bool operator==(const CTransposition& o) const {
        return m_nDiatonic == o.m_nDiatonic && m_nChromatic == o.m_nChromatic;
    }

    // The sounding note of a written one: staff position (diatonic steps below middle C)
    // and alteration, on the letter the interval gives, or the letter beside it when that
    // would need more than a double sharp or flat. False when neither can spell it.
    bool Sounding(int& pos, int& alter) const;
    // The sounding key signature of a written one, in fifths (-7 to 7; a key beyond seven
    // sharps or flats becomes its enharmonic neighbour).
    int SoundingFifths(int fifths) const;
    // "a major second lower" for messages.
    std::string Describe() const;

  private:
    int m_nDiatonic = 0;
    int m_nChromatic = 0;
};
