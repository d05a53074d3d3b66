// CSourceWords: the small words every reader of a source shares: case, integers,
// barlines and voice names.
#pragma once
#include <string>

class CSourceWords {
  public:
    // The text in lower case (ASCII letters only; keywords are ASCII).
    static std::string Lower(std::string s);
    // A decimal integer with an optional sign.
    static bool IsInt(const std::string& s);
    // The value of a decimal text, held within the int range so huge numbers cannot overflow.
    static int ToInt(const std::string& s);
    // One of the barlines a note or analysis line writes: | || |. |: :| :|:
    static bool IsBarText(const std::string& s);
    // 0..3 for soprano, alto, tenor, bass (any case), else -1.
    static int VoiceIndex(const std::string& name);
};
