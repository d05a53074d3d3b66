// CTonicPitchWnd: "Tonic Pitch Playback", the small window that shows the three tonic
// pitches on a staff in the clef of the answer while they sound, the one sounding in red.
#pragma once
#include <QDialog>

class CTonicPitchPlayer;

class CTonicPitchWnd : public QDialog {
  public:
    CTonicPitchWnd(const CTonicPitchPlayer& player, QWidget* parent = nullptr);
    // Highlights pitch i (0 low ... 2 high; -1 none) and repaints at once.
    void Highlight(int i);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const CTonicPitchPlayer& m_Player;
    int m_nHighlight = -1;
};
