// Harmony symbols: key, numeral, alteration, figures, applied numeral; pivots on two lines.
#include "render/HarmonyDrawer.h"

#include "notation/Harmony.h"
#include "render/Glyphs.h"
#include "render/ScoreLayout.h"

namespace {

// These codes have their own order, with flat before double flat. Code 0 and unknown codes give 0,
// and both callers then skip the glyph.
unsigned char AlterationGlyph(int acc) {
    switch (acc) {
        case 1:
            return glyph::kFlat;
        case 2:
            return glyph::kDoubleFlat;
        case 3:
            return glyph::kNatural;
        case 4:
            return glyph::kSharp;
        case 5:
            return glyph::kDoubleSharp;
        default:
            return 0;
    }
}

}  // namespace

// The two tests differ because key code 0 is a real key (KeyLetter turns it into "a"), while root
// code 0 has no numeral.
bool CHarmonyDrawer::HasSecondChord(const CHarmony& symbol) {
    return symbol.m_Chord[1].nKey >= 0 || symbol.m_Chord[1].nRoot > 0;
}

// Codes from 32 up are upper case: 5 gives "v" and 37 gives "V". Codes outside 1 to 7 after that
// step, 0 and 32 among them, give an empty string, which callers take as "no numeral".
std::string CHarmonyDrawer::NumeralText(int code) {
    static const char* const kNumerals[] = {"i", "ii", "iii", "iv", "v", "vi", "vii"};
    const bool upper = code >= 32;
    if (upper) code -= 32;
    if (code < 1 || code > 7) return {};
    std::string s = kNumerals[code - 1];
    if (upper)
        for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The code is taken apart in order: 32 for major, then 10 for the sharp side, and the rest is an
// index from 0 to 7 into a row of tonics. For example, 44 is 32 + 10 + 2, which picks 'D' from the
// major sharp row.
char CHarmonyDrawer::KeyLetter(int code, unsigned char* accidental) {
    const bool major = code >= 32;
    if (major) code -= 32;
    const bool sharps = code >= 10;
    if (sharps) code -= 10;
    *accidental = 0;
    // The accidental has been cleared by now, so a code that maps to no key leaves both results at
    // 0.
    if (code < 0 || code > 7) return 0;
    static const char kMajorFlats[] = "CFBEADGC";
    static const char kMajorSharps[] = "CGDAEBFC";
    static const char kMinorFlats[] = "adgcfbea";
    static const char kMinorSharps[] = "aebfcgda";
    const char* row =
        major ? (sharps ? kMajorSharps : kMajorFlats) : (sharps ? kMinorSharps : kMinorFlats);
    // Each threshold is the index from which the tonic itself carries the accidental. Code 34 is
    // major with index 2, so it gives 'B' with a flat, while code 33 gives a plain 'F'.
    if (major && !sharps && code >= 2) *accidental = glyph::kFlat;
    if (!major && !sharps && code >= 5) *accidental = glyph::kFlat;
    if (major && sharps && code >= 6) *accidental = glyph::kSharp;
    if (!major && sharps && code >= 3) *accidental = glyph::kSharp;
    return row[code];
}

// The start level is stored before the empty check, so a measure without symbols hands the current
// line on unchanged. Fonts and leadings are set up here for the symbols that follow; DrawSymbol
// relies on them.
int CHarmonyDrawer::DrawTrack(const CHarmonyTrack& track, int startLevel) {
    m_nLevel = startLevel;
    if (track.IsEmpty()) return m_nLevel;
    const int dpi = m_dc.LogPixelsY();
    m_MusicFont = CFontSpec{kMusicFace, FontHeight(12, dpi)};
    m_FigureFont = CFontSpec{kArialFace, FontHeight(7, dpi)};
    m_SymbolFont = CFontSpec{kTimesFace, FontHeight(14, dpi)};
    const CFontSpec old = m_dc.SelectFont(m_MusicFont);
    // The internal leading is the blank room at the top of a font's cell. Subtracting it lines up
    // the letters of the different fonts by their tops.
    m_nMusicLeading = m_dc.GetTextMetrics().nInternalLeading;
    m_dc.SelectFont(m_FigureFont);
    m_nFigureLeading = m_dc.GetTextMetrics().nInternalLeading;
    m_dc.SelectFont(m_SymbolFont);
    m_nSymbolLeading = m_dc.GetTextMetrics().nInternalLeading;
    for (POSITION p = track.GetHeadPosition(); p; p = p->pNext) {
        DrawSymbol(*static_cast<const CHarmony*>(p->pObject));
    }
    m_dc.SelectFont(old);
    return m_nLevel;
}

void CHarmonyDrawer::DrawSymbol(const CHarmony& symbol) {
    DrawChord(symbol, 0);
    if (!HasSecondChord(symbol)) return;
    m_nLevel = m_nLevel ? 0 : 1;
    DrawChord(symbol, 1);
}

// The parts run left to right from x: the numeral is centred on it, the figures begin after its
// right half w, and the applied numeral follows the figures. The key hangs to the left and adds no
// width.
void CHarmonyDrawer::DrawChord(const CHarmony& symbol, int chord) {
    const HARMONYCHORD& c = symbol.m_Chord[chord];
    const int x = symbol.m_Loc.x;
    DrawKey(c, x);
    const int w = DrawRoot(c, x);
    const int f = DrawFigures(symbol, chord, x, w);
    DrawApplied(c, x, w + f);
}

// The height is measured in whichever font is selected, so callers select the symbol font first.
int CHarmonyDrawer::LineOffset(const std::string& text) {
    return m_nLevel == 1 ? m_dc.GetTextExtent(text).cy : 0;
}

// Laid out from right to left, with each width measured in its own font beforehand. With a colon 5
// wide and an accidental 8 wide, the right edges are x - 16 for the colon, x - 21 for the
// accidental and x - 29 for the letter.
void CHarmonyDrawer::DrawKey(const HARMONYCHORD& chord, int x) {
    if (chord.nKey < 0) return;
    unsigned char acc = 0;
    const char letter = KeyLetter(chord.nKey, &acc);
    if (!letter) return;
    m_dc.SelectFont(m_MusicFont);
    const std::string accText = acc ? std::string(1, static_cast<char>(acc)) : std::string();
    const int accWidth = acc ? m_dc.GetTextExtent(accText).cx : 0;
    m_dc.SelectFont(m_SymbolFont);
    const int colonWidth = m_dc.GetTextExtent(":").cx;
    const std::string letterText(1, letter);
    const int L = LineOffset(letterText);
    const int top = L - m_nSymbolLeading;
    const int old = m_dc.SetTextAlign(kAlignRight);
    m_dc.TextOut(x - 16, top, ":");
    m_dc.TextOut(x - 16 - colonWidth - accWidth, top, letterText);
    if (acc) {
        m_dc.SelectFont(m_MusicFont);
        m_dc.TextOut(x - 16 - colonWidth, L - m_nMusicLeading, accText);
        m_dc.SelectFont(m_SymbolFont);
    }
    m_dc.SetTextAlign(old);
}

int CHarmonyDrawer::DrawRoot(const HARMONYCHORD& chord, int x) {
    const std::string text = NumeralText(chord.nRoot);
    m_dc.SelectFont(m_SymbolFont);
    const CSize ext = m_dc.GetTextExtent(text);
    const int L = m_nLevel == 1 ? m_dc.GetTextExtent("VII").cy : 0;
    if (!text.empty()) {
        const int old = m_dc.SetTextAlign(kAlignCenter);
        m_dc.TextOut(x, L - m_nSymbolLeading, text);
        m_dc.SetTextAlign(old);
    }
    // The alteration ends at the numeral's left edge and is therefore left out of the returned
    // half width. Without a numeral it is not drawn.
    if (const unsigned char g = AlterationGlyph(chord.nRootAcc); g && !text.empty()) {
        m_dc.SelectFont(m_MusicFont);
        const int m = m_nMusicLeading;
        const int old = m_dc.SetTextAlign(kAlignRight);
        m_dc.TextOut(x - ext.cx / 2, m / 3 + L - m, std::string(1, static_cast<char>(g)));
        m_dc.SetTextAlign(old);
        m_dc.SelectFont(m_SymbolFont);
    }
    return ext.cx / 2;
}

int CHarmonyDrawer::DrawFigures(const CHarmony& symbol, int chord, int x, int w) {
    int figures[3];
    int count = 0;
    for (int j = 0; j < 3; ++j) {
        const int f = symbol.m_nFigures[chord][j];
        // Entries outside 1 to 9 are dropped and the rest close up, so 6, 0, 4 is drawn as the
        // pair 6 over 4. The upper limit also keeps each figure to one digit.
        if (f >= 1 && f <= 9) figures[count++] = f;
    }
    if (count == 0) return w;
    m_dc.SelectFont(m_SymbolFont);
    const int H = m_dc.GetTextExtent("VII").cy;
    const int L = m_nLevel == 1 ? H : 0;
    m_dc.SelectFont(m_FigureFont);
    const CSize three = m_dc.GetTextExtent("3");
    const int h = three.cy;
    const int fx = x + w + 2;
    auto text = [&](int j) { return std::string(1, static_cast<char>('0' + figures[j])); };
    // A single figure sits at the bottom, its cell ending level with the numeral's cell.
    if (count == 1) {
        m_dc.TextOut(fx, L + H - m_nSymbolLeading - h, text(0));
    } else if (count == 2) {
        m_dc.TextOut(fx, L - m_nSymbolLeading, text(0));
        m_dc.TextOut(fx, L + H - m_nSymbolLeading - h, text(1));
    } else {
        // Three figures overlap to save height: with h = 12 the rows are 8 apart, and the stack
        // starts 6 higher than the upper figure of a pair.
        for (int j = 0; j < 3; ++j)
            m_dc.TextOut(fx, j * (h - h / 3) + L - h / 2 - m_nSymbolLeading, text(j));
    }
    m_dc.SelectFont(m_SymbolFont);
    return three.cx + 2;
}

// Drawn as one run in which cx moves past each piece. It needs left alignment, which is why
// DrawKey and DrawRoot restore the alignment they change.
void CHarmonyDrawer::DrawApplied(const HARMONYCHORD& chord, int x, int a) {
    const std::string text = NumeralText(chord.nApplied);
    if (text.empty()) return;
    m_dc.SelectFont(m_SymbolFont);
    const int L = LineOffset(text);
    const int top = L - m_nSymbolLeading;
    int cx = x + a;
    m_dc.TextOut(cx, top, "/");
    cx += m_dc.GetTextExtent("/").cx;
    if (const unsigned char g = AlterationGlyph(chord.nAppliedAcc)) {
        m_dc.SelectFont(m_MusicFont);
        const std::string gt(1, static_cast<char>(g));
        const int m = m_nMusicLeading;
        m_dc.TextOut(cx, m / 3 + L - m, gt);
        cx += m_dc.GetTextExtent(gt).cx;
        m_dc.SelectFont(m_SymbolFont);
    }
    m_dc.TextOut(cx, top, text);
}
