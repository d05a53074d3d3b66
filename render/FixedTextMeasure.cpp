// Fixed font metrics: proportional to the font height, music characters by their kind.
#include "render/FixedTextMeasure.h"

#include <cstdlib>

CFontSpec CFixedTextMeasure::SelectFont(const CFontSpec& font) {
    CFontSpec old = m_Font;
    m_Font = font;
    return old;
}

CTextMetrics CFixedTextMeasure::GetTextMetrics() {
    CTextMetrics tm;
    // A font height may be negative, which asks for a character height; only its size counts here.
    const int h = std::abs(m_Font.nHeight);
    const bool music = m_Font.strFace == kMusicFace;
    // The music font at height 32 gets a leading of 13, so the cell is 45 high, with ascent 33 and
    // descent 12.
    tm.nInternalLeading = music ? kMusicLeading * h / 32 : h / 8;
    tm.nHeight = h + tm.nInternalLeading;
    tm.nAscent = tm.nHeight * 3 / 4;
    // Taken as the rest, so ascent and descent add up to the height despite the rounding above.
    tm.nDescent = tm.nHeight - tm.nAscent;
    tm.nAveCharWidth = h / 2;
    return tm;
}

int CFixedTextMeasure::MusicCharWidth(unsigned char c) {
    switch (c) {
        case '&':
        case 'B':
        case '?':
        case 214:
            return 20;
        case '#':
        case 'b':
        case 'n':
        case 186:
        case 220:
            return 8;
        default:
            return 10;
    }
}

CSize CFixedTextMeasure::GetTextExtent(const std::string& text) {
    const int h = std::abs(m_Font.nHeight);
    int w = 0;
    if (m_Font.strFace == kMusicFace) {
        // Each character is scaled and rounded down by itself: '#' at height 24 is 8 * 24 / 32 = 6
        // wide.
        for (unsigned char c : text) w += MusicCharWidth(c) * h / 32;
    } else {
        w = static_cast<int>(text.size()) * (h / 2);
    }
    return {w, h};
}
