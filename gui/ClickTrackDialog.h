// CClickTrackDlg: "Click Track Settings": the click track on or off and its channel, the
// countoff and its number of measures, the pitch and volume of downbeats and upbeats, each
// pitch also capturable from the MIDI keyboard ("Listen..."). It edits a copy of the
// values; the caller stores Values() after OK.
#pragma once
#include <QDialog>
#include <functional>

#include "midi/PlaybackSettings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class CSpinEdit;

class CClickTrackDlg : public QDialog {
  public:
    CClickTrackDlg(const CClickTrackValues& values, QWidget* parent = nullptr);
    // The values after OK.
    const CClickTrackValues& Values() const { return m_Values; }

    // Captures a key from the MIDI keyboard: the key, or 0 when none was captured
    // (the note-capture dialog by default, set by the caller).
    std::function<int()> m_CaptureKey;

    QCheckBox* m_pClickTrack;
    QSlider* m_pChannel;
    QLabel* m_pChannelText;
    QPushButton* m_pChannelDefault;
    QCheckBox* m_pCountoff;
    CSpinEdit* m_pCountoffMeasures;
    QSlider* m_pDownPitch;
    QLabel* m_pDownPitchText;
    QPushButton* m_pDownListen;
    QSlider* m_pDownVolume;
    QLabel* m_pDownVolumeText;
    QPushButton* m_pDownDefault;
    QSlider* m_pUpPitch;
    QLabel* m_pUpPitchText;
    QPushButton* m_pUpListen;
    QSlider* m_pUpVolume;
    QLabel* m_pUpVolumeText;
    QPushButton* m_pUpDefault;

    // OK: reads the controls; refuses a countoff count that is not 0 to 255.
    void accept() override;

  private:
    void Listen(QSlider* pitch);
    CClickTrackValues m_Values;
};

// The defaults the three Default buttons set.
inline constexpr int kDefaultClickChannel = 10, kDefaultDownVolume = 90, kDefaultUpVolume = 60;
