// The Move Notes dialog.
#include "gui/MoveNotesDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Collects a direction and a distance for moving notes. The slider's position is an index into
// this name table, and Amount() combines it with the octave box and the radio buttons. Amount()
// reads the controls directly, whether the dialog was accepted or not, so the caller has to check
// the result of the dialog first.
const char* const kIntervals[] = {"Unison", "Second", "Third",  "Fourth",
                                  "Fifth",  "Sixth",  "Seventh"};
}

CMoveNotesDlg::CMoveNotesDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Move Notes");
    auto* direction = new QGroupBox("Direction");
    m_pUp = new QRadioButton("&Up");
    m_pDown = new QRadioButton("&Down");
    // Both buttons become children of the same group box and so exclude each other; checking one
    // here means a direction is set from the start.
    m_pUp->setChecked(true);
    auto* dirLayout = new QVBoxLayout(direction);
    dirLayout->addWidget(m_pUp);
    dirLayout->addWidget(m_pDown);

    auto* distance = new QGroupBox("Distance");
    m_pOctaves = new QSpinBox;
    m_pOctaves->setRange(0, 32676);
    m_pInterval = new QSlider(Qt::Horizontal);
    // The positions 0 to 6 match the seven entries of kIntervals, so the two must change together.
    m_pInterval->setRange(0, 6);
    m_pInterval->setTickPosition(QSlider::TicksBelow);
    m_pInterval->setTickInterval(1);
    m_pInterval->setPageStep(1);
    m_pIntervalName = new QLabel(kIntervals[0]);
    // Reserves room for a long name, so the slider keeps its width as the text changes.
    m_pIntervalName->setMinimumWidth(m_pIntervalName->fontMetrics().horizontalAdvance("Seventh  "));
    auto* grid = new QGridLayout(distance);
    grid->addWidget(m_pOctaves, 0, 0);
    grid->addWidget(new QLabel("octaves plus one:"), 0, 1);
    grid->addWidget(m_pInterval, 1, 0, 1, 2);
    grid->addWidget(m_pIntervalName, 1, 2);
    connect(m_pInterval, &QSlider::valueChanged, this,
            [this](int v) { m_pIntervalName->setText(kIntervals[std::clamp(v, 0, 6)]); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(direction);
    row->addWidget(distance, 1);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

CMoveAmount CMoveNotesDlg::Amount() const {
    CMoveAmount m;
    m.bUp = m_pUp->isChecked();
    // An octave is seven steps: two octaves and a Third (position 2) give 2 + 7 x 2 = 16. The
    // number is never negative, since bUp alone carries the direction.
    m.nSteps = m_pInterval->value() + 7 * m_pOctaves->value();
    return m;
}
