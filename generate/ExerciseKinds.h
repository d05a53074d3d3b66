// The kinds of generated exercise as one table: a row says everything the rest of the program
// needs to know of a kind (its names, its levels, the clefs and keys it takes, the keys each
// level writes in, the function that writes its source). The settings check, `lorvane
// generate`'s usage, the practice dialog and the generator read the table, so a new kind is a
// new row and its generator.
#pragma once
#include <string>
#include <vector>

#include "generate/GenerateRandom.h"
#include "generate/GenerateSettings.h"
#include "generate/GeneratedSource.h"

// Writes the exercise source of one kind for settings the settings check has accepted; false
// with a message when the bounded search finds nothing that keeps the rules.
using GenerateSourceFn = bool (*)(const CGenerateSettings& settings, CGenerateRandom& random,
                                  CGeneratedSource& out, std::string& error);

struct CExerciseKindInfo {
    EExerciseKind kind;
    const char* name;    // on the command line and in file names: "two-part"
    const char* title;   // in the practice dialog: "Two-part"
    const char* plural;  // in the usage: "two-part exercises"
    int maxLevel;        // levels count from 1
    bool pitched;        // false: no key can be asked for
    // The clefs a student may choose, the first being the usual one; none: the kind's staffs
    // are fixed.
    std::vector<int> clefs;
    CLevelKeys (*levelKeys)(int level);  // the keys a level writes in (pitched kinds)
    GenerateSourceFn generate;
};

// Every kind, in the order the practice dialog and the usage list them.
const std::vector<CExerciseKindInfo>& ExerciseKinds();
// The row of a kind.
const CExerciseKindInfo& KindInfo(EExerciseKind kind);

// The kind's name on the command line and in file names: "rhythm", "melody", "two-part",
// "chorale".
const char* KindName(EExerciseKind kind);
// Reads a kind's name (case-insensitive; "twopart" and "two_part" too); false when unknown.
bool KindFromName(const std::string& name, EExerciseKind& kind);
// The highest level of a kind (levels count from 1).
int MaxLevel(EExerciseKind kind);
// Whether the kind lets a student choose this clef (a Clef:: code).
bool KindTakesClef(EExerciseKind kind, int clef);
