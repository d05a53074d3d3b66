// CFadingNotice: a short text shown over the top of a widget that fades away by itself. It
// takes neither the keyboard nor the mouse, so the student's next key acts on the score.
#pragma once
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

class QGraphicsOpacityEffect;

class CFadingNotice : public QLabel {
  public:
    explicit CFadingNotice(QWidget* over);
    // Shows the text at the top of the widget, centred, and starts its fading anew.
    void Show(const QString& text);

    static constexpr int kShownMs = 2500;  // fully shown, then
    static constexpr int kFadeMs = 700;    // fading out

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Place();
    QGraphicsOpacityEffect* m_pOpacity;
    QPropertyAnimation m_Fade;
    QTimer m_Wait;
};
