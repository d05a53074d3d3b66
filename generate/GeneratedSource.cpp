/*
 * Assembles the opening statements of an exercise's source and settles its key. HeaderText writes
 * the fields of a CSourceHeader in a fixed order, with the text block for measure 1 last.
 * ChooseKey yields a signature and mode, which KeyStatementText words for the key statement and
 * KeyTitle rewords for the student's text.
 */
#include "generate/GeneratedSource.h"

#include <cctype>

#include "generate/GenerateSettings.h"
#include "notation/Clef.h"
#include "notation/Key.h"

std::string HeaderText(const CSourceHeader& h) {
    std::string out = "% " + h.comment + "\n";
    out += "default-tempo " + std::to_string(h.tempo) + "\n";
    out += "meter " + h.meter + "\n";
    if (!h.key.empty()) out += "key " + h.key + "\n";
    for (const std::string& s : h.staffs) out += s + "\n";
    for (const std::string& o : h.options) out += o + "\n";
    // The options are the exercise's: a student may not narrow what is graded.
    out += "option editable no\n";
    out += "voices " + h.voices + "\n";
    for (const std::string& a : h.after) out += a + "\n";
    std::string text;
    // The text is written between double quotes, so quotes and backslashes inside it get a
    // backslash; a bare quote would end the string early.
    for (char c : h.text) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    out += "measure 1 text \"" + text + "\" box at 4 -64\n\n";
    return out;
}

void ChooseKey(const CGenerateSettings& settings, const CLevelKeys& keys, CGenerateRandom& random,
               int& signature, int& mode) {
    signature = KeySignature::None;
    mode = KeyMode::Major;
    if (!settings.key.empty()) {
        ParseGenerateKey(settings.key, signature, mode);
        return;
    }
    mode = keys.major && keys.minor ? (random.Chance(50) ? KeyMode::Minor : KeyMode::Major)
           : keys.minor             ? KeyMode::Minor
                                    : KeyMode::Major;
    // The draw covers flats and sharps in one number: 3 becomes three sharps, -3 three flats.
    const int fifths = random.Between(-keys.maxAccidentals, keys.maxAccidentals);
    signature = fifths >= 0 ? KeySignature::Sharps(fifths) : KeySignature::Flats(-fifths);
}

std::string KeyTitle(int signature, int mode) {
    std::string text = KeyStatementText(signature, mode);
    // Only the tonic letter is raised, so "bb minor" becomes "Bb minor". The cast matters because
    // toupper is undefined for negative char values.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string KeyStatementText(int signature, int mode) {
    return GenerateKeyText(signature, mode) + (mode == KeyMode::Minor ? " minor" : " major");
}

const char* ClefWord(int clef) {
    switch (clef) {
        case Clef::Bass:
            return "bass";
        case Clef::Alto:
            return "alto";
        case Clef::Percussion:
            return "percussion";
        default:
            return "treble";
    }
}
