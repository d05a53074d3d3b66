// The list of an import's warnings.
#include "gui/ImportWarningsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CImportWarningsDlg::CImportWarningsDlg(const QString& title,
                                       const std::vector<std::string>& warnings, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Score Opened with Changes");
    // The dialog deletes itself when it is closed. It must therefore be made with new, and a plain
    // pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QLabel(QString("The score \"%1\" was opened as a new exercise. These parts "
                                    "of it were changed or left out:")
                                .arg(title));
    text->setWordWrap(true);
    m_pList = new QListWidget;
    for (const std::string& w : warnings) m_pList->addItem(QString::fromStdString(w));
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    // Long lines wrap within the list's width instead of running out of sight.
    m_pList->setWordWrap(true);
    m_pList->setTextElideMode(Qt::ElideNone);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The lines are laid out anew when the list changes width; otherwise they would keep the
    // breaks of the old width.
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMinimumWidth(480);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A Close button has the reject role, so the box reports it by rejected and never by accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_pList, 1);
    layout->addWidget(buttons);
}

// Reads the texts back from the list itself, so the result is what is shown.
QStringList CImportWarningsDlg::Lines() const {
    QStringList out;
    for (int i = 0; i < m_pList->count(); ++i) out << m_pList->item(i)->text();
    return out;
}
