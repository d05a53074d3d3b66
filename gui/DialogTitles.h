// CDialogTitleFitter: makes every dialog wide enough that its title shows whole in the
// title bar, beside the window manager's icon and buttons. Installed on the application,
// it widens each dialog as it is first shown.
#pragma once
#include <QObject>

class QWidget;

class CDialogTitleFitter : public QObject {
  public:
    using QObject::QObject;
    // The width a window needs for its whole title.
    static int TitleWidth(const QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
