// Where the window program finds DefaultPath.txt, the file naming the exercise library.
#pragma once
#include <string>

// The folder holding DefaultPath.txt for a program in exeFolder: exeFolder itself when the
// file lies there (the build tree), else the installed data folder
// exeFolder/../share/lorvane-dictation when it holds one, else exeFolder.
std::string ProgramDataFolder(const std::string& exeFolder);
