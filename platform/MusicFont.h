// CMusicFont: the Bravura font loaded as an application font and the mapping of
// the score's music-font character codes to its SMuFL glyphs and their placement.
#pragma once
#include <QString>

// How one character code of the score's music font is drawn with Bravura.
struct CMusicGlyph {
    char32_t nCodePoint = 0;  // SMuFL code point; 0 draws nothing
    double dDx = 0;           // horizontal shift in staff spaces
    double dDy = 0;           // baseline below the reference point, in staff spaces
    bool bCentre = false;     // centred on the notehead column (x + half a head) instead of at x
    int nStemExtension = 0;   // staff spaces of stem drawn from the reference (-1 up, 1 down)
};

class CMusicFont {
  public:
    // Loads the font once; false when it cannot be found (glyphs then draw nothing).
    static bool Load();
    // Family name of the loaded font, empty when not loaded.
    static QString Family();
    // Where the font was looked for and found.
    static QString FontPath();
    // The drawing of a character code of the score's music font.
    static CMusicGlyph Map(unsigned char code);
};
