// CRecordingCanvas: a canvas that draws nothing and records every call with its
// arguments, with the fixed font metrics of CFixedTextMeasure; used by tests and benchmarks.
#pragma once
#include <string>
#include <vector>

#include "render/Canvas.h"
#include "render/FixedTextMeasure.h"

// One recorded call. Coordinates are as passed (logical, before the origin).
struct CCanvasRecord {
    std::string strOp;  // "text", "wrap", "line", "arc", "ellipse", "rect", "fill", "icon"
    std::vector<int>
        args;  // text/icon: x y; line: x1 y1 x2 y2; arc: box, start, end; rects: l t r b
    std::string strText;
    CPoint origin;
    COLORREF crText = 0;
    CFontSpec font;
    CPen pen;
    CBrush brush;
    int nAlign = 0;

    // The first character of a text record, as an unsigned code.
    int Code() const { return strText.empty() ? -1 : static_cast<unsigned char>(strText[0]); }
};

class CRecordingCanvas : public CCanvas {
  public:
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
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Arc(const CRect& box, CPoint start, CPoint end) override;
    void Ellipse(const CRect& box) override;
    void Rectangle(const CRect& rc) override;
    void FillRect(const CRect& rc, COLORREF color) override;
    void DrawIcon(int x, int y, int icon) override;
    CPoint SetViewportOrg(CPoint origin) override;
    CPoint GetViewportOrg() const override { return m_Origin; }

    // Forgets the recorded calls.
    void Clear() { m_Records.clear(); }
    // Text records whose first character is the code (music glyphs).
    std::vector<const CCanvasRecord*> Glyphs(int code) const;
    // Text records with exactly this text.
    std::vector<const CCanvasRecord*> Texts(const std::string& text) const;
    // Records of one operation.
    std::vector<const CCanvasRecord*> Ops(const std::string& op) const;

    std::vector<CCanvasRecord> m_Records;
    // When false nothing is stored (benchmarks measure the drawing code alone).
    bool m_bRecord = true;
    size_t m_nCalls = 0;

  private:
    CCanvasRecord& Add(const char* op);

    CFixedTextMeasure m_Measure;
    COLORREF m_crText = 0;
    bool m_bTransparent = false;
    int m_nAlign = kAlignLeft;
    CPen m_Pen;
    CBrush m_Brush;
    CPoint m_Origin;
    CPoint m_Current;
    CCanvasRecord m_Scratch;
};
