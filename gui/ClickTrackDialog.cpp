// The Click Track Settings dialog.
#include "gui/ClickTrackDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "gui/SpinEdit.h"
#include "gui/ValueSlider.h"

namespace {
// A Default button: enabled while its slider is away from the default, and once the slider
// has moved; pressing it sets the default and disables it.
void LinkDefault(QPushButton* button, QSlider* slider, int value) {
    // This comparison is made once, so the slider must already hold its opening value when it is
    // linked.
    button->setEnabled(slider->value() != value);
    // Any change enables the button, even one that brings the slider back to the default by hand.
    QObject::connect(slider, &QSlider::valueChanged, button,
                     [button] { button->setEnabled(true); });
    // The order matters: setValue emits valueChanged when the value changes, which enables the
    // button, so disabling it has to come afterwards. The focus then moves to the slider, as a
    // disabled button can't keep it.
    QObject::connect(button, &QPushButton::clicked, slider, [button, slider, value] {
        slider->setValue(value);
        button->setEnabled(false);
        slider->setFocus();
    });
}

// Arranges controls the caller has made into two rows, pitch with Listen and volume with Default,
// so that downbeats and upbeats look alike. Adding them to the grid makes them children of the
// group, which then owns them.
QGroupBox* BeatGroup(const char* title, QSlider* pitch, QLabel* pitchText, QPushButton* listen,
                     QSlider* volume, QLabel* volumeText, QPushButton* reset) {
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Pitch"), 0, 0);
    grid->addWidget(pitch, 0, 1);
    grid->addWidget(pitchText, 0, 2);
    grid->addWidget(listen, 0, 3);
    grid->addWidget(new QLabel("Volume"), 1, 0);
    grid->addWidget(volume, 1, 1);
    grid->addWidget(volumeText, 1, 2);
    grid->addWidget(reset, 1, 3);
    grid->setColumnStretch(1, 1);
    return group;
}
}  // namespace

// The controls open with the given values, and m_Values starts as a copy of them. Only accept
// writes to that copy, so Cancel leaves it as it was.
CClickTrackDlg::CClickTrackDlg(const CClickTrackValues& values, QWidget* parent)
    : QDialog(parent), m_Values(values) {
    setWindowTitle("Click Track Settings");

    m_pClickTrack = new QCheckBox("&Use click track");
    m_pClickTrack->setChecked(values.bClickTrack);
    // The call also hands back the label for the value through its last argument; the grid below
    // places that label, so the slider has to be made first.
    m_pChannel = MakeValueSlider(1, 16, values.nChannel, &m_pChannelText);
    m_pChannelDefault = new QPushButton("De&fault");
    LinkDefault(m_pChannelDefault, m_pChannel, kDefaultClickChannel);
    auto* click = new QGroupBox("Click Track");
    auto* clickGrid = new QGridLayout(click);
    clickGrid->addWidget(m_pClickTrack, 0, 0, 1, 4);
    clickGrid->addWidget(new QLabel("Channel"), 1, 0);
    clickGrid->addWidget(m_pChannel, 1, 1);
    clickGrid->addWidget(m_pChannelText, 1, 2);
    clickGrid->addWidget(m_pChannelDefault, 1, 3);
    clickGrid->setColumnStretch(1, 1);

    m_pCountoff = new QCheckBox("&Countoff");
    m_pCountoff->setChecked(values.bCountoff);
    m_pCountoffMeasures = new CSpinEdit(0, 255, values.nCountoffMeasures);
    m_pCountoffMeasures->setEnabled(values.bCountoff);
    auto* countoff = new QGroupBox("Countoff");
    auto* countoffRow = new QHBoxLayout(countoff);
    countoffRow->addWidget(m_pCountoff);
    countoffRow->addWidget(m_pCountoffMeasures);
    countoffRow->addWidget(new QLabel("measures"));
    countoffRow->addStretch();
    // clicked comes from the user's action and not from setChecked, so code that sets the box must
    // also enable or disable the count, as the constructor does above.
    connect(m_pCountoff, &QCheckBox::clicked, this, [this](bool on) {
        m_pCountoffMeasures->setEnabled(on);
        if (on) {
            m_pCountoffMeasures->setFocus();
            m_pCountoffMeasures->selectAll();
        }
    });

    m_pDownPitch = MakeValueSlider(1, 127, values.nDownMidiVal, &m_pDownPitchText);
    m_pDownListen = new QPushButton("&Listen...");
    m_pDownVolume = MakeValueSlider(1, 127, values.nDownVolume, &m_pDownVolumeText);
    m_pDownDefault = new QPushButton("&Default");
    // The button is linked to the volume slider alone; the pitch has no default to return to.
    LinkDefault(m_pDownDefault, m_pDownVolume, kDefaultDownVolume);
    m_pUpPitch = MakeValueSlider(1, 127, values.nUpMidiVal, &m_pUpPitchText);
    m_pUpListen = new QPushButton("L&isten...");
    m_pUpVolume = MakeValueSlider(1, 127, values.nUpVolume, &m_pUpVolumeText);
    m_pUpDefault = new QPushButton("D&efault");
    LinkDefault(m_pUpDefault, m_pUpVolume, kDefaultUpVolume);
    // Both Listen buttons follow bInputOpen as it was when the dialog was built; nothing here
    // updates them later.
    m_pDownListen->setEnabled(values.bInputOpen);
    m_pUpListen->setEnabled(values.bInputOpen);
    // m_CaptureKey is read at the click and not here, so the caller can set it after constructing
    // the dialog.
    connect(m_pDownListen, &QPushButton::clicked, this, [this] { Listen(m_pDownPitch); });
    connect(m_pUpListen, &QPushButton::clicked, this, [this] { Listen(m_pUpPitch); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK goes to this class's accept, which checks the count and collects the values before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CClickTrackDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // No button takes Enter from the sliders but OK.
    for (QPushButton* b :
         {m_pChannelDefault, m_pDownListen, m_pDownDefault, m_pUpListen, m_pUpDefault})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(click, 1);
    top->addWidget(countoff);
    layout->addLayout(top);
    layout->addWidget(BeatGroup("Downbeats", m_pDownPitch, m_pDownPitchText, m_pDownListen,
                                m_pDownVolume, m_pDownVolumeText, m_pDownDefault));
    layout->addWidget(BeatGroup("Upbeats", m_pUpPitch, m_pUpPitchText, m_pUpListen, m_pUpVolume,
                                m_pUpVolumeText, m_pUpDefault));
    layout->addWidget(buttons);
    m_pClickTrack->setFocus();
}

void CClickTrackDlg::Listen(QSlider* pitch) {
    // Without a capture function the button does nothing; calling an empty std::function would
    // throw.
    if (!m_CaptureKey) return;
    const int key = m_CaptureKey();
    // 0 means that no key was captured, and the pitch then stays. Otherwise the slider takes the
    // key, held to its range of 1 to 127, and accept reads it from there.
    if (key != 0) pitch->setValue(key);
}

void CClickTrackDlg::accept() {
    // With countoff on, the count must be a number the spin control could reach; a box
    // left disabled keeps the count it opened with unless it still holds such a number.
    if (m_pCountoff->isChecked()) {
        // A failed check returns before anything has been stored, so the dialog stays open and
        // m_Values is unchanged. The check also has to come before the next line, which
        // dereferences the optional number.
        if (!m_pCountoffMeasures->Check()) return;
        m_Values.nCountoffMeasures = *m_pCountoffMeasures->Integer();
    } else if (const std::optional<int> n = m_pCountoffMeasures->Integer();
               n && *n >= 0 && *n <= 255) {
        // Reached with countoff off: a box holding 4 stores 4, while an empty box or 300 keeps the
        // old count and still lets the dialog close.
        m_Values.nCountoffMeasures = *n;
    }
    m_Values.bClickTrack = m_pClickTrack->isChecked();
    m_Values.bCountoff = m_pCountoff->isChecked();
    m_Values.nChannel = m_pChannel->value();
    m_Values.nDownMidiVal = m_pDownPitch->value();
    m_Values.nDownVolume = m_pDownVolume->value();
    m_Values.nUpMidiVal = m_pUpPitch->value();
    m_Values.nUpVolume = m_pUpVolume->value();
    QDialog::accept();
}
