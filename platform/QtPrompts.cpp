// Message boxes on the user-interface thread.
#include "QtPrompts.h"

#include <QApplication>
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

bool OnUiThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
}  // namespace

void CQtPrompts::Message(const std::string& text, EPromptIcon icon) {
    const QString qtext = QString::fromStdString(text);
    if (!OnUiThread()) {
        // The timer or MIDI thread must not wait for the user: the box opens later.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [this, text, icon] { Message(text, icon); }, Qt::QueuedConnection);
        return;
    }
    if (m_bCollecting) {
        if (!m_Collected.contains(qtext)) m_Collected << qtext;
        return;
    }
    QMessageBox box(ToQtIcon(icon), kTitle, qtext, QMessageBox::Ok, m_pParent.data());
    box.exec();
}

EPromptAnswer CQtPrompts::YesNo(const std::string& text, EPromptIcon icon,
                                const std::string& caption) {
    return Ask(text, icon, caption, true);
}

EPromptAnswer CQtPrompts::OkCancel(const std::string& text, EPromptIcon icon) {
    return Ask(text, icon, {}, false);
}

EPromptAnswer CQtPrompts::Ask(const std::string& text, EPromptIcon icon, const std::string& caption,
                              bool yesNo) {
    if (!OnUiThread()) {
        // Questions come from the user-interface thread; elsewhere the safe answer is given.
        Message(text, icon);
        return yesNo ? EPromptAnswer::No : EPromptAnswer::Cancel;
    }
    const QString title = caption.empty() ? QString(kTitle) : QString::fromStdString(caption);
    const auto buttons =
        yesNo ? (QMessageBox::Yes | QMessageBox::No) : (QMessageBox::Ok | QMessageBox::Cancel);
    QMessageBox box(ToQtIcon(icon), title, QString::fromStdString(text), buttons, m_pParent.data());
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    const int r = box.exec();
    if (yesNo) return r == QMessageBox::Yes ? EPromptAnswer::Yes : EPromptAnswer::No;
    return r == QMessageBox::Ok ? EPromptAnswer::Ok : EPromptAnswer::Cancel;
}

QStringList CQtPrompts::EndCollecting() {
    m_bCollecting = false;
    QStringList out;
    out.swap(m_Collected);
    return out;
}
