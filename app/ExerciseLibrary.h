// What the exercise library is made of, by name: exercises (".lvq" files), exercise sets
// (folders named like an exercise, which the browser shows as one set of exercises) and saved
// states (".lvz" files). The browser and the class grader both decide by these rules.
#pragma once
#include <string>

#include "evaluate/FileExtensions.h"

// What an entry of the library is.
enum class ELibraryEntry {
    kNone,      // a file that is neither an exercise nor a state
    kFolder,    // a plain folder
    kSet,       // a folder whose name ends in ".lvq" exactly: an exercise set
    kExercise,  // a file whose name ends in ".lvq" in any case ("EX2.LVQ" from another system)
    kState,     // a file whose name ends in ".lvz" exactly, with a name before it
};

// The kind of a library entry, from its own name (no folders) and whether it is a folder.
ELibraryEntry ClassifyLibraryEntry(const std::string& name, bool folder);
