// Message boxes on the user-interface thread.
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QThread>

namespace {
QMessageBox::Icon ToQtIcon(EPromptIcon icon) {
    switch (icon) {
        case EPromptIcon::Information:
            return QMessageBox::Information;
        case EPromptIcon::Warning:
            return QMessageBox::Warning;
        case EPromptIcon::Error:
            return QMessageBox::Critical;
        case EPromptIcon::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

// Also false while no application object exists; Message then shows nothing and Ask returns its
// fallback answer.
bool OnUiThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
}  // namespace

// Reads the window title, so the title must be set before the call, and the call must come before
// exec() shows the box.
void CQtPrompts::FitTitle(QWidget& box) {
    // The title bar holds the icon and three buttons besides the title, in a font that may be
    // larger or bolder than the box's own.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int title = QFontMetrics(font).horizontalAdvance(box.windowTitle());
    // A title 200 pixels wide in a font 20 pixels high gives 250 + 80 + 48 = 378 pixels.
    const int needed = title * 5 / 4 + 4 * QFontMetrics(font).height() + 48;
    // The cast gives null for a widget with no layout or another kind of layout, and a plain
    // minimum width is set instead. Otherwise the grid takes ownership of the spacer.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        box.setMinimumWidth(needed);
        return;
    }
    // A message box sizes itself from its layout: a spacer across the bottom row widens it.
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void CQtPrompts::Notice(const std::string& text) {
    // Each case that bypasses the handler ends in Message, which does its own queueing or
    // collecting. The thread test stands before m_bCollecting, so another thread returns here
    // without reading that flag.
    if (!m_NoticeHandler || !OnUiThread() || m_bCollecting) {
        Message(text, EPromptIcon::Warning);
        return;
    }
    m_NoticeHandler(QString::fromStdString(text));
}

void CQtPrompts::Message(const std::string& text, EPromptIcon icon) {
    const QString qtext = QString::fromStdString(text);
    // Tested before collecting, so that m_Collected is not touched from another thread here. The
    // queued call enters Message again, and whether the text is shown or collected is decided when
    // it runs.
    if (!OnUiThread()) {
        // The timer or MIDI thread must not wait for the user: the box opens later.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [this, text, icon] { Message(text, icon); }, Qt::QueuedConnection);
        return;
    }
    if (m_bCollecting) {
        // A repeated text is dropped and the icon is not kept.
        if (!m_Collected.contains(qtext)) m_Collected << qtext;
        return;
    }
    QMessageBox box(ToQtIcon(icon), kTitle, qtext, QMessageBox::Ok, m_pParent.data());
    FitTitle(box);
    box.exec();
}

EPromptAnswer CQtPrompts::YesNo(const std::string& text, EPromptIcon icon,
                                const std::string& caption) {
    return Ask(text, icon, caption, EButtons::YesNo);
}

EPromptAnswer CQtPrompts::OkCancel(const std::string& text, EPromptIcon icon) {
    return Ask(text, icon, {}, EButtons::OkCancel);
}

EPromptAnswer CQtPrompts::YesNoCancel(const std::string& text, EPromptIcon icon) {
    return Ask(text, icon, {}, EButtons::YesNoCancel);
}

// Unlike Message, a question is not held back while collecting, because the caller needs its
// answer at once.
EPromptAnswer CQtPrompts::Ask(const std::string& text, EPromptIcon icon, const std::string& caption,
                              EButtons which) {
    const bool yesNo = which != EButtons::OkCancel;
    // No for a Yes/No question, Cancel for the two kinds that offer it.
    const EPromptAnswer safe = which == EButtons::YesNo ? EPromptAnswer::No : EPromptAnswer::Cancel;
    if (!OnUiThread()) {
        // Questions come from the user-interface thread; elsewhere the safe answer is given.
        Message(text, icon);
        return safe;
    }
    const QString title = caption.empty() ? QString(kTitle) : QString::fromStdString(caption);
    QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel;
    if (which == EButtons::YesNo) buttons = QMessageBox::Yes | QMessageBox::No;
    if (which == EButtons::YesNoCancel)
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(ToQtIcon(icon), title, QString::fromStdString(text), buttons, m_pParent.data());
    // Enter confirms: Yes where there is one, otherwise Ok.
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    if (which == EButtons::YesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
    FitTitle(box);
    box.exec();
    // Without a clicked standard button this is NoButton, which falls to the default case and its
    // fallback answer.
    const QMessageBox::StandardButton r = box.standardButton(box.clickedButton());
    switch (r) {
        case QMessageBox::Yes:
            return EPromptAnswer::Yes;
        case QMessageBox::Ok:
            return EPromptAnswer::Ok;
        case QMessageBox::No:
            return EPromptAnswer::No;
        case QMessageBox::Cancel:
            return EPromptAnswer::Cancel;
        default:
            return safe;
    }
}

QStringList CQtPrompts::EndCollecting() {
    m_bCollecting = false;
    QStringList out;
    // The swap leaves m_Collected empty, so a later collection starts afresh.
    out.swap(m_Collected);
    return out;
}
