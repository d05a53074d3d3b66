// The MIDI Settings dialog.
#include "gui/MidiSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "gui/SelectProgramDialog.h"
#include "gui/ValueSlider.h"

namespace {
// A device list in the player's order with the entry at the port selected (none when the
// list has no such entry).
QComboBox* DeviceList(const QStringList& names, int port) {
    auto* list = new QComboBox;
    list->addItems(names);
    // Adding items to an empty combo box makes the first one current, so a port outside the list
    // has to be set to -1 explicitly. With two names, ports 0 and 1 select an entry, while port 2
    // shows none.
    list->setCurrentIndex(port >= 0 && port < names.size() ? port : -1);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// The label's mnemonic moves the focus to the control, so the control must exist before its label
// is made.
QLabel* Buddy(const char* text, QWidget* control) {
    auto* label = new QLabel(text);
    label->setBuddy(control);
    return label;
}
}  // namespace

// Fills the controls from the values passed in and keeps a copy in m_Values. The copy stays
// untouched until accept() runs, so after Cancel Values() still returns what the caller gave.
CMidiSettingsDlg::CMidiSettingsDlg(const CMidiSettingsValues& values, const QStringList& outputs,
                                   const QStringList& inputs, bool inputOpen, QWidget* parent)
    : QDialog(parent), m_Values(values) {
    setWindowTitle("MIDI Settings");
    // The selector is a replaceable member, so OnSelectByName() can run without opening the
    // dialog. The result has two separate cases: nullopt means the choice was cancelled, while a
    // negative index means it was confirmed with nothing selected.
    m_SelectProgram = [this](int index) -> std::optional<int> {
        CSelectProgramDlg dlg(index, this);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.Index();
    };

    m_pOutput = DeviceList(outputs, values.nOutputPort);
    // The call also sets the label pointer through its last argument, so it must come before that
    // label is put into the grid.
    m_pOutputChannel = MakeValueSlider(1, 16, values.nOutputChannel, &m_pOutputChannelText);
    m_pProgram = MakeValueSlider(1, 128, values.nProgram, &m_pProgramText);
    m_pSelectByName = new QPushButton("&Select by name...");
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then open
    // the program list instead of confirming the dialog.
    m_pSelectByName->setAutoDefault(false);
    connect(m_pSelectByName, &QPushButton::clicked, this, &CMidiSettingsDlg::OnSelectByName);
    auto* output = new QGroupBox("MIDI Output");
    auto* og = new QGridLayout(output);
    og->addWidget(Buddy("De&vice:", m_pOutput), 0, 0);
    og->addWidget(m_pOutput, 0, 1, 1, 3);
    og->addWidget(Buddy("C&hannel:", m_pOutputChannel), 1, 0);
    og->addWidget(m_pOutputChannel, 1, 1);
    og->addWidget(m_pOutputChannelText, 1, 2);
    og->addWidget(Buddy("&Program:", m_pProgram), 2, 0);
    og->addWidget(m_pProgram, 2, 1);
    og->addWidget(m_pProgramText, 2, 2);
    og->addWidget(m_pSelectByName, 2, 3);
    og->setColumnStretch(1, 1);

    m_pInput = DeviceList(inputs, values.nInputPort);
    m_pInputChannel = MakeValueSlider(1, 16, values.nInputChannel, &m_pInputChannelText);
    auto* input = new QGroupBox("MIDI Input");
    auto* ig = new QGridLayout(input);
    ig->addWidget(Buddy("D&evice:", m_pInput), 0, 0);
    ig->addWidget(m_pInput, 0, 1, 1, 2);
    ig->addWidget(Buddy("Ch&annel:", m_pInputChannel), 1, 0);
    ig->addWidget(m_pInputChannel, 1, 1);
    ig->addWidget(m_pInputChannelText, 1, 2);
    ig->setColumnStretch(1, 1);

    m_pThru = new QCheckBox("&MIDI Thru");
    m_pThru->setChecked(values.bThru);
    m_pThruChannel = MakeValueSlider(1, 16, values.nThruChannel, &m_pThruChannelText);
    // Thru forwards what the input receives: without an open input it cannot be set.
    m_pThru->setEnabled(inputOpen);
    // Disabling the controls leaves the check mark and the slider position alone, so OK without an
    // open input hands back the thru setting it was given.
    m_pThruChannel->setEnabled(inputOpen);
    auto* thru = new QGroupBox("MIDI Thru");
    auto* tg = new QGridLayout(thru);
    tg->addWidget(m_pThru, 0, 0, 1, 3);
    tg->addWidget(Buddy("Chan&nel:", m_pThruChannel), 1, 0);
    tg->addWidget(m_pThruChannel, 1, 1);
    tg->addWidget(m_pThruChannelText, 1, 2);
    tg->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Connected to this class's accept(), which collects the control values before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CMidiSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* right = new QVBoxLayout;
    right->addWidget(input);
    right->addWidget(thru);
    auto* columns = new QHBoxLayout;
    columns->addWidget(output, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    m_pOutput->setFocus();
}

void CMidiSettingsDlg::OnSelectByName() {
    // Calling an empty std::function throws, so a cleared selector makes the button do nothing.
    if (!m_SelectProgram) return;
    // The slider counts programs from 1 and the selector from 0: slider position 1 is passed as
    // index 0, and a returned index of 127 sets the slider to 128.
    const std::optional<int> index = m_SelectProgram(m_pProgram->value() - 1);
    if (!index) return;
    // No selection leaves the slider at its lowest position.
    m_pProgram->setValue(*index < 0 ? 1 : *index + 1);
    // Written from the slider rather than from the index, so the text shows the value after the
    // slider has limited it to 1 to 128.
    m_pProgramText->setText(QString::number(m_pProgram->value()));
}

// Copies every control into m_Values before the base class closes the dialog, so the caller finds
// the new values in Values() as soon as exec() returns.
void CMidiSettingsDlg::accept() {
    m_Values.bThru = m_pThru->isChecked();
    // The list position is the port number, which holds only while the names stay in the player's
    // order. It is -1 when no device is selected.
    m_Values.nOutputPort = m_pOutput->currentIndex();
    m_Values.nInputPort = m_pInput->currentIndex();
    m_Values.nOutputChannel = m_pOutputChannel->value();
    m_Values.nInputChannel = m_pInputChannel->value();
    m_Values.nThruChannel = m_pThruChannel->value();
    m_Values.nProgram = m_pProgram->value();
    QDialog::accept();
}
