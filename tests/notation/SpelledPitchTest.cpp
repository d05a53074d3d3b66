// The spelled-pitch vocabulary the generators and the importer share: pitches keep their
// letters when moved, intervals get their quality from their size on the staff, and the
// texts are those the exercise source and the messages write.
#include <gtest/gtest.h>

#include "notation/SpelledPitch.h"

TEST(SpelledPitch, IntervalsTakeTheirQualityFromLettersAndSize) {
    struct Case {
        CSpelledPitch a, b;
        int number;
        EIntervalQuality quality;
        const char* name;
    };
    const Case cases[] = {
        {{28, 0}, {32, 0}, 4, EIntervalQuality::Perfect, "perfect"},        // C4 G4
        {{28, 0}, {30, -1}, 2, EIntervalQuality::Minor, "minor"},           // C4 Eb4
        {{31, 0}, {34, 0}, 3, EIntervalQuality::Augmented, "augmented"},    // F4 B4
        {{34, 0}, {38, 0}, 4, EIntervalQuality::Diminished, "diminished"},  // B4 F5
        {{27, 1}, {28, -1}, 1, EIntervalQuality::Diminished, ""},           // B#3 up to Cb4: doubly
        {{31, -1}, {34, 1}, 3, EIntervalQuality::Augmented, ""},      // Fb4 B#4: doubly augmented
        {{32, 0}, {28, 0}, 4, EIntervalQuality::Perfect, "perfect"},  // either way round
        {{28, 0}, {37, 0}, 9, EIntervalQuality::Major, "major"},      // a tenth
    };
    for (const Case& c : cases) {
        const CInterval iv = IntervalBetween(c.a, c.b);
        SCOPED_TRACE(c.a.Text() + " " + c.b.Text());
        EXPECT_EQ(iv.number, c.number);
        EXPECT_EQ(iv.quality, c.quality);
        EXPECT_EQ(iv.QualityName(), c.name);
    }
    EXPECT_TRUE(IntervalBetween({28, 0}, {33, 0}).IsConsonance());   // major sixth
    EXPECT_FALSE(IntervalBetween({28, 0}, {31, 0}).IsConsonance());  // a fourth
}

TEST(SpelledPitch, TransposedPitchesKeepTheirLetterOrTakeTheNextOne) {
    CSpelledPitch out;
    // F#5 a major second lower is E5; F double flat a tone lower would be a triple flat, so
    // it is spelled on the letter beside.
    ASSERT_TRUE((CSpelledPitch{38, 1}.Transposed(-1, -2, out)));
    EXPECT_EQ(out.Text(), "E5");
    ASSERT_TRUE((CSpelledPitch{31, -2}.Transposed(-1, -2, out)));
    EXPECT_EQ(out.Midi(), CSpelledPitch({31, -2}).Midi() - 2);
    EXPECT_LE(out.alter, 2);
    EXPECT_GE(out.alter, -2);
    EXPECT_EQ(CSpelledPitch({27, 2}).Text(), "Bx3");
    // Pitch classes move by letters and semitones: C up a major third is E, A down a minor
    // third is F#, and the chorale's texts repeat the sign.
    EXPECT_EQ(CSpelledPc({0, 0}).Transposed(2, 4).Text(), "E");
    EXPECT_EQ(CSpelledPc({5, 0}).Transposed(-2, -3).Text(), "F#");
    EXPECT_EQ(CSpelledPc({4, 2}).Text(), "G##");
    EXPECT_EQ(CSpelledPc({6, -1}).Semitone(), 10);
}
