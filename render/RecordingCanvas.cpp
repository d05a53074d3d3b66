// Recording canvas: stores each drawing call for inspection.
#include "render/RecordingCanvas.h"

// Keeps the drawing state a real canvas would have and turns each drawing call into a record
// holding its arguments and a snapshot of that state. Drawing methods go through Add, which fills
// in the shared fields, and then set their own arguments. The state setters only store the new
// value and hand back the old one, so a caller can restore it. Glyphs, Texts and Ops search the
// stored records afterwards.
CCanvasRecord& CRecordingCanvas::Add(const char* op) {
    ++m_nCalls;
    // With recording off, the one scratch record is reused, so the calls are still counted but
    // nothing accumulates. A returned reference is good only until the next Add, which may move
    // the stored records.
    CCanvasRecord& r = m_bRecord ? m_Records.emplace_back() : m_Scratch;
    r.strOp = op;
    // The scratch record still holds the previous call's arguments and text.
    r.args.clear();
    r.strText.clear();
    r.origin = m_Origin;
    r.crText = m_crText;
    r.font = m_Measure.Font();
    r.pen = m_Pen;
    r.brush = m_Brush;
    r.nAlign = m_nAlign;
    return r;
}

CFontSpec CRecordingCanvas::SelectFont(const CFontSpec& font) {
    return m_Measure.SelectFont(font);
}

CTextMetrics CRecordingCanvas::GetTextMetrics() {
    return m_Measure.GetTextMetrics();
}

CSize CRecordingCanvas::GetTextExtent(const std::string& text) {
    return m_Measure.GetTextExtent(text);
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
    // A move leaves no record of its own; its point appears as the start of the next line.
    m_Current = {x, y};
}

void CRecordingCanvas::LineTo(int x, int y) {
    CCanvasRecord& r = Add("line");
    r.args = {m_Current.x, m_Current.y, x, y};
    // The end becomes the current point, so successive LineTo calls record a connected path.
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
    // The colour travels as a fifth argument after the four edges.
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
    // The pointers lead into m_Records and go stale with the next recorded call or Clear.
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
