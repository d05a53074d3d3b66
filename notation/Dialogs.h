// Dialogs that an operation of the core opens while it is prepared, as an
// interface the GUI implements with real dialogs and tests with scripted answers.
// Each method returns the values entered, or std::nullopt when cancelled.
#pragma once
#include <optional>
#include <string>
#include <vector>

class CDialogs {
public:
    virtual ~CDialogs() = default;
};

// The dialogs in force for the whole program (never null).
CDialogs& Dialogs();
// Installs the dialogs the program uses; null restores the default (every dialog cancelled).
void SetDialogs(CDialogs* dialogs);
