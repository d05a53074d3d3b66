#include "practice/PracticeFiles.h"

#include <algorithm>
#include <filesystem>

#include "evaluate/FileExtensions.h"
#include "notation/FileIO.h"

namespace fs = std::filesystem;

std::string PracticeDatabasePath(const std::string& dataFolder) {
    return (std::filesystem::path(dataFolder) / kPracticeDatabaseName).string();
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
