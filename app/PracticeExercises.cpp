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

std::string PracticeFilePath(const std::string& folder, const std::string& title,
                             const std::vector<uint8_t>& bytes) {
    // "Melody, level 1, C major (3).lvq": the title, then its number among the exercises of
    // that title: one more than the highest there, so the gap a deleted file leaves is not
    // filled with another exercise under the name the progress report knows.
    const std::string head = title + " (";
    const std::string tail = std::string(")") + kExerciseExtension;
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= head.size() + tail.size() || !name.starts_with(head) ||
            !name.ends_with(tail))
            continue;
        const std::string digits =
            name.substr(head.size(), name.size() - head.size() - tail.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The same exercise made again is the file already there (only a file of its size
        // is read).
        std::error_code sizeError;
        std::vector<uint8_t> held;
        if (fs::file_size(it->path(), sizeError) == bytes.size() && !sizeError &&
            ReadWholeFile(it->path().string(), held, nullptr) && held == bytes)
            return it->path().string();
        highest = std::max(highest, std::stoi(digits));
    }
    return (fs::path(folder) / (head + std::to_string(highest + 1) + tail)).string();
}

bool CPracticeSession::MakeNext(const std::string& folder, std::string& path, std::string& error) {
    if (!m_Last) {
        error = "No practice exercise has been made yet.";
        return false;
    }
    CGenerateSettings next = *m_Last;
    // Changed in a copy: after a failure the next call tries this same seed again.
    next.seed = NextSeed(next.seed);
    return Make(next, folder, path, error);
}

// Unsigned arithmetic wraps modulo 2^64; seed 0 gives 1442695040888963407.
uint64_t CPracticeSession::NextSeed(uint64_t seed) {
    // One step of a full-period linear congruential generator: every seed has its own next.
    return seed * 6364136223846793005ull + 1442695040888963407ull;
}
