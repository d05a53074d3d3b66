// The Play Measure Range dialog.
#include "gui/PlayRangeDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "midi/PlaybackSettings.h"

// Lets the user choose a first and a last measure with two sliders that keep each other in order.
// Moving one runs its handler, which checks the new value against the other slider, moves it back
// if needed and refreshes the number beside it. The handlers are connected only after both sliders
// have their initial values and labels, since each one reads the other slider and writes its own
// label.
CPlayRangeDlg::CPlayRangeDlg(int lowest, int highest, int start, int end, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Play Measure Range");
    m_pStart = new QSlider(Qt::Horizontal);
    m_pEnd = new QSlider(Qt::Horizontal);
    for (QSlider* s : {m_pStart, m_pEnd}) {
        // The range has to come before the values below, because a slider limits a new value to
        // the range it has at that moment.
        s->setRange(lowest, highest);
        s->setTickInterval(1);
        s->setPageStep(1);
        s->setMinimumWidth(220);
    }
    m_pStart->setTickPosition(QSlider::TicksBelow);
    m_pEnd->setTickPosition(QSlider::TicksAbove);
    // A start of -1 means from the lowest measure and an end of -1 means up to the highest: for
    // measures 1 to 20, two times -1 selects 1 to 20.
    m_pStart->setValue(start == -1 ? lowest : start);
    m_pEnd->setValue(end == -1 ? highest : end);
    m_pStartText = new QLabel(QString::number(m_pStart->value()));
    m_pEndText = new QLabel(QString::number(m_pEnd->value()));
    // Start never passes End and End never precedes Start.
    connect(m_pStart, &QSlider::valueChanged, this, [this](int v) {
        const int clamped = ClampRangeStart(v, m_pEnd->value());
        // Setting the value emits valueChanged again, and the nested call ends there once the
        // value needs no further change. The label is then read from the slider, because v still
        // holds the rejected position.
        if (clamped != v) m_pStart->setValue(clamped);
        m_pStartText->setText(QString::number(m_pStart->value()));
    });
    connect(m_pEnd, &QSlider::valueChanged, this, [this](int v) {
        const int clamped = ClampRangeEnd(m_pStart->value(), v);
        if (clamped != v) m_pEnd->setValue(clamped);
        m_pEndText->setText(QString::number(m_pEnd->value()));
    });
    auto* group = new QGroupBox("Measures To Play");
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Start:"), 0, 0);
    grid->addWidget(m_pStart, 0, 1);
    grid->addWidget(m_pStartText, 0, 2);
    grid->addWidget(new QLabel("End:"), 1, 0);
    grid->addWidget(m_pEnd, 1, 1);
    grid->addWidget(m_pEndText, 1, 2);
    auto* cancel = new QPushButton("Cancel");
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(row);
}

// Returns the slider's position even after Cancel, so the caller has to check how the dialog
// ended.
int CPlayRangeDlg::Start() const {
    return m_pStart->value();
}

int CPlayRangeDlg::End() const {
    return m_pEnd->value();
}
