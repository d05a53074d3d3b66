// Dialog titles that are never cut.
#include "gui/DialogTitles.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>

namespace {
// Room for the window manager's icon and its three buttons beside the title.
constexpr int kTitleBarRoom = 140;
}  // namespace

int CDialogTitleFitter::TitleWidth(const QWidget& window) {
    // Title bars use a bold face of about the application's size; measured bold to be safe.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarRoom;
}

bool CDialogTitleFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && !dialog->windowTitle().isEmpty()) {
            const int need = TitleWidth(*dialog);
            if (dialog->minimumWidth() < need) dialog->setMinimumWidth(need);
            if (dialog->maximumWidth() < need) dialog->setMaximumWidth(need);
            if (dialog->width() < need) dialog->resize(need, dialog->height());
        }
    }
    return QObject::eventFilter(watched, event);
}
