// Where the programs find DefaultPath.txt, the file naming the exercise library, and the
// library's root it names.
#pragma once
#include <string>

// The folder holding DefaultPath.txt for a program in exeFolder: exeFolder itself when the
// file lies there (the build tree), else the installed data folder
// exeFolder/../share/lorvane-dictation when it holds one, else exeFolder.
std::string ProgramDataFolder(const std::string& exeFolder);

// The folder of the running program's executable; empty when the system does not say.
std::string RunningProgramFolder();

// The exercise library's root named by the first line of dataFolder/DefaultPath.txt; empty
// when there is no such file or line.
std::string ReadLibraryRoot(const std::string& dataFolder);
