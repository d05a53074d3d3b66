// The tonic options sheet.
#include "gui/TonicOptionsSheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Builds a dialog of two like pages, each keeping one duration in milliseconds. A preset click or
// a slider move stores the new duration first and then has ShowValue copy it to the slider and the
// label. The getters return the pages' present values whichever button closed the sheet, so a
// caller looks at the dialog's result before using them.
constexpr int kPresets[3] = {500, 1000, 2000};
}

CTonicDurationPage::CTonicDurationPage(const QStringList& names, const QString& label,
                                       int durationMs, QWidget* parent)
    : QWidget(parent), m_nDurationMs(durationMs), m_strLabel(label) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        m_pRadios[i] = new QRadioButton(names.value(i));
        layout->addWidget(m_pRadios[i]);
    }
    m_pSlider = new QSlider(Qt::Horizontal);
    m_pSlider->setRange(5, 50);
    m_pSlider->setTickInterval(5);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    m_pValue = new QLabel;
    layout->addWidget(m_pSlider);
    layout->addWidget(m_pValue);
    layout->addStretch();
    // A duration that equals no preset counts as custom: 1500 checks the fourth radio and puts the
    // slider at 15.
    int chosen = 3;
    for (int i = 0; i < 3; ++i)
        if (durationMs == kPresets[i]) chosen = i;
    m_pRadios[chosen]->setChecked(true);
    ShowValue();
    // The custom radio has no handler, so choosing it keeps the duration until the slider moves.
    for (int i = 0; i < 3; ++i)
        connect(m_pRadios[i], &QRadioButton::clicked, this, [this, i] { ChoosePreset(i); });
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int v) { MoveSlider(v); });
}

void CTonicDurationPage::ChoosePreset(int index) {
    m_nDurationMs = kPresets[std::clamp(index, 0, 2)];
    m_pRadios[std::clamp(index, 0, 2)]->setChecked(true);
    ShowValue();
}

void CTonicDurationPage::MoveSlider(int position) {
    m_pRadios[3]->setChecked(true);
    // Positions are tenths of a second: 12 gives 1200 ms.
    m_nDurationMs = std::clamp(position, 5, 50) * 100;
    ShowValue();
}

void CTonicDurationPage::ShowValue() {
    // Unblocked, setValue would emit valueChanged and run MoveSlider, which checks the custom
    // radio, so a click on a preset would end as a custom choice.
    QSignalBlocker block(m_pSlider);
    // The division drops what is below a tenth: 1250 shows as position 12, while the stored
    // duration stays 1250 until the user changes it.
    m_pSlider->setValue(m_nDurationMs / 100);
    m_pValue->setText(m_strLabel + QString::asprintf("%.1f", m_nDurationMs * 0.001) + " sec");
}

CTonicOptionsSheet::CTonicOptionsSheet(int tonicLength, int pitchSpeed, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Tonic Triad and Pitches Options");
    m_pLength =
        new CTonicDurationPage({"&Short (.5 sec)", "&Medium (1 sec)", "&Long (2 sec)", "&Custom"},
                               "Custom length:", tonicLength);
    m_pSpeed =
        new CTonicDurationPage({"&Fast (.5 sec)", "&Medium (1 sec)", "&Slow (2 sec)", "&Custom"},
                               "Custom speed:", pitchSpeed);
    auto* tabs = new QTabWidget;
    tabs->addTab(m_pLength, "Tonic Triad Length");
    tabs->addTab(m_pSpeed, "Tonic Pitch Speed");
    // Every page's tab in sight: the sheet is as wide as its tabs.
    tabs->tabBar()->setUsesScrollButtons(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

int CTonicOptionsSheet::TonicLength() const {
    return m_pLength->DurationMs();
}

int CTonicOptionsSheet::PitchSpeed() const {
    return m_pSpeed->DurationMs();
}
