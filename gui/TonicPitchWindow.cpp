// The tonic pitch window.
#include "gui/TonicPitchWindow.h"

#include <QPainter>
#include <QPixmap>

#include "analysis/KeyTables.h"
#include "midi/TonicPitchPlayer.h"
#include "notation/Clef.h"
#include "platform/QtCanvas.h"

namespace {
// The staff step of a clef's reference (its middle-line letter distance from C).
int ClefStep(int clef) {
    // Positive steps put letter 0 below the middle line and negative ones above it, since y grows
    // downward. With letter 0, Soprano's 4 gives 4 * 4 = 16 pixels below the middle, the bottom
    // line.
    switch (clef) {
        case Clef::Treble:
            return -1;
        case Clef::Soprano:
            return 4;
        case Clef::MezzoSoprano:
            return 2;
        case Clef::Alto:
            return 0;
        case Clef::Tenor:
            return -2;
        case Clef::Bass:
            return 1;
        case Clef::BaritoneC:
        case Clef::BaritoneF:
            return -4;
        default:
            return 0;
    }
}
}  // namespace

CTonicPitchWnd::CTonicPitchWnd(const CTonicPitchPlayer& player, QWidget* parent)
    : QDialog(parent), m_Player(player) {
    // The player is kept by reference and read at each paint, so it must outlive this window.
    setWindowTitle("Tonic Pitch Playback");
    setModal(false);
    setFixedSize(280, 150);
}

// The index is stored unchecked; paintEvent shows no red note for a value outside 0 to 2.
void CTonicPitchWnd::Highlight(int i) {
    m_nHighlight = i;
    repaint();
}

void CTonicPitchWnd::paintEvent(QPaintEvent*) {
    // Drawn off-screen and copied in one step.
    QPixmap picture(size() * devicePixelRatioF());
    // The pixmap is sized in device pixels but drawn on in window units: at a ratio of 2 it holds
    // 560 x 300 pixels and still measures 280 x 150.
    picture.setDevicePixelRatio(devicePixelRatioF());
    {
        // The inner block ends this painter before the pixmap is copied to the window.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        CQtCanvas dc(p);
        const int cx = width() / 2, mid = height() / 2;
        dc.FillRect(CRect{0, 0, width(), height()}, RGB(192, 192, 192));

        const int clef = m_Player.m_nClef, letter = m_Player.m_nLetter;
        dc.SelectFont(CFontSpec{kMusicFace, FontHeight(24)});
        const int lift = GlyphOffset(dc.GetTextMetrics());
        dc.SetBkTransparent(true);
        // Where the middle note's reference lands; the others are an octave (28 units) apart.
        int ref = mid + 4 * (ClefStep(clef) - letter);
        // From m_nOctaveLetter upwards the letters are drawn an octave lower; a negative value
        // turns this off.
        if (m_Player.m_nOctaveLetter >= 0 && letter >= m_Player.m_nOctaveLetter) ref += 28;
        std::string text = "w";
        int shift = 0;
        if (m_Player.m_nAccidental == CKeyTables::kTonicFlat ||
            m_Player.m_nAccidental == CKeyTables::kTonicSharp) {
            // Accidental and note form one string, so the highlight colours both; the shift left
            // makes room for the sign.
            text = std::string(m_Player.m_nAccidental == CKeyTables::kTonicFlat ? "b" : "#") + " w";
            shift = -6;
        }
        const int xs[3] = {cx - 100 + 54, cx, cx + 100 - 42};
        const int refs[3] = {ref + 28, ref, ref - 28};
        for (int i = 0; i < 3; ++i) {
            dc.SetTextColor(0);
            dc.TextOut(xs[i] + shift, refs[i] - lift, text);
        }
        // Drawn after the black notes so that the red covers its black copy.
        if (m_nHighlight >= 0 && m_nHighlight < 3) {
            dc.SetTextColor(RGB(255, 0, 0));
            dc.TextOut(xs[m_nHighlight] + shift, refs[m_nHighlight] - lift, text);
        }
        dc.SetTextColor(0);
        int clefAdjust = 0;
        // Lines are 8 pixels apart, so 8 sets the clef one line below the middle and -16 on the
        // top line. Alto and BaritoneF stay on the middle line.
        switch (clef) {
            case Clef::Treble:
            case Clef::MezzoSoprano:
                clefAdjust = 8;
                break;
            case Clef::Soprano:
                clefAdjust = 16;
                break;
            case Clef::Tenor:
            case Clef::Bass:
                clefAdjust = -8;
                break;
            case Clef::BaritoneC:
                clefAdjust = -16;
                break;
            default:
                break;
        }
        const char* clefGlyph = clef == Clef::Treble                              ? "&"
                                : (clef == Clef::BaritoneF || clef == Clef::Bass) ? "?"
                                                                                  : "B";
        dc.TextOut(cx - 100, mid + clefAdjust - lift, clefGlyph);

        dc.SelectPen(CPen{EPenStyle::Solid, 1, 0});
        for (int k = -2; k <= 2; ++k) {
            dc.MoveTo(cx - 100, mid + 8 * k);
            dc.LineTo(cx + 100, mid + 8 * k);
        }
        // Ledger lines above belong to the high note alone and those below to the low one: each
        // starts 6 pixels left of its note's unshifted x. The first one above lies at mid - 24.
        for (int k = 1; k <= m_Player.m_nLedgerAbove; ++k) {
            dc.MoveTo(cx + 100 - 48, mid - 16 - 8 * k);
            dc.LineTo(cx + 100 - 24, mid - 16 - 8 * k);
        }
        for (int k = 1; k <= m_Player.m_nLedgerBelow; ++k) {
            dc.MoveTo(cx - 100 + 48, mid + 16 + 8 * k);
            dc.LineTo(cx - 100 + 72, mid + 16 + 8 * k);
        }
        dc.SelectFont(CFontSpec{kArialFace, FontHeight(10)});
        // Centring is set last because the notes and clef are placed without it.
        dc.SetTextAlign(kAlignCenter);
        dc.TextOut(cx, 6, m_Player.m_strKeyName);
    }
    QPainter(this).drawPixmap(0, 0, picture);
}
