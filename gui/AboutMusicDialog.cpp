// The "About the Music" window.
#include "gui/AboutMusicDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "repertoire/RealMusicLibrary.h"

// Shows the credits file from the library folder in a read-only text window. A file that is
// missing, unreadable or larger than 4 << 20 bytes (4194304) yields a fixed sentence instead.
QString CAboutMusicDlg::CreditsText(const QString& libraryRoot) {
    QFile file(QDir(libraryRoot).filePath(QString::fromUtf8(CRealMusicLibrary::kCreditsFile)));
    // The credits are a few dozen kilobytes; anything far larger is not the build's file.
    if (!file.open(QIODevice::ReadOnly) || file.size() > (4 << 20))
        return QStringLiteral("This exercise library holds no real music.");
    // An empty file passes both tests and gives an empty text, not the sentence above.
    return QString::fromUtf8(file.readAll());
}

CAboutMusicDlg::CAboutMusicDlg(const QString& libraryRoot, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About the Music"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setPlainText(CreditsText(libraryRoot));
    text->setObjectName(QStringLiteral("credits"));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box emits rejected when it is pressed, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 480);
}
