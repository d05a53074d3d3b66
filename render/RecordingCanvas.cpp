// Recording canvas: stores each drawing call for inspection.
#include "render/RecordingCanvas.h"

#include <cstdlib>

CCanvasRecord& CRecordingCanvas::Add(const char* op) {
    ++m_nCalls;
    CCanvasRecord& r = m_bRecord ? m_Records.emplace_back() : m_Scratch;
    r.strOp = op;
    r.args.clear();
    r.strText.clear();
    r.origin = m_Origin;
    r.crText = m_crText;
    r.font = m_Font;
    r.pen = m_Pen;
    r.brush = m_Brush;
    r.nAlign = m_nAlign;
    return r;
}

CFontSpec CRecordingCanvas::SelectFont(const CFontSpec& font) {
    CFontSpec old = m_Font;
    m_Font = font;
    return old;
}

CTextMetrics CRecordingCanvas::GetTextMetrics() {
    CTextMetrics tm;
    const int h = std::abs(m_Font.nHeight);
    const bool music = m_Font.strFace == kMusicFace;
    tm.nInternalLeading = music ? m_nMusicLeading * h / 32 : h / 8;
    tm.nHeight = h + tm.nInternalLeading;
    tm.nAscent = tm.nHeight * 3 / 4;
    tm.nDescent = tm.nHeight - tm.nAscent;
    tm.nAveCharWidth = h / 2;
    return tm;
}

int CRecordingCanvas::MusicCharWidth(unsigned char c) {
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

CSize CRecordingCanvas::GetTextExtent(const std::string& text) {
    const int h = std::abs(m_Font.nHeight);
    int w = 0;
    if (m_Font.strFace == kMusicFace) {
        for (unsigned char c : text) w += MusicCharWidth(c) * h / 32;
    } else {
        w = static_cast<int>(text.size()) * (h / 2);
    }
    return {w, h};
}

COLORREF CRecordingCanvas::SetTextColor(COLORREF color) {
    COLORREF old = m_crText;
    m_crText = color;
    return old;
}

int CRecordingCanvas::SetTextAlign(int align) {
    int old = m_nAlign;
    m_nAlign = align;
    return old;
}

void CRecordingCanvas::TextOut(int x, int y, const std::string& text) {
    CCanvasRecord& r = Add("text");
    r.args = {x, y};
    r.strText = text;
}

void CRecordingCanvas::DrawTextWrapped(const CRect& rc, const std::string& text) {
    CCanvasRecord& r = Add("wrap");
    r.args = {rc.left, rc.top, rc.right, rc.bottom};
    r.strText = text;
}

CPen CRecordingCanvas::SelectPen(const CPen& pen) {
    CPen old = m_Pen;
    m_Pen = pen;
    return old;
}

CBrush CRecordingCanvas::SelectBrush(const CBrush& brush) {
    CBrush old = m_Brush;
    m_Brush = brush;
    return old;
}

void CRecordingCanvas::MoveTo(int x, int y) {
    m_Current = {x, y};
}

void CRecordingCanvas::LineTo(int x, int y) {
    CCanvasRecord& r = Add("line");
    r.args = {m_Current.x, m_Current.y, x, y};
    m_Current = {x, y};
}

void CRecordingCanvas::Arc(const CRect& box, CPoint start, CPoint end) {
    CCanvasRecord& r = Add("arc");
    r.args = {box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y};
}

void CRecordingCanvas::Ellipse(const CRect& box) {
    Add("ellipse").args = {box.left, box.top, box.right, box.bottom};
}

void CRecordingCanvas::Rectangle(const CRect& rc) {
    Add("rect").args = {rc.left, rc.top, rc.right, rc.bottom};
}

void CRecordingCanvas::FillRect(const CRect& rc, COLORREF color) {
    CCanvasRecord& r = Add("fill");
    r.args = {rc.left, rc.top, rc.right, rc.bottom, static_cast<int>(color)};
}

void CRecordingCanvas::DrawIcon(int x, int y, int icon) {
    Add("icon").args = {x, y, icon};
}

CPoint CRecordingCanvas::SetViewportOrg(CPoint origin) {
    CPoint old = m_Origin;
    m_Origin = origin;
    return old;
}

std::vector<const CCanvasRecord*> CRecordingCanvas::Glyphs(int code) const {
    std::vector<const CCanvasRecord*> v;
    for (const auto& r : m_Records)
        if (r.strOp == "text" && r.font.strFace == kMusicFace && r.Code() == code) v.push_back(&r);
    return v;
}

std::vector<const CCanvasRecord*> CRecordingCanvas::Texts(const std::string& text) const {
    std::vector<const CCanvasRecord*> v;
    for (const auto& r : m_Records)
        if ((r.strOp == "text" || r.strOp == "wrap") && r.strText == text) v.push_back(&r);
    return v;
}

std::vector<const CCanvasRecord*> CRecordingCanvas::Ops(const std::string& op) const {
    std::vector<const CCanvasRecord*> v;
    for (const auto& r : m_Records)
        if (r.strOp == op) v.push_back(&r);
    return v;
}
