// CHarmonyDrawer: draws a measure's harmony track: key letters, numerals with
// their alterations, figures and applied numerals, on two lines for pivots.
#pragma once
#include <string>

#include "render/Canvas.h"

class CHarmony;
class CHarmonyTrack;
struct HARMONYCHORD;

class CHarmonyDrawer {
  public:
    explicit CHarmonyDrawer(CCanvas& dc) : m_dc(dc) {}

    // Draws a track with the origin on the harmony line, each symbol at its laid-out place.
    // Returns the line the next measure starts on.
    int DrawTrack(const CHarmonyTrack& track, int startLevel);
    // Draws one symbol at its m_Loc on the current line; toggles the line for a pivot.
    void DrawSymbol(const CHarmony& symbol);

    // True when the symbol's second chord has a key or a root (a pivot).
    static bool HasSecondChord(const CHarmony& symbol);
    // The numeral text of a root code: "i" ... "vii", upper case for codes of 32 and more.
    static std::string NumeralText(int code);
    // Key letter and accidental character (0 for none) of a key code.
    static char KeyLetter(int code, unsigned char* accidental);

    int m_nLevel = 0;
    int m_nMusicLeading = 0;
    int m_nFigureLeading = 0;
    int m_nSymbolLeading = 0;

  private:
    void DrawChord(const CHarmony& symbol, int chord);
    void DrawKey(const HARMONYCHORD& chord, int x);
    int DrawRoot(const HARMONYCHORD& chord, int x);
    int DrawFigures(const CHarmony& symbol, int chord, int x, int w);
    void DrawApplied(const HARMONYCHORD& chord, int x, int a);
    int LineOffset(const std::string& text);

    CCanvas& m_dc;
    CFontSpec m_MusicFont, m_FigureFont, m_SymbolFont;
};
