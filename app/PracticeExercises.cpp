#include "app/PracticeExercises.h"

#include <algorithm>
#include <filesystem>

#include "app/ExerciseLibrary.h"
#include "generate/ExerciseGenerator.h"
#include "notation/FileIO.h"

namespace fs = std::filesystem;

std::string PracticeFolder(const std::string& userFolder) {
    return (fs::path(userFolder) / kPracticeFolderName).string();
}

bool CPracticeSession::Make(const CGenerateSettings& settings, const std::string& folder,
                            std::string& path, std::string& error) {
    CGeneratedExercise exercise;
    if (!GenerateExercise(settings, exercise, error)) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "The practice folder " + folder + " cannot be made.";
        return false;
    }
    const std::string file = PracticeFilePath(folder, exercise.title, exercise.bytes);
    if (!fs::exists(file, ec) && !WriteFileAtomic(file, exercise.bytes, &error)) return false;
    path = file;
    m_Last = settings;
    return true;
}

bool CPracticeSession::MakeNext(const std::string& folder, std::string& path, std::string& error) {
    if (!m_Last) {
        error = "No practice exercise has been made yet.";
        return false;
    }
    CGenerateSettings next = *m_Last;
    next.seed = NextSeed(next.seed);
    return Make(next, folder, path, error);
}

uint64_t CPracticeSession::NextSeed(uint64_t seed) {
    // One step of a full-period linear congruential generator: every seed has its own next.
    return seed * 6364136223846793005ull + 1442695040888963407ull;
}
