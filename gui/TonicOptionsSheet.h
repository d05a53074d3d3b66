// CTonicOptionsSheet: "Tonic Triad and Pitches Options": two pages, the length of the
// tonic triad and the duration of each tonic pitch, each a preset or a custom value
// from 0.5 to 5 seconds.
#pragma once
#include <QDialog>

class CTonicDurationPage;

class CTonicOptionsSheet : public QDialog {
  public:
    CTonicOptionsSheet(int tonicLength, int pitchSpeed, QWidget* parent = nullptr);
    int TonicLength() const;
    int PitchSpeed() const;

    CTonicDurationPage* m_pLength;
    CTonicDurationPage* m_pSpeed;
};

// One page: three presets, a custom choice and its slider (tenths of a second).
class CTonicDurationPage : public QWidget {
  public:
    // names: the four radio texts; label: the custom label's lead ("Custom length:").
    CTonicDurationPage(const QStringList& names, const QString& label, int durationMs,
                       QWidget* parent = nullptr);
    int DurationMs() const { return m_nDurationMs; }
    // Chooses a preset (0 to 2) as a click on it does.
    void ChoosePreset(int index);
    // Moves the slider as the user does.
    void MoveSlider(int position);

  private:
    void ShowValue();
    int m_nDurationMs;
    QString m_strLabel;
    class QRadioButton* m_pRadios[4];
    class QSlider* m_pSlider;
    class QLabel* m_pValue;
};
