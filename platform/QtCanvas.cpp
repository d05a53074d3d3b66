// QPainter canvas: Liberation text fonts, Bravura glyphs, SVG icons.
#include "platform/QtCanvas.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "notation/FileIO.h"
#include "platform/MusicFont.h"

namespace {

// The error icons are small drawings; a larger file is not one of them.
constexpr uint64_t kMaxIconBytes = 1 << 20;

// Coordinates far outside any picture are pulled in so the raster engine stays exact.
constexpr double kFar = 4.0e6;
// Carries out drawing in the style of a Windows device context on a QPainter: callers select a
// font, pen, brush, colour and alignment, then draw. The setters for these return the previous
// value so that callers can restore it. Drawing that disturbs the painter's pen ends with
// ApplyPen, which brings back the selected pen and brush. The face name sends text one of two
// ways: ordinary text goes to Qt as a string, music codes are mapped and placed glyph by glyph.
// Fonts with their measurements and loaded icons are cached in the canvas.
double C(double v) {
    return std::clamp(v, -kFar, kFar);
}

// The first directory that holds the file wins: the environment's, then those near the program,
// then the one set at build time. Without a QCoreApplication the program's directory is unknown,
// so those places are skipped. The result is empty when nothing is found.
QString ResourceFile(const QString& name) {
    QStringList dirs;
    const QByteArray env = qgetenv("LORVANE_RESOURCE_DIR");
    if (!env.isEmpty()) dirs << QString::fromLocal8Bit(env);
    if (QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath();
        dirs << bin + "/../resources" << bin + "/resources"
             << bin + "/../share/lorvane-dictation/resources";
    }
#ifdef LORVANE_RESOURCE_DIR
    dirs << QString(LORVANE_RESOURCE_DIR);
#endif
    for (const QString& d : dirs)
        if (QFile::exists(d + "/" + name)) return d + "/" + name;
    return {};
}

}  // namespace

CQtCanvas::CQtCanvas(QPainter& painter, double scale) : m_p(painter) {
    m_Base = QTransform::fromScale(scale, scale);
    // The font is searched for on the first call in the process; later canvases get the stored
    // outcome.
    CMusicFont::Load();
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
    ApplyTransform();
    ApplyPen();
}

CQtCanvas::~CQtCanvas() {
    // Entries for icons that could not be loaded are null, which delete accepts.
    for (auto& [id, r] : m_Icons) delete r;
}

QColor CQtCanvas::ToQColor(COLORREF c) {
    // Red is in the low byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void CQtCanvas::ApplyTransform() {
    // Qt applies the left factor first, so the origin is in unscaled units: with origin 10 and
    // scale 2, x = 5 lands at (5 + 10) * 2 = 30.
    m_p.setTransform(QTransform::fromTranslate(m_Origin.x, m_Origin.y) * m_Base);
}

CPoint CQtCanvas::SetViewportOrg(CPoint origin) {
    const CPoint old = m_Origin;
    m_Origin = origin;
    ApplyTransform();
    return old;
}

void CQtCanvas::SetClip(const CRect& rc) {
    m_p.setClipRect(
        QRectF(C(rc.left), C(rc.top), C(rc.right) - C(rc.left), C(rc.bottom) - C(rc.top)));
}

void CQtCanvas::ResetClip() {
    m_p.setClipping(false);
}

bool CQtCanvas::IsMusicFont() const {
    return m_Font.strFace == kMusicFace;
}

QFont CQtCanvas::TextFont() const {
    QString family = "Liberation Sans";
    if (m_Font.strFace == kTimesFace) family = "Liberation Serif";
    QFont f(family);
    // A negative height is the glyph size itself, a positive one the cell height, of which four
    // fifths are taken: -12 gives 12 and 20 gives 16.
    int px = m_Font.nHeight < 0 ? -m_Font.nHeight : m_Font.nHeight * 4 / 5;
    // The smallest size the dialog face offers is 8 points.
    if (m_Font.strFace == kSansSerifFace) px = std::max(px, 11);
    // Qt needs a pixel size above zero, so a height of 0 becomes 1.
    f.setPixelSize(std::clamp(px, 1, 2000));
    f.setWeight(m_Font.nWeight >= 700 ? QFont::Bold : QFont::Normal);
    return f;
}

QFont CQtCanvas::MusicQFont() const {
    QFont f(CMusicFont::Family());
    f.setPixelSize(std::clamp(std::abs(m_Font.nHeight), 1, 2000));
    return f;
}

CFontSpec CQtCanvas::SelectFont(const CFontSpec& font) {
    const CFontSpec old = m_Font;
    m_Font = font;
    return old;
}

CTextMetrics CQtCanvas::GetTextMetrics() {
    CTextMetrics tm;
    if (IsMusicFont()) {
        // The music glyphs are placed by their reference point, so the cell has no leading.
        const int em = std::clamp(std::abs(m_Font.nHeight), 1, 2000);
        tm.nHeight = tm.nAscent = em;
        tm.nAveCharWidth = em / 4;
        return tm;
    }
    const QFont& f = CachedTextFont();
    // CachedTextFont has to run first, because it creates the metrics read here.
    const QFontMetrics& fm = *m_CachedMetrics;
    tm.nHeight = fm.height();
    tm.nAscent = fm.ascent();
    tm.nDescent = fm.descent();
    // The leading is what the line height adds to the font's pixel size, never less than zero.
    tm.nInternalLeading = std::max(0, fm.height() - f.pixelSize());
    tm.nAveCharWidth = fm.averageCharWidth();
    return tm;
}

QString CQtCanvas::ToQString(const std::string& text) const {
    // Each byte becomes one character, so bytes above 127 are not combined as they would be in
    // UTF-8.
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

// Entries are keyed by the clamped pixel size, so heights -40 and 40 share one. A new entry
// measures all 256 codes at once, and a code without a glyph gets width 0.
CQtCanvas::CMusicSize& CQtCanvas::MusicSize() {
    const int px = std::clamp(std::abs(m_Font.nHeight), 1, 2000);
    auto it = m_MusicSizes.find(px);
    if (it != m_MusicSizes.end()) return it->second;
    CMusicSize& ms = m_MusicSizes[px];
    ms.font = MusicQFont();
    ms.metrics = std::make_unique<QFontMetricsF>(ms.font);
    for (int c = 0; c < 256; ++c) {
        const CMusicGlyph g = CMusicFont::Map(static_cast<unsigned char>(c));
        const char32_t cp = g.nCodePoint;
        ms.widths[c] = cp ? ms.metrics->horizontalAdvance(QString::fromUcs4(&cp, 1)) : 0.0;
    }
    return ms;
}

const QFont& CQtCanvas::CachedTextFont() {
    // The metrics are null before first use. Font and metrics are replaced together when the
    // selected font changes, so they always match.
    if (!m_CachedMetrics || !(m_CachedSpec == m_Font)) {
        m_CachedSpec = m_Font;
        m_CachedFont = TextFont();
        m_CachedMetrics = std::make_unique<QFontMetrics>(m_CachedFont);
    }
    return m_CachedFont;
}

double CQtCanvas::MusicWidth(unsigned char code) {
    return MusicSize().widths[code];
}

CSize CQtCanvas::GetTextExtent(const std::string& text) {
    if (IsMusicFont()) {
        double w = 0;
        // The unsigned type keeps codes above 127 positive, as they index the width table.
        for (unsigned char c : text) w += MusicWidth(c);
        // Rounding happens once, after the sum: three glyphs of 10.4 give 31, where rounding each
        // would give 30.
        return {static_cast<int>(std::lround(w)), std::abs(m_Font.nHeight)};
    }
    CachedTextFont();
    return {m_CachedMetrics->horizontalAdvance(ToQString(text)), m_CachedMetrics->height()};
}

COLORREF CQtCanvas::SetTextColor(COLORREF color) {
    const COLORREF old = m_crText;
    m_crText = color;
    return old;
}

int CQtCanvas::SetTextAlign(int align) {
    const int old = m_nAlign;
    m_nAlign = align;
    return old;
}

void CQtCanvas::TextOut(int x, int y, const std::string& text) {
    if (text.empty()) return;
    const int width = GetTextExtent(text).cx;
    // For x = 100 and width 15, left alignment starts at 100, centred at 92.5 and right at 85.
    double left = x;
    if (m_nAlign == kAlignCenter) left = x - width / 2.0;
    if (m_nAlign == kAlignRight) left = x - width;
    if (IsMusicFont()) {
        DrawMusicText(static_cast<int>(std::lround(left)), y, text);
        return;
    }
    m_p.setFont(CachedTextFont());
    m_p.setPen(ToQColor(m_crText));
    // The given y is the top of the text, while drawText expects the baseline, hence the added
    // ascent.
    m_p.drawText(QPointF(C(left), C(y + m_CachedMetrics->ascent())), ToQString(text));
    ApplyPen();
}

void CQtCanvas::DrawMusicText(int x, int y, const std::string& text) {
    if (CMusicFont::Family().isEmpty()) return;
    CMusicSize& ms = MusicSize();
    const QFont& f = ms.font;
    const QFontMetricsF& fm = *ms.metrics;
    const double sp = f.pixelSize() / 4.0;  // one staff space: the em holds four
    // Small sizes are text (analysis accidentals): the glyph sits on the text's baseline.
    const bool textMode = f.pixelSize() < 20;
    m_p.setFont(f);
    const QColor color = ToQColor(m_crText);
    double cx = x;
    for (unsigned char c : text) {
        const CMusicGlyph g = CMusicFont::Map(c);
        const double advance = ms.widths[c];
        if (g.nCodePoint) {
            const char32_t cp = g.nCodePoint;
            const QString s = QString::fromUcs4(&cp, 1);
            double gx = cx + g.dDx * sp;
            if (g.bCentre) {
                // Centring uses the visible ink rather than the advance. With a staff space of 10
                // and cx = 100 the middle is 105, so ink from 0 to 12 is drawn from 99.
                const QRectF ink = fm.boundingRect(s);
                gx = cx + sp / 2 - (ink.left() + ink.width() / 2);
            }
            // In text mode y is the top of the text: at size 10 the baseline is y + 8. Otherwise y
            // is the reference point: at size 40 a space is 10, and a shift of -1/8 raises the
            // glyph by 1.25.
            const double baseline = textMode ? y + 0.8 * f.pixelSize() : y + g.dDy * sp;
            if (g.nStemExtension != 0 && !textMode) {
                m_p.setPen(QPen(color, 1.0, Qt::SolidLine, Qt::FlatCap));
                const double sx = cx + 1 + 0.5;
                m_p.drawLine(QPointF(sx, C(y)), QPointF(sx, C(y + g.nStemExtension * sp)));
            }
            m_p.setPen(color);
            m_p.drawText(QPointF(C(gx), C(baseline)), s);
        }
        // The pen position moves by the same widths that GetTextExtent adds up, so measured and
        // drawn text agree. Shifting or centring a glyph does not move its successors.
        cx += advance;
    }
    ApplyPen();
}

void CQtCanvas::DrawTextWrapped(const CRect& rc, const std::string& text) {
    m_p.setFont(TextFont());
    m_p.setPen(ToQColor(m_crText));
    m_p.drawText(
        QRectF(C(rc.left), C(rc.top), C(double(rc.right) - rc.left), C(double(rc.bottom) - rc.top)),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ToQString(text));
    ApplyPen();
}

void CQtCanvas::ApplyPen() {
    if (m_Pen.nStyle == EPenStyle::Null) {
        m_p.setPen(Qt::NoPen);
    } else {
        const Qt::PenCapStyle cap = m_Pen.nCap == EPenCap::Square ? Qt::SquareCap : Qt::FlatCap;
        // Qt draws a pen of width 0 one pixel wide at any scale; the minimum of 1 keeps thin lines
        // growing with the canvas.
        m_p.setPen(QPen(ToQColor(m_Pen.crColor), std::max(1, m_Pen.nWidth), Qt::SolidLine, cap,
                        Qt::MiterJoin));
    }
    if (m_Brush.bNull)
        m_p.setBrush(Qt::NoBrush);
    else
        m_p.setBrush(ToQColor(m_Brush.crColor));
}

CPen CQtCanvas::SelectPen(const CPen& pen) {
    const CPen old = m_Pen;
    m_Pen = pen;
    ApplyPen();
    return old;
}

CBrush CQtCanvas::SelectBrush(const CBrush& brush) {
    const CBrush old = m_Brush;
    m_Brush = brush;
    ApplyPen();
    return old;
}

void CQtCanvas::LineTo(int x, int y) {
    // Odd widths sit on pixel centres, as a device's pixel grid draws them.
    const double o = (std::max(1, m_Pen.nWidth) % 2) ? 0.5 : 0.0;
    if (m_Pen.nStyle != EPenStyle::Null)
        m_p.drawLine(QPointF(C(m_Current.x + o), C(m_Current.y + o)), QPointF(C(x + o), C(y + o)));
    // The point moves even when the pen is null. It is stored without the half-pixel shift, which
    // would otherwise add up from line to line.
    m_Current = {x, y};
}

void CQtCanvas::Arc(const CRect& box, CPoint start, CPoint end) {
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    // The lower limit of 0.5 prevents a division by zero in the angles when the box is flat.
    const double rx = std::max(0.5, std::abs(double(box.right) - box.left) / 2);
    const double ry = std::max(0.5, std::abs(double(box.bottom) - box.top) / 2);
    auto angle = [&](CPoint p) {
        // Dividing by the radii turns the ellipse into a circle, so start and end only need to
        // give a direction from the centre. The minus sign makes angles grow counterclockwise
        // although y grows downwards.
        return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx) * 180.0 / M_PI;
    };
    const double a0 = angle(start);
    // The arc runs counterclockwise from start to end. From 0 to 90 degrees the span is 90; from
    // 90 to 0 it is -90 + 360 = 270. Equal points give the full ellipse.
    double span = angle(end) - a0;
    while (span <= 0) span += 360;
    const QRectF r(C(box.left), C(box.top), C(double(box.right) - box.left),
                   C(double(box.bottom) - box.top));
    // Qt counts angles in sixteenths of a degree, so 90 degrees is passed as 1440. Normalizing
    // swaps the edges of a reversed box.
    m_p.drawArc(r.normalized(), static_cast<int>(std::lround(a0 * 16)),
                static_cast<int>(std::lround(span * 16)));
}

void CQtCanvas::Ellipse(const CRect& box) {
    m_p.drawEllipse(QRectF(C(box.left), C(box.top), C(double(box.right) - box.left),
                           C(double(box.bottom) - box.top)));
}

void CQtCanvas::Rectangle(const CRect& rc) {
    // A pen of width 1 is centred on its line. For edges 0 and 10 the outline runs from 0.5 to 9.5
    // and covers pixels 0 to 9, leaving out the right and bottom edges.
    m_p.drawRect(QRectF(C(rc.left + 0.5), C(rc.top + 0.5), C(double(rc.right) - rc.left - 1),
                        C(double(rc.bottom) - rc.top - 1)));
}

void CQtCanvas::FillRect(const CRect& rc, COLORREF color) {
    m_p.fillRect(
        QRectF(C(rc.left), C(rc.top), C(double(rc.right) - rc.left), C(double(rc.bottom) - rc.top)),
        ToQColor(color));
}

int CQtCanvas::IconSize(int icon) {
    if (icon >= 172 && icon <= 178) return 16;
    if (icon == 192) return 10;
    return 32;
}

void CQtCanvas::DrawIcon(int x, int y, int icon) {
    auto it = m_Icons.find(icon);
    if (it == m_Icons.end()) {
        // A failed load is stored as null too, so a missing or unreadable icon is not searched for
        // again on every draw.
        QSvgRenderer* r = nullptr;
        const QString file = ResourceFile(QString("icons/icon-%1.svg").arg(icon));
        std::vector<uint8_t> svg;
        if (!file.isEmpty() && ReadInputFile(file.toStdString(), svg, kMaxIconBytes).Ok()) {
            r = new QSvgRenderer(QByteArray(reinterpret_cast<const char*>(svg.data()),
                                            static_cast<int>(svg.size())));
            if (!r->isValid()) {
                delete r;
                r = nullptr;
            }
        }
        it = m_Icons.emplace(icon, r).first;
    }
    const int size = IconSize(icon);
    const QRectF target(C(x), C(y), size, size);
    if (it->second) {
        it->second->render(&m_p, target);
    } else {
        // Without a drawing, a grey square of the icon's size marks its place.
        m_p.fillRect(target, QColor(128, 128, 128));
    }
    ApplyPen();
}
