// Where the coach keeps its files in a user's data folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The practice folder's name inside the user's data folder.
inline constexpr char kPracticeFolderName[] = "Practice";

// Where an exercise of this title and these bytes goes in a practice folder: the file that
// already holds the same exercise, else "TITLE (N).lvq" with the next number of that title.
std::string PracticeFilePath(const std::string& folder, const std::string& title,
                             const std::vector<uint8_t>& bytes);

// The history's file name inside the user's data folder.
inline constexpr char kPracticeDatabaseName[] = "practice.sqlite";

// The practice history file of a user's data folder.
std::string PracticeDatabasePath(const std::string& dataFolder);
