// Icons drawn with QPainter on a 16-unit grid, music symbols from Bravura.
#include "gui/Icons.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "app/CommandTable.h"
#include "notation/Note.h"
#include "platform/MusicFont.h"

namespace {

using Drawer = std::function<void(QPainter&)>;

// The drawing on a square pixmap of the given side.
QPixmap Draw(const Drawer& draw, int pixels) {
    QPixmap pixmap(pixels, pixels);
    // A new pixmap's pixels are undefined, so it is cleared first; the parts no drawing covers
    // stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // One unit of the grid becomes pixels / 16 device pixels: at 22 pixels a unit is 1.375, so a
    // box 8 units wide is drawn 11 pixels wide. The drawers themselves never need to know the
    // size.
    p.scale(pixels / 16.0, pixels / 16.0);
    draw(p);
    // The painter must let go of the pixmap before it is handed back.
    p.end();
    return pixmap;
}

// An icon drawn when it is first shown, at the size it is shown: the window's start does
// not draw the pictures of hidden toolbars and menus, nor any picture larger than shown.
class CPaintedIconEngine : public QIconEngine {
  public:
    // Takes the drawer by value and moves it in: the engine keeps its own copy and calls it long
    // after the code that made it has returned.
    explicit CPaintedIconEngine(Drawer draw) : m_Draw(std::move(draw)) {}
    // The copy takes the drawer and the pictures drawn so far; pixmaps share their data, so this
    // costs little.
    QIconEngine* clone() const override { return new CPaintedIconEngine(*this); }
    // Pictures are square, with the shorter side deciding: a request for 30 x 22 gives 22 x 22.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    // Returns the picture kept for this side and mode, drawing it on the first request. The state
    // is not part of the key, so a checked and an unchecked button share one picture.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize square = actualSize(size, mode, state);
        // An empty size gets a null pixmap; a painter cannot begin on a pixmap of no size.
        if (square.isEmpty()) return {};
        const auto key = std::make_pair(square.width(), static_cast<int>(mode));
        auto it = m_Drawn.find(key);
        if (it != m_Drawn.end()) return it->second;
        QPixmap pixmap = Draw(m_Draw, square.width());
        // Disabled and selected pictures are made from the normal one, as for any icon.
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        m_Drawn.emplace(key, pixmap);
        return pixmap;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The picture is asked for in device pixels and then marked with the ratio. On a screen of
        // ratio 1.5 a rectangle of 22 units asks for 33 pixels, which drawPixmap lays out as 22
        // units again, so the lines stay sharp. Without a device the ratio counts as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        // This sets the ratio on the local copy, which detaches when the ratio changes; the pixmap
        // kept in m_Drawn stays at ratio 1.
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pm);
    }
    QString key() const override { return QStringLiteral("lorvane-painted"); }

  private:
    Drawer m_Draw;
    std::map<std::pair<int, int>, QPixmap> m_Drawn;
};

// QIcon takes ownership of the engine. Nothing is drawn here: the drawer first runs when the icon
// is asked for a picture.
QIcon Paint(const Drawer& draw) {
    return QIcon(new CPaintedIconEngine(draw));
}

// A music-font glyph fitted into a box of the 16-unit grid, centred.
void Glyph(QPainter& p, char32_t code, const QRectF& box, const QColor& color = Qt::black) {
    // Without the music font the glyph is left out, while the lines and shapes of the same picture
    // are still drawn.
    if (!CMusicFont::Load()) return;
    QFont font(CMusicFont::Family());
    // The size only sets how finely the outline is made; the scale below decides how large it
    // appears.
    font.setPixelSize(64);
    QPainterPath path;
    path.addText(0, 0, font, QString::fromUcs4(&code, 1));
    const QRectF r = path.boundingRect();
    // A font without this glyph, or a blank one, can give an empty outline; leaving here also
    // avoids a division by zero below.
    if (r.isEmpty()) return;
    // The smaller of the two ratios keeps the proportions and fits both ways. An outline of 20 x
    // 60 in a box of 12 x 15 has the ratios 0.6 and 0.25; 0.25 is taken, and the glyph becomes 5 x
    // 15.
    const double scale = std::min(box.width() / r.width(), box.height() / r.height());
    p.save();
    // The painter applies the last transformation to the points first: the outline's centre goes
    // to the origin, is scaled there, and then moves to the centre of the box. In another order
    // the scale would shift the glyph as well.
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-r.center());
    p.fillPath(path, color);
    p.restore();
}

// Fits text the same way as Glyph, by the bounds of its ink and not by the font's line height. The
// box alone decides how large the text appears, so a longer text in the same box comes out
// smaller.
void Text(QPainter& p, const QString& text, const QRectF& box, const QColor& color,
          bool bold = true, bool italic = false) {
    QFont font("Liberation Sans");
    font.setPixelSize(64);
    font.setBold(bold);
    font.setItalic(italic);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF r = path.boundingRect();
    if (r.isEmpty()) return;
    const double scale = std::min(box.width() / r.width(), box.height() / r.height());
    p.save();
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-r.center());
    p.fillPath(path, color);
    p.restore();
}

// Round caps reach half the pen's width beyond the end points: a line of width 1.6 that ends at y
// = 2 is seen from about y = 1.2. Coordinates near the edge of the grid must leave room for this.
QPen Pen(const QColor& c, double width) {
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Points to the right. The pen and brush stay set on the painter afterwards, so whatever is drawn
// next must choose its own; Glyph and Text do not depend on them.
void Triangle(QPainter& p, const QRectF& box, const QColor& c) {
    QPolygonF tri;
    tri << box.topLeft() << QPointF(box.right(), box.center().y()) << box.bottomLeft();
    p.setPen(Pen(c.darker(140), 0.6));
    p.setBrush(c);
    p.drawPolygon(tri);
}

// Stands in the right part of the grid, x from 9 to 15, which leaves the left for a note. The y
// axis points down, so the upward arrow has its tip at 2, its base at 14 and the ends of its head
// at 6.
void Arrow(QPainter& p, bool up, const QColor& c) {
    p.setPen(Pen(c, 1.6));
    const double tip = up ? 2 : 14, base = up ? 14 : 2, head = up ? 6 : 10;
    p.drawLine(QPointF(12, base), QPointF(12, tip));
    p.drawLine(QPointF(9, head), QPointF(12, tip));
    p.drawLine(QPointF(15, head), QPointF(12, tip));
}

// Both tables are indexed by the note value less NoteValue::Breve, so their order must follow that
// of the values. The codes are SMuFL code points, which lie in the private use area and mean
// something only in a music font.
constexpr char32_t kNotes[] = {0xE1D0, 0xE1D2, 0xE1D3, 0xE1D5, 0xE1D7,
                               0xE1D9, 0xE1DB, 0xE1DD, 0xE1DF};
constexpr char32_t kRests[] = {0xE4E2, 0xE4E3, 0xE4E4, 0xE4E5, 0xE4E6,
                               0xE4E7, 0xE4E8, 0xE4E9, 0xE4EA};
constexpr char32_t kBlackHead = 0xE0A4, kSharp = 0xE262, kFlat = 0xE260, kQuarterUp = 0xE1D5;
const QColor kBlue(30, 80, 200), kGreen(20, 140, 40), kRed(200, 30, 30);

// Finds the drawing in two steps: note values, rests and tuplets are recognised by the number
// their command stands for, the other commands by the switch. A command without a picture gives an
// empty function, which CommandIcon tests for. The functions run after this one has returned, so
// they capture what they need by value, never by reference.
Drawer DrawerFor(int id) {
    // The glyph tables run from breve to 128th.
    const int value = ValueOfCommand(id);
    if (NoteValue::IsNote(value)) {
        const int i = value - NoteValue::Breve;
        return [i](QPainter& p) { Glyph(p, kNotes[i], QRectF(2, 0.5, 12, 15)); };
    }
    if (NoteValue::IsRest(value)) {
        // A rest's value is the note's value plus RestOffset. Taking the offset off gives the note
        // value to compare with Whole and Half, and taking Breve off that gives the index into
        // kRests.
        const int rest = value - NoteValue::RestOffset;
        const int i = rest - NoteValue::Breve;
        // Whole and half rests are short bars: drawn on a line so that they read as rests.
        return [i, rest](QPainter& p) {
            if (rest == NoteValue::Whole || rest == NoteValue::Half) {
                p.setPen(Pen(Qt::gray, 0.6));
                p.drawLine(QPointF(2, 8), QPointF(14, 8));
                // The line at y = 8 tells the two apart: the whole rest hangs below it, from 8 to
                // 11.5, and the half rest stands on it, from 4.5 to 8. Without the line the two
                // bars would look nearly the same.
                Glyph(p, kRests[i],
                      rest == NoteValue::Whole ? QRectF(4, 8, 8, 3.5) : QRectF(4, 4.5, 8, 3.5));
                return;
            }
            Glyph(p, kRests[i], QRectF(3, 1, 10, 14));
        };
    }
    // Leaving the tuplet has its own picture, a note struck through, and so is caught before the
    // numbered tuplets.
    if (id == ID_TUPLET_NONE)
        return [](QPainter& p) {
            Glyph(p, kQuarterUp, QRectF(3, 1, 8, 14));
            p.setPen(Pen(kRed, 1.4));
            p.drawLine(QPointF(2, 14), QPointF(14, 2));
        };
    if (const int tuplet = TupletOfCommand(id); tuplet >= Tuplet::Min)
        return [tuplet](QPainter& p) {
            p.setPen(Pen(Qt::black, 0.9));
            // The bracket is drawn in two halves that end at x = 5 and x = 11; the figure fills
            // the gap between them, from 5.5 to 10.5. One drawing serves every tuplet, as only the
            // figure changes.
            p.drawPolyline(QPolygonF({QPointF(1.5, 9), QPointF(1.5, 6), QPointF(5, 6)}));
            p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(14.5, 6), QPointF(14.5, 9)}));
            Text(p, QString::number(tuplet), QRectF(5.5, 1.5, 5, 9), Qt::black, true, true);
            Glyph(p, kBlackHead, QRectF(2, 11, 4.5, 4));
            Glyph(p, kBlackHead, QRectF(9.5, 11, 4.5, 4));
        };
    switch (id) {
        case ID_ADD_NOTE:
            return [](QPainter& p) {
                Glyph(p, kQuarterUp, QRectF(1, 1, 8, 14));
                Text(p, "+", QRectF(9, 1, 6, 7), kGreen);
            };
        case ID_INSERT_NOTE:
            return [](QPainter& p) {
                Glyph(p, kQuarterUp, QRectF(6, 1, 8, 14));
                p.setPen(Pen(kGreen, 1.4));
                p.drawLine(QPointF(3, 2), QPointF(3, 14));
                p.drawLine(QPointF(1, 2), QPointF(5, 2));
                p.drawLine(QPointF(1, 14), QPointF(5, 14));
            };
        case ID_ADD_CHORD_NOTE:
            return [](QPainter& p) {
                Glyph(p, kBlackHead, QRectF(2, 10, 6, 4.5));
                Glyph(p, kBlackHead, QRectF(2, 5.5, 6, 4.5), kGreen);
                p.setPen(Pen(Qt::black, 0.9));
                p.drawLine(QPointF(7.6, 12), QPointF(7.6, 1));
                Text(p, "+", QRectF(10, 1, 5.5, 6), kGreen);
            };
        case ID_DELETE_NOTE:
            return [](QPainter& p) {
                Glyph(p, kQuarterUp, QRectF(1, 1, 8, 14));
                p.setPen(Pen(kRed, 1.6));
                p.drawLine(QPointF(9, 3), QPointF(15, 9));
                p.drawLine(QPointF(15, 3), QPointF(9, 9));
            };
        case ID_SHARP:
            return [](QPainter& p) { Glyph(p, kSharp, QRectF(3, 1, 10, 14)); };
        case ID_FLAT:
            return [](QPainter& p) { Glyph(p, kFlat, QRectF(3, 1, 10, 14)); };
        case ID_DOT_UP:
        case ID_DOT_DOWN:
            // The two commands share a drawing and differ in the sign alone, so the id is
            // captured. The minus is the character U+2212, as wide as a plus, and not the shorter
            // hyphen.
            return [id](QPainter& p) {
                Glyph(p, kQuarterUp, QRectF(0.5, 1, 7.5, 14));
                // Without a pen the dot is exactly its radius of 1.3; an outline would make it
                // larger.
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.drawEllipse(QPointF(10, 12.5), 1.3, 1.3);
                Text(p, id == ID_DOT_UP ? "+" : QString(QChar(0x2212)), QRectF(10, 1, 5.5, 6),
                     id == ID_DOT_UP ? kGreen : kRed);
            };
        case ID_TIE:
        case ID_UNTIE:
            return [id](QPainter& p) {
                Glyph(p, kBlackHead, QRectF(0.5, 5, 5.5, 4));
                Glyph(p, kBlackHead, QRectF(10, 5, 5.5, 4));
                QPainterPath arc(QPointF(2.5, 10.5));
                // A Bézier curve does not reach its control points: with ends at y = 10.5 and
                // control points at 14.5 the arc is lowest at 13.5, which keeps it inside the
                // grid.
                arc.cubicTo(QPointF(5, 14.5), QPointF(11, 14.5), QPointF(13.5, 10.5));
                p.setPen(Pen(Qt::black, 1.0));
                // With a brush the open arc would be filled as a closed shape.
                p.setBrush(Qt::NoBrush);
                p.drawPath(arc);
                if (id == ID_UNTIE) {
                    p.setPen(Pen(kRed, 1.4));
                    p.drawLine(QPointF(6, 9.5), QPointF(10, 15));
                    p.drawLine(QPointF(10, 9.5), QPointF(6, 15));
                }
            };
        case ID_MOVE_UP:
        case ID_MOVE_DOWN:
            return [id](QPainter& p) {
                p.setPen(Pen(Qt::gray, 0.5));
                for (double y : {4.0, 8.0, 12.0}) p.drawLine(QPointF(0.5, y), QPointF(9, y));
                // The staff lines are at 4, 8 and 12, so the head fills the upper space for a move
                // up and the lower one for a move down.
                Glyph(p, kBlackHead, QRectF(1.5, id == ID_MOVE_UP ? 4 : 8, 6, 4));
                Arrow(p, id == ID_MOVE_UP, kBlue);
            };
        // The exercise's playback in green, the student's own in blue.
        case ID_PLAY_DOCUMENT:
        case ID_PLAY_YOUR_DOCUMENT:
            return [id](QPainter& p) {
                Triangle(p, QRectF(3, 2, 11, 12), id == ID_PLAY_DOCUMENT ? kGreen : kBlue);
            };
        case ID_PLAY_RANGE:
        case ID_PLAY_YOUR_RANGE:
            return [id](QPainter& p) {
                p.setPen(Pen(Qt::black, 1.0));
                // The two brackets keep to the edges of the grid, x up to 3 and from 13, so that
                // the triangle between them, from 4.5 to 12, stays clear. The measure's picture
                // below has the same triangle between two barlines.
                p.drawPolyline(
                    QPolygonF({QPointF(3, 2), QPointF(1, 2), QPointF(1, 14), QPointF(3, 14)}));
                p.drawPolyline(
                    QPolygonF({QPointF(13, 2), QPointF(15, 2), QPointF(15, 14), QPointF(13, 14)}));
                Triangle(p, QRectF(4.5, 4, 7.5, 8), id == ID_PLAY_RANGE ? kGreen : kBlue);
            };
        case ID_PLAY_MEASURE:
        case ID_PLAY_YOUR_MEASURE:
            return [id](QPainter& p) {
                p.setPen(Pen(Qt::black, 1.0));
                p.drawLine(QPointF(1.5, 1), QPointF(1.5, 15));
                p.drawLine(QPointF(14.5, 1), QPointF(14.5, 15));
                Triangle(p, QRectF(4.5, 4, 7.5, 8), id == ID_PLAY_MEASURE ? kGreen : kBlue);
            };
        case ID_STOP:
            return [](QPainter& p) {
                p.setPen(Pen(kRed.darker(140), 0.6));
                p.setBrush(kRed);
                p.drawRect(QRectF(3, 3, 10, 10));
            };
        case ID_DEFAULT_TEMPO:
            return [](QPainter& p) {
                Glyph(p, kQuarterUp, QRectF(0.5, 1, 6, 12));
                Text(p, "=", QRectF(7, 5, 3.5, 4), Qt::black);
                // The figure is part of the picture and does not follow the tempo in use.
                Text(p, "72", QRectF(10.5, 4.5, 5.3, 5), Qt::black, false);
            };
        case ID_EVALUATE:
            return [](QPainter& p) {
                p.setPen(Pen(kRed, 2.0));
                p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(6, 13), QPointF(14, 3)}));
            };
        case ID_SHOW_REPORT:
            return [](QPainter& p) {
                p.setPen(Pen(Qt::black, 0.7));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(3, 1, 10, 14));
                p.setPen(Pen(kBlue, 0.9));
                for (double y : {4.0, 7.0, 10.0, 13.0}) p.drawLine(QPointF(5, y), QPointF(11, y));
            };
        case ID_CONTEXT_HELP:
            return [](QPainter& p) {
                QPolygonF arrow({QPointF(1, 1), QPointF(1, 11), QPointF(3.5, 8.5), QPointF(5.5, 13),
                                 QPointF(7, 12.3), QPointF(5, 8), QPointF(8, 8)});
                p.setPen(Pen(Qt::black, 0.6));
                p.setBrush(Qt::white);
                p.drawPolygon(arrow);
                Text(p, "?", QRectF(9, 2, 6, 11), kBlue);
            };
        default:
            // Commands not listed have no picture; the empty function becomes a null icon in
            // CommandIcon.
            return {};
    }
}
}  // namespace

// Icons are made once for each command and kept until the program ends. The copies returned share
// one engine, so a size drawn for one button is there for the next. Commands without a picture are
// kept too, as null icons. The map has no lock: call this from the GUI thread, where pixmaps
// belong anyway.
QIcon CommandIcon(int id) {
    static std::map<int, QIcon> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    const Drawer draw = DrawerFor(id);
    QIcon icon = draw ? Paint(draw) : QIcon();
    cache.emplace(id, icon);
    return icon;
}

// Keeps one icon for each number, like CommandIcon. A number other than 0 and 1 gets the red
// square, so an unknown one still shows something.
QIcon BrowserIcon(int image) {
    static std::map<int, QIcon> cache;
    auto it = cache.find(image);
    if (it != cache.end()) return it->second;
    QIcon icon;
    switch (image) {
        case 0:  // a yellow folder
            icon = Paint([](QPainter& p) {
                p.setPen(Pen(QColor(150, 110, 0), 0.7));
                p.setBrush(QColor(250, 210, 70));
                QPolygonF shape({QPointF(1, 3), QPointF(6, 3), QPointF(7.5, 5), QPointF(15, 5),
                                 QPointF(15, 14), QPointF(1, 14)});
                p.drawPolygon(shape);
                p.drawLine(QPointF(1, 6.5), QPointF(15, 6.5));
            });
            break;
        case 1:  // a page with a blue note
            icon = Paint([](QPainter& p) {
                p.setPen(Pen(Qt::darkGray, 0.7));
                p.setBrush(Qt::white);
                p.drawPolygon(QPolygonF({QPointF(2.5, 1), QPointF(10.5, 1), QPointF(13.5, 4),
                                         QPointF(13.5, 15), QPointF(2.5, 15)}));
                Glyph(p, kQuarterUp, QRectF(5, 3, 6, 11), kBlue);
            });
            break;
        default:  // a red square
            icon = Paint([](QPainter& p) {
                p.setPen(Pen(kRed.darker(150), 0.7));
                p.setBrush(kRed);
                p.drawRect(QRectF(4, 4, 8, 8));
            });
            break;
    }
    cache.emplace(image, icon);
    return icon;
}

// Made at the first call and shared by later ones; like the other icons it is drawn only when
// shown.
QIcon ProgramIcon() {
    static QIcon icon = Paint([](QPainter& p) {
        p.setPen(Pen(QColor(40, 60, 120), 0.6));
        p.setBrush(QColor(235, 240, 250));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
        p.setPen(Pen(QColor(60, 60, 60), 0.45));
        // Five staff lines, at 4, 6, 8, 10 and 12; the steps are exact in a double, so the last
        // line is not lost to rounding. The note is drawn after them and so lies on top.
        for (double y = 4; y <= 12; y += 2) p.drawLine(QPointF(2, y), QPointF(14, y));
        Glyph(p, kQuarterUp, QRectF(6, 1.5, 5.5, 12.5), kRed);
    });
    return icon;
}
