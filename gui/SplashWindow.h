// CSplashWnd: the start-up picture, a borderless window centred over the main window.
// It closes after 750 ms or at the first key or mouse press anywhere in the program,
// which it consumes.
#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CSplashWnd : public QWidget {
  public:
    // Shows the splash over a parent window; returns the window (null when not shown).
    static CSplashWnd* ShowSplash(QWidget* parent);
    // True while a splash window is shown.
    static bool IsShown();
    // Closes the splash window, when one is shown.
    static void HideSplash();
    // The picture shown.
    static QPixmap Picture();

  protected:
    explicit CSplashWnd(QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPixmap m_Picture;
    static QPointer<CSplashWnd> s_pSplash;
};
