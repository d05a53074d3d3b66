// The Set Tempo dialog.
#include "gui/SetTempoDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

// Keeps the tempo in m_nTempo, apart from the slider, so that a value the slider cannot show
// survives OK. Each slider change updates both the number and the label at once, even if Cancel
// follows, so Tempo() counts only after an accepted dialog.
CSetTempoDlg::CSetTempoDlg(int tempo, QWidget* parent) : QDialog(parent), m_nTempo(tempo) {
    setWindowTitle("Set Tempo");
    m_pSlider = new QSlider(Qt::Horizontal);
    m_pSlider->setRange(1, 255);
    m_pSlider->setTickPosition(QSlider::TicksAbove);
    m_pSlider->setTickInterval(8);
    m_pSlider->setMinimumWidth(240);
    // A tempo of 300 puts the slider at 255 while the label and Tempo() stay at 300; moving the
    // slider to 254 makes all three 254.
    m_pSlider->setValue(std::clamp(tempo, 1, 255));  // before the signal: no move yet
    m_pValue = new QLabel(QString::number(tempo));
    m_pValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for five digits keeps the text beside it from shifting as the number changes length.
    m_pValue->setMinimumWidth(m_pValue->fontMetrics().horizontalAdvance("00000"));
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int v) {
        m_nTempo = v;
        m_pValue->setText(QString::number(v));
    });
    auto* group = new QGroupBox;
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pSlider);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pValue);
    row->addWidget(new QLabel("beats per minute"));
    row->addStretch();
    groupLayout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}
