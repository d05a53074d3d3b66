// The library's rules for exercises, sets and states.
#include "app/ExerciseLibrary.h"

namespace {
constexpr size_t kExtensionLength = kLibraryExtensionLength;

bool EndsWith(const std::string& name, const char* extension) {
    return name.size() >= kExtensionLength &&
           name.compare(name.size() - kExtensionLength, kExtensionLength, extension) == 0;
}

// Ends with the extension in any case of ASCII letters.
bool EndsWithAnyCase(const std::string& name, const char* extension) {
    if (name.size() < kExtensionLength) return false;
    for (size_t i = 0; i < kExtensionLength; ++i) {
        char c = name[name.size() - kExtensionLength + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}
}  // namespace

ELibraryEntry ClassifyLibraryEntry(const std::string& name, bool folder) {
    if (folder)
        return EndsWith(name, kExerciseExtension) ? ELibraryEntry::kSet : ELibraryEntry::kFolder;
    if (EndsWithAnyCase(name, kExerciseExtension)) return ELibraryEntry::kExercise;
    // A state needs a name before its extension: a file called just ".lvz" is none.
    if (name.size() > kExtensionLength && EndsWith(name, kStateExtension))
        return ELibraryEntry::kState;
    return ELibraryEntry::kNone;
}
