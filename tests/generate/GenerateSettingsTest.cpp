/*
 * Checks that key and exercise-kind names turn into the codes the generator works with, and back.
 * Keys go through ParseGenerateKey and return through GenerateKeyText, so the two must stay
 * inverses of each other, with the letter's case deciding between major and minor. Kind names make
 * the same round trip through KindName and KindFromName.
 */
#include <gtest/gtest.h>

#include "generate/ExerciseKinds.h"
#include "generate/GenerateSettings.h"
#include "notation/Key.h"

TEST(GenerateSettings, KeysReadAsStudentsWriteThem) {
    struct Case {
        const char* text;
        int signature;
        int mode;
    };
    const Case cases[] = {
        {"C", KeySignature::None, KeyMode::Major},
        {"G", KeySignature::Sharps(1), KeyMode::Major},
        {"F", KeySignature::Flats(1), KeyMode::Major},
        {"Bb", KeySignature::Flats(2), KeyMode::Major},
        {"F#", KeySignature::Sharps(6), KeyMode::Major},
        {"Cb", KeySignature::Flats(7), KeyMode::Major},
        {"C#", KeySignature::Sharps(7), KeyMode::Major},
        {"a", KeySignature::None, KeyMode::Minor},
        {"e", KeySignature::Sharps(1), KeyMode::Minor},
        {"d", KeySignature::Flats(1), KeyMode::Minor},
        {"c#", KeySignature::Sharps(4), KeyMode::Minor},
        {"eb", KeySignature::Flats(6), KeyMode::Minor},
        {"ab", KeySignature::Flats(7), KeyMode::Minor},
        {"a#", KeySignature::Sharps(7), KeyMode::Minor},
    };
    for (const Case& c : cases) {
        // Both start at -1, which no case expects, so a parse that succeeds without setting them
        // is caught.
        int signature = -1, mode = -1;
        ASSERT_TRUE(ParseGenerateKey(c.text, signature, mode)) << c.text;
        EXPECT_EQ(signature, c.signature) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
        EXPECT_EQ(GenerateKeyText(signature, mode), c.text);
    }
}

TEST(GenerateSettings, KeysBeyondSevenAccidentalsOrMisspeltAreRefused) {
    // G# major would need eight sharps and Db minor eight flats; a trailing space is refused as
    // well.
    for (const char* text : {"", "H", "Fb", "G#", "db", "B#", "C##", "Cx", "c# ", "1"}) {
        int signature = 0, mode = 0;
        EXPECT_FALSE(ParseGenerateKey(text, signature, mode)) << '"' << text << '"';
    }
}

TEST(GenerateSettings, KindNamesReadBack) {
    for (EExerciseKind kind : {EExerciseKind::Rhythm, EExerciseKind::Melody, EExerciseKind::TwoPart,
                               EExerciseKind::Chorale}) {
        EExerciseKind read = EExerciseKind::Rhythm;
        ASSERT_TRUE(KindFromName(KindName(kind), read));
        EXPECT_EQ(read, kind);
        // The tests of generated exercises run levels 1 to 8 for rhythm, melody and two-part alike
        // and rely on this floor.
        EXPECT_GE(MaxLevel(kind), 8);
    }
    EExerciseKind read;
    EXPECT_TRUE(KindFromName("Chorale", read));
    EXPECT_FALSE(KindFromName("fugue", read));
}
