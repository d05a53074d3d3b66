// The text of a generated exercise's source: the statements every kind writes first (tempo,
// meter, key, staffs, evaluation options, voices, the text block that says what to write).
#pragma once
#include <string>
#include <vector>

#include "generate/GenerateRandom.h"
#include "generate/GenerateSettings.h"
#include "generate/ScaleKey.h"

struct CSourceHeader {
    std::string comment;  // the first comment line
    int tempo = 72;       // quarter notes per minute
    std::string meter = "4/4";
    std::string key;                   // "G major", "f# minor"; empty: none
    std::vector<std::string> staffs;   // "staff 1 clef treble", ...
    std::vector<std::string> options;  // "option analysis no", ...
    std::string voices = "soprano";    // the voices statement's words
    std::vector<std::string> after;    // statements after it ("solo bass soprano")
    std::string text;                  // the text block over measure 1
};

// The statements of the header, one a line.
std::string HeaderText(const CSourceHeader& header);

// What a kind's generator returns: the source and the key it chose ("G", "f#"; empty for
// rhythm).
struct CGeneratedSource {
    std::string source;
    std::string keyText;
};

// The key of an exercise: the settings' key when one is asked for; else a mode the level
// takes (either, at even odds, when it takes both) and a key of it with at most the level's
// sharps or flats.
void ChooseKey(const CGenerateSettings& settings, const CLevelKeys& keys, CGenerateRandom& random,
               int& signature, int& mode);
// "G major", "f# minor" for the key statement.
std::string KeyStatementText(int signature, int mode);
// "F# minor", "Bb major" for the texts a student reads.
std::string KeyTitle(int signature, int mode);
// The clef's word in the source.
const char* ClefWord(int clef);
