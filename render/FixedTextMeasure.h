// CFixedTextMeasure: font metrics that need no screen: sizes follow from the font height
// alone, with fixed widths for the music font's characters. Scores are laid out with it
// where nothing is shown (the command-line tools, the recording canvas of the tests).
#pragma once
#include <string>

#include "render/Canvas.h"

class CFixedTextMeasure : public CTextMeasure {
  public:
    CFontSpec SelectFont(const CFontSpec& font) override;
    CTextMetrics GetTextMetrics() override;
    CSize GetTextExtent(const std::string& text) override;

    // The selected font.
    const CFontSpec& Font() const { return m_Font; }
    // Width of a music-font character at 32 units high (clefs 20, accidentals 8, others 10).
    static int MusicCharWidth(unsigned char c);

  private:
    // Internal leading of the music font at 32 units high; the glyph offset follows from it.
    static constexpr int kMusicLeading = 13;

    CFontSpec m_Font{kArialFace, -13};
};
