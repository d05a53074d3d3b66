// The Harmonic Analysis dialog.
#include "AnalysisDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

CAnalysisDlg::CAnalysisDlg(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Harmonic Analysis");
    m_pEdit = new QLineEdit(text);
    m_pEdit->setMaxLength(255);
    m_pEdit->setMinimumWidth(260);
    m_pEdit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pEdit);
    layout->addWidget(buttons);
}

QString CAnalysisDlg::Text() const {
    return m_pEdit->text();
}
