// The notice over the view.
#include "gui/FadingNotice.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

// Shows one passing message as a cycle of two stages. Show sets full opacity and starts the
// single-shot m_Wait; its timeout starts m_Fade, which takes the opacity from 1 to 0, and the
// fade's finished signal hides the label. The filter installed on the parent keeps the notice
// centred when the parent is resized meanwhile.
CFadingNotice::CFadingNotice(QWidget* over)
    : QLabel(over), m_pOpacity(new QGraphicsOpacityEffect(this)), m_Fade(m_pOpacity, "opacity") {
    setObjectName("entryNotice");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(
        "#entryNotice { background: #fff2c0; color: #402000; border: 1px solid #c8a040; "
        "border-radius: 4px; padding: 6px 12px; }");
    setGraphicsEffect(m_pOpacity);
    m_Fade.setDuration(kFadeMs);
    m_Fade.setStartValue(1.0);
    m_Fade.setEndValue(0.0);
    connect(&m_Fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    m_Wait.setSingleShot(true);
    connect(&m_Wait, &QTimer::timeout, this, [this] { m_Fade.start(); });
    over->installEventFilter(this);
    hide();
}

void CFadingNotice::Show(const QString& text) {
    // A fade still running would go on lowering the opacity set next.
    m_Fade.stop();
    m_pOpacity->setOpacity(1.0);
    setText(text);
    Place();
    show();
    raise();
    m_Wait.start(kShownMs);
}

void CFadingNotice::Place() {
    const QWidget* over = parentWidget();
    // With a hint of 150, a parent 600 wide gives 200, one 180 wide gives 164.
    const int width = std::min(over->width() - 16, std::max(200, sizeHint().width()));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((over->width() - width) / 2, 8, width, height);
}

bool CFadingNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) Place();
    return QLabel::eventFilter(watched, event);
}
