// CQtCanvas: the score canvas on a QPainter. Text fonts map to the Liberation
// faces; the music font's character codes are drawn with Bravura's SMuFL glyphs
// placed on the staff as the layout intends.
#pragma once
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <array>
#include <map>
#include <memory>

#include "render/Canvas.h"

class QSvgRenderer;

class CQtCanvas : public CCanvas {
  public:
    // Draws through a painter; logical units are scaled by the given factor (device pixel ratio).
    explicit CQtCanvas(QPainter& painter, double scale = 1.0);
    ~CQtCanvas() override;

    CFontSpec SelectFont(const CFontSpec& font) override;
    CTextMetrics GetTextMetrics() override;
    CSize GetTextExtent(const std::string& text) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF GetTextColor() const override { return m_crText; }
    void SetBkTransparent(bool transparent) override { m_bTransparent = transparent; }
    int SetTextAlign(int align) override;
    void TextOut(int x, int y, const std::string& text) override;
    void DrawTextWrapped(const CRect& rc, const std::string& text) override;
    CPen SelectPen(const CPen& pen) override;
    CBrush SelectBrush(const CBrush& brush) override;
    void MoveTo(int x, int y) override { m_Current = {x, y}; }
    void LineTo(int x, int y) override;
    void Arc(const CRect& box, CPoint start, CPoint end) override;
    void Ellipse(const CRect& box) override;
    void Rectangle(const CRect& rc) override;
    void FillRect(const CRect& rc, COLORREF color) override;
    void DrawIcon(int x, int y, int icon) override;
    CPoint SetViewportOrg(CPoint origin) override;
    CPoint GetViewportOrg() const override { return m_Origin; }
    void SetClip(const CRect& rc) override;
    void ResetClip() override;

    // Size in logical units at which an icon is drawn (marks 32, MIDI events and placeholders
    // smaller).
    static int IconSize(int icon);
    // Colour of a COLORREF.
    static QColor ToQColor(COLORREF c);

  private:
    bool IsMusicFont() const;
    QFont TextFont() const;
    QFont MusicQFont() const;
    void ApplyTransform();
    void ApplyPen();
    double MusicWidth(unsigned char code);
    void DrawMusicText(int x, int y, const std::string& text);
    QString ToQString(const std::string& text) const;

    QPainter& m_p;
    QTransform m_Base;
    CFontSpec m_Font{kArialFace, -13};
    COLORREF m_crText = 0;
    bool m_bTransparent = true;
    int m_nAlign = kAlignLeft;
    CPen m_Pen;
    CBrush m_Brush;
    CPoint m_Origin;
    CPoint m_Current;
    std::map<int, QSvgRenderer*> m_Icons;
    // Fonts and metrics are built once per size: drawing asks for them for every glyph.
    struct CMusicSize {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        std::array<double, 256> widths;
    };
    CMusicSize& MusicSize();
    const QFont& CachedTextFont();
    std::map<int, CMusicSize> m_MusicSizes;
    CFontSpec m_CachedSpec;
    QFont m_CachedFont;
    std::unique_ptr<QFontMetrics> m_CachedMetrics;
};
