// Where the coach keeps its files in a user's data folder.
#pragma once
#include <string>

// The history's file name inside the user's data folder.
inline constexpr char kPracticeDatabaseName[] = "practice.sqlite";

// The practice history file of a user's data folder.
std::string PracticeDatabasePath(const std::string& dataFolder);
