// The splash window.
#include "gui/SplashWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "platform/MusicFont.h"

// Draws a start-up picture in code and shows it in a frameless window, one at a time. ShowSplash
// creates the window, and its constructor starts a timer and installs a filter on the whole
// application; the timer and the first key or mouse press both end in HideSplash. The static
// pointer is the shared state: it tells whether a splash is up, and once it is cleared further
// calls to HideSplash do nothing.
QPointer<CSplashWnd> CSplashWnd::s_pSplash;

namespace {
constexpr int kWidth = 420, kHeight = 240;
constexpr int kShowMs = 750;
}  // namespace

QPixmap CSplashWnd::Picture() {
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(QColor(250, 248, 240));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 70, 110), 3));
    // The 3-pixel pen reaches 1.5 pixels to each side of its line, so a frame from 1 to 418 across
    // stays inside the 420-pixel width.
    p.drawRect(1, 1, kWidth - 3, kHeight - 3);
    // A staff with a few notes across the top.
    p.setPen(QPen(QColor(80, 80, 80), 1));
    const int top = 48;
    for (int i = 0; i < 5; ++i) p.drawLine(30, top + 10 * i, kWidth - 30, top + 10 * i);
    // Without the music font the staff stays empty and the rest of the picture is drawn as usual.
    if (CMusicFont::Load()) {
        QFont music(CMusicFont::Family());
        music.setPixelSize(40);  // four staff spaces of 10 pixels
        p.setFont(music);
        p.setPen(QColor(30, 30, 30));
        auto glyph = [&](char32_t cp, double x, double y) {
            p.drawText(QPointF(x, y), QString::fromUcs4(&cp, 1));
        };
        glyph(0xE050, 36, top + 30);  // treble clef on the G line
        const int steps[] = {4, 3, 2, 1, 0, 1, 2};
        // A step is half a staff space, 5 pixels, counted down from the middle line at top + 20.
        // Step 4 gives top + 40, the bottom line, and step 0 the middle line.
        for (int i = 0; i < 7; ++i) glyph(0xE1D5, 100 + 38 * i, top + 20 + 5 * steps[i]);
    }
    QFont title("Liberation Serif");
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(40, 50, 100));
    p.drawText(QRect(0, 120, kWidth, 44), Qt::AlignCenter, "Lorvane Dictation");
    QFont sub("Liberation Sans");
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRect(0, 166, kWidth, 24), Qt::AlignCenter, "Ear training for music dictation");
    p.drawText(QRect(0, 196, kWidth, 24), Qt::AlignCenter, "Version 1.1");
    return pixmap;
}

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_Picture(Picture()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_Picture.size());
    // The fixed size must be set first, because rect() supplies half the window's size: a parent
    // centred at 800, 500 puts the top left corner at 591, 381.
    if (parent) move(parent->geometry().center() - rect().center());
    // With this window as its context, the timer is dropped when the window is destroyed, so it
    // can't fire later and close another splash.
    QTimer::singleShot(kShowMs, this, [] { HideSplash(); });
    qApp->installEventFilter(this);
}

CSplashWnd* CSplashWnd::ShowSplash(QWidget* parent) {
    // A second call returns the window already up and ignores its parent argument.
    if (s_pSplash) return s_pSplash;
    s_pSplash = new CSplashWnd(parent);
    s_pSplash->show();
    return s_pSplash;
}

bool CSplashWnd::IsShown() {
    return !s_pSplash.isNull();
}

void CSplashWnd::HideSplash() {
    if (!s_pSplash) return;
    CSplashWnd* splash = s_pSplash;
    // Cleared before closing, so that an event raised by close() which leads back here finds
    // nothing to do, and IsShown is false at once.
    s_pSplash = nullptr;
    qApp->removeEventFilter(splash);
    QWidget* parent = splash->parentWidget();
    // Read before close(), which can itself change the active window. No active window at all
    // counts as the splash having had the keyboard.
    const bool wasActive = !QApplication::activeWindow() || QApplication::activeWindow() == splash;
    splash->close();
    if (!parent) return;
    // The keyboard goes back to the main window where the splash had taken it.
    if (wasActive) parent->activateWindow();
    // repaint() draws at once, without waiting for the event loop, so the area the splash covered
    // is filled right away.
    parent->repaint();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, m_Picture);
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepted here, an accelerator does not fire: the key comes as a key press.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // The first press closes the splash and goes no further.
            HideSplash();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}
