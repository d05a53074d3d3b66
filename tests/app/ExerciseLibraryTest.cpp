// What the library counts as an exercise, a set and a state: the one rule the browser and
// the class grader share.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ExerciseLibrary.h"

TEST(ExerciseLibrary, EntriesAreClassifiedByNameAndKind) {
    using E = ELibraryEntry;
    struct Case {
        const char* name;
        bool folder;
        E kind;
    };
    const Case cases[] = {
        {"Melody 3.lvq", false, E::kExercise},
        {"EX2.LVQ", false, E::kExercise},  // made on a system that ignores case
        {"Mixed.LvQ", false, E::kExercise},
        {"\xc3\x9c"
         "bung.lvq",
         false, E::kExercise},
        {".lvq", false, E::kExercise},
        {"lvq", false, E::kNone},
        {"Melody.lvq.bak", false, E::kNone},
        {"Melody.lvs", false, E::kNone},
        {"Melody.lv", false, E::kNone},
        {"Intervals.lvq", true, E::kSet},
        {"Intervals.LVQ", true, E::kFolder},  // a set's extension is written exactly
        {"Ear training", true, E::kFolder},
        {"Melody 031504 101523AM.lvz", false, E::kState},
        {"a.lvz", false, E::kState},
        {".lvz", false, E::kNone},
        {"Melody.LVZ", false, E::kNone},
        {"Melody.lvz", true, E::kFolder},
        {"", false, E::kNone},
        {"", true, E::kFolder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyLibraryEntry(c.name, c.folder), c.kind)
            << c.name << (c.folder ? " (folder)" : "");
        // A file is a state exactly when its extension is ".lvz", as the grader has always
        // found states.
        if (!c.folder) {
            EXPECT_EQ(c.kind == E::kState, std::filesystem::path(c.name).extension() == ".lvz")
                << c.name;
        }
    }
}
