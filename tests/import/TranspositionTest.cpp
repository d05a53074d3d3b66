// Written pitch to sounding pitch for the usual transposing instruments: the note's letter
// and alteration, the key signature, and the interval as messages name it.
#include <gtest/gtest.h>

#include "import/Transposition.h"
#include "source/SourceWriter.h"

namespace {
// "F#4" as a staff position (diatonic steps below middle C) and an alteration.
void Parse(const std::string& text, int& pos, int& alter) {
    // The index in this string is the step above C within one octave, from 0 for C to 6 for B. The
    // text must start with one of these upper-case letters.
    static const std::string kSteps = "CDEFGAB";
    const int step = static_cast<int>(kSteps.find(text[0]));
    alter = 0;
    size_t i = 1;
    // Each sign moves alter by one semitone, so "Fbb4" gives -2. The loop ends at the octave
    // digit, which has to be there because stoi throws on empty text.
    for (; text[i] == '#' || text[i] == 'b'; ++i) alter += text[i] == '#' ? 1 : -1;
    const int octave = std::stoi(text.substr(i));
    // Positions grow downward, hence the minus sign: F#5 is seven steps for the octave plus three
    // for F, so pos is -10.
    pos = -((octave - 4) * 7 + step);
}
}  // namespace

TEST(Transposition, InstrumentsSoundWhereTheirIntervalPutsThem) {
    struct Case {
        const char* instrument;
        int diatonic, chromatic, octave;
        const char* written;
        const char* sounding;
        // A transposition shifts the key signature by a fixed number of fifths, and a result out
        // of range wraps by twelve. The B-flat clarinet takes off two, so 2 becomes 0, while -6
        // would be -8 and becomes 4.
        int writtenFifths, soundingFifths;
        const char* interval;
    } cases[] = {
        {"clarinet in B-flat", -1, -2, 0, "F#5", "E5", 2, 0, "a major second lower"},
        {"clarinet in B-flat, a double flat", -1, -2, 0, "Fbb4", "Db4", -6, 4,
         "a major second lower"},
        {"clarinet in A", -2, -3, 0, "Eb5", "C5", 2, 5, "a minor third lower"},
        {"horn in F", -4, -7, 0, "C5", "F4", 1, 0, "a perfect fifth lower"},
        {"alto saxophone", -5, -9, 0, "A4", "C4", 3, 0, "a major sixth lower"},
        {"tenor saxophone", -1, -2, -1, "D5", "C4", 2, 0, "a major second and an octave lower"},
        {"guitar", 0, 0, -1, "E4", "E3", 1, 1, "an octave lower"},
        {"piccolo", 0, 0, 1, "C5", "C6", -3, -3, "an octave higher"},
        {"trumpet in D", 1, 2, 0, "C5", "D5", 0, 2, "a major second higher"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        const CTransposition t(c.diatonic, c.chromatic, c.octave);
        EXPECT_TRUE(t.Active());
        int pos = 0, alter = 0;
        Parse(c.written, pos, alter);
        // Sounding rewrites pos and alter in place. For Fbb4, one letter and two semitones down
        // would need an E with three flats, so the expected result moves on to the next letter,
        // Db4.
        ASSERT_TRUE(t.Sounding(pos, alter));
        EXPECT_EQ(CSourceWriter::PitchText(pos, alter), c.sounding);
        EXPECT_EQ(t.SoundingFifths(c.writtenFifths), c.soundingFifths);
        EXPECT_EQ(t.Describe(), c.interval);
    }
    EXPECT_FALSE(CTransposition().Active());
}
