// CCanvas: the abstract 2-D drawing surface the score is drawn on (text with
// metrics, lines, arcs, ellipses, rectangles, icons, fonts, a movable origin), and
// CTextMeasure, its measuring half, which is all the layout of a score may use.
#pragma once
#include <string>

#include "notation/Geometry.h"
#include "notation/MusicDoc.h"

struct CSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const CSize&) const = default;
};

// A font request: face name and height (negative: character height in logical units).
struct CFontSpec {
    std::string strFace;
    int nHeight = 0;
    int nWeight = 400;
    bool operator==(const CFontSpec&) const = default;
};

struct CTextMetrics {
    int nHeight = 0;
    int nAscent = 0;
    int nDescent = 0;
    int nInternalLeading = 0;
    int nAveCharWidth = 0;
};

enum class EPenStyle { Solid, Null };
enum class EPenCap { Round, Square, Flat };

struct CPen {
    EPenStyle nStyle = EPenStyle::Solid;
    int nWidth = 1;
    COLORREF crColor = 0;
    EPenCap nCap = EPenCap::Round;
    bool operator==(const CPen&) const = default;
};

struct CBrush {
    bool bNull = false;
    COLORREF crColor = 0;
    bool operator==(const CBrush&) const = default;
};

// Horizontal text alignment of TextOut; text is always placed by the top of its cell.
enum ETextAlign { kAlignLeft = 0, kAlignRight = 2, kAlignCenter = 6 };

// Face names the score drawing asks for.
inline constexpr const char* kMusicFace = "Petrucci";
inline constexpr const char* kArialFace = "Arial";
inline constexpr const char* kTimesFace = "Times New Roman";
inline constexpr const char* kSansSerifFace = "MS Sans Serif";

// Height of a font of p points at the given vertical resolution.
inline int FontHeight(int points, int pixelsPerInch = 96) {
    return -(pixelsPerInch * points / 72);
}

// How far a music glyph's cell is raised so its reference point lands on the wanted y.
inline int GlyphOffset(const CTextMetrics& tm) {
    return tm.nInternalLeading + tm.nInternalLeading / 13;
}

// The measuring half of a canvas: fonts, their metrics and the size of texts. Layout
// measures through it; it cannot draw.
class CTextMeasure {
  public:
    virtual ~CTextMeasure() = default;

    // Vertical logical units per inch used for font sizes (96 for score drawing).
    virtual int LogPixelsY() const { return 96; }

    // Selects a font; the previous one is returned so callers can restore it.
    virtual CFontSpec SelectFont(const CFontSpec& font) = 0;
    // Metrics of the selected font.
    virtual CTextMetrics GetTextMetrics() = 0;
    // Width and height of a text in the selected font.
    virtual CSize GetTextExtent(const std::string& text) = 0;
};

class CCanvas : public CTextMeasure {
  public:
    // Sets the text colour; returns the previous one.
    virtual COLORREF SetTextColor(COLORREF color) = 0;
    virtual COLORREF GetTextColor() const = 0;
    // Transparent or opaque text background.
    virtual void SetBkTransparent(bool transparent) = 0;
    // Sets the horizontal alignment of TextOut; returns the previous one.
    virtual int SetTextAlign(int align) = 0;
    // Draws a text with the top of its cell at y.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // Draws a text word-wrapped into a rectangle.
    virtual void DrawTextWrapped(const CRect& rc, const std::string& text) = 0;

    // Selects a pen or brush; returns the previous one.
    virtual CPen SelectPen(const CPen& pen) = 0;
    virtual CBrush SelectBrush(const CBrush& brush) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Draws a line from the current point and makes the end the current point.
    virtual void LineTo(int x, int y) = 0;
    // Draws the part of the ellipse in the box from the start point counter-clockwise to the end
    // point.
    virtual void Arc(const CRect& box, CPoint start, CPoint end) = 0;
    // Outlines with the pen and fills with the brush.
    virtual void Ellipse(const CRect& box) = 0;
    virtual void Rectangle(const CRect& rc) = 0;
    // Fills a rectangle with a colour, ignoring pen and brush.
    virtual void FillRect(const CRect& rc, COLORREF color) = 0;
    // Draws an icon of the program with its top-left corner at (x, y).
    virtual void DrawIcon(int x, int y, int icon) = 0;

    // Sets the viewport origin in device units; returns the previous one.
    virtual CPoint SetViewportOrg(CPoint origin) = 0;
    virtual CPoint GetViewportOrg() const = 0;

    // Limits drawing to a rectangle at the current origin until ResetClip; a canvas that
    // cannot clip draws everything.
    virtual void SetClip(const CRect& rc) {}
    virtual void ResetClip() {}
};

// Restores a canvas's origin when it goes out of scope.
class COriginScope {
  public:
    COriginScope(CCanvas& dc, CPoint origin) : m_dc(dc), m_old(dc.SetViewportOrg(origin)) {}
    ~COriginScope() { m_dc.SetViewportOrg(m_old); }
    COriginScope(const COriginScope&) = delete;
    COriginScope& operator=(const COriginScope&) = delete;

  private:
    CCanvas& m_dc;
    CPoint m_old;
};
