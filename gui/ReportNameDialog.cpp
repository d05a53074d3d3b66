// The progress report name dialog.
#include "gui/ReportNameDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for one line of text, starting from a proposed name; OK, also reached with Enter, is its
// only button.
CReportNameDlg::CReportNameDlg(const QString& proposed, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Progress Report Name");
    m_pEdit = new QLineEdit(proposed);
    // With the proposal selected, the first key typed replaces it.
    m_pEdit->selectAll();
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Type in a name for your progress report:"));
    layout->addWidget(m_pEdit);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
}

QString CReportNameDlg::Name() const {
    // Nothing is trimmed or checked, so the result may be empty.
    return m_pEdit->text();
}
