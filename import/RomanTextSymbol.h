// CRomanTextSymbol: one key or chord of a RomanText analysis written in the program's harmony
// syntax ("Bb:", "viiø65", "V7/IV", "bII6"). Each result is read back by the program's own
// harmony parser and kept only when it gives exactly the key, numerals, alterations and
// figures the analysis wrote; anything else is refused with the reason, never approximated.
#pragma once
#include <string>

class CRomanTextSymbol {
  public:
    // A key token ("G:", "e:", "Bb:", "f#:") as the syntax's key prefix ("G:", "e:", "Bb:",
    // "f#:"), with its mode; false with the problem for a key the syntax cannot name.
    static bool Key(const std::string& token, std::string& prefix, bool& minor,
                    std::string& problem);
    // A chord token without its key ("V65", "viiø7/V", "N6", "Cad64") in the syntax (UTF-8,
    // "o" and "ø" kept as written); `minor` is the mode of the key it stands in. Additions in
    // brackets ("[no3]", "[add9]") are dropped and named in `dropped`. False with the problem
    // when the syntax cannot hold the chord. A chord written in a form the syntax lacks but
    // that means one it has (a major seventh where the key's own seventh is major: "IVmaj7"
    // in a major key is "IV7") is written as that one, and `reading` (when given) says so.
    static bool Chord(const std::string& token, bool minor, std::string& text, std::string& dropped,
                      std::string& problem, std::string* reading = nullptr);
};
