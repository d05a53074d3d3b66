// CMidiSettingsDlg: "MIDI Settings": the output device, channel and program, the input
// device and channel, MIDI thru and its channel. It edits a copy of the values; the caller
// stores Values() into the player after OK.
#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

#include "midi/PlaybackSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class CMidiSettingsDlg : public QDialog {
  public:
    // outputs, inputs: the device names in the player's order; inputOpen: whether the MIDI
    // input is open (thru needs it).
    CMidiSettingsDlg(const CMidiSettingsValues& values, const QStringList& outputs,
                     const QStringList& inputs, bool inputOpen, QWidget* parent = nullptr);
    const CMidiSettingsValues& Values() const { return m_Values; }

    // "&Select by name...": the program index chosen from the given one, or nullopt
    // (the Select Program dialog by default).
    std::function<std::optional<int>(int index)> m_SelectProgram;
    void OnSelectByName();

    QComboBox* m_pOutput;
    QSlider* m_pOutputChannel;
    QLabel* m_pOutputChannelText;
    QSlider* m_pProgram;
    QLabel* m_pProgramText;
    QPushButton* m_pSelectByName;
    QComboBox* m_pInput;
    QSlider* m_pInputChannel;
    QLabel* m_pInputChannelText;
    QCheckBox* m_pThru;
    QSlider* m_pThruChannel;
    QLabel* m_pThruChannelText;

    void accept() override;

  private:
    CMidiSettingsValues m_Values;
};
