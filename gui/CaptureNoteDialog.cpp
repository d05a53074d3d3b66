// The note-capture dialog.
#include "gui/CaptureNoteDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CCaptureNoteDlg::CCaptureNoteDlg(CGlobalPlayer& player, QWidget* parent)
    : QDialog(parent), m_Capture(player) {
    m_pText = new QLabel;
    m_pText->setMinimumWidth(m_pText->fontMetrics().horizontalAdvance(kCaptureFailed) + 24);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addWidget(buttons);
    // The capture begins as the dialog opens; the text says whether it listens.
    m_pText->setText(QString::fromStdString(m_Capture.Begin()));
}

CCaptureNoteDlg::~CCaptureNoteDlg() {
    m_Capture.End();
}

void CCaptureNoteDlg::done(int result) {
    // However the dialog ends (OK or Escape) the capture input closes.
    m_Capture.End();
    QDialog::done(result);
}
