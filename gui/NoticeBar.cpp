// The notice bar.
#include "gui/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Filters the notices handed to Show() against the closed keys, joins the rest into one rich text
// label and hides the bar when none remain. Close() adds the keys of what was on view to m_Closed,
// so a later Show() skips them. Keys kept from an earlier run therefore have to be handed to
// SetClosed() before Show().
CNoticeBar::CNoticeBar(QWidget* parent)
    : QFrame(parent), m_pText(new QLabel), m_pDetails(new QLabel) {
    setObjectName("notices");
    setStyleSheet("#notices { background: #fff6cc; border: 1px solid #d8c060; }");
    m_pText->setWordWrap(true);
    m_pText->setTextFormat(Qt::RichText);
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_pText->setFocusPolicy(Qt::NoFocus);
    m_pDetails->setWordWrap(true);
    m_pDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pDetails->setStyleSheet("color: #605030;");
    m_pDetails->hide();
    connect(m_pText, &QLabel::linkActivated, this,
            [this] { m_pDetails->setVisible(!m_pDetails->isVisible()); });
    auto* dismiss = new QToolButton;
    // The multiplication sign: a cross every Latin face has (the interface's included).
    dismiss->setText(QString(QChar(0x00D7)));
    dismiss->setAutoRaise(true);
    dismiss->setFocusPolicy(Qt::NoFocus);
    dismiss->setToolTip("Close");
    dismiss->setObjectName("closeNotices");
    connect(dismiss, &QToolButton::clicked, this, [this] { Close(); });
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_pText);
    texts->addWidget(m_pDetails);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->addLayout(texts, 1);
    layout->addWidget(dismiss, 0, Qt::AlignTop);
    hide();
}

void CNoticeBar::Show(const QList<CNotice>& notices) {
    // m_Shown keeps what the bar displayed last, without duplicates; Close() reads it to know
    // which keys to add.
    m_Shown.clear();
    for (const CNotice& n : notices)
        if (!m_Closed.contains(n.Key()) && !m_Shown.contains(n)) m_Shown << n;
    if (m_Shown.isEmpty()) {
        hide();
        return;
    }
    QStringList lines, details;
    for (const CNotice& n : m_Shown) {
        // Escaping comes first: done after the replacement it would turn the line break tags into
        // visible text.
        lines << n.strText.toHtmlEscaped().replace('\n', "<br>");
        if (!n.strDetails.isEmpty()) details << n.strDetails;
    }
    QString text = lines.join("<br>");
    if (!details.isEmpty()) text += " &nbsp;<a href=\"details\">Details</a>";
    m_pText->setText(text);
    m_pDetails->setText(details.join('\n'));
    // Details opened earlier stay open over a new call as long as there is text to put in them.
    if (details.isEmpty()) m_pDetails->hide();
    show();
}

void CNoticeBar::Close() {
    for (const CNotice& n : m_Shown)
        if (!m_Closed.contains(n.Key())) m_Closed << n.Key();
    hide();
    // Called last, so that a handler reading Closed() finds the new keys in it.
    if (m_ClosedChanged) m_ClosedChanged();
}
