#include "practice/PracticeFiles.h"

#include <filesystem>

std::string PracticeDatabasePath(const std::string& dataFolder) {
    return (std::filesystem::path(dataFolder) / kPracticeDatabaseName).string();
}
